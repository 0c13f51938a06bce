// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/tileset.h"
#include "generator/buildinggenerator.h"

#include <vector>

namespace Plotwright::Cli {

/** Cells of ground drawn around the building on every side of the plan picture (its 32-pixel margin). */
inline constexpr int MarginCells = 2;

/** The tile that the plan picture shows in every cell of one level's building rectangle. */
class PlanTiles
{
public:
    using Tile = Display::TileSet::Tile;

    /**
     * The tiles of the level now in @p generator's Grid, exactly as DrawBuilding drew them:
     * call it after DrawBuilding, so the stair mark is in Grid. A code the plan does not know
     * repeats the tile before it in the scan, as it does in the picture.
     */
    [[nodiscard]] static PlanTiles fromGrid(const Generator::BuildingGenerator &generator);

    [[nodiscard]] int width() const noexcept { return m_width; }
    [[nodiscard]] int height() const noexcept { return m_height; }
    /** The tile of cell (@p x, @p y) of the building; the ground tile outside the rectangle. */
    [[nodiscard]] Tile at(int x, int y) const noexcept;
    /** The ground tile of this level, which also fills the margin. */
    [[nodiscard]] Tile ground() const noexcept { return m_ground; }

    /** Whether cell (@p x, @p y) blocks sight and movement: outer or interior wall. Outside the rectangle: no. */
    [[nodiscard]] bool isWall(int x, int y) const noexcept;

private:
    int m_width = 0;
    int m_height = 0;
    Tile m_ground = Tile::FieldS;
    std::vector<Tile> m_tiles; // row by row
};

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

} // namespace Plotwright::Cli
