// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planvectors.h"

#include "display/planrenderer.h"

#include <numbers>

namespace Plotwright::Export {

using Tile = Display::TileSet::Tile;

std::vector<WallRun> wallRuns(const PlanTiles &tiles)
{
    std::vector<WallRun> runs;
    const auto point = [](int x, int y) {
        return GridPoint{static_cast<double>(x + MarginCells), static_cast<double>(y + MarginCells)};
    };
    // A run follows one grid line while each unit edge on it parts a wall from an open cell; which
    // side the wall is on may change along the way, the line stays straight.
    for (int line = 0; line <= tiles.height(); ++line) {
        for (int x = 0; x < tiles.width();) {
            if (tiles.isWall(x, line - 1) == tiles.isWall(x, line)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < tiles.width() && tiles.isWall(x, line - 1) != tiles.isWall(x, line))
                ++x;
            runs.push_back({point(start, line), point(x, line)});
        }
    }
    for (int line = 0; line <= tiles.width(); ++line) {
        for (int y = 0; y < tiles.height();) {
            if (tiles.isWall(line - 1, y) == tiles.isWall(line, y)) {
                ++y;
                continue;
            }
            const int start = y;
            while (y < tiles.height() && tiles.isWall(line - 1, y) != tiles.isWall(line, y))
                ++y;
            runs.push_back({point(line, start), point(line, y)});
        }
    }
    return runs;
}

std::vector<Portal> portals(const PlanTiles &tiles)
{
    std::vector<Portal> result;
    for (int y = 0; y < tiles.height(); ++y) {
        for (int x = 0; x < tiles.width(); ++x) {
            const Tile tile = tiles.at(x, y);
            if (tile != Tile::IntDoorV && tile != Tile::IntDoorH)
                continue;
            Portal portal;
            portal.cellX = x;
            portal.cellY = y;
            const double left = x + MarginCells;
            const double top = y + MarginCells;
            portal.centre = {left + 0.5, top + 0.5};
            // The bar of the picture: IntDoorV runs from the top edge to the bottom edge,
            // IntDoorH from the left edge to the right edge.
            if (tile == Tile::IntDoorV) {
                portal.boundsFrom = {left + 0.5, top};
                portal.boundsTo = {left + 0.5, top + 1};
                portal.rotation = std::numbers::pi / 2;
            } else {
                portal.boundsFrom = {left, top + 0.5};
                portal.boundsTo = {left + 1, top + 0.5};
                portal.rotation = 0;
            }
            result.push_back(portal);
        }
    }
    return result;
}

std::vector<CellRun> cellRuns(const PlanTiles &tiles)
{
    std::vector<CellRun> runs;
    for (int y = 0; y < tiles.height(); ++y) {
        for (int x = 0; x < tiles.width();) {
            CellRun run{x, y, 0, tiles.at(x, y)};
            while (x < tiles.width() && tiles.at(x, y) == run.tile) {
                ++x;
                ++run.length;
            }
            runs.push_back(run);
        }
    }
    return runs;
}

} // namespace Plotwright::Export
