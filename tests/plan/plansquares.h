// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/tilecodes.h"
#include "plan/plan.h"

#include <functional>
#include <vector>

namespace Plotwright::Document::Testing {

/** The code of square @p at of @p level, outside for one off the grid (the neighbours of the outline are asked of). */
inline Generator::TileCode codeAt(const Plan &plan, int level, Generator::Cell at)
{
    if (!Generator::TileGrid::inBounds(at.x, at.y))
        return Generator::tcOutside;
    return plan.building.floor(level).cells[at.x][at.y];
}

/** Every square of the grid, in reading order, for which @p pick holds. */
inline std::vector<Generator::Cell> squaresWhere(const Plan &plan, const std::function<bool(Generator::Cell)> &pick)
{
    std::vector<Generator::Cell> found;
    for (int y = 0; y < plan.building.GridHeight; ++y)
        for (int x = 0; x < plan.building.GridWidth; ++x)
            if (pick({x, y}))
                found.push_back({x, y});
    return found;
}

} // namespace Plotwright::Document::Testing
