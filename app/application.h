// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <optional>

namespace Plotwright::App {

/**
 * The desktop program's application object. A fault thrown from any event handler is caught here, where it
 * can still be reported: the standard error box says what went wrong and the program goes on, so that an
 * unsaved plan can still be saved. Left to Qt, the same fault would end the program.
 */
class Application final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;

    /** The text of the error box for a fault described by @p what, cut to a length that fits a box. */
    [[nodiscard]] static QString faultMessage(const QString &what);

private:
    void reportFault(QObject *receiver, const QString &what);

    /** While the error box is up: a fault then is written to standard error rather than stacking boxes. */
    bool m_reporting = false;
};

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
