// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Whole buildings: the driver's worked examples, golden floors and a sweep over every option.
#include "generator/building.h"
#include "generator/doorentry.h"
#include "testsupport.h"

#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace Plotwright::Generator;
using namespace Plotwright::Generator::Testing;

namespace {

// Generates buildings from fixed seeds and compares them with recorded numbers and golden text,
// checks each floor of a wide sweep for soundness, and tests the finished building as a value. The
// driver tests call seed() and then GenerateBuilding(), and read the results from the generator's
// own grids, where levels count from 1. The value tests go through makeBuilding(), which takes its
// seed from the options' text. Several tests keep one generator across many buildings on purpose,
// so that cells left by an earlier, larger building would show up as a difference. The soundness
// check flood-fills a floor from the main entrance and returns the first problem as text, which
// the sweep compares with an empty string.
GenerationOptions makeOptions(BuildingSize size, BuildingShape shape, WallAmount walls, int entrances = 1,
                              int floors = 1)
{
    GenerationOptions options;
    options.SizeClass = size;
    options.Shape = shape;
    options.WallDensity = walls;
    options.EntranceCount = entrances;
    options.FloorCount = floors;
    return options;
}

std::string floorText(const BuildingGenerator &g, int level)
{
    // The level indexes the stores directly, so level 1 is FloorGrids[1]; the width and height cut
    // the text down to the building's own part of the grid.
    return toText(g.FloorGrids[level], g.GridWidth, g.GridHeight);
}

std::string readFile(const std::string &path)
{
    // A file that cannot be opened gives an empty string, not an error. A missing golden file
    // therefore appears as a mismatch against the generated text, which always starts with "level
    // 1".
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Driver, ExtentsAndWallCount)
{
    struct Case
    {
        BuildingSize size;
        BuildingShape shape;
        WallAmount walls;
        int width, height, wallCount, lumpSize;
    };
    const Case cases[] = {
        {BuildingSize::Medium, BuildingShape::Rectangular, WallAmount::Normal, 28, 38, 27, 15},
        {BuildingSize::Medium, BuildingShape::Square, WallAmount::Normal, 28, 28, 23, 15},
        {BuildingSize::Tiny, BuildingShape::Rectangular, WallAmount::AFew, 14, 18, 4, 5},
    };
    for (const Case &c : cases) {
        BuildingGenerator g;
        // The same seed for each case, so the differences in extents and counts come from the
        // options alone.
        g.seed(68026724);
        g.GenerateBuilding(makeOptions(c.size, c.shape, c.walls));
        EXPECT_EQ(g.GridWidth, c.width);
        EXPECT_EQ(g.GridHeight, c.height);
        EXPECT_EQ(g.WallCount, c.wallCount);
        EXPECT_EQ(g.LumpSize, c.lumpSize);
        EXPECT_EQ(g.CurrentLevel, 1);
    }
}

TEST(Driver, WholeBuildingsOfTheDefaultSeed)
{
    struct Case
    {
        const char *golden;
        GenerationOptions options;
        int entryX, entryY, stairX, stairY;
        std::vector<std::vector<std::string>> doors; // per level
        // Total of random draws for the whole building. It pins the sequence itself: a change that
        // adds or drops a draw fails here even if the floors happen to look the same.
        std::uint64_t draws;
    };
    // Shared by the first two cases: asking for a second entrance and a second floor must leave
    // the doors of level 1 as they were.
    const std::vector<std::string> level1 = {"000800110", "000900061", "000400151", "000100110", "000400011"};
    const Case cases[] = {
        {"seed-68026724-tiny-rectangular-afew-1-1.txt",
         makeOptions(BuildingSize::Tiny, BuildingShape::Rectangular, WallAmount::AFew),
         10,
         16,
         7,
         2,
         {level1},
         164},
        {"seed-68026724-tiny-rectangular-afew-2-2.txt",
         makeOptions(BuildingSize::Tiny, BuildingShape::Rectangular, WallAmount::AFew, 2, 2),
         10,
         16,
         7,
         2,
         {level1, {"001200140", "001200110", "000300110", "000300161", "000200071"}},
         376},
        {"seed-68026724-tiny-irregular-afew-1-1.txt",
         makeOptions(BuildingSize::Tiny, BuildingShape::Irregular, WallAmount::AFew),
         1,
         11,
         12,
         12,
         {{"000400151", "000900031", "001100151", "000400011", "000300090"}},
         370},
    };
    for (const Case &c : cases) {
        BuildingGenerator g;
        g.seed(68026724);
        g.GenerateBuilding(c.options);
        EXPECT_EQ(g.EntryX, c.entryX) << c.golden;
        EXPECT_EQ(g.EntryY, c.entryY) << c.golden;
        EXPECT_EQ(g.StairX, c.stairX) << c.golden;
        EXPECT_EQ(g.StairY, c.stairY) << c.golden;
        EXPECT_EQ(g.drawCount(), c.draws) << c.golden;
        EXPECT_TRUE(g.fallbackLevels().empty()) << c.golden;
        std::string text;
        for (int level = 1; level <= c.options.FloorCount; ++level) {
            // The expected lists start at index 0 while levels start at 1, so level 2 is compared
            // with doors[1].
            EXPECT_EQ(g.floorDoors(level), c.doors[static_cast<std::size_t>(level - 1)]) << c.golden;
            // The heading line is part of the golden format, so each file holds its levels in
            // ascending order, each after its own "level N" line.
            text += "level " + std::to_string(level) + "\n" + floorText(g, level);
        }
        EXPECT_EQ(text, readFile(std::string(PLAN_GOLDEN_DIR) + "/" + c.golden)) << c.golden;
    }
}

TEST(Driver, TwoEntrancesAddTheSecondAfterTheDoors)
{
    BuildingGenerator one, two;
    one.seed(68026724);
    one.GenerateBuilding(makeOptions(BuildingSize::Tiny, BuildingShape::Rectangular, WallAmount::AFew));
    two.seed(68026724);
    two.GenerateBuilding(makeOptions(BuildingSize::Tiny, BuildingShape::Rectangular, WallAmount::AFew, 2, 2));
    TileGrid expected = one.FloorGrids[1];
    // This seed and these options give a grid 14 wide and 18 high, so [2][17] is column 2 of the
    // bottom outline row (18 - 1 = 17). Apart from this one cell, level 1 must match the building
    // with one entrance and one floor, which shows that the second entrance disturbs nothing
    // placed before it.
    expected[2][17] = tcEntrance;
    EXPECT_EQ(two.FloorGrids[1], expected);
    EXPECT_EQ(two.Grid, two.FloorGrids[1]); // level 1 is left in Grid
}

TEST(Driver, RejectsOptionsOutOfRange)
{
    BuildingGenerator g;
    GenerationOptions options;
    options.FloorCount = 6;
    EXPECT_THROW(g.GenerateBuilding(options), std::invalid_argument);
    // Each bad value is put right before the next is set, so a later throw cannot be caused by an
    // earlier setting.
    options.FloorCount = 1;
    options.EntranceCount = 0;
    EXPECT_THROW(g.GenerateBuilding(options), std::invalid_argument);
    options.EntranceCount = 1;
    options.SizeClass = static_cast<BuildingSize>(9);
    EXPECT_THROW(g.GenerateBuilding(options), std::invalid_argument);
    // The options have to be refused before the first random number is drawn, so that a failed
    // call leaves the sequence where it was.
    EXPECT_EQ(g.drawCount(), 0u);
}

namespace {

/** Floor cells reachable from (x, y), stepping up, down, left or right onto cells that @p passable allows. */
template <typename Passable>
std::vector<std::vector<bool>> reachable(const TileGrid &grid, int width, int height, int x, int y, Passable passable)
{
    // Indexed [x][y] like the grid, but sized to the building, so cells beyond its width and
    // height are never visited whatever they hold.
    std::vector<std::vector<bool>> seen(static_cast<std::size_t>(width), std::vector<bool>(height, false));
    std::vector<std::pair<int, int>> stack = {{x, y}};
    // The start is marked without asking passable, and without a range check: the caller must pass
    // a cell inside width and height.
    seen[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = true;
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        const int dx[4] = {0, 0, -1, 1};
        const int dy[4] = {-1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const int nx = cx + dx[i];
            const int ny = cy + dy[i];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            // Indexing a vector<bool> yields a proxy object, so this auto copy still writes
            // through to seen. Declared as bool it would change only a local, and neighbouring
            // cells would push each other for ever. Marking on push, not on pop, also keeps a cell
            // from entering the stack twice.
            auto seenCell = seen[static_cast<std::size_t>(nx)][static_cast<std::size_t>(ny)];
            if (!seenCell && passable(grid[nx][ny])) {
                seenCell = true;
                stack.emplace_back(nx, ny);
            }
        }
    }
    return seen;
}

/** Checks one stored floor; returns an empty text when it is sound, else what is wrong. */
std::string checkFloor(const BuildingGenerator &g, int level, bool mayBeSealed)
{
    const TileGrid &f = g.FloorGrids[level];
    const int w = g.GridWidth;
    const int h = g.GridHeight;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const TileCode c = f[x][y];
            const std::string at = " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            // On a 14 by 18 building the ring is columns 0 and 13 and rows 0 and 17.
            const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            // The stair mark is missing from this list on purpose of the check: a stored floor
            // that held tcStairs would be reported as a bad code.
            if (c != tcExtWall && c != tcFloor && c != tcIntWall && c != tcEntrance && c != tcDoorV && c != tcDoorH &&
                c != tcOutside)
                return "code " + std::to_string(c) + at;
            // Outside cells are accepted on the ring because an irregular building has a notch
            // that can reach the edge of its extents.
            if (ring && c != tcExtWall && c != tcEntrance && c != tcOutside)
                return "outline holds " + std::to_string(c) + at;
            if (c == tcEntrance && (!ring || corner))
                return "entrance off the outline or on a corner" + at;
        }
    // Goes from the list to the grid: each entry must find its own door code, so a | door listed
    // where the grid holds a - door is reported too.
    for (const std::string &entry : g.floorDoors(level)) {
        const DoorEntryCell door = readDoorEntry(entry);
        if (f[door.x][door.y] != door.code)
            return "door " + entry + " is not in the grid";
    }
    // A negative EntryX means that there is no main entrance. This must return before the flood
    // fills below, which would otherwise index with a negative start.
    if (g.EntryX < 0)
        return mayBeSealed ? "" : "no main entrance";
    // Entrance cells are left out, so the fill stays inside the building; it begins at the entry
    // cell, which is marked without this test.
    const auto walk = [](TileCode c) { return c == tcFloor || c == tcDoorV || c == tcDoorH; };
    const auto seen = reachable(f, w, h, g.EntryX, g.EntryY, walk);
    // A second fill that also passes interior walls, but not exterior walls or outside cells. What
    // it still misses is cut off by the building's shape, and no door in an interior wall could
    // join it.
    const auto throughWalls =
        reachable(f, w, h, g.EntryX, g.EntryY, [&](TileCode c) { return walk(c) || c == tcIntWall; });
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            if (f[x][y] != tcFloor || seen[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)])
                continue;
            // Unreached floor is excused only if both hold: the level is a fallback level and the
            // cell is sealed by the shape. A cell that lies merely behind an interior wall is an
            // error even on a fallback level.
            const bool sealed = !throughWalls[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (!mayBeSealed || !sealed)
                return "floor at (" + std::to_string(x) + ", " + std::to_string(y) + ") cannot be reached";
        }
    return "";
}

} // namespace

