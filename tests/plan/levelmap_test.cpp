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
    return makePlan(Generator::parseBuildingCode("PW1-4242-medium-rectangular-normal-1e-2f-keep-s2"));
}

/** The level of @p plan with a room that only a secret door leads into. */
int levelWithHiddenRoom(const Plan &plan)
{
    for (int level = 1; level <= plan.floorCount(); ++level)
        if (!Generator::hiddenRooms(plan.building, plan.furnishing(), level).empty())
            return level;
    return 0;
}

TEST(LevelMap, TheGameMasterSeesEveryRoomEveryMarkAndTheNumbersAsked)
{
    const Plan plan = keep();
    const int level = levelWithHiddenRoom(plan);
    ASSERT_GT(level, 0) << "the keep has no room behind a secret door";
    const Generator::Furnishing &furnishing = plan.furnishing();
    for (const bool numbers : {false, true}) {
        const LevelMap map = levelMap(plan, level, Audience::GameMaster, numbers);
        EXPECT_EQ(map.cells, Generator::pictureCells(plan.building, level));
        EXPECT_EQ(map.passages, Generator::shownCells(plan.building, level));
        EXPECT_EQ(map.secretMarks, furnishing.secretDoors(level));
        EXPECT_TRUE(map.hiddenRooms.empty());
        EXPECT_TRUE(map.hiddenDoors.empty());
        EXPECT_EQ(map.windows, furnishing.windows(level));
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
    const std::vector<int> hidden = Generator::hiddenRooms(plan.building, plan.furnishing(), level);
    const Generator::FloorRooms &rooms = plan.rooms().floor(level);
    // A light in a hidden room and one in the first shown room.
    const auto shownRoom = std::ranges::find_if(
        rooms.rooms, [&](const Generator::Room &room) { return !std::ranges::binary_search(hidden, room.number); });
    ASSERT_NE(shownRoom, rooms.rooms.end());
    const Generator::Room &hiddenRoom = *std::ranges::find(rooms.rooms, hidden.front(), &Generator::Room::number);
    plan.lights = {{.level = level, .at = shownRoom->cells.front(), .radius = 3, .piece = {}},
                   {.level = level, .at = hiddenRoom.cells.front(), .radius = 3, .piece = {}}};

    const LevelMap map = levelMap(plan, level, Audience::Players, true);
    // The game master's walls, the secret doors walled, and a court or a shaft where each hidden room is.
    Generator::TileGrid expected = Generator::playersPictureCells(plan.building, level);
    for (const int number : hidden)
        for (const Generator::Cell &cell : std::ranges::find(rooms.rooms, number, &Generator::Room::number)->cells)
            expected[cell.x][cell.y] = Generator::tcOutside;
    EXPECT_EQ(map.cells, expected);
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
    for (const Generator::PlacedPiece &piece : map.pieces)
        EXPECT_FALSE(std::ranges::binary_search(hidden, rooms.roomAt(piece.at.x, piece.at.y)));
    // Every square of a hidden room is open ground shut in by wall on the players' map: no floor or door
    // beside it leads in.
    for (const int number : hidden)
        for (const Generator::Cell &cell : std::ranges::find(rooms.rooms, number, &Generator::Room::number)->cells) {
            EXPECT_EQ(map.cells[cell.x][cell.y], Generator::tcOutside);
            for (int step = 0; step < 4; ++step) {
                const Generator::TileCode beside =
                    map.cells[cell.x + Generator::StepX[step]][cell.y + Generator::StepY[step]];
                EXPECT_TRUE(beside == Generator::tcOutside || Generator::isWall(beside))
                    << "room " << number << " opens at [" << cell.x << ", " << cell.y << "] onto " << beside;
            }
        }
    EXPECT_TRUE(map.hasOverlay());
}

/**
 * The top-left cells of the 3 × 3 blocks of wall in @p cells (@p width × @p height) that @p bare has
 * not: a hidden room walled in shows as such a block, which a player can point at.
 */
std::vector<Generator::Cell> newWallBlocks(const Generator::TileGrid &cells, const Generator::TileGrid &bare, int width,
                                           int height)
{
    const auto block = [](const Generator::TileGrid &grid, int left, int top) {
        for (int x = left; x < left + 3; ++x)
            for (int y = top; y < top + 3; ++y)
                if (!Generator::isWall(grid[x][y]))
                    return false;
        return true;
    };
    std::vector<Generator::Cell> found;
    for (int x = 0; x + 3 <= width; ++x)
        for (int y = 0; y + 3 <= height; ++y)
            if (block(cells, x, y) && !block(bare, x, y))
                found.push_back({x, y});
    return found;
}

TEST(LevelMap, NoHiddenRoomShowsThePlayersABlockOfWallTheBarePlanLacks)
{
    // Every kind at two sizes and shapes with as many secret doors as there may be: 24 buildings of two floors.
    using Generator::BuildingShape;
    using Generator::BuildingSize;
    int hiddenRooms = 0;
    int largeHidden = 0;
    for (const Generator::Kind kind : {Generator::Kind::House, Generator::Kind::Inn, Generator::Kind::Temple,
                                       Generator::Kind::Keep, Generator::Kind::Shop, Generator::Kind::Manor})
        for (const BuildingSize size : {BuildingSize::Medium, BuildingSize::Large})
            for (const BuildingShape shape : {BuildingShape::Rectangular, BuildingShape::Irregular}) {
                Generator::GenerationOptions options;
                options.SeedText = std::to_string(700 + static_cast<int>(kind));
                options.SizeClass = size;
                options.Shape = shape;
                options.FloorCount = 2;
                options.FurnishAs = kind;
                options.SecretDoors = Generator::SecretDoorAmount::Some;
                const Plan plan = makePlan(options);
                Generator::GenerationOptions bareOptions = options;
                bareOptions.FurnishAs = Generator::Kind::None;
                bareOptions.SecretDoors = Generator::SecretDoorAmount::None;
                const Generator::Building bare = Generator::makeBuilding(bareOptions);
                for (int level = 1; level <= plan.floorCount(); ++level) {
                    const LevelMap map = levelMap(plan, level, Audience::Players, false);
                    for (const int number : map.hiddenRooms) {
                        ++hiddenRooms;
                        largeHidden += plan.rooms().room(number)->area() > 2;
                    }
                    const std::vector<Generator::Cell> blocks =
                        newWallBlocks(map.cells, Generator::shownCells(bare, level), plan.building.GridWidth,
                                      plan.building.GridHeight);
                    EXPECT_TRUE(blocks.empty()) << plan.origin.code << " level " << level << ": a block of wall at ["
                                                << blocks.front().x << ", " << blocks.front().y << "]";
                }
            }
    // The sweep must meet hidden rooms, large ones among them, or it shows nothing.
    EXPECT_GT(hiddenRooms, 10);
    EXPECT_GT(largeHidden, 5);
}

TEST(LevelMap, TheMeasureOfWallBlocksFindsAHiddenRoomWalledIn)
{
    // The measure above, on the players' map as it would be with a hidden room walled in as stone.
    const Plan plan = keep();
    const int level = levelWithHiddenRoom(plan);
    ASSERT_GT(level, 0);
    const Generator::TileGrid walled = Generator::playersPictureCells(plan.building, level);
    const Generator::TileGrid bare = Generator::shownCells(plan.building, level);
    const int width = plan.building.GridWidth;
    const int height = plan.building.GridHeight;
    EXPECT_FALSE(newWallBlocks(walled, bare, width, height).empty());
    EXPECT_TRUE(newWallBlocks(bare, bare, width, height).empty());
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
    EXPECT_THROW((void)levelMap(plan, 2, Audience::GameMaster, false), std::out_of_range);
}

} // namespace
