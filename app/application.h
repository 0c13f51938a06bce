// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

class QApplication;

namespace Plotwright::App {

/**
 * Gives @p application the program's title and icon and makes the built-in resources available;
 * then guardSettingsFile().
 */
void initialiseApplication(QApplication &application);

/**
 * When the file that QSettings() keeps this program's settings in is there but not a regular file
 * (a FIFO, a device), says so on standard error and keeps this run's settings in a private folder
 * instead: reading a FIFO would hang the program. Returns whether it did.
 */
bool guardSettingsFile();

} // namespace Plotwright::App
