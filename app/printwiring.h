// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <functional>

namespace Plotwright::Printing {
class Printer;
}

namespace Plotwright::App {

class PlanWindow;

/** Gives the program's one printer, made when first asked for. */
using PrinterSource = std::function<Printing::Printer &()>;

/** Connects the print commands of @p plan to page printing and scale printing on the printer of @p printer. */
void wirePrintCommands(PlanWindow &plan, PrinterSource printer);

} // namespace Plotwright::App
