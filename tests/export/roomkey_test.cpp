// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// How the game master's key words the stairs: in a room, open to the rooms around them, through a door, walled in.
#include "display/plantiles.h"
#include "export/buildingreport.h"
#include "export/roomkey.h"
#include "generator/building.h"
#include "generator/rooms.h"
#include "plan/levelmap.h"
#include "plan/plan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Generator;
using Export::roomKey;
using Export::roomKeyMarkdown;
using namespace Qt::Literals::StringLiterals;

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
                        // A door square reaching two rooms is kept once for each of them and named once.
                        std::vector<Cell> doorSquares;
                        for (const RoomDoor &door : room.doors)
                            if (!isOpening(door) && std::ranges::find(doorSquares, door.at) == doorSquares.end())
                                doorSquares.push_back(door.at);
                        EXPECT_EQ(doorsNamed(exits), static_cast<int>(doorSquares.size()))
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

namespace {

/** A furnished inn with secret doors, and with hand-made people and things in two of its rooms. */
struct CastFixture
{
    Document::Plan plan;
    const Room *room = nullptr;   ///< a room with a door the players can see, where the cook is
    const Room *hidden = nullptr; ///< a room a secret door leads into, where the smuggler sleeps
    RoomDoor door;                ///< the room's locked door
    Cell secretDoor;              ///< the hidden room's locked and trapped secret door

    CastFixture()
    {
        GenerationOptions options;
        options.SeedText = "4242";
        options.SizeClass = BuildingSize::Large;
        options.FurnishAs = Kind::Inn;
        options.SecretDoors = SecretDoorAmount::Some;
        plan = Document::makePlan(options);
        const std::vector<Cell> &secrets = plan.furnishing().secretDoors(1);
        const auto secret = [&](Cell at) { return std::ranges::find(secrets, at) != secrets.end(); };
        for (const Room &candidate : plan.rooms().floor(1).rooms)
            for (const RoomDoor &d : candidate.doors) {
                if (!room && !secret(d.at) && !candidate.stair) {
                    room = &candidate;
                    door = d;
                } else if (!hidden && secret(d.at) && room && candidate.number != room->number &&
                           candidate.number != door.to) {
                    hidden = &candidate;
                    secretDoor = d.at;
                }
            }
        // Hand-made, in place of the building's own cast.
        Inhabitants &cast = plan.inhabitants;
        cast = {};
        cast.people.push_back({"cook", "Marta", room->number, Cell{room->cells.front()}, "chopping onions"});
        cast.people.push_back({"smuggler", "", hidden->number, std::nullopt, "asleep"});
        cast.things.push_back(
            {"a purse of twelve silver coins", room->number, "under a loose stone by the hearth", true});
        cast.things.push_back({"a brass candlestick", room->number, "on the shelf", false});
        cast.locks.push_back({1, door.at, "the innkeeper, Oswin", ""});
        cast.locks.push_back({1, secretDoor, "", "a poisoned needle in the lock"});
        cast.hooks.push_back({"A ledger with a page torn out", room->number, std::nullopt});
        // Tied to the smuggler: told in the smuggler's room too.
        cast.hooks.push_back({"A rumour of tunnels under the cellar", room->number, 1});
    }

    [[nodiscard]] const Export::RoomKeyRow &row(const Export::RoomKey &key, int number) const
    {
        for (const Export::RoomKeyFloor &floor : key.floors)
            for (const Export::RoomKeyRow &r : floor.rows)
                if (r.number == number)
                    return r;
        throw std::out_of_range("no room " + std::to_string(number));
    }
};

std::string sideLetterOf(RoomSide side)
{
    return std::string(1, "NESW"[static_cast<int>(side)]);
}

} // namespace

