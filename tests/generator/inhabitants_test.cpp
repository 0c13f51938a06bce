// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The people and things of a furnished building: who is where at each time of day, what is worth finding,
// what is locked and the hooks, over every kind, size, floor count and time.
#include "generator/inhabitants.h"
#include "generator/rooms.h"
#include "generator/secretdoors.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Plotwright::Generator;

namespace {

constexpr TimeOfDay AllTimes[] = {TimeOfDay::Morning, TimeOfDay::Day, TimeOfDay::Evening, TimeOfDay::Night};

/** The roles each kind's cast is drawn from; the first is the head of the building, always there. */
const std::map<Kind, std::set<std::string>> &castRoles()
{
    static const std::map<Kind, std::set<std::string>> roles{
        {Kind::Inn,
         {"innkeeper", "innkeeper's spouse", "innkeeper's child", "cook", "server", "guest", "patron", "smuggler",
          "hunted priest"}},
        {Kind::Keep, {"commander", "watch", "cook", "servant", "smith", "prisoner"}},
        {Kind::Temple, {"high priest", "priest", "acolyte", "cook", "worshipper"}},
        {Kind::Shop, {"owner", "owner's spouse", "cook", "apprentice", "customer", "smuggler", "hunted priest"}},
        {Kind::House, {"householder", "spouse", "child", "cook", "servant", "hunted priest", "smuggler"}},
        {Kind::Manor, {"lord", "lady", "child", "cook", "steward", "maid", "footman", "hunted priest", "smuggler"}},
    };
    return roles;
}

std::string headOf(Kind kind)
{
    switch (kind) {
    case Kind::Inn:
        return "innkeeper";
    case Kind::Keep:
        return "commander";
    case Kind::Temple:
        return "high priest";
    case Kind::Shop:
        return "owner";
    case Kind::House:
        return "householder";
    case Kind::Manor:
        return "lord";
    case Kind::None:
        break;
    }
    return {};
}

/** The purposes only a room behind a secret door takes, and who may be found in one. */
const std::set<std::string, std::less<>> SecretPurposes{
    "strongroom", "vault", "hidden shrine", "priest hole", "hidden study", "smugglers' store", "bolt-hole"};
const std::set<std::string, std::less<>> TrapRooms{"treasury", "vault", "strongroom", "smugglers' store"};

struct Sample
{
    Building building;
    GenerationOptions options;
};

/** One building of every kind, size and floor count; the shape, walls and secret doors vary along the sweep. */
const std::vector<Sample> &samples()
{
    static const std::vector<Sample> all = [] {
        std::vector<Sample> made;
        int index = 0;
        for (int kind = 1; kind <= 6; ++kind)
            for (int size = 0; size < 5; ++size)
                for (int floors = MinFloors; floors <= MaxFloors; ++floors, ++index) {
                    GenerationOptions options;
                    options.SeedText = std::to_string(1000 + index * 37);
                    options.FurnishAs = static_cast<Kind>(kind);
                    options.SizeClass = static_cast<BuildingSize>(size);
                    options.FloorCount = floors;
                    options.Shape = static_cast<BuildingShape>(index % 3);
                    options.WallDensity = static_cast<WallAmount>((index / 3) % 3);
                    options.EntranceCount = 1 + index % 3;
                    options.SecretDoors = static_cast<SecretDoorAmount>(index % 3 == 0 ? 0 : 2);
                    made.push_back({makeBuilding(options), options});
                }
        return made;
    }();
    return all;
}

std::string describe(const GenerationOptions &options, TimeOfDay time)
{
    GenerationOptions named = options;
    named.Time = time;
    return formatBuildingCode(named);
}

std::set<int> hiddenRoomsOf(const Building &building)
{
    std::set<int> hidden;
    for (int level = 1; level <= building.floorCount(); ++level)
        for (int room : hiddenRooms(building, building.furnishing(), level))
            hidden.insert(room);
    return hidden;
}

} // namespace

