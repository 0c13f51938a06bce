// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/furnishing.h"
#include "plan.h"

#include <vector>

namespace Plotwright::Document {

/**
 * The windows a tabletop (a Universal VTT file, a Foundry scene) opens in the walls of @p level of
 * @p plan, whoever the export is for: those of the players' map, since a tabletop shows its walls
 * to the players, so that a window of a room they cannot find stays wall and does not show where
 * the room is. In reading order. Throws std::out_of_range for a level the plan does not have.
 */
[[nodiscard]] std::vector<Generator::Window> tabletopWindows(const Plan &plan, int level);

} // namespace Plotwright::Document
