// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/building.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "generator/secretdoors.h"
#include "testsupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Plotwright::Generator;

namespace {

/** The rooms reached from room 1 through doors and the stairs, leaving out the doors at @p closed. */
std::set<int> reachFromRoomOne(const BuildingRooms &rooms, const std::map<int, std::vector<Cell>> &closed = {})
{
    std::map<int, const Room *> byNumber;
    std::vector<int> stairRooms;
    for (const FloorRooms &floor : rooms.floors)
        for (const Room &room : floor.rooms) {
            byNumber[room.number] = &room;
            if (room.stair)
                stairRooms.push_back(room.number);
        }
    std::set<int> reached;
    std::vector<int> queue{1};
    while (!queue.empty()) {
        const int number = queue.back();
        queue.pop_back();
        if (!byNumber.count(number) || !reached.insert(number).second)
            continue;
        const Room &room = *byNumber.at(number);
        const auto shut = closed.find(room.level);
        for (const RoomDoor &door : room.doors)
            if (shut == closed.end() || std::ranges::find(shut->second, door.at) == shut->second.end())
                queue.push_back(door.to);
        for (int open : room.stairOpenTo)
            queue.push_back(open);
        if (room.stair)
            queue.insert(queue.end(), stairRooms.begin(), stairRooms.end());
    }
    return reached;
}

/** The room that the secret door at @p cell hides, or an explanation of why it hides none. */
std::string hiddenRoom(const Building &building, const FloorRooms &floor, Cell cell, int &hidden)
{
    const TileCode code = building.floor(floor.level).cells.at(cell.x, cell.y);
    if (!isDoor(code))
        return "not a door";
    if (building.floorCount() >= 2 && cell == building.stair)
        return "the stair cell";
    std::vector<const Room *> sides;
    for (const Room &room : floor.rooms)
        if (std::ranges::find(room.doors, cell, &RoomDoor::at) != room.doors.end())
            sides.push_back(&room);
    if (sides.size() != 2)
        return "a door of " + std::to_string(sides.size()) + " rooms";
    for (const Room *room : sides)
        if (room->doors.size() == 1 && room->entrances.empty() && !room->stair && room->stairOpenTo.empty() &&
            !room->stairDoor) {
            hidden = room->number;
            return {};
        }
    return "neither room is a dead end";
}

GenerationOptions sweepOptions(int i)
{
    constexpr Kind SomeKinds[] = {Kind::Temple, Kind::Keep, Kind::House};
    GenerationOptions options;
    options.SizeClass = static_cast<BuildingSize>(i % 5);
    options.Shape = static_cast<BuildingShape>((i / 5) % 3);
    options.WallDensity = static_cast<WallAmount>((i / 15) % 3);
    options.FloorCount = 1 + (i / 45) % 5;
    options.EntranceCount = 1 + (i / 7) % 6;
    options.SeedText = std::to_string(7 + i * 6007);
    options.SecretDoors = i % 2 ? SecretDoorAmount::Some : SecretDoorAmount::Few;
    // Furnishing is the slow part: a kind on every tenth building is enough to see the preference at work.
    options.FurnishAs = i % 10 == 3 ? SomeKinds[(i / 10) % 3] : Kind::None;
    return options;
}

} // namespace