TEST(Inhabitants, TheCastFitsTheKindAndIsOnlyWhereItCanBe)
{
    int kitchens = 0;
    for (const Sample &sample : samples()) {
        const Building &building = sample.building;
        const Furnishing &furnishing = building.furnishing();
        const BuildingRooms &rooms = building.rooms();
        const std::set<int> hidden = hiddenRoomsOf(building);
        const auto openRoom = [&](std::string_view purpose) {
            return std::ranges::any_of(furnishing.rooms, [&](const RoomFurnishing &room) {
                return room.purpose == purpose && !hidden.contains(room.room) && wayInCount(*rooms.room(room.room)) > 0;
            });
        };
        const bool kitchen = openRoom("kitchen");
        kitchens += kitchen;
        for (TimeOfDay time : AllTimes) {
            const std::string code = describe(sample.options, time);
            const Inhabitants inhabitants = inhabit(building, furnishing, time);
            ASSERT_EQ(inhabitants.time, time);
            const std::set<std::string> &roles = castRoles().at(furnishing.kind);
            int heads = 0;
            std::map<std::pair<int, int>, std::vector<int>> squares; // (level, x*1000+y) → people
            for (std::size_t i = 0; i < inhabitants.people.size(); ++i) {
                const Person &person = inhabitants.people[i];
                EXPECT_TRUE(roles.contains(person.role)) << code << ": a " << person.role;
                EXPECT_FALSE(person.name.empty()) << code;
                EXPECT_FALSE(person.doing.empty()) << code;
                heads += person.role == headOf(furnishing.kind);
                const Room *room = rooms.room(person.room);
                ASSERT_NE(room, nullptr) << code << ": " << person.role << " in no room";
                EXPECT_GT(wayInCount(*room), 0) << code << ": " << person.role << " in room " << person.room;
                const std::string_view purpose = furnishing.room(person.room).purpose;
                if (hidden.contains(person.room)) {
                    EXPECT_TRUE(SecretPurposes.contains(purpose))
                        << code << ": " << person.role << " in a hidden " << purpose;
                    EXPECT_TRUE(person.role == "hunted priest" || person.role == "smuggler" ||
                                person.role == "priest" || person.role == "householder" || person.role == "lord")
                        << code << ": " << person.role << " behind a secret door";
                }
                if (person.at) {
                    EXPECT_EQ(rooms.floor(room->level).roomAt(person.at->x, person.at->y), person.room)
                        << code << ": " << person.role << " stands outside their room";
                    // On a piece of the room (a seat, a bed, a rug) or beside one, never inside a table.
                    const Cell at = *person.at;
                    const std::vector<PlacedPiece> &pieces = furnishing.room(person.room).pieces;
                    const auto on = [&](Cell cell) {
                        return std::ranges::any_of(pieces,
                                                   [&](const PlacedPiece &p) { return p.covers(cell.x, cell.y); });
                    };
                    const bool sits = std::ranges::any_of(pieces, [&](const PlacedPiece &p) {
                        return p.covers(at.x, at.y) &&
                               (p.piece == Piece::Bed || p.piece == Piece::Chair || p.piece == Piece::Bench ||
                                p.piece == Piece::Pew || p.piece == Piece::Throne || p.piece == Piece::Rug);
                    });
                    const bool beside = !on(at) && (on({at.x - 1, at.y}) || on({at.x + 1, at.y}) ||
                                                    on({at.x, at.y - 1}) || on({at.x, at.y + 1}));
                    EXPECT_TRUE(sits || beside)
                        << code << ": " << person.role << " " << person.doing << " at " << at.x << "," << at.y;
                    squares[{room->level, person.at->x * 1000 + person.at->y}].push_back(static_cast<int>(i));
                }
                if (time == TimeOfDay::Night) {
                    EXPECT_NE(person.role, "patron") << code;
                    EXPECT_NE(person.role, "customer") << code;
                    EXPECT_NE(person.role, "worshipper") << code;
                }
            }
            EXPECT_EQ(heads, 1) << code << ": the " << headOf(furnishing.kind) << " is always there";
            for (const auto &[square, people] : squares)
                EXPECT_EQ(people.size(), 1U) << code << ": two people on one square";
            if (kitchen && time != TimeOfDay::Night) {
                EXPECT_TRUE(std::ranges::any_of(
                    inhabitants.people,
                    [&](const Person &p) { return p.role == "cook" && furnishing.room(p.room).purpose == "kitchen"; }))
                    << code << ": nobody cooks in the kitchen";
            }
        }
    }
    EXPECT_GT(kitchens, 20) << "the sweep has kitchens to cook in";
}