TEST(Sweep, EveryCombinationGivesSoundFloorsAndRepeats)
{
    const BuildingSize sizes[] = {BuildingSize::Tiny, BuildingSize::Small, BuildingSize::Medium, BuildingSize::Large,
                                  BuildingSize::Huge};
    const BuildingShape shapes[] = {BuildingShape::Square, BuildingShape::Rectangular, BuildingShape::Irregular};
    const WallAmount densities[] = {WallAmount::AFew, WallAmount::Normal, WallAmount::Lots};
    // The combinations number 5 * 3 * 3 * 6 * 5 = 1350, so 15 seeds each make 20250 buildings,
    // just over the 20000 demanded at the end; 14 would give 18900 and fail.
    constexpr int SeedsPerCombination = 15;

    BuildingGenerator g;     // one generator for all, so leftovers of larger buildings are around
    BuildingGenerator again; // and one that only repeats, after a Huge building
    // Counts buildings with at least one fallback level, not the levels themselves. The totals are
    // printed for information and decide nothing.
    std::map<std::string, int> fallbacks;
    int generations = 0;
    std::uint32_t seed = 20261216u;
    for (BuildingSize size : sizes)
        for (BuildingShape shape : shapes)
            for (WallAmount walls : densities)
                for (int entrances = 1; entrances <= 6; ++entrances)
                    for (int floors = 1; floors <= 5; ++floors)
                        for (int k = 0; k < SeedsPerCombination; ++k) {
                            // Unsigned arithmetic wraps at 32 bits, so each run walks the same
                            // list of seeds, and the cast below can make them negative.
                            seed = seed * 1664525u + 1013904223u;
                            const auto value = static_cast<std::int32_t>(seed);
                            const GenerationOptions options = makeOptions(size, shape, walls, entrances, floors);
                            g.seed(value);
                            g.GenerateBuilding(options);
                            ++generations;
                            const auto &sealedLevels = g.fallbackLevels();
                            if (!sealedLevels.empty())
                                ++fallbacks["shape " + std::to_string(static_cast<int>(shape)) + " size " +
                                            std::to_string(static_cast<int>(size))];
                            for (int level = 1; level <= floors; ++level) {
                                const bool mayBeSealed =
                                    std::find(sealedLevels.begin(), sealedLevels.end(), level) != sealedLevels.end();
                                const std::string fault = checkFloor(g, level, mayBeSealed);
                                ASSERT_EQ(fault, "") << "seed " << value << " level " << level;
                            }

                            // One seed per combination is repeated, 1350 in all, since each repeat
                            // costs a Huge building as well.
                            if (k == 0) {
                                // The same seed and options after a Huge building in between.
                                again.seed(value ^ 0x5a5a5a5a);
                                again.GenerateBuilding(
                                    makeOptions(BuildingSize::Huge, BuildingShape::Irregular, WallAmount::Lots, 6, 5));
                                // Seeding again is essential: without it the repeat would carry on
                                // from the Huge building's sequence. The equal draw counts below
                                // also need seed() to restart the count, as the two generators
                                // have different histories.
                                again.seed(value);
                                again.GenerateBuilding(options);
                                ASSERT_EQ(again.drawCount(), g.drawCount()) << "seed " << value;
                                for (int level = 1; level <= floors; ++level)
                                    ASSERT_EQ(floorText(again, level), floorText(g, level))
                                        << "seed " << value << " level " << level;
                            }
                        }
    EXPECT_GE(generations, 20000);
    for (const auto &[where, count] : fallbacks)
        std::cout << "dead ends handled: " << where << ": " << count << "\n";
}

