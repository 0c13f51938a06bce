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

/** The print commands' view of one plan window. */
class PlanPrintHost final : public Printing::PrintHost
{
public:
    PlanPrintHost(Display::TBuildScr &plan, Printing::Printer &printer)
        : m_plan(plan), m_printer(printer), m_messages(&plan)
    {
    }

    [[nodiscard]] QImage shownPicture() const override { return m_plan.shownPicture(); }
    [[nodiscard]] QString caption() const override { return m_plan.windowTitle(); }
    [[nodiscard]] const Generator::GenerationOptions &options() const override { return m_plan.options(); }
    [[nodiscard]] QWidget *planWindow() const override { return &m_plan; }
    [[nodiscard]] QImage &printBitmap() override { return m_plan.printBitmap(); }
    [[nodiscard]] Printing::Printer &printer() override { return m_printer; }
    [[nodiscard]] Printing::MessageSink &messages() override { return m_messages; }

private:
    Display::TBuildScr &m_plan;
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
