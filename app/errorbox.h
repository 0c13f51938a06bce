// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QString>

class QWidget;

namespace Plotwright::App {

/** The application's title: names the task-bar entry and every message box. */
[[nodiscard]] QString applicationTitle();

/**
 * The application's standard error box over @p parent: titled with applicationTitle(), the
 * error icon, one OK button and @p message with a full stop added. Returns when OK is pressed.
 */
void showStandardError(QWidget *parent, const QString &message);

} // namespace Plotwright::App
