// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

class QApplication;

namespace Plotwright::App {

/** Gives @p application the program's title and icon and makes the built-in resources available. */
void initialiseApplication(QApplication &application);

} // namespace Plotwright::App
