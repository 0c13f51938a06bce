// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/tilegrid.h"

namespace Plotwright::Bench {

/**
 * The reach fill as a plain repeated scan (y outer, x inner over 1..width − 1 × 1..height − 1)
 * until a pass changes nothing: the baseline the generator's fill is measured and checked against.
 */
void literalFloodFill(Generator::TileGrid &grid, int width, int height);

} // namespace Plotwright::Bench
