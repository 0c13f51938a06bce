// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The generation steps one by one, on small buildings drawn by hand.
#include "bench/literalfloodfill.h"
#include "generator/doorentry.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <random>

using namespace Plotwright::Generator;
using namespace Plotwright::Generator::Testing;

namespace {

// The 7 × 6 building with a wall across row 2 and a stub down column 3.
const std::vector<std::string> TwoRooms = {
    "#######", //
    "#.....#", //
    "#wwwww#", //
    "#..w..#", //
    "#..w..#", //
    "#######",
};

const std::vector<std::string> FreshSevenBySix = {
    "#######", //
    "#.....#", //
    "#.....#", //
    "#.....#", //
    "#.....#", //
    "#######",
};

void script(BuildingGenerator &g, const std::vector<Draw> &draws)
{
    g.GeneratorSeed = stateForDraws(draws);
}

} // namespace

TEST(RandomSource, StepsAndBounds)
{
    BuildingGenerator g;
    g.seed(68026724);
    EXPECT_EQ(g.RandomBelow(19), 8);
    EXPECT_EQ(g.GeneratorSeed, 2015205109u);
    EXPECT_EQ(g.RandomBelow(19), 18);
    EXPECT_EQ(g.GeneratorSeed, 4195501770u);
    EXPECT_EQ(g.drawCount(), 2u);

    g.seed(0);
    EXPECT_EQ(g.RandomBelow(1000), 0);
    EXPECT_EQ(g.GeneratorSeed, 1u);

    // A bound of one gives 0 and still advances the state like any draw.
    BuildingGenerator a, b;
    a.seed(-5);
    b.seed(-5);
    EXPECT_EQ(a.GeneratorSeed, 0xFFFFFFFBu);
    EXPECT_EQ(a.RandomBelow(1), 0);
    (void)b.RandomBelow(77);
    EXPECT_EQ(a.GeneratorSeed, b.GeneratorSeed);
}

TEST(RandomSource, ScriptedStatesGiveTheirDraws)
{
    const std::vector<Draw> draws = {{7, 0}, {6, 2}, {4, 1}, {7, 3}, {6, 2}, {4, 2}};
    BuildingGenerator g;
    g.GeneratorSeed = stateForDraws(draws);
    for (const Draw &draw : draws)
        EXPECT_EQ(g.RandomBelow(draw.bound), draw.value);
}

TEST(DoorEntries, WrittenAndReadBack)
{
    struct Case
    {
        int x, y, kind;
        const char *entry;
        TileCode code;
    };
    const Case cases[] = {
        {7, 12, DoorKindUpDown, "000700121", tcDoorV},
        {30, 5, DoorKindAcross, "003000050", tcDoorH},
        {7, 12, DoorKindAcross, "000700120", tcDoorH},
        {60, 60, DoorKindUpDown, "006000601", tcDoorV},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(makeDoorEntry(c.x, c.y, c.kind), c.entry);
        const DoorEntryCell cell = readDoorEntry(c.entry);
        EXPECT_EQ(cell.x, c.x);
        EXPECT_EQ(cell.y, c.y);
        EXPECT_EQ(cell.code, c.code);
    }
    EXPECT_EQ(readDoorEntry("000100027").code, tcDoorH); // any digit but 1 is a door across
    EXPECT_THROW((void)readDoorEntry("00010002"), std::invalid_argument);
    EXPECT_THROW((void)readDoorEntry("0001x0021"), std::invalid_argument);
}

TEST(Grids, StoresKeepEveryCell)
{
    BuildingGenerator g;
    std::mt19937 random(7);
    for (auto &column : g.Grid)
        for (auto &cell : column)
            cell = static_cast<TileCode>(random() % 100);
    const TileGrid original = g.Grid;
    BuildingGenerator::CopyGrid(g.FloorGrids[3], g.Grid);
    g.Grid.fill(0);
    g.loadLevel(3);
    EXPECT_EQ(g.Grid, original);
    EXPECT_EQ(g.CurrentLevel, 3);

    EXPECT_THROW((void)g.FloorGrids[0], std::out_of_range);
    EXPECT_THROW((void)g.FloorGrids[6], std::out_of_range);
    EXPECT_THROW((void)g.Grid.at(61, 0), std::out_of_range);
    EXPECT_THROW((void)g.Grid.at(0, -1), std::out_of_range);
    EXPECT_NO_THROW((void)g.Grid.at(60, 60));
}