TEST(SecretDoors, SweepHidesOnlyDeadEndsInTheirNumbersAndTheSameEveryTime)
{
    BuildingGenerator generator;
    int total = 0;
    int hiding = 0;
    int hidingFurnished = 0;
    long candidatesHiding = 0;
    long candidatesFurnished = 0;
    for (int i = 0; i < 20000; ++i) {
        const GenerationOptions options = sweepOptions(i);
        const Building building = makeBuilding(generator, options);
        const std::string code = formatBuildingCode(options);
        const Furnishing &furnishing = building.furnishing();
        const BuildingRooms &rooms = building.rooms();
        const std::vector<SecretDoorCandidate> candidates = secretDoorCandidates(building);

        // How many of the rooms that could be hidden are worth hiding, against how many are chosen: read from the
        // purposes the rooms have without secret doors, for a room behind one becomes one worth hiding.
        const Furnishing plainRooms = furnishing.furnished() ? furnish(building, options.FurnishAs) : Furnishing{};
        if (furnishing.furnished())
            for (const SecretDoorCandidate &candidate : candidates) {
                ++candidatesFurnished;
                candidatesHiding += purposeHides(furnishing.kind, plainRooms.room(candidate.room).purpose) ? 1 : 0;
            }
        std::map<int, std::vector<Cell>> secrets;
        std::set<int> hidden;
        int count = 0;
        for (const FloorRooms &floor : rooms.floors) {
            const std::vector<Cell> &onFloor = furnishing.secretDoors(floor.level);
            secrets[floor.level] = onFloor;
            count += static_cast<int>(onFloor.size());
            const bool candidateHere = std::ranges::any_of(
                candidates, [&](const SecretDoorCandidate &candidate) { return candidate.level == floor.level; });
            if (options.SecretDoors == SecretDoorAmount::Few) {
                ASSERT_EQ(onFloor.size(), candidateHere ? 1U : 0U) << code << " level " << floor.level;
            }
            for (const Cell &cell : onFloor) {
                int room = 0;
                ASSERT_EQ(hiddenRoom(building, floor, cell, room), "") << code << " at " << cell.x << "," << cell.y;
                ASSERT_TRUE(hidden.insert(room).second) << code << ": room " << room << " hidden twice";
                if (furnishing.furnished()) {
                    const bool hides = purposeHides(furnishing.kind, plainRooms.room(room).purpose);
                    hidingFurnished += 1;
                    hiding += hides ? 1 : 0;
                    EXPECT_TRUE(purposeHides(furnishing.kind, furnishing.room(room).purpose))
                        << code << ": room " << room << " is a " << furnishing.room(room).purpose
                        << " behind a secret door";
                }
            }
        }
        if (options.SecretDoors == SecretDoorAmount::Some) {
            ASSERT_EQ(count, (static_cast<int>(candidates.size()) + 2) / 3) << code;
        }
        total += count;

        // The secret doors are still doors: every room reached before is reached; closing them
        // loses exactly the rooms they hide, so no secret door cuts the building in two.
        const std::set<int> reached = reachFromRoomOne(rooms);
        std::set<int> reachedOpen = reachFromRoomOne(rooms, secrets);
        for (int room : hidden)
            if (reached.count(room))
                reachedOpen.insert(room);
        ASSERT_EQ(reachedOpen, reached) << code;

        if (i % 97 == 0) {
            // The same choice every time, and the walls, doors and draws as without secret doors.
            ASSERT_EQ(furnish(building, options.FurnishAs, options.SecretDoors), furnishing) << code;
            GenerationOptions plain = options;
            plain.SecretDoors = SecretDoorAmount::None;
            const Building without = makeBuilding(generator, plain);
            ASSERT_EQ(without.floors(), building.floors()) << code;
            ASSERT_EQ(without.draws, building.draws) << code;
            ASSERT_EQ(without.rooms(), rooms) << code;
            // The furniture of a kind does not change with the secret doors, but in the rooms they hide.
            Furnishing furniture = furnishing;
            Furnishing unhidden = without.furnishing();
            for (FloorFurnishing &floor : furniture.floors)
                floor.secretDoors.clear();
            furniture.secretDoorAmount = SecretDoorAmount::None;
            ASSERT_EQ(furniture.floors.size(), static_cast<std::size_t>(building.floorCount()));
            if (options.FurnishAs != Kind::None) {
                for (int level = 1; level <= building.floorCount(); ++level)
                    for (int room : hiddenRooms(building, furnishing, level)) {
                        for (Furnishing *each : {&furniture, &unhidden}) {
                            each->rooms[static_cast<std::size_t>(room - 1)] = {};
                            std::erase_if(each->floors[static_cast<std::size_t>(level - 1)].windows,
                                          [room](const Window &window) { return window.room == room; });
                        }
                    }
                ASSERT_EQ(furniture, unhidden) << code;
            }
        }
    }
    // Secret doors must not be kept to the rules by hiding none.
    EXPECT_GT(total, 20000);
    // Weighed for the rooms that hide things, they show in how often they are chosen.
    EXPECT_GT(hidingFurnished, 200);
    // Rooms worth hiding are hidden clearly more often than they stand among the candidates.
    ASSERT_GT(candidatesHiding, 100);
    EXPECT_GT(static_cast<double>(hiding) / hidingFurnished,
              1.5 * static_cast<double>(candidatesHiding) / static_cast<double>(candidatesFurnished));
}