TEST(Sweep, CorridorClosedByTwoWallsIsOpened)
{
    // Seed 744 closes the corridor along the top of the notch with two walls side by side;
    // no single door can join it, so the run of both wall cells opens, with no extra draw.
    BuildingGenerator g;
    g.seed(744);
    g.GenerateBuilding(makeOptions(BuildingSize::Tiny, BuildingShape::Irregular, WallAmount::AFew));
    // The level is recorded as a fallback level although the repair succeeds, so an entry here
    // does not by itself mean that floor is sealed off.
    EXPECT_EQ(g.fallbackLevels(), std::vector<int>{1});
    // The last two entries, 000800011 and 000700011, are the pair of opened wall cells, seen as ||
    // in columns 7 and 8 of row 1 below.
    EXPECT_EQ(g.floorDoors(1),
              (std::vector<std::string>{"001100080", "000800101", "000700090", "000100090", "000800011", "000700011"}));
    EXPECT_EQ(rowsOf(g)[1], "#......||...#");
    EXPECT_EQ(g.drawCount(), 406u);
    // Passing false demands that every floor cell be reachable, with no allowance for the
    // fallback.
    EXPECT_EQ(checkFloor(g, 1, false), "");
}

// ---------------------------------------------------------------------------------------------
// The building as a value