TEST(InteriorWalls, TwoWallsOfTheWorkedExample)
{
    BuildingGenerator g = buildingFromRows(FreshSevenBySix);
    g.WallCount = 1; // walls 0 and 1
    // (0, 2) going right, then (3, 2), now wall, with direction 4 drawn: down.
    script(g, {{7, 0}, {6, 2}, {4, 1}, {7, 3}, {6, 2}, {4, 2}});
    g.AddWall();
    EXPECT_EQ(rowsOf(g), TwoRooms);
    EXPECT_EQ(g.drawCount(), 6u);
}

TEST(InteriorWalls, DirectionsAreTriedClockwiseFromTheDrawnOne)
{
    // From (1, 0) on the top outline no direction is free; from (0, 3) only "right" is, which
    // the candidate reaches by turning clockwise from "down" (4, 6, 0, 2).
    BuildingGenerator g = buildingFromRows(FreshSevenBySix);
    g.WallCount = 0;
    script(g, {{7, 1}, {6, 0}, {4, 0}, {7, 0}, {6, 3}, {4, 2}});
    g.AddWall();
    EXPECT_EQ(rowsOf(g), (std::vector<std::string>{"#######", "#.....#", "#.....#", "#wwwww#", "#.....#", "#######"}));
    EXPECT_EQ(g.drawCount(), 6u);
}

TEST(InteriorWalls, GivesUpAfterAThousandCandidates)
{
    // Every cell is wall and none has floor ahead: each candidate costs x, y and a direction.
    BuildingGenerator g = buildingFromRows({"#######", "#wwwww#", "#wwwww#", "#wwwww#", "#wwwww#", "#######"});
    const TileGrid before = g.Grid;
    g.WallCount = 5;
    g.seed(12345);
    g.AddWall();
    EXPECT_EQ(g.drawCount(), 3000u);
    EXPECT_EQ(g.Grid, before);

    // Candidates that are floor cost two draws each; the limit still counts them.
    BuildingGenerator open = buildingFromRows({"##########", "#........#", "##########"});
    open.WallCount = 3;
    open.seed(99);
    open.AddWall();
    EXPECT_GT(open.drawCount(), 2000u);
    EXPECT_LT(open.drawCount(), 3000u);
}

TEST(InteriorWalls, DrawWallStopsBeforeTheFirstCellThatIsNotFloor)
{
    BuildingGenerator g = buildingFromRows({"#######", "#.....#", "#..w..#", "#.....#", "#######"});
    g.DrawWall(0, 2, 2);
    EXPECT_EQ(rowsOf(g)[2], "#www..#"); // (1, 2) and (2, 2); (3, 2) stopped it
    g.DrawWall(6, 1, 6);
    EXPECT_EQ(rowsOf(g)[1], "#wwwww#");
    g.DrawWall(4, 4, 0); // a wall one cell long: the cell after (4, 3) is wall
    EXPECT_EQ(rowsOf(g)[3], "#...w.#");
}

TEST(InteriorWalls, NextTileTypeReadsTheNeighbourOrMinusOneOutside)
{
    BuildingGenerator g = buildingFromRows({"####", "#r.#", "#~E#", "####"});
    EXPECT_EQ(g.NextTileType(0, 0, 0), -1);
    EXPECT_EQ(g.NextTileType(0, 0, 6), -1);
    EXPECT_EQ(g.NextTileType(0, 0, 7), -1);
    EXPECT_EQ(g.NextTileType(3, 3, 3), -1);
    EXPECT_EQ(g.NextTileType(0, 0, 3), tcReached);
    EXPECT_EQ(g.NextTileType(1, 1, 2), tcFloor);
    EXPECT_EQ(g.NextTileType(1, 1, 4), tcOutside);
    EXPECT_EQ(g.NextTileType(1, 1, 3), tcEntrance);
}

