// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/building.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace Plotwright::Generator;

namespace {

constexpr Kind Kinds[] = {Kind::House, Kind::Inn, Kind::Temple, Kind::Keep, Kind::Shop, Kind::Manor};

/** The step towards @p side: the sides run clockwise from north as the steps do from up. */
constexpr int stepOfSide(RoomSide side)
{
    return static_cast<int>(side);
}

bool isOutsideCell(const TileGrid &cells, int x, int y)
{
    return !TileGrid::inBounds(x, y) || cells[x][y] == 0 || cells[x][y] == tcOutside;
}

/** Whether the room cell (x, y) must stay free: the stairs, or beside a door, an entrance or the stairs. */
bool keptFree(const Building &building, const TileGrid &shown, int x, int y)
{
    const bool stairs = building.options.FloorCount >= 2;
    if (stairs && Cell{x, y} == building.stair)
        return true;
    for (int step = 0; step < 4; ++step) {
        const int nx = x + StepX[step];
        const int ny = y + StepY[step];
        if (!TileGrid::inBounds(nx, ny))
            continue;
        const TileCode code = shown[nx][ny];
        if (isDoor(code) || code == tcEntrance || code == tcStairs || (stairs && Cell{nx, ny} == building.stair))
            return true;
    }
    return false;
}

/** The first broken rule of @p furnishing over @p building, or an empty text. */
std::string brokenRule(const Building &building, const Furnishing &furnishing)
{
    std::ostringstream out;
    const BuildingRooms &rooms = building.rooms();
    if (static_cast<int>(furnishing.rooms.size()) != rooms.count())
        return "not every room is furnished";
    std::map<std::string_view, PurposeRule> rules;
    for (const PurposeRule &rule : purposeRules(furnishing.kind))
        rules.emplace(rule.name, rule);
    std::map<std::string_view, int> counts;

    for (const FloorRooms &floor : rooms.floors) {
        const TileGrid shown = shownCells(building, floor.level);
        for (const Room &room : floor.rooms) {
            const RoomFurnishing &furnished = furnishing.room(room.number);
            const auto rule = rules.find(furnished.purpose);
            if (furnished.purpose.empty() || rule == rules.end())
                return "room " + std::to_string(room.number) + " has no purpose of its kind";
            ++counts[furnished.purpose];
            if (rule->second.floors == PurposeFloors::Ground && floor.level != 1)
                return std::string(furnished.purpose) + " above the ground";
            if (rule->second.floors == PurposeFloors::Upper && floor.level == 1 && building.floorCount() > 1)
                return std::string(furnished.purpose) + " on the ground of a building with upper floors";
            if (rule->second.floors == PurposeFloors::Above && floor.level == 1)
                return std::string(furnished.purpose) + " on the ground";
            if (rule->second.floors == PurposeFloors::Top && (floor.level == 1 || floor.level != building.floorCount()))
                return std::string(furnished.purpose) + " below the top floor";
            // What the plan's shape allows: a landing holds the stairs, a room named for going through it has two
            // ways in, and a room only a secret door leads into is the only one a secret row is for.
            const std::string where = std::string(furnished.purpose) + " (room " + std::to_string(room.number) + ")";
            if (rule->second.stairsOnly && !room.stair)
                return where + " holds no stairs";
            if (rule->second.passThrough && wayInCount(room) < 2)
                return where + " is named for going through but has " + std::to_string(wayInCount(room)) + " way in";
            if (rule->second.secret && !furnishing.hasSecretDoors())
                return where + " is a secret room in a building without secret doors";

            TileGrid blocked;
            TileGrid rug;
            for (const PlacedPiece &piece : furnished.pieces) {
                for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
                    for (int y = piece.at.y; y < piece.at.y + piece.height; ++y) {
                        out.str({});
                        out << pieceName(piece.piece) << " of room " << room.number << " at (" << x << ", " << y << ")";
                        if (!TileGrid::inBounds(x, y) || floor.roomAt(x, y) != room.number)
                            return out.str() + " is outside its room";
                        if (keptFree(building, shown, x, y))
                            return out.str() + " is on the stairs or in front of a door or entrance";
                        TileGrid &mark = isWalkable(piece.piece) ? rug : blocked;
                        if (mark[x][y] != 0)
                            return out.str() + " overlaps another piece";
                        mark[x][y] = 1;
                    }
            }
            // Pews stand in rows facing the front of the altar (or the throne of a chapter house), never sideways.
            const auto front = std::ranges::find_if(
                furnished.pieces, [](const PlacedPiece &piece) { return piece.piece == Piece::Altar; });
            const auto seat = std::ranges::find_if(
                furnished.pieces, [](const PlacedPiece &piece) { return piece.piece == Piece::Throne; });
            const auto target = front != furnished.pieces.end() ? front : seat;
            if (target != furnished.pieces.end())
                for (const PlacedPiece &pew : furnished.pieces)
                    if (pew.piece == Piece::Pew && stepOfSide(pew.facing) != oppositeStep(stepOfSide(target->facing)))
                        return "a pew of room " + std::to_string(room.number) + " is not turned to the " +
                               std::string(pieceName(target->piece));
            // No fire has a window in the wall right behind it.
            for (const PlacedPiece &hearth : furnished.pieces) {
                if (hearth.piece != Piece::Hearth)
                    continue;
                const int back = oppositeStep(stepOfSide(hearth.facing));
                for (int x = hearth.at.x; x < hearth.at.x + hearth.width; ++x)
                    for (int y = hearth.at.y; y < hearth.at.y + hearth.height; ++y) {
                        const Cell behind{x + StepX[back], y + StepY[back]};
                        if (!hearth.covers(behind.x, behind.y) &&
                            std::ranges::find(furnishing.windows(floor.level), behind, &Window::at) !=
                                furnishing.windows(floor.level).end())
                            return "the hearth of room " + std::to_string(room.number) + " has a window behind it";
                    }
            }
            // The free floor stays one piece.
            std::vector<Cell> queue;
            int free = 0;
            for (const Cell &cell : room.cells)
                if (blocked[cell.x][cell.y] == 0) {
                    ++free;
                    if (queue.empty()) {
                        queue.push_back(cell);
                        blocked[cell.x][cell.y] = 2;
                    }
                }
            for (std::size_t head = 0; head < queue.size(); ++head)
                for (int step = 0; step < 4; ++step) {
                    const int nx = queue[head].x + StepX[step];
                    const int ny = queue[head].y + StepY[step];
                    if (floor.roomAt(nx, ny) == room.number && blocked[nx][ny] == 0) {
                        blocked[nx][ny] = 2;
                        queue.push_back({nx, ny});
                    }
                }
            if (static_cast<int>(queue.size()) != free)
                return "the free floor of room " + std::to_string(room.number) + " is cut in two";
        }

        TileGrid windows;
        for (const Window &window : furnishing.windows(floor.level))
            windows[window.at.x][window.at.y] = 1;
        for (const Window &window : furnishing.windows(floor.level)) {
            out.str({});
            out << "window at (" << window.at.x << ", " << window.at.y << ") on level " << floor.level;
            const int x = window.at.x;
            const int y = window.at.y;
            if (shown[x][y] != tcExtWall)
                return out.str() + " is not in the outline";
            const int outStep = window.side == RoomSide::North   ? StepUp
                                : window.side == RoomSide::East  ? StepRight
                                : window.side == RoomSide::South ? StepDown
                                                                 : StepLeft;
            if (!isOutsideCell(shown, x + StepX[outStep], y + StepY[outStep]))
                return out.str() + " does not look outside";
            if (floor.roomAt(x - StepX[outStep], y - StepY[outStep]) != window.room || window.room == 0)
                return out.str() + " is not beside its room";
            for (int along : {(outStep + 1) % 4, (outStep + 3) % 4}) {
                const int sx = x + StepX[along];
                const int sy = y + StepY[along];
                if (shown[sx][sy] != tcExtWall || !isOutsideCell(shown, sx + StepX[outStep], sy + StepY[outStep]))
                    return out.str() + " is at a corner or beside a door or entrance";
                if (windows[sx][sy] != 0)
                    return out.str() + " is beside another window";
            }
            const std::string_view purpose = furnishing.room(window.room).purpose;
            for (std::string_view dark : {"storeroom", "treasury", "cell", "armoury", "pantry", "closet"})
                if (purpose == dark)
                    return out.str() + " lights a " + std::string(purpose);
        }
    }
    for (const auto &[name, count] : counts)
        if (rules.at(name).most > 0 && count > rules.at(name).most)
            return std::string(name) + " " + std::to_string(count) + " times";
    return {};
}

GenerationOptions sweepOptions(int i)
{
    GenerationOptions options;
    options.SizeClass = static_cast<BuildingSize>(i % 5);
    options.Shape = static_cast<BuildingShape>((i / 5) % 3);
    options.WallDensity = static_cast<WallAmount>((i / 15) % 3);
    options.FloorCount = 1 + (i / 45) % 5;
    options.EntranceCount = 1 + (i / 7) % 6;
    options.SeedText = std::to_string(1000 + i * 7919);
    options.FurnishAs = Kinds[(i / 3) % 6];
    return options;
}

} // namespace

