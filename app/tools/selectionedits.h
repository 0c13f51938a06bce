// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/document/plandocument.h"

namespace Plotwright::App::SelectionEdits {

/**
 * Moves the door or entrance selected to @p to, or the piece selected by @p to; the selection follows it. A
 * nudge may join the nudge of the same thing before it into one undo step.
 */
void moveSelected(PlanDocument &document, Generator::Cell to, bool nudging = false);
/** Moves what is selected by one square, as Shift and an arrow do. */
void nudge(PlanDocument &document, int dx, int dy);
/** Removes the door, piece or window selected; a piece's room stays selected. */
void deleteSelected(PlanDocument &document);
/** Turns the piece selected. */
void turnSelected(PlanDocument &document);
/** Whether a door is selected, and whether it is secret. */
[[nodiscard]] bool selectedDoorSecret(const PlanDocument &document);
/** Makes the door selected secret or not. */
void setSelectedDoorSecret(PlanDocument &document, bool secret);

} // namespace Plotwright::App::SelectionEdits