TEST(SecretDoors, OnlyTheOneWayIntoARoomWithNothingElseCanBeSecret)
{
    const auto handBuilt = &Testing::handBuiltBuilding;
    struct Case
    {
        const char *what;
        std::vector<std::vector<std::string>> floors;
        Cell entry;
        Cell stair;
        std::vector<SecretDoorCandidate> expected;
    };
    const std::vector<Case> cases{
        {"a room behind the entrance room",
         {{"#######", "#..w..#", "#..|..#", "#..w..#", "#E#####"}},
         {1, 3},
         {1, 1},
         {{1, {3, 2}, 2, 1}}},
        {"the room with the only door also has an entrance",
         {{"#######", "#..w..#", "#..|..#", "#..w..#", "#E###E#"}},
         {1, 3},
         {1, 1},
         {}},
        {"the stairs in the room behind the door, and above it the room without them",
         {{"#######", "#..w..#", "#..|..#", "#..w..#", "#E#####"},
          {"#######", "#..w..#", "#..|..#", "#..w..#", "#######"}},
         {1, 3},
         {5, 1},
         {{2, {3, 2}, 4, 3}}}, // level 2 is numbered from the stairs' room, 3
        {"a room with two doors is no dead end",
         {{"#######", "#..w..#", "#..|..#", "#..w..#", "#..|..#", "#E#####"}},
         {1, 4},
         {1, 1},
         {}},
    };
    for (const Case &c : cases) {
        const Building building = handBuilt(c.floors, c.entry, c.stair);
        EXPECT_EQ(secretDoorCandidates(building), c.expected) << c.what;
    }
}

TEST(SecretDoors, ABareBuildingCarriesThemAndItsPictureDrawsThemAsWall)
{
    GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = BuildingSize::Huge;
    options.Shape = BuildingShape::Irregular;
    options.WallDensity = WallAmount::Lots;
    options.FloorCount = 3;
    const Building bare = makeBuilding(options);
    options.SecretDoors = SecretDoorAmount::Some;
    const Building secret = makeBuilding(options);

    EXPECT_TRUE(bare.furnishing().empty());
    const Furnishing &furnishing = secret.furnishing();
    ASSERT_FALSE(furnishing.empty());
    EXPECT_TRUE(furnishing.hasSecretDoors());
    EXPECT_FALSE(furnishing.furnished());
    EXPECT_TRUE(furnishing.rooms.empty());
    for (int level = 1; level <= secret.floorCount(); ++level) {
        EXPECT_EQ(pictureCells(bare, level), shownCells(bare, level));
        TileGrid expected = shownCells(secret, level);
        for (const Cell &cell : furnishing.secretDoors(level)) {
            EXPECT_TRUE(isDoor(expected.at(cell.x, cell.y)));
            expected.at(cell.x, cell.y) = tcIntWall;
        }
        EXPECT_EQ(pictureCells(secret, level), expected) << level;
    }
}

