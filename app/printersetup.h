// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/printwiring.h"

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace Plotwright::App {

/**
 * File > Printer Setup…: Qt's standard print dialog (printer, paper, orientation) for the program's
 * printer. What the user chooses holds for the rest of the run; the dialog opens on the last choice.
 */
class PrinterSetup
{
public:
    PrinterSetup();
    ~PrinterSetup();
    PrinterSetup(const PrinterSetup &) = delete;
    PrinterSetup &operator=(const PrinterSetup &) = delete;

    /**
     * Shows the dialog over @p parent. Returns the printer of the choice, which prints every job on
     * the chosen printer with its paper and orientation, or null when the user cancelled or no printer is installed.
     */
    [[nodiscard]] std::unique_ptr<Printing::Printer> choose(QWidget *parent);

private:
    std::unique_ptr<QPrinter> m_choice;
};

/** Replaces the program's printer with the one the user chose. */
using PrinterReplacer = std::function<void(std::unique_ptr<Printing::Printer>)>;

/**
 * Connects Printer Setup… of @p plan to @p setup: refused while @p current is printing, otherwise
 * a choice is handed to @p replace.
 */
void wirePrinterSetup(PlanWindow &plan, PrinterSetup &setup, PrinterSource current, PrinterReplacer replace);

} // namespace Plotwright::App
