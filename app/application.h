// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

/** What the desktop program was started with. */
struct StartArguments
{
    /** The plan file to open, as given; empty for none. */
    QString planFile;
    /** Set when the program is to end at once with this code: after --help or --version, or wrong arguments. */
    std::optional<int> exitCode;
};

/**
 * Reads the program's arguments @p arguments (the program's name first, Qt's own options taken
 * out): at most one plan file, --help and --version. Prints the help, the version or what is wrong.
 */
[[nodiscard]] StartArguments readStartArguments(const QStringList &arguments);

} // namespace Plotwright::App
