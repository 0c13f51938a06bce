// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/plantiles.h"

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

} // namespace Plotwright::Export
