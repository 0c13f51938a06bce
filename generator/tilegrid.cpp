// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tilegrid.h"

#include <stdexcept>

namespace Plotwright::Generator {

namespace {

[[noreturn]] void throwOutOfRange(int x, int y)
{
    throw std::out_of_range("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                            std::to_string(GridSize) + " x " + std::to_string(GridSize) + " grid");
}

} // namespace

TileCode &TileGrid::at(int x, int y)
{
    if (!inBounds(x, y))
        throwOutOfRange(x, y);
    return (*this)[x][static_cast<std::size_t>(y)];
}

const TileCode &TileGrid::at(int x, int y) const
{
    if (!inBounds(x, y))
        throwOutOfRange(x, y);
    return (*this)[x][static_cast<std::size_t>(y)];
}

void TileGrid::fill(TileCode code) noexcept
{
    for (Column &column : m_columns)
        column.fill(code);
}

char tileChar(TileCode code) noexcept
{
    switch (code) {
    case tcReached:
        return 'r';
    case tcExtWall:
        return '#';
    case tcFloor:
        return '.';
    case tcIntWall:
        return 'w';
    case tcEntrance:
        return 'E';
    case tcDoorV:
        return '|';
    case tcDoorH:
        return '-';
    case tcStairs:
        return 'S';
    case tcOutside:
        return '~';
    default:
        return '?';
    }
}

std::string toText(const TileGrid &grid, int width, int height)
{
    std::string text;
    text.reserve(static_cast<std::size_t>((width + 1) * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            text += tileChar(grid.at(x, y));
        text += '\n';
    }
    return text;
}

} // namespace Plotwright::Generator
