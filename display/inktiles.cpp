// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tileset.h"

namespace Plotwright::Display {

namespace {

constexpr int TileSize = 16;

const QRgb Paper = qRgb(0xFF, 0xFF, 0xFF);
const QRgb GridLine = qRgb(0xD0, 0xD0, 0xD0);
const QRgb Black = qRgb(0x00, 0x00, 0x00);
const QRgb HatchGrey = qRgb(0x80, 0x80, 0x80);

QImage blank(int size = TileSize)
{
    QImage tile(size, size, QImage::Format_RGB32);
    tile.fill(Paper);
    return tile;
}

/**
 * White floor with (with @p grid) a dotted grid line on its top and left edge: side by side the cells draw one
 * line between them. Dotted, it reads as a line on paper for half the ink of a solid one.
 */
QImage floorTile(bool grid)
{
    QImage tile = blank();
    for (int i = 0; grid && i < TileSize; i += 2) {
        tile.setPixel(i, 0, GridLine);
        tile.setPixel(0, i, GridLine);
    }
    return tile;
}

/**
 * Interior wall: dark grey diagonals every fourth pixel on white, the section hatch of a
 * partition. It reads apart from the solid black outer wall and takes a quarter of its ink.
 */
bool hatched(int x, int y)
{
    return (x + y) % 4 == 0;
}

QImage intWall()
{
    QImage tile = blank();
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            if (hatched(x, y))
                tile.setPixel(x, y, HatchGrey);
        }
    }
    return tile;
}

/** The hatched wall in columns 4 to 11 (@p upright) or rows 4 to 11, where the plan tile has its stones. */
QImage wallStrip(bool upright)
{
    QImage tile = blank();
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const int across = upright ? x : y;
            if (across >= 4 && across <= 11 && hatched(x, y))
                tile.setPixel(x, y, HatchGrey);
        }
    }
    return tile;
}

/**
 * A door: the floor with a two-pixel black bar down the middle of the plan's four-pixel red bar
 * (columns 7 and 8 top to bottom, or rows 6 and 7 left to right).
 */
QImage door(bool upright, bool grid)
{
    QImage tile = floorTile(grid);
    for (int a = 0; a < TileSize; ++a) {
        for (int b = 0; b < 2; ++b) {
            if (upright)
                tile.setPixel(7 + b, a, Black);
            else
                tile.setPixel(a, 6 + b, Black);
        }
    }
    return tile;
}

/** The floor with the plan's four steps as black outlines: nosing row, and the tread's two ends below it. */
QImage stairs(bool grid)
{
    QImage tile = floorTile(grid);
    struct Step
    {
        int row, first, last;
    };
    static constexpr Step Steps[] = {{2, 2, 13}, {5, 3, 12}, {8, 4, 11}, {11, 5, 10}};
    for (const Step &step : Steps) {
        for (int x = step.first; x <= step.last; ++x)
            tile.setPixel(x, step.row, Black);
        tile.setPixel(step.first, step.row + 1, Black);
        tile.setPixel(step.last, step.row + 1, Black);
    }
    return tile;
}

} // namespace

TileSet TileSet::ink(bool grid)
{
    TileSet set;
    auto put = [&set](Tile tile, QImage picture) {
        set.m_pictures[static_cast<std::size_t>(tile)] = std::move(picture);
    };
    QImage extWall = blank();
    extWall.fill(Black);
    put(Tile::ExtWall, extWall);
    put(Tile::IntWall, intWall());
    put(Tile::IntFloor, floorTile(grid));
    // The plan's IntDoor is a 10 × 10 swatch the plan never draws; it keeps its size here.
    QImage swatch = blank(10);
    swatch.fill(GridLine);
    put(Tile::IntDoor, swatch);
    // No grass and no sky on paper: the ground around the building stays white.
    put(Tile::FieldS, blank());
    put(Tile::IntDoorV, door(true, grid));
    put(Tile::IntDoorH, door(false, grid));
    put(Tile::IntWallV, wallStrip(true));
    put(Tile::IntWallH, wallStrip(false));
    put(Tile::IntStairs, stairs(grid));
    put(Tile::ExtSky, blank());
    return set;
}

} // namespace Plotwright::Display
