// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printersetup.h"

#include "app/planwindow.h"
#include "printing/printer.h"
#include "printing/qtprinter.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

namespace Plotwright::App {

namespace {

// Qt keeps the CUPS options its dialog sets (page set, pages per sheet, banners, priority, the printer's own
// options) in this property of a CUPS printer's engine; our jobs are spooled, so they carry them themselves.
constexpr auto CupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

/** The CUPS options of the choice on @p printer: those of Qt's dialog, the copies, their collation and order. */
QStringList jobOptionsOf(QPrinter &printer)
{
    QStringList options = printer.printEngine()->property(CupsOptionsProperty).toStringList();
    if (options.size() % 2 != 0)
        options.removeLast();
    const int copies = std::max(printer.copyCount(), 1);
    options << QStringLiteral("copies") << QString::number(copies);
    if (copies > 1)
        options << QStringLiteral("collate")
                << (printer.collateCopies() ? QStringLiteral("true") : QStringLiteral("false"));
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        options << QStringLiteral("outputorder") << QStringLiteral("reverse");
    return options;
}

/** Names Qt's print button "OK" and hides the page ranges: the dialog chooses, and every print is whole. */
void offerOnlyWhatIsKept(QPrintDialog &dialog)
{
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>(); buttons != nullptr) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok); ok != nullptr)
            ok->setText(QStringLiteral("OK"));
    }
    if (auto *range = dialog.findChild<QGroupBox *>(QStringLiteral("gbPrintRange")); range != nullptr) {
        for (const char *name : {"printRange", "from", "label_3", "to", "pagesRadioButton", "pagesLineEdit",
                                 "printCurrentPage", "printSelection"}) {
            if (auto *widget = range->findChild<QWidget *>(QLatin1String(name)); widget != nullptr)
                widget->hide();
        }
    }
}

} // namespace

PrinterSetup::PrinterSetup() = default;
PrinterSetup::~PrinterSetup() = default;

std::unique_ptr<Printing::Printer> PrinterSetup::choose(QWidget *parent)
{
    if (!m_choice) {
        const QPrinterInfo initial = QPrinterInfo::defaultPrinter();
        m_choice = initial.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                    : std::make_unique<QPrinter>(initial, QPrinter::HighResolution);
    }
    QPrintDialog dialog(m_choice.get(), parent);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // A setup chooses where, on what and how many times the commands print, not what: no page range or file.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    offerOnlyWhatIsKept(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const QString name = m_choice->printerName();
    if (name.isEmpty() || m_choice->outputFormat() != QPrinter::NativeFormat)
        return nullptr;

    // Every job makes its QPrinter afresh, as the default printer's jobs do, from the choice.
    return Printing::QtPrinter::chosen(
        name, {m_choice->pageLayout(), m_choice->colorMode(), m_choice->duplex(), jobOptionsOf(*m_choice)});
}

void wirePrinterSetup(PlanWindow &plan, PrinterSetup &setup, PrinterSource current, PrinterReplacer replace)
{
    PlanWindow *window = &plan;
    QObject::connect(window, &PlanWindow::printerSetupRequested, window,
                     [window, &setup, current = std::move(current), replace = std::move(replace)] {
                         if (current().isPrinting()) {
                             QMessageBox::information(window, QStringLiteral("Plotwright"),
                                                      QStringLiteral("Already printing... Please try again later!"));
                             return;
                         }
                         if (auto chosen = setup.choose(window))
                             replace(std::move(chosen));
                     });
}

} // namespace Plotwright::App