TEST(Furnishing, SweepKeepsEveryRuleOverTwentyThousandBuildings)
{
    BuildingGenerator generator;
    std::map<Kind, int> pieces;
    std::map<Kind, int> windows;
    for (int i = 0; i < 20000; ++i) {
        const GenerationOptions options = sweepOptions(i);
        const Building building = makeBuilding(generator, options);
        const Furnishing furnishing = furnish(building, options.FurnishAs);
        ASSERT_EQ(brokenRule(building, furnishing), "") << formatBuildingCode(options);
        for (const RoomFurnishing &room : furnishing.rooms)
            pieces[options.FurnishAs] += static_cast<int>(room.pieces.size());
        for (const FloorFurnishing &floor : furnishing.floors)
            windows[options.FurnishAs] += static_cast<int>(floor.windows.size());
        if (i % 97 == 0) {
            ASSERT_EQ(furnish(building, options.FurnishAs), furnishing) << formatBuildingCode(options);
        }
    }
    // The rules must not be kept by furnishing nothing.
    for (Kind kind : Kinds) {
        EXPECT_GT(pieces[kind], 10 * 20000 / 6) << static_cast<int>(kind);
        EXPECT_GT(windows[kind], 2 * 20000 / 6) << static_cast<int>(kind);
    }
}

