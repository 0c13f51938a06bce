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

} // namespace Plotwright::Generator
