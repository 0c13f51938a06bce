// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "tablestyle.h"

namespace Plotwright::Display {

/**
 * Adds the walls of the level @p map shows as dark masonry, stone or timber-framed as @p building's
 * kind is built, with a crisp edge where they meet the floor, and the soft shadow they cast on it.
 */
void addTableWalls(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map);

/** Adds thin lines along the square edges of the level @p map shows, over floors and ground, never over a wall. */
void addTableGrid(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map);

} // namespace Plotwright::Display
