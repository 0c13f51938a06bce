// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QImage>

#include <array>

namespace Plotwright::Display {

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

    /** Loads every picture from the resources (":/tiles/<Name>.bmp"). */
    [[nodiscard]] static TileSet fromResources();

    /** The picture of @p tile, in its own depth (8-bit palette or 24-bit). */
    [[nodiscard]] const QImage &picture(Tile tile) const { return m_pictures[static_cast<std::size_t>(tile)]; }

private:
    std::array<QImage, Count> m_pictures;
};

} // namespace Plotwright::Display
