// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "audience.h"
#include "generator/building.h"
#include "tileset.h"

#include <vector>

namespace Plotwright::Display {

/**
 * How the tiles show a secret door: as the wall the picture draws, as the door the rooms still have,
 * or as wall with the rooms only it leads into walled in too (playersPictureCells()), as the players see it.
 */
enum class SecretDoorTiles
{
    Wall,
    Door,
    WallAndRoomsBehind
};

/**
 * The tile that the plan shows in every cell of one level's building rectangle: the one rule
 * from cell codes to pictures, shared by the picture, the vector drawing and the tabletop export.
 */
class PlanTiles
{
public:
    using Tile = TileSet::Tile;

    /**
     * The tiles of @p level of @p building as the plan draws them (the stair mark included), its
     * secret doors as @p secrets says. A code the plan does not know repeats the tile before it in
     * the scan, row by row. Throws std::out_of_range for a level the building does not have,
     * extents or a stair cell outside the grid.
     */
    [[nodiscard]] static PlanTiles of(const Generator::Building &building, int level,
                                      SecretDoorTiles secrets = SecretDoorTiles::Wall);

    /** The tiles of @p level as the picture for @p audience draws them: the players' walls in the rooms they cannot
     * find. */
    [[nodiscard]] static PlanTiles of(const Generator::Building &building, int level, Audience audience);

    /** The tiles of the level @p map shows of @p building: its cells, or with @p passages the squares walls are traced
     * from. */
    [[nodiscard]] static PlanTiles of(const Generator::Building &building, const Document::LevelMap &map,
                                      bool passages = false);

    [[nodiscard]] int width() const noexcept { return m_width; }
    [[nodiscard]] int height() const noexcept { return m_height; }
    [[nodiscard]] int level() const noexcept { return m_level; }
    /** The tile of cell (@p x, @p y) of the building; the ground tile outside the rectangle. */
    [[nodiscard]] Tile at(int x, int y) const noexcept;
    /** The ground tile of this level, which also fills the margin. */
    [[nodiscard]] Tile ground() const noexcept { return m_ground; }

    /** Sets cell (@p x, @p y) to @p tile, for a geometry that reads a cell otherwise than the picture; ignored outside.
     */
    void set(int x, int y, Tile tile) noexcept;

    /** Whether cell (@p x, @p y) blocks sight and movement: outer or interior wall. Outside the rectangle: no. */
    [[nodiscard]] bool isWall(int x, int y) const noexcept;

private:
    int m_width = 0;
    int m_height = 0;
    int m_level = 1;
    Tile m_ground = Tile::FieldS;
    std::vector<Tile> m_tiles; // row by row
};

} // namespace Plotwright::Display
