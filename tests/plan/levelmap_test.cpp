// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/rooms.h"
#include "generator/secretdoors.h"
#include "plan/levelmap.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Plotwright;
using namespace Plotwright::Document;

namespace {

/** A keep with furniture, windows and secret doors, some of them in front of rooms nothing else reaches. */
Plan keep()
{
    // The tests that call this need a level with a hidden room. They look for it with
    // levelWithHiddenRoom, so another code can be put here as long as its building has one.
    return makePlan(Generator::parseBuildingCode("PW1-4242-medium-rectangular-normal-1e-2f-keep-s2"));
}

/** The level of @p plan with a room that only a secret door leads into. */
int levelWithHiddenRoom(const Plan &plan)
{
    for (int level = 1; level <= plan.floorCount(); ++level)
        if (!Generator::hiddenRooms(plan.building, plan.furnishing(), level).empty())
            return level;
    // Levels count from 1, so 0 can stand for "none found". Callers must check for it before they
    // ask for a map of the level.
    return 0;
}

TEST(LevelMap, TheGameMasterSeesEveryRoomEveryMarkAndTheNumbersAsked)
{
    const Plan plan = keep();
    const int level = levelWithHiddenRoom(plan);
    ASSERT_GT(level, 0) << "the keep has no room behind a secret door";
    const Generator::Furnishing &furnishing = plan.furnishing();
    // Both settings run against the same expectations: asking for numbers may change the flag and
    // the labels and nothing else.
    for (const bool numbers : {false, true}) {
        const LevelMap map = levelMap(plan, level, Audience::GameMaster, numbers);
        EXPECT_EQ(map.cells, Generator::pictureCells(plan.building, level));
        EXPECT_EQ(map.passages, Generator::shownCells(plan.building, level));
        EXPECT_EQ(map.secretMarks, furnishing.secretDoors(level));
        // The level does have hidden rooms, but these two lists name what a map withholds, and
        // nothing is withheld from the game master.
        EXPECT_TRUE(map.hiddenRooms.empty());
        EXPECT_TRUE(map.hiddenDoors.empty());
        EXPECT_EQ(map.windows, furnishing.windows(level));
        // Pieces are stored room by room while the map holds one flat list, so the expected count
        // is the sum over the level's rooms.
        std::size_t pieces = 0;
        for (const Generator::Room &room : plan.rooms().floor(level).rooms)
            pieces += furnishing.room(room.number).pieces.size();
        EXPECT_EQ(map.pieces.size(), pieces);
        EXPECT_EQ(map.numbers, numbers);
        EXPECT_EQ(map.labels.size(), numbers ? plan.rooms().floor(level).rooms.size() : 0u);
    }
}

TEST(LevelMap, ThePlayersSeeNoNumberNoMarkAndNothingOfAHiddenRoom)
{
    Plan plan = keep();
    const int level = levelWithHiddenRoom(plan);
    ASSERT_GT(level, 0);
    // The binary searches below need this list in ascending order of room number.
    const std::vector<int> hidden = Generator::hiddenRooms(plan.building, plan.furnishing(), level);
    const Generator::FloorRooms &rooms = plan.rooms().floor(level);
    // A light in a hidden room and one in the first shown room.
    const auto shownRoom = std::ranges::find_if(
        rooms.rooms, [&](const Generator::Room &room) { return !std::ranges::binary_search(hidden, room.number); });
    ASSERT_NE(shownRoom, rooms.rooms.end());
    // The search result can be used unchecked: the level was chosen because its hidden list is not
    // empty, so front() names one of its rooms.
    const Generator::Room &hiddenRoom = *std::ranges::find(rooms.rooms, hidden.front(), &Generator::Room::number);
    // This replaces every light the plan came with, so exactly one light, the one in the shown
    // room, may reach the players' map.
    plan.lights = {{.level = level, .at = shownRoom->cells.front(), .radius = 3, .piece = {}},
                   {.level = level, .at = hiddenRoom.cells.front(), .radius = 3, .piece = {}}};

    // Numbers are asked for on purpose: the players' map must refuse them.
    const LevelMap map = levelMap(plan, level, Audience::Players, true);
    EXPECT_EQ(map.cells, Generator::playersPictureCells(plan.building, level));
    EXPECT_EQ(map.passages, map.cells);
    EXPECT_EQ(map.hiddenRooms, hidden);
    EXPECT_EQ(map.hiddenDoors, plan.furnishing().secretDoors(level));
    EXPECT_TRUE(map.secretMarks.empty());
    EXPECT_FALSE(map.numbers);
    EXPECT_TRUE(map.labels.empty());
    ASSERT_EQ(map.lights.size(), 1u);
    EXPECT_EQ(map.lights.front().at, shownRoom->cells.front());
    for (const Generator::Window &window : map.windows)
        EXPECT_FALSE(std::ranges::binary_search(hidden, window.room));
    // A window names its room, but a piece is tested by looking up the room at its corner square.
    for (const Generator::PlacedPiece &piece : map.pieces)
        EXPECT_FALSE(std::ranges::binary_search(hidden, rooms.roomAt(piece.at.x, piece.at.y)));
    // Every square of a hidden room is wall on the players' map.
    for (const int number : hidden)
        for (const Generator::Cell &cell : std::ranges::find(rooms.rooms, number, &Generator::Room::number)->cells)
            EXPECT_EQ(map.cells[cell.x][cell.y], Generator::tcIntWall);
    EXPECT_TRUE(map.hasOverlay());
}

TEST(LevelMap, ABareBuildingShowsOnlyItsSquares)
{
    const Plan plan = makePlan(Generator::parseBuildingCode("PW1-12-tiny-square-few-1e-1f"));
    for (const Audience audience : {Audience::GameMaster, Audience::Players}) {
        const LevelMap map = levelMap(plan, 1, audience, false);
        EXPECT_EQ(map.cells, Generator::shownCells(plan.building, 1));
        EXPECT_FALSE(map.hasOverlay());
        EXPECT_TRUE(map.hiddenRooms.empty());
    }
    // The building has one floor, so level 2 is the first one past the end.
    EXPECT_THROW((void)levelMap(plan, 2, Audience::GameMaster, false), std::out_of_range);
}

} // namespace
