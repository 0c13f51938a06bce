// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/rooms.h"
#include "generator/secretdoors.h"
#include "plan/levelmap.h"
#include "plan/roomdescription.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

/** The rooms of @p floor the square @p at touches, side by side, in the order of the steps. */
std::vector<int> roomsBeside(const Generator::FloorRooms &floor, Generator::Cell at)
{
    std::vector<int> rooms;
    for (int step = 0; step < 4; ++step)
        if (const int room = floor.roomAt(at.x + Generator::StepX[step], at.y + Generator::StepY[step]); room != 0)
            rooms.push_back(room);
    return rooms;
}

TEST(LevelMap, NoDoorStandsBesideAnOpenStairSquareThatJoinsTheSameRooms)
{
    // Upper floors of every shape, large, two and three floors: the walls are the bare plan's whatever the kind.
    int upperFloors = 0;
    int openings = 0;
    for (const int seed : {700, 701, 702, 703, 704, 705, 3000, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009})
        for (const Generator::BuildingShape shape :
             {Generator::BuildingShape::Square, Generator::BuildingShape::Rectangular,
              Generator::BuildingShape::Irregular}) {
            Generator::GenerationOptions options;
            options.SeedText = std::to_string(seed);
            options.SizeClass = Generator::BuildingSize::Large;
            options.Shape = shape;
            options.FloorCount = 2 + seed % 2;
            const Plan plan = makePlan(options);
            const Generator::Cell stair = plan.building.stair;
            for (int level = 2; level <= plan.floorCount(); ++level) {
                ++upperFloors;
                const Generator::FloorRooms &floor = plan.rooms().floor(level);
                const std::vector<int> joined = roomsBeside(floor, stair);
                const std::vector<Generator::Cell> open = stairOpenings(plan.building, level);
                openings += static_cast<int>(open.size());
                for (const Audience audience : {Audience::GameMaster, Audience::Players}) {
                    const LevelMap map = levelMap(plan, level, audience, false);
                    for (int step = 0; step < 4; ++step) {
                        const Generator::Cell at{stair.x + Generator::StepX[step], stair.y + Generator::StepY[step]};
                        const Generator::TileCode code = map.passages[at.x][at.y];
                        const bool opening = std::ranges::find(open, at) != open.end();
                        if (opening) {
                            // Drawn and traced as floor: the stairs stand in a wider opening.
                            EXPECT_EQ(map.cells[at.x][at.y], Generator::tcFloor);
                            EXPECT_EQ(code, Generator::tcFloor);
                        }
                        if (!Generator::isDoor(code))
                            continue;
                        // A door left beside the stairs leads between rooms the stair square does not join.
                        const std::array<Generator::Cell, 2> sides = Generator::doorSides(at, code);
                        const int a = floor.roomAt(sides[0].x, sides[0].y);
                        const int b = floor.roomAt(sides[1].x, sides[1].y);
                        const bool walkedRound = a != b && std::ranges::find(joined, a) != joined.end() &&
                                                 std::ranges::find(joined, b) != joined.end();
                        EXPECT_FALSE(walkedRound) << plan.origin.code << " level " << level << ": the door at [" << at.x
                                                  << ", " << at.y << "] between rooms " << a << " and " << b;
                    }
                }
            }
        }
    EXPECT_GT(upperFloors, 60);
    // Seed 702's second floor has one, and seed 3009's: the sweep must meet them.
    EXPECT_GE(openings, 2);
}

TEST(LevelMap, ADoorBesideAnOpenStairSquareIsTheOpeningTheStairsStandIn)
{
    struct Case
    {
        const char *code;
        int level;
        Generator::Cell door;
    };
    const Case cases[] = {
        {"PW1-702-large-rectangular-normal-1e-2f-inn", 2, {2, 22}},
        {"PW1-3009-large-rectangular-normal-1e-3f-inn", 2, {6, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const Plan plan = makePlan(Generator::parseBuildingCode(c.code));
        ASSERT_EQ(stairOpenings(plan.building, c.level), std::vector<Generator::Cell>{c.door});
        // The generator's door stays in the building; only the maps and the lines read it as the opening.
        ASSERT_TRUE(Generator::isDoor(plan.building.floor(c.level).cells[c.door.x][c.door.y]));
        EXPECT_TRUE(stairOpenings(plan.building, 1).empty());
        const Generator::FloorRooms &floor = plan.rooms().floor(c.level);
        const std::vector<std::string> lines = roomDescriptions(plan);
        for (const Generator::Room &room : floor.rooms) {
            if (std::ranges::none_of(room.doors, [&](const Generator::RoomDoor &d) { return d.at == c.door; }))
                continue;
            // Both rooms hold the stairs, open to each other through their square.
            EXPECT_TRUE(room.stair);
            EXPECT_EQ(room.stairOpenTo.size(), 1u);
            const std::string &line = lines[static_cast<std::size_t>(room.number - 1)];
            EXPECT_NE(line.find("stairs lead"), std::string::npos) << line;
            EXPECT_NE(line.find("through an opening in the"), std::string::npos) << line;
            // The doors the line counts are the room's others.
            const std::size_t others = room.doors.size() - 1;
            if (others == 0) {
                EXPECT_EQ(line.find(" door"), std::string::npos) << line;
            }
        }
    }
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
