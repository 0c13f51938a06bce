// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printwiring.h"

#include "app/planwindow.h"
#include "printing/messageboxsink.h"
#include "printing/pageprint.h"
#include "printing/printer.h"
#include "printing/printhost.h"
#include "printing/scaleprint.h"

namespace Plotwright::App {

namespace {

/** The message boxes of a print, noting whether an error was among them. */
class NotingSink final : public Printing::MessageSink
{
public:
    explicit NotingSink(QWidget *parent) : m_boxes(parent) {}

    void showMessage(const QString &text) override { m_boxes.showMessage(text); }
    void showError(const QString &text) override
    {
        m_failed = true;
        m_boxes.showError(text);
    }
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    Printing::MessageBoxSink m_boxes;
    bool m_failed = false;
};

/** What one plan window showed when a print was asked for, as values, and the window to print over. */
class PlanPrintHost final : public Printing::PrintHost
{
public:
    PlanPrintHost(PlanWindow &plan, Printing::Printer &printer)
        : m_picture(plan.shownPicture()), m_caption(plan.caption()), m_options(plan.options()),
          m_audience(plan.shownAudience()), m_window(&plan), m_printer(printer), m_messages(m_window)
    {
    }

    [[nodiscard]] QImage shownPicture() const override { return m_picture; }
    [[nodiscard]] QString caption() const override { return m_caption; }
    [[nodiscard]] const Generator::GenerationOptions &options() const override { return m_options; }
    [[nodiscard]] Display::Audience audience() const override { return m_audience; }
    [[nodiscard]] QWidget *planWindow() const override { return m_window; }
    [[nodiscard]] Printing::Printer &printer() override { return m_printer; }
    [[nodiscard]] Printing::MessageSink &messages() override { return m_messages; }
    /** Whether the print reported an error. */
    [[nodiscard]] bool failed() const { return m_messages.failed(); }

private:
    const QImage m_picture;
    const QString m_caption;
    const Generator::GenerationOptions m_options;
    const Display::Audience m_audience;
    QWidget *m_window;
    Printing::Printer &m_printer;
    NotingSink m_messages;
};

} // namespace

void wirePrintCommands(PlanWindow &plan, PrinterSource printer)
{
    PlanWindow *window = &plan;
    QObject::connect(window, &PlanWindow::printRequested, window, [window, printer] {
        PlanPrintHost host(*window, printer());
        Printing::Print1Click(host);
        // Success says nothing in a box of its own; a note tells where the page went, as Export does.
        if (!host.failed()) {
            const QString where = host.printer().destinationName();
            const int copies = host.printer().copies();
            window->showNote(QStringLiteral("Sent to ") + (where.isEmpty() ? QStringLiteral("the printer") : where) +
                             QStringLiteral(" \u2014 1 page") +
                             (copies > 1 ? QStringLiteral(", %1 copies").arg(copies) : QString()));
        }
    });
    QObject::connect(window, &PlanWindow::printScaleRequested, window, [window, printer] {
        PlanPrintHost host(*window, printer());
        Printing::Print25mmScale1Click(host);
    });
}

} // namespace Plotwright::App
