// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tileset.h"

#include "assets/assetpaths.h"

#include <stdexcept>

namespace Plotwright::Display {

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

TileSet TileSet::fromResources()
{
    TileSet set;
    for (Tile tile : allTiles) {
        const QString path = Assets::tilePath(name(tile));
        QImage picture(path);
        // QImage reports a failed load by being null, not by throwing, so it is tested here, while
        // the path is at hand for the message.
        if (picture.isNull())
            throw std::runtime_error("cannot load the tile picture " + path.toStdString());
        set.m_pictures[static_cast<std::size_t>(tile)] = std::move(picture);
    }
    return set;
}

TileSet TileSet::forStyle(PlanStyle style)
{
    return style == PlanStyle::Ink ? ink() : fromResources();
}

} // namespace Plotwright::Display