TEST(BuildingValue, SameSeedAndOptionsGiveEqualValuesWhateverCameBetween)
{
    GenerationOptions options = makeOptions(BuildingSize::Medium, BuildingShape::Irregular, WallAmount::Lots, 3, 3);
    // Hexadecimal after the $ sign: 2 * 16 + 10 = 42. The value keeps the text as typed beside the
    // number.
    options.SeedText = "$2A";
    BuildingGenerator shared;
    const Building first = makeBuilding(shared, options);
    EXPECT_EQ(first.seed, 42);
    EXPECT_EQ(first.seedText(), "$2A");
    EXPECT_EQ(first.floorCount(), 3);

    // Larger buildings in between leave cells and stores behind in the shared generator.
    GenerationOptions other = makeOptions(BuildingSize::Huge, BuildingShape::Rectangular, WallAmount::Lots, 6, 5);
    other.SeedText = "7";
    const Building between = makeBuilding(shared, other);
    EXPECT_FALSE(between == first);

    // Besides testing the repeat, this puts the first building back into the shared generator; the
    // level-by-level comparison further down relies on it, as the stores would otherwise still
    // hold the Huge one.
    const Building again = makeBuilding(shared, options);
    const Building fresh = makeBuilding(options);
    EXPECT_TRUE(again == first);
    EXPECT_TRUE(fresh == first);

    // A copy shares the floors and stays equal after its source is gone or another is made.
    Building copy = first;
    EXPECT_TRUE(copy == first);
    // The title has no part in the floors, so this shows that equality covers the options as well
    // as the cells.
    copy.options.Title = "changed";
    EXPECT_FALSE(copy == first);

    // The value holds what the generator had: its stores and door lists, level by level.
    for (int level = 1; level <= 3; ++level) {
        EXPECT_EQ(toText(fresh.floor(level).cells, fresh.GridWidth, fresh.GridHeight),
                  toText(shared.FloorGrids[level], shared.GridWidth, shared.GridHeight));
        EXPECT_EQ(fresh.floor(level).doors, shared.floorDoors(level));
    }
    EXPECT_EQ(fresh.draws, shared.drawCount());
    // Levels run from 1 to the floor count, so with three floors both 4 and 0 must throw.
    EXPECT_THROW((void)fresh.floor(4), std::out_of_range);
    EXPECT_THROW((void)fresh.floor(0), std::out_of_range);
}

