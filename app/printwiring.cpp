// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printwiring.h"

#include "display/buildscr.h"
#include "printing/messageboxsink.h"
#include "printing/pageprint.h"
#include "printing/printhost.h"
#include "printing/scaleprint.h"

namespace Plotwright::App {

namespace {

/** What one plan window showed when a print was asked for, as values, and the window to print over. */
class PlanPrintHost final : public Printing::PrintHost
{
public:
    PlanPrintHost(Display::TBuildScr &plan, Printing::Printer &printer)
        : m_picture(plan.shownPicture()), m_caption(plan.windowTitle()), m_options(plan.options()), m_window(&plan),
          m_printer(printer), m_messages(m_window)
    {
    }

    [[nodiscard]] QImage shownPicture() const override { return m_picture; }
    [[nodiscard]] QString caption() const override { return m_caption; }
    [[nodiscard]] const Generator::GenerationOptions &options() const override { return m_options; }
    [[nodiscard]] QWidget *planWindow() const override { return m_window; }
    [[nodiscard]] Printing::Printer &printer() override { return m_printer; }
    [[nodiscard]] Printing::MessageSink &messages() override { return m_messages; }

private:
    const QImage m_picture;
    const QString m_caption;
    const Generator::GenerationOptions m_options;
    QWidget *m_window;
    Printing::Printer &m_printer;
    Printing::MessageBoxSink m_messages;
};

} // namespace

void wirePrintCommands(Display::TBuildScr &plan, PrinterSource printer)
{
    Display::TBuildScr *window = &plan;
    QObject::connect(window, &Display::TBuildScr::printRequested, window, [window, printer] {
        PlanPrintHost host(*window, printer());
        Printing::Print1Click(host);
    });
    QObject::connect(window, &Display::TBuildScr::printScaleRequested, window, [window, printer] {
        PlanPrintHost host(*window, printer());
        Printing::Print25mmScale1Click(host);
    });
}

} // namespace Plotwright::App
