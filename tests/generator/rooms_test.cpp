// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Rooms, their doors and their numbers: on grids built by hand, then over a sweep of buildings.
#include "generator/building.h"
#include "generator/rooms.h"
#include "testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

using namespace Plotwright::Generator;
using Plotwright::Generator::Testing::buildingFromRows;

namespace {

/** A building whose floors are drawn as rows (see buildingFromRows), with its entry and stair cells. */
Building handBuilt(const std::vector<std::vector<std::string>> &floors, std::optional<Cell> entry, Cell stair,
                   std::vector<int> fallbackLevels = {})
{
    // Width and height are read from the first floor alone, so the list must hold at least one
    // floor with at least one row, and the other floors have to be drawn at the same size. Levels
    // count from 1 in the order the drawings are given, and fallbackLevels uses those same level
    // numbers.
    Building building;
    building.GridHeight = static_cast<int>(floors.front().size());
    building.GridWidth = static_cast<int>(floors.front().front().size());
    building.entry = entry;
    building.stair = stair;
    building.fallbackLevels = std::move(fallbackLevels);
    building.options.FloorCount = static_cast<int>(floors.size());
    std::vector<BuildingFloor> stored;
    for (const auto &rows : floors)
        stored.push_back({buildingFromRows(rows).Grid, {}});
    building.setFloors(std::move(stored));
    return building;
}

// Gives EXPECT_EQ one argument of a known type. A bare braced list would be split at its commas by
// the preprocessor and has no type for the template to deduce; the parentheses of this call keep
// it whole.
std::vector<Cell> cellsOf(std::initializer_list<Cell> cells)
{
    return cells;
}

} // namespace