TEST(BuildingValue, OneLongLivedGeneratorMakesTheBuildingsThatFreshOnesMake)
{
    // Options drawn at random, so every size follows every other: a small building after a huge
    // one on the same generator must not see what the huge one left in the grid or the stores.
    const BuildingSize sizes[] = {BuildingSize::Tiny, BuildingSize::Small, BuildingSize::Medium, BuildingSize::Large,
                                  BuildingSize::Huge};
    const BuildingShape shapes[] = {BuildingShape::Square, BuildingShape::Rectangular, BuildingShape::Irregular};
    const WallAmount densities[] = {WallAmount::AFew, WallAmount::Normal, WallAmount::Lots};
    constexpr int Buildings = 20000;

    BuildingGenerator shared;
    std::uint32_t state = 16122026u;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at a power of two repeat after short periods, so
        // the lowest eight are dropped before the remainder is taken. The result lies in 0 to
        // below - 1.
        return (state >> 8) % below;
    };
    std::map<int, int> sizesSeen;
    for (int i = 0; i < Buildings; ++i) {
        const int size = static_cast<int>(next(5));
        GenerationOptions options = makeOptions(sizes[size], shapes[next(3)], densities[next(3)],
                                                static_cast<int>(next(6)) + 1, static_cast<int>(next(5)) + 1);
        // Multiplying by an odd constant modulo 2^32 maps different states to different seeds, and
        // uses up no further step of the sequence. The seed goes in as signed decimal text because
        // makeBuilding() reads it from there.
        options.SeedText = std::to_string(static_cast<std::int32_t>(state * 2654435761u));
        ++sizesSeen[size];
        const Building reused = makeBuilding(shared, options);
        const Building fresh = makeBuilding(options);
        ASSERT_TRUE(reused == fresh) << "building " << i << ", seed " << options.SeedText;
    }
    // Guards the test itself: each of the five sizes must have come up, or the mix of large and
    // small would prove little.
    EXPECT_EQ(sizesSeen.size(), 5u);
}

TEST(BuildingValue, RefusesASeedTextThatIsNotANumberBeforeTheGeneratorChanges)
{
    BuildingGenerator generator;
    GenerationOptions options;
    options.SeedText = "abc";
    // Gives the generator a known state, so that the checks after the throw can tell whether it
    // was touched. The text must be parsed before the generator is seeded.
    generator.seed(5);
    EXPECT_THROW((void)makeBuilding(generator, options), std::invalid_argument);
    EXPECT_EQ(generator.drawCount(), 0U);
    EXPECT_EQ(generator.GeneratorSeed, 5U);
}

TEST(BuildingValue, ShownCellsCarryTheStairMarkOnlyWithTwoOrMoreFloors)
{
    // One floor is just below the limit for showing the stair, two is the least that shows it, and
    // five is the most that the options allow.
    for (int floors : {1, 2, 5}) {
        SCOPED_TRACE(floors);
        GenerationOptions options =
            makeOptions(BuildingSize::Small, BuildingShape::Square, WallAmount::Normal, 1, floors);
        const Building building = makeBuilding(options);
        for (int level = 1; level <= floors; ++level) {
            const TileGrid shown = shownCells(building, level);
            const TileGrid &stored = building.floor(level).cells;
            // Runs over the whole grid, not just the building's extents, so the shown copy must
            // also match in the unused cells.
            for (int x = 0; x < GridSize; ++x) {
                for (int y = 0; y < GridSize; ++y) {
                    const bool stair = x == building.stair.x && y == building.stair.y;
                    // The stair position is read even for a single floor, so it is the number of
                    // floors that decides whether the mark is shown.
                    if (stair && floors >= 2)
                        EXPECT_EQ(shown[x][y], tcStairs);
                    else
                        EXPECT_EQ(shown[x][y], stored[x][y]) << x << ", " << y;
                }
            }
            // The stored floor itself never holds the mark.
            EXPECT_NE(stored[building.stair.x][building.stair.y], tcStairs);
        }
    }
}