TEST(InteriorWalls, CheckDoubleWallsThinsBlocks)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> before, after;
    };
    const Case cases[] = {
        {"double wall keeps one column and a stub",
         {"#########", "#.......#", "#.......#", "#...ww..#", "#...ww..#", "#...ww..#", "#...ww..#", "#...ww..#",
          "#...ww..#", "#.......#", "#########"},
         {"#########", "#.......#", "#.......#", "#....w..#", "#....w..#", "#....w..#", "#....w..#", "#....w..#",
          "#...ww..#", "#.......#", "#########"}},
        {"solid 3 x 3 block loses its four top-left cells",
         {"#######", "#.....#", "#.www.#", "#.www.#", "#.www.#", "#.....#", "#######"},
         {"#######", "#.....#", "#...w.#", "#...w.#", "#.www.#", "#.....#", "#######"}},
        {"wall beside the outline and pairs without a full block stay",
         {"#######", "#w....#", "#w.w..#", "#w.ww.#", "#.....#", "#######"},
         {"#######", "#w....#", "#w.w..#", "#w.ww.#", "#.....#", "#######"}},
    };
    for (const Case &c : cases) {
        BuildingGenerator g = buildingFromRows(c.before);
        g.CheckDoubleWalls();
        EXPECT_EQ(rowsOf(g), c.after) << c.name;
        EXPECT_EQ(g.drawCount(), 0u);
    }
}

TEST(Entrances, MainEntranceOfTheWorkedExample)
{
    BuildingGenerator g = buildingFromRows(TwoRooms);
    script(g, {{4, 0}, {5, 2}});
    g.AddEntrance();
    EXPECT_EQ(rowsOf(g)[0], "###E###");
    EXPECT_EQ(g.Grid[3][1], tcReached);
    EXPECT_EQ(g.EntryX, 3);
    EXPECT_EQ(g.EntryY, 1);
    EXPECT_EQ(g.drawCount(), 2u);
}

TEST(Entrances, FailedAttemptsCostTwoDrawsAndChangeNothing)
{
    // Bottom at x 3 meets the wall stub, left at y 2 the long wall; right at y 4 succeeds.
    BuildingGenerator g = buildingFromRows(TwoRooms);
    script(g, {{4, 1}, {5, 2}, {4, 2}, {4, 1}, {4, 3}, {4, 3}});
    g.AddEntrance();
    EXPECT_EQ(g.drawCount(), 6u);
    EXPECT_EQ(g.Grid[6][4], tcEntrance);
    EXPECT_EQ(g.Grid[5][4], tcReached);
    EXPECT_EQ(g.EntryX, 5);
    EXPECT_EQ(g.EntryY, 4);
    // Nothing else changed.
    EXPECT_EQ(rowsOf(g), (std::vector<std::string>{"#######", "#.....#", "#wwwww#", "#..w..#", "#..w.rE", "#######"}));
}

TEST(Entrances, ExtraEntranceMayFallOnAnExistingOne)
{
    BuildingGenerator g = buildingFromRows(TwoRooms);
    script(g, {{4, 0}, {5, 2}});
    g.AddEntrance();
    g.CleanFloor();
    g.GeneratorSeed = stateForDraws({{4, 0}, {5, 2}, {4, 3}, {4, 0}});
    g.SecEntrance(); // the main entrance again: stays an entrance
    g.SecEntrance(); // right side, y 1
    EXPECT_EQ(g.Grid[3][0], tcEntrance);
    EXPECT_EQ(g.Grid[6][1], tcEntrance);
    EXPECT_EQ(g.Grid[3][1], tcFloor); // no seed for extra entrances
    EXPECT_EQ(g.EntryX, 3);
    EXPECT_EQ(g.EntryY, 1);
    EXPECT_EQ(g.drawCount(), 6u); // two for the main entrance, two for each extra one
}