TEST(Furnishing, LeavesTheBuildingAsItIsAndFollowsTheKind)
{
    GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = BuildingSize::Huge;
    options.Shape = BuildingShape::Irregular;
    options.WallDensity = WallAmount::Lots;
    options.FloorCount = 3;
    const Building bare = makeBuilding(options);
    options.FurnishAs = Kind::Inn;
    const Building inn = makeBuilding(options);
    EXPECT_EQ(inn.floors(), bare.floors());
    EXPECT_EQ(inn.draws, bare.draws);
    EXPECT_EQ(inn.rooms(), bare.rooms());

    EXPECT_TRUE(bare.furnishing().empty());
    EXPECT_TRUE(furnish(bare, Kind::None).rooms.empty());
    EXPECT_EQ(inn.furnishing(), furnish(bare, Kind::Inn));
    EXPECT_NE(furnish(bare, Kind::Temple), furnish(bare, Kind::Inn));

    // The great purposes of each kind find their rooms in a building this large.
    const std::map<Kind, std::vector<std::string_view>> expected{
        {Kind::House, {"hall", "kitchen", "bedroom"}},
        {Kind::Inn, {"common room", "kitchen", "guest room"}},
        {Kind::Temple, {"nave", "sanctuary", "treasury"}},
        {Kind::Keep, {"guardroom", "great hall", "lord's chamber"}},
        {Kind::Shop, {"shop floor", "workshop", "bedroom"}},
        {Kind::Manor, {"entrance hall", "ballroom", "gallery"}},
    };
    for (const auto &[kind, purposes] : expected) {
        const Furnishing furnishing = furnish(bare, kind);
        std::set<std::string_view> found;
        for (const RoomFurnishing &room : furnishing.rooms)
            found.insert(room.purpose);
        for (std::string_view purpose : purposes)
            EXPECT_TRUE(found.count(purpose)) << purpose;
    }
    // The room of the main entrance is the entrance's purpose.
    const Room *entranceRoom = nullptr;
    for (const Room &room : bare.rooms().floor(1).rooms)
        for (const RoomEntrance &entrance : room.entrances)
            if (entrance.main)
                entranceRoom = &room;
    ASSERT_NE(entranceRoom, nullptr);
    EXPECT_TRUE(furnish(bare, Kind::Keep).room(entranceRoom->number).purpose == "guardroom" ||
                furnish(bare, Kind::Keep).room(entranceRoom->number).purpose == "gatehouse");
    EXPECT_EQ(furnish(bare, Kind::Shop).room(entranceRoom->number).purpose, "shop floor");
}

namespace {

} // namespace

