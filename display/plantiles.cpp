// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "plantiles.h"

#include "planrenderer.h"

#include <stdexcept>
#include <string>

namespace Plotwright::Display {

// Turns the cell codes of one level into the tile shown in each cell, held as one list row by row.
// The two overloads that take a level first build a level map, and the one that takes a map does
// the scan, so the rule for unknown codes sits in one place. Reading and overwriting a cell check
// the bounds themselves, so callers may ask for neighbours beyond the edge.
PlanTiles PlanTiles::of(const Generator::Building &building, int level, SecretDoorTiles secrets)
{
    if (secrets == SecretDoorTiles::WallAndRoomsBehind)
        return of(building, level, Audience::Players);
    // Door makes the scan read the map's passages, Wall makes it read the map's cells.
    return of(building, Document::levelMap(building, level, Audience::GameMaster, false),
              secrets == SecretDoorTiles::Door);
}

PlanTiles PlanTiles::of(const Generator::Building &building, int level, Audience audience)
{
    return of(building, Document::levelMap(building, level, audience, false));
}

PlanTiles PlanTiles::of(const Generator::Building &building, const Document::LevelMap &map, bool passages)
{
    const int gridWidth = building.GridWidth;
    const int gridHeight = building.GridHeight;
    // An extent equal to GridSize is allowed because the loops stop one short of it. Zero gives an
    // empty list, and at() then answers with the ground everywhere.
    if (gridWidth < 0 || gridWidth > Generator::GridSize || gridHeight < 0 || gridHeight > Generator::GridSize)
        throw std::out_of_range("the building's extents " + std::to_string(gridWidth) + " × " +
                                std::to_string(gridHeight) + " do not fit the grid");
    const Generator::TileGrid &cells = passages ? map.passages : map.cells;
    const int level = map.level;

    PlanTiles tiles;
    tiles.m_width = gridWidth;
    tiles.m_height = gridHeight;
    tiles.m_level = level;
    tiles.m_ground = groundTile(level);
    tiles.m_tiles.reserve(static_cast<std::size_t>(gridWidth * gridHeight));
    // Kept outside both loops, so an unknown code in the first column repeats the last tile of the
    // row above; in cell (0, 0) it gives the ground.
    Tile current = tiles.m_ground;
    for (int y = 0; y < gridHeight; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
            if (const auto tile = cellTile(cells[x][y], x, gridWidth, level))
                current = *tile;
            tiles.m_tiles.push_back(current);
        }
    }
    return tiles;
}

PlanTiles::Tile PlanTiles::at(int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return m_ground;
    // With a width of 5, cell (2, 3) is entry 3 * 5 + 2 = 17.
    return m_tiles[static_cast<std::size_t>(y * m_width + x)];
}

void PlanTiles::set(int x, int y, Tile tile) noexcept
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_tiles[static_cast<std::size_t>(y * m_width + x)] = tile;
}

bool PlanTiles::isWall(int x, int y) const noexcept
{
    const Tile tile = at(x, y);
    return tile == Tile::ExtWall || tile == Tile::IntWall;
}

} // namespace Plotwright::Display
