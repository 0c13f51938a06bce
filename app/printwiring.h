// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

namespace Plotwright::Display {
class TBuildScr;
}

namespace Plotwright::App {

/** Connects the print commands of @p plan to the printing code. */
void wirePrintCommands(Display::TBuildScr &plan);

} // namespace Plotwright::App
