// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// How the game master's key words the stairs: in a room, open to the rooms around them, through a door, walled in.
#include "export/roomkey.h"
#include "generator/building.h"
#include "generator/rooms.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Generator;
using Export::roomKey;
using Export::roomKeyMarkdown;

namespace {

Building generated(const char *seed, BuildingSize size, BuildingShape shape, int floors, int entrances)
{
    GenerationOptions options;
    options.SeedText = seed;
    options.SizeClass = size;
    options.Shape = shape;
    options.WallDensity = WallAmount::Normal;
    options.FloorCount = floors;
    options.EntranceCount = entrances;
    return makeBuilding(options);
}

/** The exits of room @p number in @p building's own key. */
std::string exitsOf(const Building &building, int number)
{
    for (const Export::RoomKeyFloor &floor : roomKey(building).floors)
        for (const Export::RoomKeyRow &row : floor.rows)
            if (row.number == number)
                return row.exits;
    return "no room " + std::to_string(number);
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(RoomKey, StairsInAWallOfAGeneratedFloor)
{
    struct Case
    {
        Building building;
        int number;
        std::string stairs; ///< the end of the room's exits
    };
    const Building besideNoRoom = generated("998794", BuildingSize::Tiny, BuildingShape::Square, 3, 3);
    const Building betweenTwo = generated("42", BuildingSize::Medium, BuildingShape::Rectangular, 5, 3);
    const std::vector<Case> cases{
        {besideNoRoom, 7, "stairs down to level 1 and up to level 3 (through the door E)"},
        {besideNoRoom, 9, "stairs down to level 1 and up to level 3 (through the door W)"},
        {betweenTwo, 17, "stairs down to level 2 and up to level 4, also open to room 20"},
        {betweenTwo, 20, "stairs down to level 2 and up to level 4, also open to room 17"},
    };
    for (const Case &c : cases) {
        const std::string exits = exitsOf(c.building, c.number);
        EXPECT_TRUE(endsWith(exits, c.stairs)) << "room " << c.number << ": " << exits;
    }
    EXPECT_EQ(roomKeyMarkdown(besideNoRoom).find("walled in"), std::string::npos);
}

TEST(RoomKey, WordsEveryWayToTheStairs)
{
    // The wording alone, on rooms made by hand over a building of three floors.
    const Building building = generated("42", BuildingSize::Tiny, BuildingShape::Square, 3, 1);
    const auto room = [](int number, std::vector<int> openTo, std::optional<RoomDoor> door) {
        Room made;
        made.number = number;
        made.level = 2;
        made.cells = {{1, 1}};
        made.box = {1, 1, 1, 1};
        made.fillsBox = true;
        made.stair = true;
        made.stairOpenTo = std::move(openTo);
        made.stairDoor = door;
        return made;
    };
    BuildingRooms rooms;
    rooms.floors.resize(3);
    rooms.floors[0].level = 1;
    rooms.floors[1].level = 2;
    rooms.floors[1].rooms = {room(1, {}, std::nullopt), room(2, {3}, std::nullopt), room(3, {2, 4}, std::nullopt),
                             room(4, {2, 3, 5}, std::nullopt), room(5, {}, RoomDoor{{2, 1}, 0, RoomSide::South})};
    rooms.floors[2].level = 3;
    rooms.floors[2].stairsWalledIn = true;
    const Export::RoomKey key = roomKey(building, rooms);
    ASSERT_EQ(key.floors.size(), 3u);
    const std::vector<std::string> expected{
        "stairs down to level 1 and up to level 3",
        "stairs down to level 1 and up to level 3, also open to room 3",
        "stairs down to level 1 and up to level 3, also open to rooms 2 and 4",
        "stairs down to level 1 and up to level 3, also open to rooms 2, 3 and 5",
        "stairs down to level 1 and up to level 3 (through the door S)",
    };
    ASSERT_EQ(key.floors[1].rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(key.floors[1].rows[i].exits, expected[i]);
    EXPECT_EQ(key.floors[1].stairs, "");
    const std::string where = "[" + std::to_string(building.stair.x) + ", " + std::to_string(building.stair.y) + "]";
    EXPECT_EQ(key.floors[2].stairs,
              "Stairs down to level 2 at square " + where + ": walled in, no room or door of this level reaches them");

    const std::string markdown = roomKeyMarkdown(key);
    const std::string escaped =
        "\\[" + std::to_string(building.stair.x) + ", " + std::to_string(building.stair.y) + "\\]";
    EXPECT_TRUE(endsWith(markdown, "| | no rooms | | |\n\nStairs down to level 2 at square " + escaped +
                                       ": walled in, no room or door of this level reaches them.\n"))
        << markdown;
    EXPECT_EQ(markdown.find("walled in"), markdown.rfind("walled in")) << "only the floor without a way to them";
}
