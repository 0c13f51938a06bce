// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// How the game master's key words the stairs: in a room, open to the rooms around them, through a door, walled in.
#include "display/plantiles.h"
#include "export/roomkey.h"
#include "generator/building.h"
#include "generator/rooms.h"
#include "plan/levelmap.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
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

namespace {

/** How many times the key's exits name a door, secret or not: "door N to 12", "secret door E". */
int doorsNamed(const std::string &exits)
{
    int named = 0;
    std::size_t start = 0;
    while (start <= exits.size()) {
        const std::size_t end = std::min(exits.find(", ", start), exits.size());
        std::string_view item = std::string_view(exits).substr(start, end - start);
        if (item.starts_with("secret "))
            item.remove_prefix(std::string_view("secret ").size());
        if (item.starts_with("door ") && item.size() >= 6 &&
            std::string_view("NESW").find(item[5]) != std::string_view::npos)
            ++named;
        start = end + 2;
    }
    return named;
}

} // namespace

TEST(RoomKey, KeyAndMapAgreeAtTheStairsOfASweepOfBuildings)
{
    using Tile = Display::TileSet::Tile;
    int doorsUnderStairs = 0;
    for (int seed = 1; seed <= 150; ++seed)
        for (const auto size : {BuildingSize::Tiny, BuildingSize::Small, BuildingSize::Medium})
            for (const auto shape : {BuildingShape::Square, BuildingShape::Irregular}) {
                const int floors = 2 + seed % 4;
                const Building building = generated(std::to_string(seed).c_str(), size, shape, floors, 1 + seed % 3);
                const Export::RoomKey key = roomKey(building);
                for (int level = 2; level <= floors; ++level) {
                    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", size " << static_cast<int>(size)
                                                      << ", shape " << static_cast<int>(shape) << ", level " << level);
                    const TileCode underStairs = building.floor(level).cells[building.stair.x][building.stair.y];
                    doorsUnderStairs += underStairs == tcDoorV || underStairs == tcDoorH;
                    const Display::PlanTiles tiles = Display::PlanTiles::of(building, level);
                    ASSERT_EQ(tiles.at(building.stair.x, building.stair.y), Tile::IntStairs);
                    const FloorRooms &rooms = building.rooms().floor(level);
                    const Export::RoomKeyFloor &keyFloor = key.floors[static_cast<std::size_t>(level - 1)];
                    ASSERT_EQ(keyFloor.rows.size(), rooms.rooms.size());
                    // A door one walks round through the stairs beside it is shown and named as their opening.
                    const std::vector<Cell> openings = Document::stairOpenings(building, level);
                    const auto isOpening = [&](const RoomDoor &door) {
                        return std::ranges::find(openings, door.at) != openings.end();
                    };
                    for (std::size_t i = 0; i < rooms.rooms.size(); ++i) {
                        const Room &room = rooms.rooms[i];
                        const std::string &exits = keyFloor.rows[i].exits;
                        EXPECT_EQ(doorsNamed(exits), static_cast<int>(room.doors.size()) -
                                                         static_cast<int>(std::ranges::count_if(room.doors, isOpening)))
                            << "room " << room.number << ": " << exits;
                        for (const RoomDoor &door : room.doors) {
                            const Tile shown = tiles.at(door.at.x, door.at.y);
                            if (isOpening(door)) {
                                EXPECT_EQ(shown, Tile::IntFloor) << "room " << room.number << ": " << exits;
                                EXPECT_NE(exits.find("opening " + std::string(sideLetter(door.side))),
                                          std::string::npos)
                                    << "room " << room.number << ": " << exits;
                                continue;
                            }
                            EXPECT_TRUE(shown == Tile::IntDoorV || shown == Tile::IntDoorH)
                                << "room " << room.number << " has a door at [" << door.at.x << ", " << door.at.y
                                << "], where the map shows no door: " << exits;
                        }
                        const bool besideStairs = std::ranges::any_of(room.cells, [&](const Cell &cell) {
                            return std::abs(cell.x - building.stair.x) + std::abs(cell.y - building.stair.y) <= 1;
                        });
                        if (besideStairs) {
                            EXPECT_NE(exits.find("stairs"), std::string::npos)
                                << "room " << room.number << " beside the stairs: " << exits;
                        }
                    }
                }
            }
    // The sweep must hold floors whose stairs stand on a door the generator left there.
    EXPECT_GT(doorsUnderStairs, 0);
}

TEST(RoomKey, TheStairsTakeTheDoorUnderThem)
{
    GenerationOptions options;
    options.SeedText = "12";
    options.SizeClass = BuildingSize::Small;
    options.Shape = BuildingShape::Irregular;
    options.FloorCount = 2;
    const Building building = makeBuilding(options);
    const TileCode underStairs = building.floor(2).cells[building.stair.x][building.stair.y];
    ASSERT_TRUE(underStairs == tcDoorV || underStairs == tcDoorH) << "the case lost its door under the stairs";
    const Room *room = building.rooms().room(26);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(std::ranges::none_of(room->doors, [&](const RoomDoor &door) { return door.at == building.stair; }));
    EXPECT_EQ(exitsOf(building, 26),
              "door N to 27, door N to 28, door N to 29, stairs down to level 1, also open to room 30");
}