TEST(Rooms, AWallSplitsAndADoorJoins)
{
    // No entrance: level 1 starts at the stair's room; the room no door reaches comes after it.
    const Building split = handBuilt({{"#######", "#..w..#", "#..w..#", "#######"}}, std::nullopt, {4, 2});
    const FloorRooms walled = findFloorRooms(split, 1);
    ASSERT_EQ(walled.rooms.size(), 2u);
    // Cells run row by row, left to right within a row, and the order matters in this comparison.
    // The right-hand room comes first because the stair cell (4, 2) lies in it, although (1, 1)
    // would be met first when reading the grid.
    EXPECT_EQ(walled.rooms[0].cells, cellsOf({{4, 1}, {5, 1}, {4, 2}, {5, 2}}));
    EXPECT_EQ(walled.rooms[1].cells, cellsOf({{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    EXPECT_TRUE(walled.rooms[0].doors.empty());
    EXPECT_EQ(walled.roomAt(3, 1), 0);
    EXPECT_EQ(walled.roomAt(1, 2), 2);

    const Building joined = handBuilt({{"#######", "E..|..#", "#..w..#", "#######"}}, Cell{1, 1}, {4, 2});
    const FloorRooms rooms = findFloorRooms(joined, 1);
    ASSERT_EQ(rooms.rooms.size(), 2u);
    // One door cell is listed by both rooms it joins. Each entry names the room on the other side
    // and the side of the listing room the door is on, so the door at (3, 1) is East for room 1
    // and West for room 2.
    EXPECT_EQ(rooms.rooms[0].doors, (std::vector<RoomDoor>{{{3, 1}, 2, RoomSide::East}}));
    EXPECT_EQ(rooms.rooms[1].doors, (std::vector<RoomDoor>{{{3, 1}, 1, RoomSide::West}}));
    // The entry passed in is the floor cell (1, 1) just inside, while the entrance recorded is the
    // outline cell (0, 1) beside it.
    EXPECT_EQ(rooms.rooms[0].entrances, (std::vector<RoomEntrance>{{{0, 1}, true, RoomSide::West}}));
    EXPECT_EQ(rooms.rooms[0].box, (RoomBox{1, 1, 2, 2}));
    EXPECT_TRUE(rooms.rooms[0].fillsBox);
    EXPECT_FALSE(rooms.rooms[0].corridor);
    EXPECT_FALSE(rooms.rooms[0].stair) << "a building of one floor shows no stairs";
}

TEST(Rooms, AUShapedRoomJoinedOnlyAtItsFootIsOneRoom)
{
    // Its two arms start apart on the top row and meet only on the bottom one; the room beside them holds the stairs.
    const Building building =
        handBuilt({{"#######", "#.w.w.#", "#.w.w.#", "#...w.#", "#######"}}, std::nullopt, {5, 2});
    const FloorRooms rooms = findFloorRooms(building, 1);
    ASSERT_EQ(rooms.rooms.size(), 2u);
    EXPECT_EQ(rooms.rooms[0].cells, cellsOf({{5, 1}, {5, 2}, {5, 3}}));
    // Reading order alternates between the arms: (1, 1) then (3, 1), (1, 2) then (3, 2), and only
    // then the foot. A search that started a new room for each separate stretch of a row would
    // report the arms as two rooms.
    EXPECT_EQ(rooms.rooms[1].cells, cellsOf({{1, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(rooms.rooms[1].box, (RoomBox{1, 1, 3, 3}));
    // The box covers 3 by 3 = 9 squares and the room has 7 cells. The two missing ones, (2, 1) and
    // (2, 2), are wall inside the box, which is why the last check below expects no room at (2,
    // 1).
    EXPECT_FALSE(rooms.rooms[1].fillsBox);
    EXPECT_EQ(rooms.roomAt(3, 1), 2);
    EXPECT_EQ(rooms.roomAt(2, 1), 0);
}

TEST(Rooms, NumbersFollowTheDoorsFromTheMainEntrance)
{
    // The corridor along the bottom holds the main entrance; the room to the right is reached from it
    // first, the one to the left only through the room to the right, so reading order is not the order.
    const Building building = handBuilt({{"##########", //
                                          "#...w....#", //
                                          "#...|....#", //
                                          "#wwww-ww-#", //
                                          "#........#", //
                                          "#E##E#####"}},
                                        Cell{4, 4}, {6, 1});
    const FloorRooms rooms = findFloorRooms(building, 1);
    ASSERT_EQ(rooms.rooms.size(), 3u);
    const Room &corridor = rooms.rooms[0];
    // A box is given as left, top, width, height: this one starts at (1, 4) and is 8 squares wide
    // and 1 high.
    EXPECT_EQ(corridor.box, (RoomBox{1, 4, 8, 1}));
    EXPECT_TRUE(corridor.corridor);
    // Two doors to the same room stay two entries, ordered by position. The same holds for the
    // entrances below, where (4, 5) is the main one because it borders the entry cell (4, 4), even
    // though (1, 5) is listed before it.
    EXPECT_EQ(corridor.doors, (std::vector<RoomDoor>{{{5, 3}, 2, RoomSide::North}, {{8, 3}, 2, RoomSide::North}}));
    EXPECT_EQ(corridor.entrances,
              (std::vector<RoomEntrance>{{{1, 5}, false, RoomSide::South}, {{4, 5}, true, RoomSide::South}}));
    EXPECT_EQ(rooms.rooms[1].box, (RoomBox{5, 1, 4, 2}));
    EXPECT_EQ(rooms.rooms[2].box, (RoomBox{1, 1, 3, 2}));
    EXPECT_EQ(rooms.rooms[2].doors, (std::vector<RoomDoor>{{{4, 2}, 2, RoomSide::East}}));
    // The room spans columns 1 to 3 and rows 1 to 2, so its number goes in the middle column and,
    // of the two rows, in the upper one.
    EXPECT_EQ(rooms.rooms[2].label, (Cell{2, 1}));
    // The third argument is the number given to the first room. Starting at 7, the three rooms
    // become 7, 8 and 9, which is how numbering can carry on from the floor below.
    EXPECT_EQ(findFloorRooms(building, 1, 7).rooms[2].number, 9);
}

TEST(Rooms, AnLShapedRoomDoesNotFillItsBox)
{
    const Building building =
        handBuilt({{"######", "#..ww#", "#..ww#", "#....#", "#....#", "######"}}, Cell{1, 1}, {1, 1});
    const FloorRooms rooms = findFloorRooms(building, 1);
    ASSERT_EQ(rooms.rooms.size(), 1u);
    // Two rows of 2 cells and two rows of 4 make 12, against the 16 squares of the 4 by 4 box.
    EXPECT_EQ(rooms.rooms[0].area(), 12);
    EXPECT_EQ(rooms.rooms[0].box, (RoomBox{1, 1, 4, 4}));
    EXPECT_FALSE(rooms.rooms[0].fillsBox);
    EXPECT_FALSE(rooms.rooms[0].corridor);
}

TEST(Rooms, UpperFloorsStartAtTheStairsAndSealedRoomsComeLast)
{
    // Level 2 is a fallback level: its left room is sealed. Its entrance is wall up there.
    const Building building =
        handBuilt({{"#######", "E.....#", "#.....#", "#######"}, {"#######", "E..w..#", "#..w..#", "#######"}},
                  Cell{1, 1}, {4, 1}, {2});
    const BuildingRooms rooms = findRooms(building);
    ASSERT_EQ(rooms.floors.size(), 2u);
    ASSERT_EQ(rooms.floor(1).rooms.size(), 1u);
    EXPECT_TRUE(rooms.floor(1).rooms[0].stair);
    EXPECT_EQ(rooms.floor(1).rooms[0].entrances.size(), 1u);
    const FloorRooms &upper = rooms.floor(2);
    ASSERT_EQ(upper.rooms.size(), 2u);
    // Numbers run on through the building: level 1 used up 1, so level 2 starts at 2. The
    // right-hand room gets it because it holds the stair cell (4, 1), and the sealed left-hand
    // room follows as 3 although it reads first.
    EXPECT_EQ(upper.rooms[0].number, 2);
    EXPECT_TRUE(upper.rooms[0].stair);
    // The room's first cell is the stair cell (4, 1), so the number moves on to the next cell of
    // that row.
    EXPECT_EQ(upper.rooms[0].label, (Cell{5, 1})) << "never on the stair cell";
    EXPECT_EQ(upper.rooms[1].number, 3);
    EXPECT_EQ(upper.rooms[1].cells.front(), (Cell{1, 1}));
    // The drawing has an E at (0, 1) on this level too, yet entrances are recorded for the ground
    // floor alone.
    EXPECT_TRUE(upper.rooms[1].entrances.empty());
    EXPECT_TRUE(upper.rooms[1].doors.empty());
    EXPECT_EQ(rooms.count(), 3);
}

namespace {

/** A ground floor of the same size as @p upper: outline, one entrance at (0, 1), floor inside. */
std::vector<std::string> openGroundFloor(const std::vector<std::string> &upper)
{
    // Starts as solid floor and is then framed, so the result has one room whatever walls the
    // upper drawing has. The upper drawing needs at least two non-empty rows, since row 1 is
    // written to below.
    std::vector<std::string> rows(upper.size(), std::string(upper.front().size(), '.'));
    for (std::string &row : rows)
        row.front() = row.back() = '#';
    rows.front() = rows.back() = std::string(upper.front().size(), '#');
    // Has to come after the loop that walls the left and right columns, or the entrance would be
    // overwritten with wall. It lies beside the entry cell (1, 1) that the tests using this floor
    // pass in.
    rows[1].front() = 'E';
    return rows;
}

/** What a room of level 2 should say about the stairs, found by its first cell. */
struct StairRoomCase
{
    // Compared with the room's cells.front(), which is its topmost cell and the leftmost one in
    // that row.
    Cell first;
    int number;
    // Numbers of the other rooms that meet this one at the stair cell; empty when it is the only
    // room there or when it reaches the stairs through a door.
    std::vector<int> openTo;
    // Set only for a room that does not touch the stair cell and gets to it through a run of
    // doors. Its `to` is 0, and its cell is the end of the run next to the room.
    std::optional<RoomDoor> door;
};

// One drawing of level 2 with a stair cell and the rooms expected to hold the stairs. Level 1
// comes from openGroundFloor() and is a single room with number 1, so the numbers expected in
// `holding` start at 2.
struct StairCase
{
    const char *name;
    std::vector<std::string> upper;
    Cell stair;
    std::vector<StairRoomCase> holding; ///< every room holding the stairs, in number order
    // True when no room touches the stair cell and no run of doors leads from it to one; `holding`
    // is then empty.
    bool walledIn;
};

} // namespace

TEST(Rooms, TheStairCellOfAnUpperFloorBelongsToTheRoomsThatReachIt)
{
    // Only level 1 keeps the stair cell free; above it the cell may lie in a wall, which the plan leaves open.
    const std::vector<StairCase> cases{
        {"in a wall between two rooms: both hold them, joined through it",
         {"#######", "E..w..#", "#..w..#", "#######"},
         {3, 2},
         {{{4, 1}, 2, {3}, std::nullopt}, {{1, 1}, 3, {2}, std::nullopt}},
         false},
        {"in a wall with one room beside: that room alone",
         {"#######", "E.....#", "#wwwww#", "#wwwww#", "#######"},
         {2, 2},
         {{{1, 1}, 2, {}, std::nullopt}},
         false},
        {"in a thick wall beside a run of doors: the rooms behind the run, through their doors",
         {"########", "E......#", "#ww-www#", "#ww-www#", "#ww-www#", "#......#", "########"},
         {4, 3},
         {{{1, 1}, 2, {}, RoomDoor{{3, 2}, 0, RoomSide::South}}, {{1, 5}, 3, {}, RoomDoor{{3, 4}, 0, RoomSide::North}}},
         false},
        {"on a door with no room beside: the rooms behind its run",
         {"########", "E......#", "#ww-www#", "#ww-www#", "#ww-www#", "#......#", "########"},
         {3, 3},
         {{{1, 1}, 2, {}, RoomDoor{{3, 2}, 0, RoomSide::South}}, {{1, 5}, 3, {}, RoomDoor{{3, 4}, 0, RoomSide::North}}},
         false},
        {"in a thick wall with no door beside: walled in",
         {"########", "E......#", "#wwwwww#", "#wwwwww#", "#w-wwww#", "#......#", "########"},
         {4, 3},
         {},
         true},
    };
    for (const StairCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The ground floor is open, so the stair cell is floor on level 1 in each case and what
        // differs is only what surrounds it on level 2.
        const Building building = handBuilt({openGroundFloor(c.upper), c.upper}, Cell{1, 1}, c.stair);
        const BuildingRooms rooms = findRooms(building);
        ASSERT_EQ(rooms.floor(1).rooms.size(), 1u);
        EXPECT_TRUE(rooms.floor(1).rooms[0].stair);
        EXPECT_FALSE(rooms.floor(1).stairsWalledIn);
        const FloorRooms &upper = rooms.floor(2);
        EXPECT_EQ(upper.stairsWalledIn, c.walledIn);
        std::vector<const Room *> holding;
        for (const Room &room : upper.rooms)
            if (room.stair)
                holding.push_back(&room);
            else
                EXPECT_TRUE(room.stairOpenTo.empty() && !room.stairDoor) << "room " << room.number;
        // Stops here on a mismatch, because the loop below indexes both lists with the same i.
        // Both are in number order, as the rooms are gathered in the order the floor stores them.
        ASSERT_EQ(holding.size(), c.holding.size());
        for (std::size_t i = 0; i < holding.size(); ++i) {
            EXPECT_EQ(holding[i]->cells.front(), c.holding[i].first);
            EXPECT_EQ(holding[i]->number, c.holding[i].number);
            EXPECT_EQ(holding[i]->stairOpenTo, c.holding[i].openTo);
            // For the stair cell (4, 3) beside the run (3, 2), (3, 3), (3, 4), the upper room
            // names (3, 2) on its south and the lower room (3, 4) on its north. Neither names (3,
            // 3), the door cell that actually borders the stairs.
            EXPECT_EQ(holding[i]->stairDoor, c.holding[i].door);
        }
        if (!c.holding.empty()) {
            EXPECT_EQ(upper.rooms.front().number, c.holding.front().number) << "numbers start at the stairs";
        }
    }
}

TEST(Rooms, ARoomJoinedOnlyThroughTheStairCellIsNumberedBeforeSealedRooms)
{
    // A holds the stairs and no door; C is joined to it only through the stair cell, B only to C, D to none.
    const std::vector<std::string> upper{"#######", "E...w.#", "#wwwww#", "#.|...#", "#######"};
    const Building building = handBuilt({openGroundFloor(upper), upper}, Cell{1, 1}, {3, 2});
    const FloorRooms rooms = findRooms(building).floor(2);
    std::vector<Cell> firstCells;
    for (const Room &room : rooms.rooms)
        firstCells.push_back(room.cells.front());
    // The order is A, C, B, D, with numbers 2 to 5. A holds the stair cell (3, 2) from above and C
    // from below, so C follows A; B comes next through its door to C. By reading order alone D, at
    // (5, 1), would have come second.
    EXPECT_EQ(firstCells, cellsOf({{1, 1}, {3, 3}, {1, 3}, {5, 1}}));
    EXPECT_EQ(rooms.rooms[0].stairOpenTo, std::vector<int>{3});
    EXPECT_EQ(rooms.rooms[1].stairOpenTo, std::vector<int>{2});
    EXPECT_FALSE(rooms.rooms[2].stair);
}

TEST(Rooms, ARunOfDoorsJoinsTheRoomsAtItsEnds)
{
    // A wall two cells thick opened through by the generator's fallback: two door cells in a row.
    const Building building =
        handBuilt({{"#######", "E.....#", "#wwwww#", "#w-www#", "#.-...#", "#######"}}, Cell{1, 1}, {5, 1});
    const FloorRooms rooms = findFloorRooms(building, 1);
    // The door at (2, 3) has wall above it at (2, 2), so its run never reaches the upper room and
    // that room lists no door. The lower door at (2, 4) opens up and down, so it does not join the
    // floor cells to its left and right either.
    ASSERT_EQ(rooms.rooms.size(), 3u) << "the floor cell left of the lower door is a room of its own";
    EXPECT_EQ(rooms.rooms[0].doors, (std::vector<RoomDoor>{}));
    const Building through =
        handBuilt({{"#######", "E.....#", "#ww-ww#", "#ww-ww#", "#.....#", "#######"}}, Cell{1, 1}, {5, 1});
    const FloorRooms opened = findFloorRooms(through, 1);
    ASSERT_EQ(opened.rooms.size(), 2u);
    // Each room lists the end of the run that borders it, but names the room at the far end: the
    // upper one has (3, 2) leading to 2, the lower one (3, 3) leading to 1.
    EXPECT_EQ(opened.rooms[0].doors, (std::vector<RoomDoor>{{{3, 2}, 2, RoomSide::South}}));
    EXPECT_EQ(opened.rooms[1].doors, (std::vector<RoomDoor>{{{3, 3}, 1, RoomSide::North}}));
}

// ---------------------------------------------------------------------------------------------
// Over generated buildings

namespace {

// Holds the rooms found against the raw cells and returns the first broken rule as text, or an
// empty string when none is broken. Callers compare the result with "", so a failure prints the
// rule and the level it broke on.
std::string checkRooms(const Building &building, const BuildingRooms &rooms)
{
    const int w = building.GridWidth;
    const int h = building.GridHeight;
    // Declared outside the level loop on purpose: numbers continue from one floor to the next, so
    // a floor that restarted at 1 would be reported as a gap.
    int expected = 1;
    for (int level = 1; level <= building.floorCount(); ++level) {
        const TileGrid &cells = building.floor(level).cells;
        const FloorRooms &floor = rooms.floor(level);
        const std::string where = "level " + std::to_string(level) + ": ";
        int floorCells = 0;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (cells[x][y] == tcFloor) {
                    ++floorCells;
                    if (floor.roomAt(x, y) == 0)
                        return where + "floor in no room";
                } else if (floor.roomAt(x, y) != 0) {
                    return where + "a room holds a cell that is not floor";
                }
        int areas = 0;
        // Which room can be reached from which, keyed by room number. It is filled from doors and
        // from the shared stair cell, and walked further down to find rooms that are cut off.
        std::map<int, std::set<int>> graph;
        for (const Room &room : floor.rooms) {
            if (room.number != expected++)
                return where + "numbers have a gap at " + std::to_string(room.number);
            areas += room.area();
            for (const Cell &cell : room.cells)
                if (floor.roomAt(cell.x, cell.y) != room.number)
                    return where + "a cell in two rooms";
            if (!room.label) {
                // Only a room of the stair cell alone has no cell for its number.
                if (room.cells != std::vector<Cell>{building.stair} || building.floorCount() < 2)
                    return where + "a room without a label";
            } else if (floor.roomAt(room.label->x, room.label->y) != room.number) {
                return where + "a label outside its room";
            } else if (building.floorCount() >= 2 && *room.label == building.stair) {
                return where + "a label on the stairs";
            }
            for (const RoomDoor &door : room.doors) {
                if (door.to == 0 || door.to == room.number)
                    return where + "a door that joins no two rooms";
                // Both ways: a room beside the stairs lists no door the stairs stand on, though the room
                // a run of doors through them leads to lists it.
                graph[room.number].insert(door.to);
                graph[door.to].insert(room.number);
            }
            // Rooms that meet at the stair cell count as joined without a door between them, since
            // the plan leaves that cell open even where it lies in a wall. Without these links
            // such a floor would look disconnected.
            for (const int other : room.stairOpenTo)
                graph[room.number].insert(other);
            if (level > 1 && !room.entrances.empty())
                return where + "an entrance above the ground floor";
        }
        // Completes the partition check. The cells of each room were matched with roomAt() above,
        // which gives one number per square, so a total equal to the floor count rules out a floor
        // cell missing from its room's list or listed twice.
        if (areas != floorCells)
            return where + "the rooms do not partition the floor";
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                const TileCode code = cells[x][y];
                if (code != tcDoorV && code != tcDoorH)
                    continue;
                bool recorded = false;
                for (const Room &room : floor.rooms)
                    for (const RoomDoor &door : room.doors)
                        recorded = recorded || door.at == Cell{x, y};
                // Looks at the four squares around the door, without a bounds check, so doors must
                // not lie on the outer rim of the grid. The lambda is called at once and its
                // result is used only for doors that no room lists.
                const bool neighbourDoor = [&] {
                    for (int step = 0; step < 4; ++step) {
                        const TileCode next = cells[x + DirX[2 * step]][y + DirY[2 * step]];
                        if (next == tcDoorV || next == tcDoorH)
                            return true;
                    }
                    return false;
                }();
                // The stairs take the square of a door left under them: no room lists it.
                if (building.floorCount() >= 2 && Cell{x, y} == building.stair) {
                    if (recorded)
                        return where + "a door listed under the stairs at (" + std::to_string(x) + ", " +
                               std::to_string(y) + ")";
                    continue;
                }
                // A cell inside a run of doors may touch no room itself; the run's end cells do.
                if (!recorded && !neighbourDoor)
                    return where + "a door joins nothing at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        const auto &fallback = building.fallbackLevels;
        // Fallback levels are excused, because they may hold sealed rooms. On other levels each
        // room must be reachable from the first one. The empty test comes first since front()
        // needs a room.
        if (!floor.rooms.empty() && std::find(fallback.begin(), fallback.end(), level) == fallback.end()) {
            std::set<int> seen{floor.rooms.front().number};
            std::vector<int> todo{floor.rooms.front().number};
            while (!todo.empty()) {
                const int room = todo.back();
                todo.pop_back();
                // A room is put on the stack only when it is newly inserted in `seen`, so loops of
                // doors cannot keep the walk going. It ends with `seen` holding exactly the rooms
                // connected to the first.
                for (int next : graph[room])
                    if (seen.insert(next).second)
                        todo.push_back(next);
            }
            if (seen.size() != floor.rooms.size())
                return where + "rooms the doors do not reach from the first";
        }
        if (level == 1 && building.entry) {
            const Room &first = floor.rooms.front();
            if (first.entrances.empty() || std::none_of(first.entrances.begin(), first.entrances.end(),
                                                        [](const RoomEntrance &e) { return e.main; }))
                return where + "room 1 does not hold the main entrance";
        }
        // Asked only where the stair cell is floor on this level. When it lies in a wall or on a
        // door, which rooms hold the stairs takes more working out, and checkStairs() does that.
        if (level > 1 && building.floorCount() >= 2 && !floor.rooms.front().stair &&
            cells[building.stair.x][building.stair.y] == tcFloor)
            return where + "the first room does not hold the stairs";
    }
    return "";
}

/**
 * Who holds the stairs on @p level, worked out from the cells alone: the rooms on or beside the stair
 * cell; when there are none, the rooms at the open sides of the runs of doors on or beside it.
 */
std::string checkStairs(const Building &building, const FloorRooms &floor, int level)
{
    const std::string where = "level " + std::to_string(level) + ": ";
    // The rooms' own claim, collected as a set of numbers. The rest of the function works out the
    // same set from the grid and compares the two.
    const auto holding = [&floor] {
        std::set<int> numbers;
        for (const Room &room : floor.rooms)
            if (room.stair)
                numbers.insert(room.number);
        return numbers;
    }();
    // With one floor no room may claim the stairs, and the walled-in flag must be off too. The
    // building still has a stair cell, but it means nothing then.
    if (building.floorCount() < 2)
        return holding.empty() && !floor.stairsWalledIn ? "" : where + "stairs in a building of one floor";
    const TileGrid &cells = building.floor(level).cells;
    const Cell stair = building.stair;
    if (level == 1 && cells[stair.x][stair.y] != tcFloor)
        return where + "the stair cell of the ground floor is not floor";
    std::set<int> touching;
    std::vector<Cell> doors;
    // Sorts a square into one of three: part of a room, a door, or neither, which is ignored.
    // Rooms go into a set because several of the five squares looked at can belong to the same
    // room.
    const auto look = [&](int x, int y) {
        if (floor.roomAt(x, y) != 0)
            touching.insert(floor.roomAt(x, y));
        else if (isDoor(cells[x][y]))
            doors.push_back({x, y});
    };
    look(stair.x, stair.y);
    for (int step = 0; step < 4; ++step)
        look(stair.x + StepX[step], stair.y + StepY[step]);
    // Rooms on or beside the stair cell settle the question, and doors found next to it are then
    // left aside. Only when no room touches it does the search go on through the doors.
    if (!touching.empty()) {
        if (holding != touching)
            return where + "a room beside the stairs does not hold them, or one away from them does";
        for (const Room &room : floor.rooms) {
            if (!room.stair)
                continue;
            std::set<int> others = touching;
            others.erase(room.number);
            // The size is compared as well because turning the list into a set hides repeats: {3,
            // 3} would equal the expected {3} as a set, but has two entries instead of one.
            if (std::set<int>(room.stairOpenTo.begin(), room.stairOpenTo.end()) != others ||
                room.stairOpenTo.size() != others.size())
                return where + "room " + std::to_string(room.number) + " is not open to the others at the stairs";
            if (room.stairDoor)
                return where + "a room beside the stairs reaches them through a door";
        }
        return floor.stairsWalledIn ? where + "stairs beside a room called walled in" : "";
    }
    // The whole runs of the doors found, and the rooms at their open sides.
    std::set<std::pair<int, int>> run;
    // The list grows while it is walked, so it is indexed rather than iterated; push_back may move
    // the elements. Cells already in `run` are skipped, which ends the loop. From (3, 3) in the
    // hand-built case it adds (3, 2) and (3, 4), each of which offers (3, 3) again.
    for (std::size_t i = 0; i < doors.size(); ++i) {
        if (!run.insert({doors[i].x, doors[i].y}).second)
            continue;
        for (int step = 0; step < 4; ++step) {
            const Cell next{doors[i].x + StepX[step], doors[i].y + StepY[step]};
            if (isDoor(cells[next.x][next.y]))
                doors.push_back(next);
        }
    }
    std::set<int> behind;
    for (const auto &[x, y] : run)
        for (int step = 0; step < 4; ++step) {
            // A vertical door opens to its left and right, a horizontal one above and below. A
            // room that merely runs along the closed side of a door is therefore not counted as
            // behind it.
            const bool open = cells[x][y] == tcDoorV ? StepX[step] != 0 : StepY[step] != 0;
            if (open && floor.roomAt(x + StepX[step], y + StepY[step]) != 0)
                behind.insert(floor.roomAt(x + StepX[step], y + StepY[step]));
        }
    if (holding != behind)
        return where + "the rooms behind the door at the stairs do not hold them, or others do";
    for (const Room &room : floor.rooms) {
        if (!room.stair)
            continue;
        // A room that reaches the stairs through doors must name one cell of this very run, and
        // must not also claim to be open to other rooms at the stair cell, since it does not touch
        // that cell.
        if (!room.stairDoor || !run.count({room.stairDoor->at.x, room.stairDoor->at.y}) || !room.stairOpenTo.empty())
            return where + "room " + std::to_string(room.number) + " does not name its door to the stairs";
        // Cell and side must match one of the room's listed doors. `to` is left out of the
        // comparison, as it is 0 in the stair door of the hand-built cases while a listed door
        // names the room it leads to.
        const bool itsDoor = std::any_of(room.doors.begin(), room.doors.end(), [&](const RoomDoor &door) {
            return door.at == room.stairDoor->at && door.side == room.stairDoor->side;
        });
        if (!itsDoor)
            return where + "room " + std::to_string(room.number) + " reaches the stairs through a door not its own";
    }
    // Reached only when no room touches the stair cell, so the flag must be set exactly when the
    // runs of doors lead to no room either.
    if (floor.stairsWalledIn != behind.empty())
        return where + (behind.empty() ? "stairs no room reaches are not called walled in"
                                       : "stairs a room reaches are called walled in");
    if (level > 1 && !behind.empty() && !floor.rooms.front().stair)
        return where + "the numbers do not start at the stairs";
    return "";
}

} // namespace

TEST(RoomsSweep, EveryFloorOfSeveralKnowsWhoReachesItsStairs)
{
    // Upper floors put the stair cell into a wall about one time in five, beside no room about one in a thousand.
    BuildingGenerator generator;
    // Unsigned, so the multiplication below wraps at 2^32 by definition and the sweep visits the
    // same seeds on each run.
    std::uint32_t seed = 90210u;
    int floors = 0;
    int inWalls = 0;
    int throughDoors = 0;
    for (int size = 0; size < 5; ++size)
        for (int shape = 0; shape < 3; ++shape)
            for (int walls = 0; walls < 3; ++walls)
                for (int floorCount = 2; floorCount <= 5; ++floorCount)
                    for (int k = 0; k < 32; ++k) {
                        seed = seed * 1664525u + 1013904223u;
                        GenerationOptions options;
                        options.SizeClass = static_cast<BuildingSize>(size);
                        options.Shape = static_cast<BuildingShape>(shape);
                        options.WallDensity = static_cast<WallAmount>(walls);
                        options.EntranceCount = 1 + k % 6;
                        options.FloorCount = floorCount;
                        // The signed cast makes seeds from 2^31 upwards negative, so the sweep
                        // also covers seed texts with a minus sign.
                        options.SeedText = std::to_string(static_cast<std::int32_t>(seed));
                        const Building building = makeBuilding(generator, options);
                        const BuildingRooms &rooms = building.rooms();
                        for (int level = 1; level <= floorCount; ++level) {
                            const FloorRooms &floor = rooms.floor(level);
                            ASSERT_EQ(checkStairs(building, floor, level), "") << "seed " << options.SeedText;
                            ++floors;
                            // Adds 1 for each level whose stair square is not floor. Level 1 is
                            // counted in `floors` but cannot add here, since checkStairs() has
                            // just insisted on floor there.
                            inWalls += !isFloor(building.floor(level).cells[building.stair.x][building.stair.y]);
                            throughDoors += std::any_of(floor.rooms.begin(), floor.rooms.end(),
                                                        [](const Room &room) { return room.stairDoor.has_value(); });
                        }
                    }
    // 5 sizes, 3 shapes and 3 wall amounts make 45 layouts; with 32 seeds each and 2 + 3 + 4 + 5 =
    // 14 levels over the floor counts, that is 45 * 32 * 14 = 20160.
    EXPECT_EQ(floors, 20160);
    // The sweep must meet the rare cases it is there for.
    EXPECT_GT(inWalls, floors / 10);
    EXPECT_GT(throughDoors, 0);
}

TEST(RoomsSweep, StairsInAWallOfAGeneratedFloor)
{
    // The cells and numbers expected here hold only for what the generator makes of these exact
    // options. A change to the order or number of its random draws moves them, and the cases then
    // have to be found anew.
    struct Case
    {
        const char *seed;
        BuildingSize size;
        BuildingShape shape;
        int floors;
        int entrances;
        int level;
        std::vector<StairRoomCase> holding;
    };
    const std::vector<Case> cases{
        // Beside no room, above a door between two.
        {"998794",
         BuildingSize::Tiny,
         BuildingShape::Square,
         3,
         3,
         2,
         {{{6, 8}, 7, {}, RoomDoor{{7, 8}, 0, RoomSide::East}}, {{8, 8}, 9, {}, RoomDoor{{7, 8}, 0, RoomSide::West}}}},
        // In a wall between two rooms.
        {"42",
         BuildingSize::Medium,
         BuildingShape::Rectangular,
         5,
         3,
         3,
         {{{6, 15}, 17, {20}, std::nullopt}, {{6, 21}, 20, {17}, std::nullopt}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        GenerationOptions options;
        options.SeedText = c.seed;
        options.SizeClass = c.size;
        options.Shape = c.shape;
        options.WallDensity = WallAmount::Normal;
        options.FloorCount = c.floors;
        options.EntranceCount = c.entrances;
        const Building building = makeBuilding(options);
        const FloorRooms &floor = building.rooms().floor(c.level);
        // Guards the case itself: if the stair square became floor on this level, the checks below
        // would no longer be about stairs in a wall or on a door.
        EXPECT_FALSE(isFloor(building.floor(c.level).cells[building.stair.x][building.stair.y]));
        std::vector<const Room *> holding;
        for (const Room &room : floor.rooms)
            if (room.stair)
                holding.push_back(&room);
        ASSERT_EQ(holding.size(), c.holding.size());
        for (std::size_t i = 0; i < holding.size(); ++i) {
            EXPECT_EQ(holding[i]->cells.front(), c.holding[i].first);
            EXPECT_EQ(holding[i]->number, c.holding[i].number);
            EXPECT_EQ(holding[i]->stairOpenTo, c.holding[i].openTo);
            EXPECT_EQ(holding[i]->stairDoor, c.holding[i].door);
        }
        EXPECT_EQ(checkStairs(building, floor, c.level), "");
    }
}

TEST(RoomsSweep, EveryBuildingSplitsIntoNumberedJoinedRooms)
{
    // One generator serves the whole sweep, so each building is also made after others with
    // different options.
    BuildingGenerator generator;
    std::uint32_t seed = 5150u;
    int buildings = 0;
    for (int size = 0; size < 5; ++size)
        for (int shape = 0; shape < 3; ++shape)
            for (int walls = 0; walls < 3; ++walls)
                for (int k = 0; k < 10; ++k) {
                    seed = seed * 1664525u + 1013904223u;
                    GenerationOptions options;
                    options.SizeClass = static_cast<BuildingSize>(size);
                    options.Shape = static_cast<BuildingShape>(shape);
                    options.WallDensity = static_cast<WallAmount>(walls);
                    options.EntranceCount = 1 + k % 6;
                    options.FloorCount = 1 + k % 5;
                    options.SeedText = std::to_string(static_cast<std::int32_t>(seed));
                    const Building building = makeBuilding(generator, options);
                    const BuildingRooms rooms = findRooms(building);
                    // Numbering and partition are checked before the stairs, as checkStairs()
                    // relies on roomAt() agreeing with the rooms' own lists.
                    ASSERT_EQ(checkRooms(building, rooms), "") << "seed " << options.SeedText;
                    for (int level = 1; level <= building.floorCount(); ++level)
                        ASSERT_EQ(checkStairs(building, rooms.floor(level), level), "") << "seed " << options.SeedText;
                    // A second search of the same building must give an equal result, numbers and
                    // order included.
                    ASSERT_EQ(findRooms(building), rooms) << "seed " << options.SeedText;
                    ++buildings;
                }
    // 45 layouts with 10 seeds each. Within a layout k runs from 0 to 9, so each floor count from
    // 1 to 5 comes up twice.
    EXPECT_EQ(buildings, 450);
}

// ---------------------------------------------------------------------------------------------
// Found once per building

TEST(BuildingRooms, FoundOnFirstUseAndSharedByCopies)
{
    GenerationOptions options;
    options.SeedText = "605";
    options.FloorCount = 3;
    // The count is read first and compared as a difference, because searches made by earlier tests
    // in the same process may already have raised it.
    const std::uint64_t before = roomSearchCount();
    const Building building = makeBuilding(options);
    EXPECT_EQ(roomSearchCount(), before) << "generating a building finds no rooms";

    // Copied before anyone has asked for the rooms, so the test shows that the copies share a
    // search still to come and not just a finished result.
    const Building copy = building;
    const BuildingRooms &rooms = copy.rooms();
    EXPECT_EQ(roomSearchCount(), before + 1);
    // Compares addresses, not contents: equal rooms found by a second search would not pass.
    EXPECT_EQ(&building.rooms(), &rooms) << "the copy's rooms are the original's";
    const Building copyOfCopy = copy;
    EXPECT_EQ(&copyOfCopy.rooms(), &rooms);
    EXPECT_EQ(roomSearchCount(), before + 1);
    EXPECT_EQ(rooms, findRooms(building));
    EXPECT_EQ(rooms.floors.size(), 3u);
}

TEST(BuildingRooms, NewFloorsAreSearchedAgainAndChangedCellsAreRefused)
{
    const Building split = handBuilt({{"#######", "#..w..#", "#..w..#", "#######"}}, std::nullopt, {4, 2});
    // This call also makes the search happen before the copies below are taken. They therefore
    // start out with rooms already found, which is what setFloors() and the moved stair cell have
    // to deal with.
    ASSERT_EQ(split.rooms().count(), 2);

    Building opened = split;
    opened.setFloors({{buildingFromRows({"#######", "#.....#", "#.....#", "#######"}).Grid, {}}});
    EXPECT_EQ(opened.rooms().count(), 1) << "setFloors() must not keep the rooms of the old floors";
    EXPECT_EQ(split.rooms().count(), 2) << "nor change the rooms of the building it was copied from";

    Building moved = split;
    // Written straight into the field, with no setter to drop the rooms found earlier. The
    // mismatch can only be noticed when rooms() is next called, and it answers with an exception
    // instead of outdated numbers.
    moved.stair = {1, 1};
    EXPECT_THROW((void)moved.rooms(), std::logic_error) << "the shared rooms were numbered from the old stair cell";
    EXPECT_EQ(Building{}.rooms().count(), 0) << "a building without floors has no rooms";
}

TEST(BuildingRooms, TwoThreadsAskingAtOnceFindThemOnce)
{
    GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = BuildingSize::Huge;
    options.WallDensity = WallAmount::Lots;
    options.FloorCount = 5;
    // Whether the two calls overlap depends on scheduling, so the race is tried eight times, each
    // with a new building whose rooms have not been looked for yet.
    for (int round = 0; round < 8; ++round) {
        const Building building = makeBuilding(options);
        const std::uint64_t before = roomSearchCount();
        // Each thread writes its own element and the test reads them only after both joins, so the
        // array needs no lock.
        const BuildingRooms *seen[2] = {};
        // The copy is made here, in the starting thread, and belongs to the lambda. The pointer
        // stays usable after the thread has ended because the rooms are shared with `building`,
        // which lives until the end of the round.
        std::thread first([&seen, copy = building] { seen[0] = &copy.rooms(); });
        std::thread second([&seen, copy = building] { seen[1] = &copy.rooms(); });
        first.join();
        second.join();
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0], &building.rooms());
        // Equal addresses alone would not show that a second search was run and thrown away; the
        // count does.
        EXPECT_EQ(roomSearchCount(), before + 1);
    }
}
