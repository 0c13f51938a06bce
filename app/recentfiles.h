// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace Plotwright::App {

/** The most files Open Recent lists. */
inline constexpr qsizetype MaxRecentFiles = 8;

/** The plan files opened or saved last, newest first, at most MaxRecentFiles, as the user's settings keep them. */
[[nodiscard]] QStringList recentFiles();

/** Puts @p path (made absolute) first in recentFiles(), once, dropping the oldest past the most kept. */
void addRecentFile(const QString &path);

/** Drops from recentFiles() those no longer there; returns them, in the list's order. */
QStringList dropMissingRecentFiles();

/**
 * Fills @p menu with recentFiles() once the missing ones are dropped: "&1 name (folder)" and so on,
 * each calling @p open with its path; a disabled "No recent plans" when there are none. Calls
 * @p dropped with the files dropped, when there were any.
 */
void fillRecentMenu(QMenu &menu, const std::function<void(const QString &)> &open,
                    const std::function<void(const QStringList &)> &dropped);

} // namespace Plotwright::App