TEST(Inhabitants, BedsAtNightHoldNoMoreSleepersThanTheyTake)
{
    int sleepers = 0;
    for (const Sample &sample : samples()) {
        const Building &building = sample.building;
        const Furnishing &furnishing = building.furnishing();
        const Inhabitants inhabitants = inhabit(building, furnishing, TimeOfDay::Night);
        std::map<std::pair<int, std::size_t>, int> inBed;
        for (const Person &person : inhabitants.people) {
            if (!person.at)
                continue;
            const std::vector<PlacedPiece> &pieces = furnishing.room(person.room).pieces;
            for (std::size_t p = 0; p < pieces.size(); ++p)
                if (pieces[p].piece == Piece::Bed && pieces[p].covers(person.at->x, person.at->y)) {
                    EXPECT_EQ(person.doing, "asleep") << describe(sample.options, TimeOfDay::Night);
                    ++inBed[{person.room, p}];
                    ++sleepers;
                }
        }
        for (const auto &[bed, count] : inBed) {
            const PlacedPiece &piece = furnishing.room(bed.first).pieces[bed.second];
            // One sleeper in a bed of two squares, two in a bed of four.
            EXPECT_LE(count, std::max(1, piece.width * piece.height / 2))
                << describe(sample.options, TimeOfDay::Night) << ": room " << bed.first;
        }
    }
    EXPECT_GT(sleepers, 200) << "the nights of the sweep have people asleep in beds";
}

TEST(Inhabitants, TheWatchIsKeptByRotaAndWorshippersComeAtTheHoursOfService)
{
    int keeps = 0;
    for (const Sample &sample : samples()) {
        const Building &building = sample.building;
        const Furnishing &furnishing = building.furnishing();
        std::array<int, 4> worshippers{};
        const std::set<int> hidden = hiddenRoomsOf(building);
        const bool commonRoom = std::ranges::any_of(furnishing.rooms, [&](const RoomFurnishing &room) {
            return room.purpose == "common room" && !hidden.contains(room.room) &&
                   wayInCount(*building.rooms().room(room.room)) > 0;
        });
        for (TimeOfDay time : AllTimes) {
            const Inhabitants inhabitants = inhabit(building, furnishing, time);
            const auto count = [&](std::string_view role) {
                return std::ranges::count(inhabitants.people, role, &Person::role);
            };
            worshippers[static_cast<std::size_t>(time)] = static_cast<int>(count("worshipper"));
            if (furnishing.kind == Kind::Keep && count("watch") >= 2) {
                ++keeps;
                const bool onDuty = std::ranges::any_of(inhabitants.people, [&](const Person &p) {
                    return p.role == "watch" && p.doing.find("watch") != std::string::npos;
                });
                EXPECT_TRUE(onDuty) << describe(sample.options, time) << ": no one keeps watch";
                if (time == TimeOfDay::Night) {
                    EXPECT_TRUE(std::ranges::any_of(inhabitants.people,
                                                    [](const Person &p) {
                                                        return p.role == "watch" &&
                                                               p.doing.find("watch") == std::string::npos;
                                                    }))
                        << describe(sample.options, time) << ": the watch off duty sleeps";
                }
            }
            if (furnishing.kind == Kind::Inn && time == TimeOfDay::Evening && commonRoom) {
                EXPECT_GE(count("patron"), 2) << describe(sample.options, time);
            }
        }
        if (furnishing.kind == Kind::Temple) {
            EXPECT_EQ(worshippers[3], 0) << describe(sample.options, TimeOfDay::Night);
            EXPECT_GT(worshippers[2], worshippers[1]) << describe(sample.options, TimeOfDay::Evening);
        }
    }
    EXPECT_GT(keeps, 50);
}

