// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "tablestyle.h"

namespace Plotwright::Display {

/**
 * Adds to @p scene what stands in and over the level @p map shows of @p building in the table style:
 * the doors in their openings, the windows, the stairs, the furniture, and what the map marks
 * (secret doors, as @p options asks, and room numbers).
 */
void addTableObjects(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map,
                     const TableOptions &options);

} // namespace Plotwright::Display
