// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <cstdint>

namespace Plotwright::Generator {

/** A tile code: what one cell of a floor holds. */
using TileCode = std::int32_t;

inline constexpr TileCode tcReached = -1; ///< floor reached by the reach fill, and its seed cell
inline constexpr TileCode tcExtWall = 1;  ///< the outline, including the edges of a notch
inline constexpr TileCode tcFloor = 2;
inline constexpr TileCode tcIntWall = 3;
inline constexpr TileCode tcEntrance = 5;
inline constexpr TileCode tcDoorV = 6; ///< door in a wall running up and down (open left and right)
inline constexpr TileCode tcDoorH = 7; ///< door in a wall running across (open above and below)
inline constexpr TileCode tcStairs = 8;
inline constexpr TileCode tcOutside = 99; ///< ground cut away by a notch

/** Steps of the eight directions, clockwise from up: 0 up, 2 right, 4 down, 6 left. */
inline constexpr int DirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr int DirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

/** The four straight steps, clockwise from up: 0 up, 1 right, 2 down, 3 left (DirX and DirY at 0, 2, 4, 6). */
inline constexpr int StepUp = 0;
inline constexpr int StepRight = 1;
inline constexpr int StepDown = 2;
inline constexpr int StepLeft = 3;
inline constexpr int StepX[4] = {0, 1, 0, -1};
inline constexpr int StepY[4] = {-1, 0, 1, 0};

/** The straight step back the way @p step went. */
[[nodiscard]] constexpr int oppositeStep(int step) noexcept
{
    return (step + 2) % 4;
}

/** Whether @p step runs up or down the plan. */
[[nodiscard]] constexpr bool isUpOrDown(int step) noexcept
{
    return step % 2 == 0;
}

/** Open floor: plain, or marked by the reach fill. Everything else is wall, door, outline or ground. */
[[nodiscard]] constexpr bool isFloor(TileCode code) noexcept
{
    return code == tcFloor || code == tcReached;
}

/** A door cell of either kind. */
[[nodiscard]] constexpr bool isDoor(TileCode code) noexcept
{
    return code == tcDoorV || code == tcDoorH;
}

/** A wall a door can be opened in: the outline or an interior wall. */
[[nodiscard]] constexpr bool isWall(TileCode code) noexcept
{
    return code == tcExtWall || code == tcIntWall;
}

} // namespace Plotwright::Generator
