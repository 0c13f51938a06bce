// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

// What the files of the plan window share among themselves.

namespace Plotwright::App::PlanWindowParts {

/** The scroll box's sunken border on each side; the screen rule counts it. */
inline constexpr int ScrollBorder = 2;

/** How long a note stays, and the room around its text. */
inline constexpr int NoteMilliseconds = 4000;
inline constexpr int NoteMargin = 3;

} // namespace Plotwright::App::PlanWindowParts