// Small rooms whose every wall square is next to a door, a one-square room and a corridor:
// whatever the kind, what cannot stand anywhere is left out rather than put in the way.
TEST(Furnishing, HandBuiltRoomsKeepTheirWaysFree)
{
    struct Plan
    {
        std::vector<std::vector<std::string>> floors;
        Cell entry;
        Cell stair;
    };
    const std::vector<Plan> plans{
        // Two rooms of six squares joined by a door in the wall between them.
        {{{"#######", "#..w..#", "#..|..#", "#..w..#", "#E#####"}}, {1, 3}, {5, 1}},
        // A corridor five long with a one-square room off it.
        {{{"#######", "#.....#", "#-w-ww#", "#.w...#", "#ww...#", "###E###"}}, {3, 4}, {5, 1}},
        // A room whose only free wall holds a door, and the stair room above it.
        {{{"######", "#....#", "#....#", "#ww-w#", "#....#", "##E###"},
          {"######", "#....#", "#....#", "#wwww#", "#....#", "######"}},
         {2, 4},
         {1, 1}},
    };
    for (const Plan &plan : plans)
        for (Kind kind : Kinds) {
            const Building building = Testing::handBuiltBuilding(plan.floors, plan.entry, plan.stair);
            const Furnishing furnishing = furnish(building, kind);
            EXPECT_EQ(brokenRule(building, furnishing), "")
                << plan.floors.front().front() << " " << static_cast<int>(kind);
            int placed = 0;
            for (const RoomFurnishing &room : furnishing.rooms)
                placed += static_cast<int>(room.pieces.size());
            EXPECT_GT(placed, 0) << "furnishing nothing keeps every rule " << static_cast<int>(kind) << " "
                                 << plan.floors.front().front();
        }
}

TEST(Furnishing, TheStairSquareAndItsFrontStayFree)
{
    GenerationOptions options;
    options.SeedText = "42";
    options.FloorCount = 5;
    options.EntranceCount = 3;
    const Building building = makeBuilding(options);
    for (Kind kind : Kinds) {
        const Furnishing furnishing = furnish(building, kind);
        for (const RoomFurnishing &room : furnishing.rooms)
            for (const PlacedPiece &piece : room.pieces)
                EXPECT_FALSE(piece.covers(building.stair.x, building.stair.y)) << pieceName(piece.piece);
        EXPECT_EQ(brokenRule(building, furnishing), "");
    }
}

TEST(BuildingCode, CarriesTheKindAndReadsCodesWithoutOne)
{
    GenerationOptions options;
    options.SeedText = "605";
    options.FurnishAs = Kind::Inn;
    const std::string code = formatBuildingCode(options);
    EXPECT_EQ(code, "PW1-605-medium-rectangular-normal-1e-1f-inn");
    EXPECT_EQ(parseBuildingCode(code), options);
    EXPECT_EQ(parseBuildingCode("PW1-605-medium-rectangular-normal-1e-1f").FurnishAs, Kind::None);
    EXPECT_THROW((void)parseBuildingCode("PW1-605-medium-rectangular-normal-1e-1f-castle"), std::invalid_argument);
    EXPECT_THROW((void)parseBuildingCode("PW1-605-medium-rectangular-normal-1e-1f-inn-x"), std::invalid_argument);
}

// What a room's floor is made of comes from its purpose's row, and a room without one has the building's floor.
TEST(FloorMaterials, FollowThePurposeRowsAndTheBuildingsOwnFloor)
{
    using enum FloorMaterial;
    struct Case
    {
        Kind kind;
        std::string_view purpose;
        int level;
        FloorMaterial expected;
    };
    const Case cases[] = {
        {Kind::None, "", 1, Flagstones},
        {Kind::None, "", 2, Boards},
        {Kind::House, "", 3, Boards},
        {Kind::Keep, "", 2, Flagstones},
        {Kind::Temple, "", 3, Flagstones},
        {Kind::House, "bedroom", 2, Boards},
        {Kind::House, "parlour", 1, Flagstones},
        {Kind::Keep, "barracks", 2, Flagstones},
        {Kind::House, "kitchen", 2, Tiles},
        {Kind::Inn, "wash room", 2, Tiles},
        {Kind::House, "privy", 1, Tiles},
        {Kind::Inn, "cellar", 1, Earth},
        {Kind::House, "barn", 1, Straw},
        {Kind::Keep, "smithy", 1, Earth},
        {Kind::Shop, "stockroom", 1, Boards},
        {Kind::Manor, "ballroom", 1, Boards},
        {Kind::Temple, "undercroft", 1, Flagstones},
        {Kind::Manor, "entrance hall", 1, Flagstones},
        {Kind::Temple, "vault", 2, Flagstones},
        {Kind::Inn, "smugglers' store", 2, Earth},
        {Kind::House, "no such room", 2, Boards},
        {Kind::Keep, "no such room", 1, Flagstones},
    };
    for (const Case &c : cases)
        EXPECT_EQ(floorMaterial(c.kind, c.purpose, c.level), c.expected)
            << static_cast<int>(c.kind) << " " << c.purpose << " on level " << c.level;
    // Every row's own material is the one drawn, on every floor; the others take the building's.
    for (Kind kind : Kinds)
        for (const PurposeRule &rule : purposeRules(kind))
            for (int level : {1, 2}) {
                const FloorMaterial own = rule.material.value_or(floorMaterial(kind, {}, level));
                EXPECT_EQ(floorMaterial(kind, rule.name, level), own) << rule.name << " on level " << level;
            }
}
