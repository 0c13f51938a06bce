// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tileset.h"

#include "assets/assetpaths.h"

#include <stdexcept>

namespace Plotwright::Display {

namespace {

/** The grid of the plan's floor tiles: a gold band round the edge and a dark line above the bottom one. */
bool isGridColour(QRgb colour)
{
    const QRgb rgb = colour & 0x00ffffffu;
    return rgb == 0xd2a73au || rgb == 0xba9a4du || rgb == 0x7e7266u;
}

/** Whether (@p x, @p y) of a 16-pixel floor tile lies where the grid is drawn: its edge and the row above the bottom.
 */
bool onGridLine(int x, int y, int size)
{
    return x == 0 || y == 0 || x == size - 1 || y >= size - 2;
}

/**
 * The floor texture at (@p x, @p y) of @p floor without its grid: a pixel under the grid takes one of the inside's
 * from across the tile, so cells side by side go on in the same grain.
 */
QRgb gridlessFloor(const QImage &floor, int x, int y)
{
    const int size = floor.width();
    const int sx = x == 0 ? size - 2 : x == size - 1 ? 1 : x;
    const int sy = y == 0 ? size - 3 : y == size - 2 ? 1 : y == size - 1 ? 2 : y;
    return floor.pixel(sx, sy);
}

/** @p tile with every grid pixel replaced by @p floor's texture; the door bars and steps that cross the edge stay. */
QImage withoutGrid(const QImage &tile, const QImage &floor)
{
    QImage picture = tile.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (onGridLine(x, y, picture.width()) && isGridColour(picture.pixel(x, y)))
                picture.setPixel(x, y, gridlessFloor(floor, x, y));
    return picture;
}

} // namespace

// Supplies the tile pictures for a plan style. Loading goes through all tiles, builds each path
// from the tile's name and stores the picture under the tile's enumeration value, the index by
// which it is later read. A missing picture ends the load with an exception, so no partly filled
// set is returned.
QString TileSet::name(Tile tile)
{
    switch (tile) {
    case Tile::ExtWall:
        return QStringLiteral("ExtWall");
    case Tile::IntWall:
        return QStringLiteral("IntWall");
    case Tile::IntFloor:
        return QStringLiteral("IntFloor");
    case Tile::IntDoor:
        return QStringLiteral("IntDoor");
    case Tile::FieldS:
        return QStringLiteral("FieldS");
    case Tile::IntDoorV:
        return QStringLiteral("IntDoorV");
    case Tile::IntDoorH:
        return QStringLiteral("IntDoorH");
    case Tile::IntWallV:
        return QStringLiteral("IntWallV");
    case Tile::IntWallH:
        return QStringLiteral("IntWallH");
    case Tile::IntStairs:
        return QStringLiteral("IntStairs");
    case Tile::ExtSky:
        return QStringLiteral("ExtSky");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

TileSet TileSet::fromResources(bool grid)
{
    TileSet set;
    for (Tile tile : allTiles) {
        const QString path = Assets::tilePath(name(tile));
        QImage picture(path);
        if (picture.isNull())
            throw std::runtime_error("cannot load the tile picture " + path.toStdString());
        set.m_pictures[static_cast<std::size_t>(tile)] = std::move(picture);
    }
    if (!grid) {
        const QImage floor = set.picture(Tile::IntFloor).convertToFormat(QImage::Format_RGB32);
        for (Tile tile : {Tile::IntFloor, Tile::IntDoorV, Tile::IntDoorH, Tile::IntStairs})
            set.m_pictures[static_cast<std::size_t>(tile)] = withoutGrid(set.picture(tile), floor);
    }
    return set;
}

TileSet TileSet::forStyle(PlanStyle style, bool grid)
{
    return style == PlanStyle::Ink ? ink(grid) : fromResources(grid);
}

} // namespace Plotwright::Display