TEST(BuildingCode, CarriesTheSecretDoorsAfterTheKind)
{
    struct Case
    {
        Kind kind;
        SecretDoorAmount secrets;
        const char *code;
    };
    const Case cases[] = {
        {Kind::None, SecretDoorAmount::None, "PW1-605-medium-rectangular-normal-1e-1f"},
        {Kind::None, SecretDoorAmount::Few, "PW1-605-medium-rectangular-normal-1e-1f-s1"},
        {Kind::None, SecretDoorAmount::Some, "PW1-605-medium-rectangular-normal-1e-1f-s2"},
        {Kind::Inn, SecretDoorAmount::None, "PW1-605-medium-rectangular-normal-1e-1f-inn"},
        {Kind::Keep, SecretDoorAmount::Some, "PW1-605-medium-rectangular-normal-1e-1f-keep-s2"},
    };
    for (const Case &c : cases) {
        GenerationOptions options;
        options.SeedText = "605";
        options.FurnishAs = c.kind;
        options.SecretDoors = c.secrets;
        EXPECT_EQ(formatBuildingCode(options), c.code);
        EXPECT_EQ(parseBuildingCode(c.code), options) << c.code;
    }
    GenerationOptions unknown;
    unknown.SecretDoors = static_cast<SecretDoorAmount>(3);
    EXPECT_THROW(validate(unknown), std::invalid_argument);
}

namespace {

/** A furnishing of @p floors floors with nothing but the secret doors @p secrets on @p level. */
Furnishing secretDoorsOn(int floors, int level, std::vector<Cell> secrets)
{
    Furnishing furnishing;
    furnishing.secretDoorAmount = SecretDoorAmount::Few;
    for (int l = 1; l <= floors; ++l)
        furnishing.floors.push_back({l, {}, l == level ? secrets : std::vector<Cell>()});
    return furnishing;
}

} // namespace

TEST(HiddenRooms, AreThoseOnlyASecretDoorLeadsInto)
{
    const auto handBuilt = &Testing::handBuiltBuilding;
    const std::vector<std::string> twoRooms{"#######", "#..w..#", "#..|..#", "#..w..#", "#E#####"};
    struct Case
    {
        const char *what;
        std::vector<std::vector<std::string>> floors;
        Cell stair;
        int level;
        std::vector<Cell> secrets;
        std::vector<int> hidden;
    };
    const std::vector<Case> cases{
        {"a room behind a secret door", {twoRooms}, {1, 1}, 1, {{3, 2}}, {2}},
        {"the same room behind a plain door", {twoRooms}, {1, 1}, 1, {}, {}},
        {"a room no door reaches at all is shown; the one behind the secret door is not",
         {{"#########", "#..w..w.#", "#..|..w.#", "#..w..w.#", "#E#######"}},
         {1, 1},
         1,
         {{3, 2}},
         {2}},
        {"a room with a secret door and a plain one from a room with an entrance",
         {{"##########", "#..w..w..#", "#..|..|..#", "#..w..w..#", "#E######E#"}},
         {1, 1},
         1,
         {{3, 2}},
         {}},
        {"a room beyond the one behind a secret door is hidden with it",
         {{"##########", "#..w..w..#", "#..|..|..#", "#..w..w..#", "#E########"}},
         {1, 1},
         1,
         {{3, 2}},
         {2, 3}},
        {"a secret door between two rooms that each have an entrance",
         {{"#######", "#..w..#", "#..|..#", "#..w..#", "#E###E#"}},
         {1, 1},
         1,
         {{3, 2}},
         {}},
        {"upstairs, the room behind a secret door from the stairs' room (numbered 3)",
         {twoRooms, {"#######", "#..w..#", "#..|..#", "#..w..#", "#######"}},
         {5, 1},
         2,
         {{3, 2}},
         {4}},
        {"upstairs, with the stairs on the other side of the secret door (room 3)",
         {twoRooms, {"#######", "#..w..#", "#..|..#", "#..w..#", "#######"}},
         {1, 1},
         2,
         {{3, 2}},
         {4}},
    };
    for (const Case &c : cases) {
        const Building building = handBuilt(c.floors, {1, 3}, c.stair);
        const Furnishing furnishing = secretDoorsOn(building.floorCount(), c.level, c.secrets);
        EXPECT_EQ(hiddenRooms(building, furnishing, c.level), c.hidden) << c.what;
        // The other floors keep every room.
        for (int level = 1; level <= building.floorCount(); ++level)
            if (level != c.level) {
                EXPECT_EQ(hiddenRooms(building, furnishing, level), std::vector<int>()) << c.what;
            }
    }
    const Building building = handBuilt({twoRooms}, {1, 3}, {1, 1});
    EXPECT_THROW((void)hiddenRooms(building, secretDoorsOn(1, 1, {{3, 2}}), 2), std::out_of_range);
}

