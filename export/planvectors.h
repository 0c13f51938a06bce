// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/plantiles.h"

#include <QRect>

#include <array>
#include <vector>

namespace Plotwright::Export {

/** Cells of ground drawn around the building on every side of the plan picture (its 32-pixel margin). */
inline constexpr int MarginCells = 2;

using Display::PlanTiles;

/** A point in grid units of the whole picture: (0, 0) is its top-left corner, margin included. */
struct GridPoint
{
    double x = 0;
    double y = 0;
    friend bool operator==(const GridPoint &, const GridPoint &) = default;
};

/** One straight wall run, from its top or left end to its bottom or right end. */
struct WallRun
{
    GridPoint from;
    GridPoint to;
};

/**
 * Every boundary between a wall cell and an open cell (floor, door, stairs, ground, margin) as
 * maximal straight runs along the cell edges, horizontal runs first (top to bottom, left to
 * right), then vertical ones (left to right, top to bottom).
 */
[[nodiscard]] std::vector<WallRun> wallRuns(const PlanTiles &tiles);

/** A door or entrance as the picture shows it: a bar across its cell. */
struct Portal
{
    int cellX = 0; ///< the cell in the building, without the margin
    int cellY = 0;
    GridPoint centre;
    /** The ends of the bar through the centre, top to bottom or left to right. */
    GridPoint boundsFrom;
    GridPoint boundsTo;
    /** The bar's direction in radians, y growing downward: 0 across, π/2 up and down. */
    double rotation = 0;
};

/** Every cell drawn with a door bar (doors, and the entrances of level 1), row by row. */
[[nodiscard]] std::vector<Portal> portals(const PlanTiles &tiles);

/** A run of like cells along one row of the building. */
struct CellRun
{
    int x = 0; ///< first cell
    int y = 0;
    int length = 0;
    Display::TileSet::Tile tile = Display::TileSet::Tile::IntFloor;
};

/** The rows of the building as runs of cells with the same tile, top to bottom, left to right. */
[[nodiscard]] std::vector<CellRun> cellRuns(const PlanTiles &tiles);

/** One of the four steps the stair tile draws: its nosing row and first column, and its width, in cell pixels. */
struct StairStep
{
    int row = 0;
    int left = 0;
    int width = 0;
};

/** The stair tile's steps, top to bottom, each narrower than the one above. */
[[nodiscard]] constexpr std::array<StairStep, 4> stairSteps()
{
    std::array<StairStep, 4> steps{};
    for (int step = 0; step < 4; ++step)
        steps[std::size_t(step)] = {2 + 3 * step, 2 + step, 12 - 2 * step};
    return steps;
}

/**
 * The ink style's door bar in a door cell of @p tile (IntDoorV or IntDoorH), in cell pixels: the
 * middle two pixels of the plan's four-pixel bar.
 */
[[nodiscard]] constexpr QRect inkDoorBar(Display::TileSet::Tile tile)
{
    return tile == Display::TileSet::Tile::IntDoorV ? QRect(7, 0, 2, 16) : QRect(0, 6, 16, 2);
}

} // namespace Plotwright::Export
