// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QImage>
#include <QString>

#include <array>

namespace Plotwright::Display {

/**
 * How a plan is drawn: the plan window's tiles, black on white for paper, or drawn with materials at
 * the output's own resolution for the table (tablestyle.h).
 */
enum class PlanStyle
{
    Plan,
    Ink,
    Table
};

/** Whether a picture in @p style shows the grid unless asked otherwise: the tabletops draw their own. */
[[nodiscard]] constexpr bool gridByDefault(PlanStyle style) noexcept
{
    return style != PlanStyle::Table;
}

/** The eleven tile pictures of the plan window, loaded from the program's resources. */
class TileSet
{
public:
    enum class Tile
    {
        ExtWall,
        IntWall,
        IntFloor,
        IntDoor,
        FieldS,
        IntDoorV,
        IntDoorH,
        IntWallV,
        IntWallH,
        IntStairs,
        ExtSky
    };
    static constexpr int Count = 11;

    /** Every tile, in the order of the enumeration. */
    static constexpr std::array<Tile, Count> allTiles{Tile::ExtWall,  Tile::IntWall,   Tile::IntFloor, Tile::IntDoor,
                                                      Tile::FieldS,   Tile::IntDoorV,  Tile::IntDoorH, Tile::IntWallV,
                                                      Tile::IntWallH, Tile::IntStairs, Tile::ExtSky};

    /**
     * Loads every picture from the resources (":/tiles/<Name>.bmp"). Throws std::runtime_error
     * naming the first picture that cannot be loaded. Without @p grid, the floor, door and stair
     * tiles lose their gold band and dark line: those pixels take the floor's own texture (in
     * 24-bit), so that a tabletop can draw its own grid.
     */
    [[nodiscard]] static TileSet fromResources(bool grid = true);

    /**
     * The ink-saving set, drawn here from code: each tile has the size of its plan tile and its
     * door bar or steps in the same place, on white paper with a light grey line at each cell's edge
     * (none without @p grid).
     */
    [[nodiscard]] static TileSet ink(bool grid = true);

    /** The set that draws @p style: ink() for the ink style, else fromResources(). */
    [[nodiscard]] static TileSet forStyle(PlanStyle style, bool grid = true);

    /** The picture of @p tile, in its own depth (8-bit palette or 24-bit). */
    [[nodiscard]] const QImage &picture(Tile tile) const { return m_pictures[static_cast<std::size_t>(tile)]; }

    /** The name of @p tile, as in its resource path: "ExtWall", …, "ExtSky". */
    [[nodiscard]] static QString name(Tile tile);

private:
    std::array<QImage, Count> m_pictures;
};

} // namespace Plotwright::Display