TEST(HiddenRooms, ThePlayersPictureWallsThemInAndNothingElse)
{
    // Room 1 has the entrance, room 2 lies behind the one possible secret door, room 3 has no door.
    Building building =
        Testing::handBuiltBuilding({{"#########", "#..w..w.#", "#..|..w.#", "#..w..w.#", "#E#######"}}, {1, 3}, {1, 1});
    EXPECT_EQ(playersPictureCells(building, 1), pictureCells(building, 1)) << "no secret door, nothing hidden";
    building.options.SecretDoors = SecretDoorAmount::Few;
    ASSERT_EQ(building.furnishing().secretDoors(1), std::vector<Cell>({{3, 2}}));
    ASSERT_EQ(hiddenRooms(building, building.furnishing(), 1), std::vector<int>{2});

    TileGrid expected = pictureCells(building, 1);
    EXPECT_EQ(expected.at(3, 2), tcIntWall);
    for (const Cell &cell : building.rooms().floor(1).rooms.at(1).cells) {
        EXPECT_EQ(expected.at(cell.x, cell.y), tcFloor);
        expected.at(cell.x, cell.y) = tcIntWall;
    }
    const TileGrid players = playersPictureCells(building, 1);
    EXPECT_EQ(players, expected);
    EXPECT_EQ(players.at(7, 2), tcFloor) << "the room no door reaches is still shown";
    EXPECT_EQ(players.at(1, 2), tcFloor);
}

TEST(HiddenRooms, SweepHidesEveryRoomTheSecretDoorsCutOffAndNoRoomTheyDoNot)
{
    BuildingGenerator generator;
    int hiddenTotal = 0;
    for (int i = 0; i < 2000; ++i) {
        const GenerationOptions options = sweepOptions(i);
        const Building building = makeBuilding(generator, options);
        const std::string code = formatBuildingCode(options);
        const Furnishing &furnishing = building.furnishing();
        const BuildingRooms &rooms = building.rooms();

        std::map<int, std::vector<Cell>> secrets;
        std::set<int> hidden;
        for (const FloorRooms &floor : rooms.floors) {
            secrets[floor.level] = furnishing.secretDoors(floor.level);
            const std::vector<int> onFloor = hiddenRooms(building, furnishing, floor.level);
            ASSERT_TRUE(std::ranges::is_sorted(onFloor)) << code;
            hidden.insert(onFloor.begin(), onFloor.end());
            const std::vector<Cell> &floorSecrets = secrets[floor.level];
            for (const Room &room : floor.rooms) {
                if (!std::ranges::binary_search(onFloor, room.number))
                    continue;
                // Nothing leads into it but secret doors and the doors of other hidden rooms.
                EXPECT_TRUE(room.entrances.empty()) << code << " room " << room.number;
                EXPECT_FALSE(room.stair) << code << " room " << room.number;
                for (const RoomDoor &door : room.doors)
                    EXPECT_TRUE(std::ranges::find(floorSecrets, door.at) != floorSecrets.end() ||
                                std::ranges::binary_search(onFloor, door.to))
                        << code << " room " << room.number;
            }
            if (i % 50 == 0) {
                // The players' picture is the picture with those rooms walled in.
                TileGrid expected = pictureCells(building, floor.level);
                for (const Room &room : floor.rooms)
                    if (std::ranges::binary_search(onFloor, room.number)) {
                        for (const Cell &cell : room.cells)
                            expected.at(cell.x, cell.y) = tcIntWall;
                        for (const RoomDoor &door : room.doors)
                            expected.at(door.at.x, door.at.y) = tcIntWall;
                    }
                EXPECT_EQ(playersPictureCells(building, floor.level), expected) << code << " level " << floor.level;
            }
        }
        // Every room that closing the secret doors cuts off from the entrance is hidden.
        const std::set<int> open = reachFromRoomOne(rooms);
        const std::set<int> closed = reachFromRoomOne(rooms, secrets);
        for (int room : open)
            if (!closed.count(room)) {
                EXPECT_TRUE(hidden.count(room)) << code << " room " << room;
            }
        hiddenTotal += static_cast<int>(hidden.size());
    }
    // Most secret doors hide a room: the sweep must see many.
    EXPECT_GT(hiddenTotal, 1000);
}