TEST(RoomKeyCast, EachRoomListsItsPeopleThingsLockedDoorsAndHooks)
{
    const CastFixture fixture;
    ASSERT_NE(fixture.room, nullptr);
    ASSERT_NE(fixture.hidden, nullptr) << "the fixture needs a room behind a secret door";
    const Export::RoomKey key = roomKey(fixture.plan);
    const Export::RoomKeyRow &row = fixture.row(key, fixture.room->number);
    const Cell at = fixture.room->cells.front();
    const std::string door = "door " + sideLetterOf(fixture.door.side) +
                             (fixture.door.to ? " to " + std::to_string(fixture.door.to) : std::string());
    EXPECT_EQ(row.people, (std::vector<std::string>{"Marta, the cook: chopping onions (square [" +
                                                    std::to_string(at.x) + ", " + std::to_string(at.y) + "])"}));
    EXPECT_EQ(row.things, (std::vector<std::string>{"a purse of twelve silver coins, under a loose stone by the hearth "
                                                    "(hidden)",
                                                    "a brass candlestick, on the shelf"}));
    EXPECT_EQ(row.locks, (std::vector<std::string>{door + ": the key with the innkeeper, Oswin"}));
    EXPECT_EQ(row.hooks, (std::vector<std::string>{"A ledger with a page torn out",
                                                   "A rumour of tunnels under the cellar (the smuggler)"}));

    const Export::RoomKeyRow &hidden = fixture.row(key, fixture.hidden->number);
    EXPECT_EQ(hidden.people, (std::vector<std::string>{"the smuggler: asleep"}));
    EXPECT_TRUE(hidden.things.empty());
    ASSERT_EQ(hidden.locks.size(), 1u);
    EXPECT_EQ(hidden.locks[0].rfind("secret door ", 0), 0u) << hidden.locks[0];
    EXPECT_TRUE(endsWith(hidden.locks[0], ": no one holds the key; trap: a poisoned needle in the lock"))
        << hidden.locks[0];
    EXPECT_EQ(hidden.hooks, (std::vector<std::string>{"A rumour of tunnels under the cellar (the smuggler)"}));
    // The room beyond the locked door lists it from its side.
    if (fixture.door.to != 0) {
        const Export::RoomKeyRow &beyond = fixture.row(key, fixture.door.to);
        ASSERT_EQ(beyond.locks.size(), 1u);
        EXPECT_TRUE(endsWith(beyond.locks[0],
                             " to " + std::to_string(fixture.room->number) + ": the key with the innkeeper, Oswin"))
            << beyond.locks[0];
    }

    // Markdown: a row a list under the room's row, an entry a line, the cells escaped.
    const std::string markdown = roomKeyMarkdown(fixture.plan);
    EXPECT_NE(markdown.find("| | **Things:** a purse of twelve silver coins, under a loose stone by the hearth "
                            "(hidden)<br>a brass candlestick, on the shelf | | | |\n"),
              std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find("| | **People:** the smuggler: asleep | | | |\n"), std::string::npos);
    EXPECT_NE(markdown.find("| | **Locked:** " + door + ": the key with the innkeeper, Oswin | | | |\n"),
              std::string::npos);
    EXPECT_NE(markdown.find("| | **Hooks:** A ledger with a page torn out<br>A rumour of tunnels under the cellar (the "
                            "smuggler) | | | |\n"),
              std::string::npos);
}

