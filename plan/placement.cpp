// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "placement.h"

namespace Plotwright::Document {

using namespace Generator;

std::optional<Cell> squareOffRoom(const FloorRooms &rooms, const PlacedPiece &piece, int room) noexcept
{
    for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
        for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
            if (rooms.roomAt(x, y) != room)
                return Cell{x, y};
    return std::nullopt;
}

int roomUnder(const FloorRooms &rooms, const PlacedPiece &piece) noexcept
{
    const int room = rooms.roomAt(piece.at.x, piece.at.y);
    return room != 0 && !squareOffRoom(rooms, piece, room) ? room : 0;
}

} // namespace Plotwright::Document