// Behind a secret door lies a room worth hiding for its building, furnished as one, whatever the room was before.
TEST(HiddenRooms, AreRoomsWorthHidingFurnishedToFit)
{
    constexpr Kind Kinds[] = {Kind::House, Kind::Inn, Kind::Temple, Kind::Keep, Kind::Shop, Kind::Manor};
    const std::set<std::string_view> everyday{"kitchen", "guest room", "privy", "bedroom", "barracks"};
    BuildingGenerator generator;
    std::map<Kind, std::set<std::string_view>> given;
    int hidden = 0;
    for (int i = 0; i < 24; ++i) {
        GenerationOptions options;
        options.SizeClass = i % 3 == 0 ? BuildingSize::Medium : BuildingSize::Large;
        options.Shape = static_cast<BuildingShape>(i % 3);
        options.FloorCount = 2 + i % 2;
        options.SeedText = std::to_string(3000 + i);
        options.SecretDoors = SecretDoorAmount::Some;
        for (Kind kind : Kinds) {
            options.FurnishAs = kind;
            const Building building = makeBuilding(generator, options);
            const std::string code = formatBuildingCode(options);
            const Furnishing &furnishing = building.furnishing();
            std::map<std::string_view, PurposeRule> rules;
            for (const PurposeRule &rule : purposeRules(kind))
                rules.emplace(rule.name, rule);
            std::set<int> behind;
            for (int level = 1; level <= building.floorCount(); ++level) {
                const std::vector<int> rooms = hiddenRooms(building, furnishing, level);
                behind.insert(rooms.begin(), rooms.end());
                for (int number : rooms) {
                    ++hidden;
                    const RoomFurnishing &room = furnishing.room(number);
                    const std::string where =
                        code + " room " + std::to_string(number) + " (" + std::string(room.purpose) + ")";
                    ASSERT_TRUE(rules.count(room.purpose)) << where;
                    const PurposeRule &rule = rules.at(room.purpose);
                    given[kind].insert(room.purpose);
                    EXPECT_TRUE(rule.secret || room.purpose == "treasury") << where << " is not a hidden room";
                    EXPECT_FALSE(everyday.count(room.purpose)) << where;
                    // What makes it stands in it, and no window gives it away.
                    for (const PurposeNeed &need : rule.needs)
                        EXPECT_TRUE(std::ranges::any_of(
                            room.pieces,
                            [&](const PlacedPiece &piece) {
                                return std::ranges::any_of(rule.needs, [&](const PurposeNeed &other) {
                                    return other.group == need.group && other.piece == piece.piece;
                                });
                            }))
                            << where << " lacks what makes it";
                    EXPECT_TRUE(std::ranges::none_of(furnishing.windows(level),
                                                     [number](const Window &window) { return window.room == number; }))
                        << where << " has a window";
                    // Re-rolling it furnishes it as what it is again.
                    OverlayRandom random(building.seed + number, kind);
                    const RoomRefurnishing again = refurnishRoom(building, furnishing, number, random);
                    if (!rule.needs.empty()) {
                        EXPECT_FALSE(again.pieces.empty()) << where << " re-rolled bare";
                    }
                    EXPECT_TRUE(again.windows.empty()) << where << " re-rolled with a window";
                }
            }
            // No secret row anywhere else.
            for (const RoomFurnishing &room : furnishing.rooms)
                if (!behind.count(room.room)) {
                    EXPECT_FALSE(rules.at(room.purpose).secret) << code << " room " << room.room << " (" << room.purpose
                                                                << ") is a secret room with no secret door";
                }
        }
    }
    EXPECT_GT(hidden, 300);
    // Each kind hides rooms of more than one sort.
    for (Kind kind : Kinds)
        EXPECT_GE(given[kind].size(), 3u) << static_cast<int>(kind);
}