TEST(Stairs, DrawnUntilAFloorCell)
{
    BuildingGenerator g = buildingFromRows(TwoRooms);
    g.Grid[3][1] = tcReached; // the seed is never chosen
    const TileGrid before = g.Grid;
    // (0, 0) is outline, (3, 1) the seed, (1, 1) floor.
    script(g, {{6, 0}, {5, 0}, {6, 3}, {5, 1}, {6, 1}, {5, 1}});
    g.FirstStair();
    EXPECT_EQ(g.StairX, 1);
    EXPECT_EQ(g.StairY, 1);
    EXPECT_EQ(g.drawCount(), 6u);
    EXPECT_EQ(g.Grid, before);
}

TEST(ReachAndDoors, WorkedExampleOpensTwoDoors)
{
    BuildingGenerator g = buildingFromRows({"###E###", "#..r..#", "#wwwww#", "#..w..#", "#..w..#", "#######"});
    g.FloodFill();
    EXPECT_EQ(rowsOf(g)[1], "#rrrrr#");
    EXPECT_EQ(rowsOf(g)[3], "#..w..#");
    ASSERT_TRUE(g.UnFilledLeft());

    // A floor cell first: fails at once for its two draws. Then (2, 2): reached above, floor below.
    script(g, {{5, 0}, {4, 0}, {5, 1}, {4, 1}});
    EXPECT_TRUE(g.FindDoor());
    EXPECT_EQ(g.drawCount(), 4u);
    EXPECT_EQ(g.doorList, std::vector<std::string>{"000200020"});
    EXPECT_EQ(g.Grid[2][2], tcFloor);

    g.FloodFill();
    EXPECT_EQ(rowsOf(g)[3], "#rrw..#");
    ASSERT_TRUE(g.UnFilledLeft());
    // (3, 3): wall above, so left (reached) and right (unreached) make a door of kind 1.
    g.seed(0);
    script(g, {{5, 2}, {4, 2}});
    EXPECT_TRUE(g.FindDoor());
    EXPECT_EQ(g.drawCount(), 2u);
    EXPECT_EQ(g.doorList, (std::vector<std::string>{"000200020", "000300031"}));

    g.FloodFill();
    EXPECT_FALSE(g.UnFilledLeft());
    g.CleanFloor();
    g.DrawDoors();
    EXPECT_EQ(rowsOf(g), (std::vector<std::string>{"###E###", "#.....#", "#w-www#", "#..|..#", "#..w..#", "#######"}));
}

TEST(ReachAndDoors, MarkDoorAcceptsOnlyDoorsThatJoinReachedToUnreached)
{
    struct Case
    {
        char up, down, left, right;
        int kind;
        bool accepted;
    };
    const Case cases[] = {
        {'r', '.', 'w', 'w', 0, true},  {'.', 'r', 'w', 'w', 0, true},  {'w', 'w', 'r', '.', 1, true},
        {'r', '.', 'r', '.', 0, true},  {'r', 'r', '.', 'w', 0, false}, {'w', 'w', 'r', 'r', 1, false},
        {'.', '.', 'w', 'w', 0, false}, {'w', 'w', '.', '.', 1, false}, {'r', '.', '.', '.', 0, false},
        {'r', 'r', 'r', '.', 1, false},
    };
    for (const Case &c : cases) {
        BuildingGenerator g =
            buildingFromRows({"#####", std::string("##") + c.up + "##", std::string("#") + c.left + "w" + c.right + "#",
                              std::string("##") + c.down + "##", "#####"});
        g.DoorX = 2;
        g.DoorY = 2;
        g.MarkDoor(c.kind);
        const std::string where = std::string(1, c.up) + c.down + c.left + c.right;
        EXPECT_EQ(g.Grid[2][2] == tcFloor, c.accepted) << where;
        EXPECT_EQ(g.doorList.size(), c.accepted ? 1u : 0u) << where;
        if (c.accepted) {
            EXPECT_EQ(g.doorList.front(), makeDoorEntry(2, 2, c.kind)) << where;
        }
    }
}