TEST(Inhabitants, LocksHaveKeyHoldersAndTrapsOnlyWherePeopleWouldSetThem)
{
    int locks = 0;
    int traps = 0;
    for (const Sample &sample : samples()) {
        const Building &building = sample.building;
        const Furnishing &furnishing = building.furnishing();
        const BuildingRooms &rooms = building.rooms();
        for (TimeOfDay time : AllTimes) {
            const std::string code = describe(sample.options, time);
            const Inhabitants inhabitants = inhabit(building, furnishing, time);
            std::set<std::string> holders;
            for (const Person &person : inhabitants.people)
                holders.insert("the " + person.role + ", " + person.name);
            for (std::size_t i = 0; i < inhabitants.locks.size(); ++i) {
                const Lock &lock = inhabitants.locks[i];
                ++locks;
                EXPECT_TRUE(holders.contains(lock.keyHolder)) << code << ": the key is held by " << lock.keyHolder;
                if (i > 0) {
                    const Lock &before = inhabitants.locks[i - 1];
                    EXPECT_TRUE(before.level < lock.level ||
                                (before.level == lock.level && readsBefore(before.at, lock.at)))
                        << code << ": the locks are level by level in reading order, once each";
                }
                // The door is a door of a room the building has, never an entrance.
                std::vector<const Room *> sides;
                for (const Room &room : rooms.floor(lock.level).rooms) {
                    if (std::ranges::any_of(room.doors, [&](const RoomDoor &d) { return d.at == lock.at; }))
                        sides.push_back(&room);
                    EXPECT_FALSE(std::ranges::any_of(room.entrances, [&](const RoomEntrance &e) {
                        return e.at == lock.at;
                    })) << code;
                }
                ASSERT_FALSE(sides.empty()) << code << ": a lock on no door";
                if (!lock.trap.empty()) {
                    ++traps;
                    EXPECT_TRUE(std::ranges::any_of(sides,
                                                    [&](const Room *room) {
                                                        return TrapRooms.contains(
                                                            std::string(furnishing.room(room->number).purpose));
                                                    }))
                        << code << ": a trap on a door of no treasury, vault or store";
                    for (const Room *room : sides)
                        EXPECT_LT(wayInCount(*room), 3) << code << ": a trap on a door of a room people cross";
                }
            }
        }
    }
    EXPECT_GT(locks, 100);
    EXPECT_GT(traps, 5);
}

TEST(Inhabitants, ThingsAreWhereTheRoomHasAPieceAndTheHiddenRoomsHoldWhatTheyHide)
{
    int hiddenRooms = 0;
    int plainThings = 0;
    for (const Sample &sample : samples()) {
        const Building &building = sample.building;
        const Furnishing &furnishing = building.furnishing();
        const std::set<int> hidden = hiddenRoomsOf(building);
        hiddenRooms += static_cast<int>(hidden.size());
        for (TimeOfDay time : AllTimes) {
            const std::string code = describe(sample.options, time);
            const Inhabitants inhabitants = inhabit(building, furnishing, time);
            std::set<std::string> entries;
            std::set<int> hiding;
            int lastRoom = 0;
            for (const Thing &thing : inhabitants.things) {
                EXPECT_LE(lastRoom, thing.room) << code << ": the things are room by room";
                lastRoom = thing.room;
                EXPECT_TRUE(entries.insert(thing.what).second) << code << ": two rooms hold " << thing.what;
                plainThings += !thing.hidden;
                if (thing.hidden)
                    hiding.insert(thing.room);
                const RoomFurnishing &room = furnishing.room(thing.room);
                const bool namesAPiece = std::ranges::any_of(room.pieces, [&](const PlacedPiece &piece) {
                    return thing.where.find(pieceName(piece.piece)) != std::string::npos;
                });
                EXPECT_TRUE(namesAPiece || (thing.hidden && thing.where == "in a hollow under the floor"))
                    << code << ": " << thing.what << " " << thing.where << " in a " << room.purpose;
                EXPECT_EQ(thing.what.find_first_of("0123456789"), std::string::npos)
                    << code << ": counts are written in words: " << thing.what;
            }
            for (int room : hidden)
                EXPECT_TRUE(hiding.contains(room))
                    << code << ": room " << room << " behind a secret door holds nothing";
        }
    }
    EXPECT_GT(hiddenRooms, 30) << "the sweep has rooms behind secret doors";
    EXPECT_GT(plainThings, 50) << "some things lie in plain sight";
}

