// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printersetup.h"

#include "display/buildscr.h"
#include "printing/printer.h"
#include "printing/qtprinter.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Plotwright::App {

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
    // A setup chooses where and on what the commands print, not what: no page range, copies or file.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const QString name = m_choice->printerName();
    if (name.isEmpty() || m_choice->outputFormat() != QPrinter::NativeFormat)
        return nullptr;

    // Every job makes its QPrinter afresh, as the default printer's jobs do, from the choice.
    return Printing::QtPrinter::chosen(name, {m_choice->pageLayout(), m_choice->colorMode(), m_choice->duplex()});
}

void wirePrinterSetup(Display::TBuildScr &plan, PrinterSetup &setup, PrinterSource current, PrinterReplacer replace)
{
    Display::TBuildScr *window = &plan;
    QObject::connect(window, &Display::TBuildScr::printerSetupRequested, window,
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