TEST(ReachAndDoors, FloorAlreadyReachedNeedsNoDoor)
{
    BuildingGenerator g = buildingFromRows({"#####", "#r..#", "#.w.#", "#...#", "#####"});
    g.FloodFill();
    EXPECT_FALSE(g.UnFilledLeft());
    g.CleanFloor();
    g.DrawDoors();
    EXPECT_TRUE(g.doorList.empty());
    EXPECT_EQ(rowsOf(g), (std::vector<std::string>{"#####", "#...#", "#.w.#", "#...#", "#####"}));
}

TEST(ReachAndDoors, FloodFillGivesTheSameFixedPointAsRepeatedScans)
{
    // Random walls, floor and several reached cells (also seeds over walls): the queue and the
    // literal scan must agree cell for cell.
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        BuildingGenerator g;
        g.GridWidth = 10 + static_cast<int>(random() % 49);
        g.GridHeight = 10 + static_cast<int>(random() % 49);
        for (int x = 0; x < g.GridWidth; ++x)
            for (int y = 0; y < g.GridHeight; ++y) {
                const bool ring = x == 0 || y == 0 || x == g.GridWidth - 1 || y == g.GridHeight - 1;
                const auto roll = random() % 100;
                g.Grid[x][y] = ring ? tcExtWall : roll < 35 ? tcIntWall : roll < 37 ? tcReached : tcFloor;
            }
        TileGrid expected = g.Grid;
        Plotwright::Bench::literalFloodFill(expected, g.GridWidth, g.GridHeight);
        g.FloodFill();
        ASSERT_EQ(g.Grid, expected) << "round " << round;
    }
}

TEST(Notch, WorkedExamplesOnTwelveByTen)
{
    struct Case
    {
        const char *name;
        std::vector<Draw> draws;
        std::vector<std::string> rows;
        int outsideX, outsideY; // a cell beyond the building the notch writes
        TileCode outsideCode;
    };
    const std::string plain = "#..........#";
    const std::string full = "############";
    const Case cases[] = {
        {"top",
         {{4, 0}, {7, 4}, {5, 1}, {5, 3}},
         {"#####~~#####", "#...#~~#...#", "#...#~~#...#", "#...####...#", plain, plain, plain, plain, plain, full},
         7,
         0,
         tcExtWall},
        {"top right corner cut away",
         {{4, 0}, {7, 6}, {5, 3}, {5, 2}},
         {"#######~~~~~", "#.....#~~~~~", "#.....######", plain, plain, plain, plain, plain, plain, full},
         12,
         1,
         tcExtWall},
        {"bottom",
         {{4, 1}, {7, 3}, {5, 0}, {5, 3}},
         {full, plain, plain, plain, plain, plain, plain, "#..###.....#", "#..#~#.....#", "####~#######"},
         4,
         10,
         tcOutside},
        {"left",
         {{4, 2}, {7, 3}, {5, 3}, {5, 1}},
         {full, plain, plain, "####.......#", "~~~#.......#", "~~~#.......#", "####.......#", plain, plain, full},
         3,
         6,
         tcExtWall},
        {"right",
         {{4, 3}, {7, 3}, {5, 3}, {5, 1}},
         {full, plain, plain, "#........###", "#........#~~", "#........#~~", "#........###", plain, plain, full},
         12,
         4,
         tcOutside},
    };
    for (const Case &c : cases) {
        BuildingGenerator g = buildingFromRows({full, plain, plain, plain, plain, plain, plain, plain, plain, full});
        g.LumpSize = 5;
        g.Options.Shape = BuildingShape::Irregular;
        script(g, c.draws);
        g.AddLumps();
        EXPECT_EQ(rowsOf(g), c.rows) << c.name;
        EXPECT_EQ(g.Grid[c.outsideX][c.outsideY], c.outsideCode) << c.name;
        EXPECT_EQ(g.drawCount(), 4u) << c.name;
    }
}