TEST(RoomKeyCast, APlanWithNoOneInItKeysAsItDid)
{
    CastFixture fixture;
    const std::string withCast = roomKeyMarkdown(fixture.plan);
    fixture.plan.inhabitants = {};
    const std::string without = roomKeyMarkdown(fixture.plan);
    EXPECT_EQ(without.find("**People:**"), std::string::npos);
    EXPECT_EQ(without.find("**Locked:**"), std::string::npos);
    EXPECT_EQ(without.find("Marta"), std::string::npos);
    // Only rows are added, and what the players see gains its sentences at its end: every line of the bare
    // key is in the key with the cast, in order, a read-aloud line up to where it ends.
    std::size_t from = 0;
    for (std::size_t start = 0, end; (end = without.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = without.substr(start, end - start + 1);
        if (endsWith(line, ".* | | | |\n"))
            line.resize(line.size() - std::string_view("* | | | |\n").size());
        // The options name the hour the people are shown at after the kind.
        if (line.rfind("Seed ", 0) == 0)
            line.resize(line.find(". 1 square"));
        const std::size_t found = withCast.find(line, from);
        ASSERT_NE(found, std::string::npos) << line;
        from = found + line.size();
    }
}

TEST(RoomKeyCast, TheJsonHasEachRoomsPeopleAndThingsTheLockedDoorsTheHooksAndTheTime)
{
    CastFixture fixture;
    fixture.plan.inhabitants.time = TimeOfDay::Night;
    const std::string line = Export::buildingJson(fixture.plan);
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    ASSERT_FALSE(json.isEmpty()) << line;
    EXPECT_EQ(json.value(u"time").toString(), u"night"_s);
    const QJsonArray hooks = json.value(u"hooks").toArray();
    ASSERT_EQ(hooks.size(), 2);
    EXPECT_EQ(hooks[0].toObject().value(u"text").toString(), u"A ledger with a page torn out"_s);
    EXPECT_EQ(hooks[0].toObject().value(u"room").toInt(), fixture.room->number);
    EXPECT_TRUE(hooks[0].toObject().value(u"person").isNull());
    const QJsonObject tied = hooks[1].toObject().value(u"person").toObject();
    EXPECT_EQ(tied.value(u"role").toString(), u"smuggler"_s);
    EXPECT_EQ(tied.value(u"room").toInt(), fixture.hidden->number);

    std::map<int, QJsonObject> rooms;
    for (const QJsonValue floor : json.value(u"floors").toArray())
        for (const QJsonValue room : floor.toObject().value(u"rooms").toArray())
            rooms[room.toObject().value(u"number").toInt()] = room.toObject();
    const QJsonObject room = rooms.at(fixture.room->number);
    const QJsonArray people = room.value(u"people").toArray();
    ASSERT_EQ(people.size(), 1);
    const Cell at = fixture.room->cells.front();
    EXPECT_EQ(people[0].toObject(), (QJsonObject{{u"role"_s, u"cook"_s},
                                                 {u"name"_s, u"Marta"_s},
                                                 {u"doing"_s, u"chopping onions"_s},
                                                 {u"at"_s, QJsonArray{at.x, at.y}}}));
    const QJsonArray things = room.value(u"things").toArray();
    ASSERT_EQ(things.size(), 2);
    EXPECT_EQ(things[0].toObject(), (QJsonObject{{u"what"_s, u"a purse of twelve silver coins"_s},
                                                 {u"where"_s, u"under a loose stone by the hearth"_s},
                                                 {u"hidden"_s, true}}));
    EXPECT_FALSE(things[1].toObject().value(u"hidden").toBool(true));
    EXPECT_TRUE(rooms.at(fixture.hidden->number).value(u"people").toArray()[0].toObject().value(u"at").isNull());
    // Each door's entry in each room it joins says whether it is locked, who holds the key and the trap.
    int locked = 0;
    for (const auto &[number, entry] : rooms)
        for (const QJsonValue door : entry.value(u"doors").toArray()) {
            const QJsonObject d = door.toObject();
            const Cell cell{d.value(u"at").toArray()[0].toInt(), d.value(u"at").toArray()[1].toInt()};
            if (cell == fixture.door.at) {
                ++locked;
                EXPECT_TRUE(d.value(u"locked").toBool());
                EXPECT_EQ(d.value(u"key").toString(), u"the innkeeper, Oswin"_s);
                EXPECT_TRUE(d.value(u"trap").isNull());
            } else if (cell == fixture.secretDoor) {
                ++locked;
                EXPECT_TRUE(d.value(u"secret").toBool());
                EXPECT_EQ(d.value(u"key").toString(), u""_s);
                EXPECT_EQ(d.value(u"trap").toString(), u"a poisoned needle in the lock"_s);
            } else {
                EXPECT_FALSE(d.contains(u"locked")) << number;
            }
        }
    int joined = 0; // the rooms each locked door joins, two or one
    for (const Room &room : fixture.plan.rooms().floor(1).rooms)
        joined += static_cast<int>(std::ranges::count_if(
            room.doors, [&](const RoomDoor &d) { return d.at == fixture.door.at || d.at == fixture.secretDoor; }));
    EXPECT_GE(joined, 2);
    EXPECT_EQ(locked, joined);
    // What makes the building again still does.
    const auto options = Export::optionsFromJson(line);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->FurnishAs, Kind::Inn);

    // A plan with no one in it writes its line as it did.
    fixture.plan.inhabitants = {};
    const std::string bare = Export::buildingJson(fixture.plan);
    for (const char *key : {"\"people\"", "\"things\"", "\"locked\"", "\"hooks\"", "\"time\""})
        EXPECT_EQ(bare.find(key), std::string::npos) << key;
}
