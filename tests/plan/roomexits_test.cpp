// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "generator/rooms.h"
#include "plan/plan.h"
#include "plan/roomexits.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;

namespace {

/** How many times @p part stands in @p text. */
int countOf(const std::string &text, const std::string &part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace

TEST(RoomExits, TheStairsSayWhichLevelsTheyLeadTo)
{
    struct Case
    {
        int level;
        int floors;
        const char *text;
    };
    for (const Case &c : std::vector<Case>{{1, 1, "stairs"},
                                           {1, 3, "stairs up to level 2"},
                                           {2, 3, "stairs down to level 1 and up to level 3"},
                                           {3, 3, "stairs down to level 2"}})
        EXPECT_EQ(stairsText(c.level, c.floors), c.text) << c.level << " of " << c.floors;
}

TEST(RoomExits, EveryRoomNamesEachOfItsDoorsEntrancesWindowsAndStairsOnce)
{
    const Plan plan = makePlan(Generator::parseBuildingCode("PW1-4242-medium-rectangular-normal-1e-2f-manor-s2"));
    const Generator::Furnishing &furnishing = plan.furnishing();
    ASSERT_TRUE(furnishing.hasSecretDoors());
    int secretDoorsNamed = 0;
    for (const Generator::FloorRooms &floor : plan.rooms().floors)
        for (const Generator::Room &room : floor.rooms) {
            const std::string exits = roomExits(plan, room.number);
            SCOPED_TRACE("room " + std::to_string(room.number) + ": " + exits);
            EXPECT_EQ(exits, roomExits(plan.building, room));
            const std::vector<Generator::Cell> &secret = furnishing.secretDoors(room.level);
            // A door square in a wall corner is kept once for each room it reaches, and named once.
            std::vector<Generator::Cell> squares;
            for (const Generator::RoomDoor &door : room.doors)
                if (std::ranges::find(squares, door.at) == squares.end())
                    squares.push_back(door.at);
            const auto hidden = static_cast<int>(std::ranges::count_if(
                squares, [&](const Generator::Cell &at) { return std::ranges::find(secret, at) != secret.end(); }));
            EXPECT_EQ(countOf(exits, "secret door "), hidden);
            // Stairs reached through a door say so: "(through the door N)".
            EXPECT_EQ(countOf(exits, "door "), static_cast<int>(squares.size()) + (room.stairDoor ? 1 : 0));
            EXPECT_EQ(countOf(exits, "entrance "), static_cast<int>(room.entrances.size()));
            EXPECT_EQ(countOf(exits, "stairs"), room.stair ? 1 : 0);
            const auto windows =
                std::ranges::count(furnishing.windows(room.level), room.number, &Generator::Window::room);
            EXPECT_EQ(windows > 0, exits.find("window") != std::string::npos);
            EXPECT_EQ(exits.empty(), false);
            secretDoorsNamed += hidden;
        }
    EXPECT_GT(secretDoorsNamed, 0);
    EXPECT_EQ(roomExits(plan, plan.rooms().largestNumber() + 1), "");
    EXPECT_EQ(roomExits(plan, 0), "");
}
