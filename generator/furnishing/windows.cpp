// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The windows of a floor's rooms.
#include "generator/furnishing/furnishingparts.h"

namespace Plotwright::Generator::FurnishingParts {

namespace {

/** Whether @p (x, y) is outline with open ground beyond it in direction @p out. */
bool outlineFacing(const TileGrid &cells, int x, int y, int out)
{
    return TileGrid::inBounds(x, y) && cells[x][y] == tcExtWall && isOutside(cells, x + StepX[out], y + StepY[out]);
}

} // namespace

std::vector<Window> placeWindows(const Building &building, const TileGrid &cells, const FloorRooms &floor,
                                 const std::vector<const Purpose *> &purposes, OverlayRandom &random)
{
    const bool upper = floor.level > 1;
    std::vector<Window> windows;
    TileGrid placed;
    for (int y = 0; y < building.GridHeight; ++y)
        for (int x = 0; x < building.GridWidth; ++x) {
            if (cells[x][y] != tcExtWall)
                continue;
            for (int out = 0; out < 4; ++out) {
                const int inX = x - StepX[out];
                const int inY = y - StepY[out];
                if (!isOutside(cells, x + StepX[out], y + StepY[out]) || !TileGrid::inBounds(inX, inY) ||
                    !isFloor(cells[inX][inY]))
                    continue;
                const int room = floor.roomAt(inX, inY);
                if (room == 0)
                    continue;
                // A straight run of outline on both sides: no corner of the outline or of a notch, and
                // nothing but wall beside it (no door, entrance or other window).
                const int along = (out + 1) % 4;
                bool straight = true;
                for (int side : {along, oppositeStep(along)}) {
                    const int sx = x + StepX[side];
                    const int sy = y + StepY[side];
                    straight = straight && outlineFacing(cells, sx, sy, out) && placed[sx][sy] == 0;
                }
                if (!straight)
                    continue;
                const Purpose &purpose = *purposes[static_cast<std::size_t>(room)];
                if (purpose.light == Light::None)
                    continue;
                int percent = upper ? 30 : 18;
                if (purpose.light == Light::More)
                    percent += percent / 2;
                if (!random.chance(percent))
                    continue;
                placed[x][y] = 1;
                windows.push_back({{x, y}, sideOfStep(out), room});
                break;
            }
        }
    return windows;
}

} // namespace Plotwright::Generator::FurnishingParts