TEST(Notch, OtherShapesDrawNothing)
{
    for (BuildingShape shape : {BuildingShape::Square, BuildingShape::Rectangular}) {
        BuildingGenerator g = buildingFromRows(FreshSevenBySix);
        g.Options.Shape = shape;
        g.AddLumps();
        EXPECT_EQ(g.drawCount(), 0u);
        EXPECT_EQ(rowsOf(g), FreshSevenBySix);
    }
}

// The random searches cannot succeed on these floors; the way out makes no draw and ends.

TEST(DeadEnds, DoubleWallIsOpenedAlongTheShortestRun)
{
    BuildingGenerator g = buildingFromRows({"#######", "#r....#", "#wwwww#", "#wwwww#", "#.....#", "#######"});
    g.FloodFill();
    ASSERT_TRUE(g.UnFilledLeft());
    EXPECT_TRUE(g.FindDoor());
    EXPECT_EQ(g.drawCount(), 0u);
    EXPECT_EQ(g.doorList, (std::vector<std::string>{"000100020", "000100030"}));
    g.FloodFill();
    EXPECT_FALSE(g.UnFilledLeft());
    g.CleanFloor();
    g.DrawDoors();
    EXPECT_EQ(rowsOf(g), (std::vector<std::string>{"#######", "#.....#", "#-wwww#", "#-wwww#", "#.....#", "#######"}));
}

TEST(DeadEnds, SideStepsBecomeDoorsOfTheOtherKind)
{
    // The pocket lies to the right behind two columns of wall.
    BuildingGenerator g = buildingFromRows({"#######", "#r.ww.#", "#..ww.#", "#######"});
    g.FloodFill();
    EXPECT_TRUE(g.FindDoor());
    EXPECT_EQ(g.doorList, (std::vector<std::string>{"000300011", "000400011"}));
    EXPECT_EQ(g.drawCount(), 0u);
}

TEST(DeadEnds, FloorSealedByExteriorWallIsLeft)
{
    BuildingGenerator g = buildingFromRows({"########", "#r.##..#", "#..##..#", "########"});
    g.FloodFill();
    ASSERT_TRUE(g.UnFilledLeft());
    EXPECT_FALSE(g.FindDoor());
    EXPECT_EQ(g.drawCount(), 0u);
    EXPECT_TRUE(g.doorList.empty());
}

TEST(DeadEnds, NoEntranceCellOpensAtAnInteriorWallEnd)
{
    BuildingGenerator g = buildingFromRows({"#######", "#wwwww#", "#w...w#", "#wwwww#", "#######"});
    g.AddEntrance();
    EXPECT_EQ(g.drawCount(), 0u);
    EXPECT_EQ(g.Grid[1][0], tcEntrance);
    EXPECT_EQ(g.EntryX, 1);
    EXPECT_EQ(g.EntryY, 1);
    EXPECT_EQ(g.Grid[1][1], tcReached);

    const TileGrid before = g.Grid;
    g.SecEntrance();
    EXPECT_EQ(g.drawCount(), 0u);
    EXPECT_EQ(g.Grid, before);

    // The fill still reaches the room behind the opened wall end.
    g.FloodFill();
    EXPECT_TRUE(g.UnFilledLeft());
    EXPECT_TRUE(g.FindDoor());
    g.FloodFill();
    EXPECT_FALSE(g.UnFilledLeft());
}

TEST(DeadEnds, NoFloorForTheStairsUsesTheSeed)
{
    BuildingGenerator g = buildingFromRows({"#####", "#rww#", "#www#", "#####"});
    g.EntryX = 1;
    g.EntryY = 1;
    g.FirstStair();
    EXPECT_EQ(g.drawCount(), 0u);
    EXPECT_EQ(g.StairX, 1);
    EXPECT_EQ(g.StairY, 1);
}