TEST(Inhabitants, EachBuildingHasOneToThreeHooksTiedToAPersonOrARoom)
{
    for (const Sample &sample : samples()) {
        for (TimeOfDay time : AllTimes) {
            const std::string code = describe(sample.options, time);
            const Inhabitants inhabitants = inhabit(sample.building, sample.building.furnishing(), time);
            EXPECT_GE(inhabitants.hooks.size(), 1U) << code;
            EXPECT_LE(inhabitants.hooks.size(), 3U) << code;
            std::set<std::string> texts;
            for (const Hook &hook : inhabitants.hooks) {
                EXPECT_TRUE(texts.insert(hook.text).second) << code << ": the same hook twice";
                EXPECT_NE(sample.building.rooms().room(hook.room), nullptr) << code;
                if (hook.person) {
                    ASSERT_LT(static_cast<std::size_t>(*hook.person), inhabitants.people.size()) << code;
                    const Person &person = inhabitants.people[static_cast<std::size_t>(*hook.person)];
                    EXPECT_EQ(hook.room, person.room) << code;
                    EXPECT_NE(hook.text.find(person.name), std::string::npos) << code << ": " << hook.text;
                }
            }
        }
    }
}

TEST(Inhabitants, TheSameCodeGivesTheSamePeopleAndNothingOfTheFurnishingMoves)
{
    std::set<std::string> casts;
    for (std::size_t i = 0; i < samples().size(); i += 7) {
        const Sample &sample = samples()[i];
        for (TimeOfDay time : AllTimes) {
            GenerationOptions options = sample.options;
            options.Time = time;
            const std::string code = formatBuildingCode(options);
            const Building again = makeBuilding(parseBuildingCode(code));
            const Furnishing before = again.furnishing();
            const Inhabitants first = inhabit(again, again.furnishing(), parseBuildingCode(code).Time);
            EXPECT_EQ(first, inhabit(sample.building, sample.building.furnishing(), time)) << code;
            EXPECT_EQ(first, inhabit(again, again.furnishing(), time)) << code;
            EXPECT_EQ(again.furnishing(), before) << code;
            EXPECT_EQ(furnish(again, options.FurnishAs, options.SecretDoors), before)
                << code << ": the furniture does not draw from the people's source";
            std::string cast;
            for (const Person &person : first.people)
                cast += person.role + person.name + person.doing + ";";
            casts.insert(cast);
        }
    }
    // The times and the buildings differ: their casts do.
    EXPECT_GT(casts.size(), samples().size() / 7 * 3);
}

TEST(Inhabitants, ABareBuildingHasNone)
{
    GenerationOptions options;
    options.SecretDoors = SecretDoorAmount::Some;
    const Building bare = makeBuilding(options);
    for (TimeOfDay time : AllTimes) {
        const Inhabitants none = inhabit(bare, bare.furnishing(), time);
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(none.time, time);
    }
}

TEST(Inhabitants, TheCoinsFollowTheBuildingsWealth)
{
    int tiny = 0;
    int grand = 0;
    for (const Sample &sample : samples()) {
        const Kind kind = sample.options.FurnishAs;
        const BuildingSize size = sample.options.SizeClass;
        const bool modest = size == BuildingSize::Tiny && (kind == Kind::House || kind == Kind::Inn);
        const bool rich = size == BuildingSize::Huge && (kind == Kind::Manor || kind == Kind::Keep);
        if (!modest && !rich)
            continue;
        const Inhabitants inhabitants = inhabit(sample.building, sample.building.furnishing(), TimeOfDay::Evening);
        for (const Thing &thing : inhabitants.things) {
            const std::string code = describe(sample.options, TimeOfDay::Evening);
            if (modest) {
                ++tiny;
                EXPECT_EQ(thing.what.find("gold coins"), std::string::npos) << code << ": " << thing.what;
            }
            const bool hoard = std::ranges::binary_search(hiddenRooms(sample.building, sample.building.furnishing(),
                                                                      sample.building.rooms().room(thing.room)->level),
                                                          thing.room);
            if (rich && hoard && thing.what.find("coins") != std::string::npos) {
                ++grand;
                EXPECT_NE(thing.what.find("gold coins"), std::string::npos) << code << ": " << thing.what;
            }
        }
    }
    EXPECT_GT(tiny, 0);
    EXPECT_GT(grand, 0);
}
