// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QString>

class QWidget;

namespace Plotwright::Widgets {

/** The application's title: names the task-bar entry and every message box. */
[[nodiscard]] QString applicationTitle();

/**
 * The application's standard error box over @p parent, for the desktop program and its printing
 * alike: titled with applicationTitle(), the error icon, one OK button and @p message with a full
 * stop added unless it already ends in one or in a mark that sorts before it ("!"). Returns when
 * OK is pressed.
 */
void showStandardError(QWidget *parent, const QString &message);

} // namespace Plotwright::Widgets
