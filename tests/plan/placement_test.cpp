// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "plan/placement.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;
using Generator::Cell;
using Generator::RoomSide;

namespace {

/**
 * Two rooms side by side, parted by a wall at x = 4: room 1 on x 1..3, room 2 on x 5..7, both on
 * y 1..3; everything else is no room.
 */
Generator::FloorRooms twoRooms()
{
    Generator::FloorRooms rooms;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 7; ++x)
            rooms.numbers[x][y] = x < 4 ? 1 : x > 4 ? 2 : 0;
    return rooms;
}

Generator::PlacedPiece piece(Cell at, int width, int height)
{
    Generator::PlacedPiece placed;
    placed.at = at;
    placed.width = width;
    placed.height = height;
    return placed;
}

} // namespace

TEST(Placement, APieceStandsOnOneRoomsFloorOrNamesTheFirstSquareThatIsNot)
{
    struct Case
    {
        const char *name;
        Generator::PlacedPiece piece;
        int room;                ///< the room it is asked of
        std::optional<Cell> off; ///< the first square off that room's floor
        int under;               ///< the room it stands in, 0 for none
    };
    const std::vector<Case> cases{
        {"one square inside", piece({2, 2}, 1, 1), 1, std::nullopt, 1},
        {"two by two in the corner", piece({2, 2}, 2, 2), 1, std::nullopt, 1},
        {"asked of the other room", piece({2, 2}, 1, 1), 2, Cell{2, 2}, 1},
        {"over the parting wall", piece({3, 1}, 2, 1), 1, Cell{4, 1}, 0},
        {"across both rooms and the wall", piece({3, 2}, 2, 2), 1, Cell{4, 2}, 0},
        {"its last square below the room", piece({6, 3}, 1, 2), 2, Cell{6, 4}, 0},
        {"on the wall itself", piece({4, 2}, 1, 1), 1, Cell{4, 2}, 0},
        {"outside the grid", piece({-1, 2}, 2, 1), 1, Cell{-1, 2}, 0},
    };
    const Generator::FloorRooms rooms = twoRooms();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(squareOffRoom(rooms, c.piece, c.room), c.off);
        EXPECT_EQ(roomUnder(rooms, c.piece), c.under);
    }
}

TEST(Placement, TheSquareInsideAWallSquareLiesAwayFromTheSideTheWallIsOn)
{
    const Cell wall{10, 20};
    EXPECT_EQ(squareInside(wall, RoomSide::North), (Cell{10, 21}));
    EXPECT_EQ(squareInside(wall, RoomSide::East), (Cell{9, 20}));
    EXPECT_EQ(squareInside(wall, RoomSide::South), (Cell{10, 19}));
    EXPECT_EQ(squareInside(wall, RoomSide::West), (Cell{11, 20}));
}
