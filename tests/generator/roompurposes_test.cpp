// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/building.h"
#include "generator/buildinggenerator.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Plotwright::Generator;

namespace {

constexpr Kind Kinds[] = {Kind::House, Kind::Inn, Kind::Temple, Kind::Keep, Kind::Shop, Kind::Manor};

/** What a game master reads in a key: each kind's rooms measured over many buildings of every size and shape. */
struct Measures
{
    int buildings = 0;
    int entered = 0;                ///< buildings with a main entrance
    int enteredRightly = 0;         ///< … whose entrance room has one of the kind's entrance purposes
    std::vector<double> coverMid;   ///< rooms of 60 to 149 squares: share of the floor under furniture
    std::vector<double> coverLarge; ///< rooms of 150 squares or more
    std::map<std::string_view, int> uses;
    int landings = 0;          ///< landings, all of which hold the stairs
    int upperStairRooms = 0;   ///< rooms upstairs that hold the stairs and could be a landing
    int upperStairPassing = 0; ///< … that are landings or other rooms one passes through
    int throughRooms = 0;      ///< rooms of three ways in or more
    int throughPassing = 0;    ///< … that are rooms one passes through or a kitchen, common room or hall
    int lightedRooms = 0;      ///< rooms whose purpose has its own light
    int lit = 0;               ///< … that have it
    int brazierRooms = 0;      ///< guardrooms and chapter houses
    int braziers = 0;          ///< … with a brazier
    std::vector<std::string> faults;

    void fault(const std::string &text)
    {
        if (faults.size() < 12)
            faults.push_back(text);
    }
};

/** The pieces each purpose is known by, in groups: a room of the purpose has a piece of every group. */
const std::map<std::string_view, std::vector<std::vector<Piece>>> &definingPieces()
{
    static const std::map<std::string_view, std::vector<std::vector<Piece>>> pieces{
        {"bedroom", {{Piece::Bed}}},
        {"guest room", {{Piece::Bed}}},
        {"dining room", {{Piece::Table}, {Piece::Chair, Piece::Bench}}},
        {"privy", {{Piece::PrivySeat}}},
        {"kitchen", {{Piece::Hearth, Piece::Oven}}},
        {"chapel", {{Piece::Altar}}},
        {"library", {{Piece::Bookcase}}},
        {"nave", {{Piece::Altar}, {Piece::Pew}}},
        {"great hall", {{Piece::Table}, {Piece::Bench}}},
        {"common room", {{Piece::Table}, {Piece::Bench}}},
        {"lord's chamber", {{Piece::Bed}}},
        {"barracks", {{Piece::Bed}}},
        {"study", {{Piece::Desk}}},
        {"office", {{Piece::Desk}}},
        {"armoury", {{Piece::WeaponRack}}},
        {"workshop", {{Piece::Workbench}}},
        {"shop floor", {{Piece::Counter, Piece::Shelf}}},
    };
    return pieces;
}

/** Area limits that any sensible key keeps, whatever the tables say. */
struct AreaLimit
{
    std::string_view purpose;
    int least;
    int most;
};
constexpr AreaLimit AreaLimits[] = {
    {"great hall", 30, 100000}, {"ballroom", 30, 100000}, {"privy", 1, 4},    {"lord's chamber", 1, 60},
    {"study", 1, 60},           {"office", 1, 60},        {"vestry", 1, 60},  {"armoury", 1, 100},
    {"chapel", 10, 150},        {"closet", 1, 4},         {"bedroom", 1, 60},
};

/** The room a key's reader enters by, per kind. */
const std::map<Kind, std::set<std::string_view>> EntrancePurposes{
    {Kind::House, {"hall"}},
    {Kind::Inn, {"common room", "entry"}},
    {Kind::Temple, {"narthex", "nave"}},
    {Kind::Keep, {"gatehouse", "guardroom"}},
    {Kind::Shop, {"shop floor"}},
    {Kind::Manor, {"entrance hall"}},
};

/** Rooms that are shut off or somebody's own: never one of three ways in or more. */
const std::set<std::string_view> ShutOff{"storeroom", "privy", "bedroom", "chapel", "guest room", "stockroom"};

/** Purposes one passes through, and those a room of many doors may well be. */
const std::set<std::string_view> Passing{"landing",    "hallway",     "anteroom",     "antechamber", "ambulatory",
                                         "lobby",      "vestibule",   "crossing",     "hall",        "entrance hall",
                                         "entry",      "narthex",     "nave",         "gatehouse",   "guardroom",
                                         "shop floor", "common room", "long gallery", "watch room"};

/** The light each purpose that works or sleeps by its own light has, whatever else lights it. */
const std::map<std::string_view, std::set<Piece>> &purposeLights()
{
    static const std::set<Piece> candles{Piece::CandleStand};
    static const std::set<Piece> lanterns{Piece::WallSconce};
    static const std::set<Piece> fire{Piece::Hearth, Piece::Oven};
    static const std::map<std::string_view, std::set<Piece>> lights{
        {"bedroom", candles},
        {"guest room", candles},
        {"barracks", candles},
        {"bunk room", candles},
        {"dormitory", candles},
        {"apprentices' room", candles},
        {"servants' quarters", candles},
        {"priests' cell", candles},
        {"innkeeper's room", candles},
        {"lord's chamber", candles},
        {"nursery", candles},
        {"study", candles},
        {"office", candles},
        {"library", candles},
        {"scriptorium", candles},
        {"workshop", lanterns},
        {"workroom", lanterns},
        {"shop floor", lanterns},
        {"showroom", lanterns},
        {"taproom", lanterns},
        {"kitchen", fire},
        {"smithy", {Piece::Hearth}},
        {"guardroom", {Piece::Brazier}},
        {"chapter house", {Piece::Brazier}},
        {"drill yard", {Piece::Brazier}},
        {"watch room", {Piece::Brazier}},
        {"nave", {Piece::Brazier}},
    };
    return lights;
}

/** Purposes nobody should walk through, whatever the tables say. */
const std::set<std::string_view> PrivatePurposes{"bedroom", "guest room",     "study",    "office", "privy",
                                                 "closet",  "lord's chamber", "treasury", "cell",   "nursery"};

std::string_view kindWord(Kind kind)
{
    return optionValues<Kind>()[static_cast<std::size_t>(kind)].word;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void measure(const Building &building, Kind kind, Measures &out)
{
    const Furnishing furnishing = furnish(building, kind);
    const std::string code = formatBuildingCode(building.options);
    std::map<std::string_view, PurposeRule> rules;
    for (const PurposeRule &rule : purposeRules(kind))
        rules.emplace(rule.name, rule);
    ++out.buildings;

    int rooms = 0;
    std::map<std::string_view, int> counts;
    for (const FloorRooms &floor : building.rooms().floors)
        for (const Room &room : floor.rooms) {
            const RoomFurnishing &furnished = furnishing.room(room.number);
            const std::string where = code + " room " + std::to_string(room.number) + " (" +
                                      std::string(furnished.purpose) + ", " + std::to_string(room.area()) + " sq)";
            const PurposeRule &rule = rules.at(furnished.purpose);
            ++out.uses[furnished.purpose];
            if (!room.corridor) {
                ++rooms;
                ++counts[furnished.purpose];
            }
            // What makes the purpose stands in the room.
            std::set<int> metGroups;
            for (const PurposeNeed &need : rule.needs)
                if (std::ranges::any_of(furnished.pieces, [&](const PlacedPiece &p) { return p.piece == need.piece; }))
                    metGroups.insert(need.group);
            for (const PurposeNeed &need : rule.needs)
                if (!metGroups.count(need.group))
                    out.fault(where + " lacks what makes it");
            if (const auto known = definingPieces().find(furnished.purpose); known != definingPieces().end())
                for (const std::vector<Piece> &group : known->second)
                    if (std::ranges::none_of(furnished.pieces, [&](const PlacedPiece &p) {
                            return std::ranges::find(group, p.piece) != group.end();
                        }))
                        out.fault(where + " lacks a " + std::string(pieceName(group.front())));
            // Sizes that make sense.
            if (!room.corridor && (room.area() < rule.minArea || room.area() > rule.maxArea))
                out.fault(where + " is outside its purpose's area");
            for (const AreaLimit &limit : AreaLimits)
                if (furnished.purpose == limit.purpose && (room.area() < limit.least || room.area() > limit.most))
                    out.fault(where + " is an odd size for it");
            // The purpose follows the doors and the floors.
            const int ways = wayInCount(room);
            if (furnished.purpose == "landing") {
                ++out.landings;
                if (!room.stair)
                    out.fault(where + " is a landing without the stairs");
            }
            if (rule.passThrough && ways < 2)
                out.fault(where + " is named for passing through but has one way in");
            if (ways >= 3) {
                ++out.throughRooms;
                out.throughPassing += Passing.count(furnished.purpose) || furnished.purpose == "kitchen" ||
                                      rule.privacy == PurposeUse::Passage;
                if (ShutOff.count(furnished.purpose))
                    out.fault(where + " is shut off but has " + std::to_string(ways) + " ways in");
            }
            if (room.level > 1 && room.stair && !room.corridor && room.area() > 3 && room.area() <= 150 && ways >= 2) {
                ++out.upperStairRooms;
                out.upperStairPassing += Passing.count(furnished.purpose) > 0;
            }
            for (std::string_view below : {"undercroft", "cellar"})
                if (furnished.purpose == below && room.level != 1)
                    out.fault(where + " is on level " + std::to_string(room.level));
            for (std::string_view above : {"attic", "loft"})
                if (furnished.purpose == above && (room.level == 1 || room.level != building.floorCount()))
                    out.fault(where + " is below the top floor");
            if (rule.secret)
                out.fault(where + " is a secret room in a building without secret doors");
            if (furnished.purpose == "showroom" && room.entrances.empty() &&
                std::ranges::none_of(room.doors, [&](const RoomDoor &door) {
                    return door.to > 0 && furnishing.room(door.to).purpose == "shop floor";
                }))
                out.fault(where + " opens neither from the street nor from the shop floor");
            // Lit as its purpose is.
            if (const auto light = purposeLights().find(furnished.purpose); light != purposeLights().end()) {
                const bool has = std::ranges::any_of(
                    furnished.pieces, [&](const PlacedPiece &p) { return light->second.count(p.piece); });
                ++out.lightedRooms;
                out.lit += has;
                if (furnished.purpose == "guardroom" || furnished.purpose == "chapter house") {
                    ++out.brazierRooms;
                    out.braziers += has;
                }
                if (!has && std::getenv("PLAN_DEBUG"))
                    std::cout << where << " is not lit\n";
            }
            // Rooms people pass through are nobody's own.
            if (wayInCount(room) >= 3 &&
                (rule.privacy == PurposeUse::Private || PrivatePurposes.count(furnished.purpose)))
                out.fault(where + " is private but has " + std::to_string(wayInCount(room)) + " ways in");
            // The entrance.
            if (std::ranges::any_of(room.entrances, [](const RoomEntrance &e) { return e.main; })) {
                ++out.entered;
                if (EntrancePurposes.at(kind).count(furnished.purpose))
                    ++out.enteredRightly;
                else if (std::getenv("PLAN_DEBUG"))
                    std::cout << where << " is the entrance\n";
                for (std::string_view never : {"closet", "storeroom", "privy"})
                    if (furnished.purpose == never)
                        out.fault(where + " is where the building is entered");
            }
            // Furniture cover of large rooms, rugs left out.
            int covered = 0;
            for (const PlacedPiece &piece : furnished.pieces)
                if (!isWalkable(piece.piece))
                    covered += piece.width * piece.height;
            const double share = static_cast<double>(covered) / room.area();
            if (room.area() >= 150)
                out.coverLarge.push_back(share);
            else if (room.area() >= 60)
                out.coverMid.push_back(share);
            // The number stands on a free square wherever the room has one.
            const bool stairs = building.floorCount() >= 2;
            const std::optional<Cell> number =
                numberCell(room, furnished.pieces, stairs ? std::optional<Cell>(building.stair) : std::nullopt);
            const auto onPiece = [&](Cell cell) {
                return std::ranges::any_of(furnished.pieces, [cell](const PlacedPiece &p) {
                    return !isWalkable(p.piece) && p.covers(cell.x, cell.y);
                });
            };
            const bool hasFree = std::ranges::any_of(
                room.cells, [&](const Cell &cell) { return !onPiece(cell) && !(stairs && cell == building.stair); });
            if (hasFree && (!number || onPiece(*number) || floor.roomAt(number->x, number->y) != room.number))
                out.fault(where + " has its number on a piece");
        }
    // No purpose takes over a building of many rooms.
    if (rooms >= 12)
        for (const auto &[purpose, count] : counts) {
            const bool half = purpose == "guest room" || purpose == "barracks";
            const int share = purpose == "storeroom" ? 6 : half ? 2 : 3;
            if (count * share > rooms)
                out.fault(code + ": " + std::to_string(count) + " of " + std::to_string(rooms) + " rooms are " +
                          std::string(purpose));
        }
}

} // namespace

// Every kind over every size, shape, wall amount and one to three floors: the key reads like a building.
TEST(RoomPurposes, SweepOverEveryKindSizeAndShapeReadsLikeABuilding)
{
    BuildingGenerator generator;
    std::map<Kind, Measures> measures;
    for (int size = 0; size < 5; ++size)
        for (int shape = 0; shape < 3; ++shape)
            for (int walls = 0; walls < 3; ++walls)
                for (int floors = 1; floors <= 3; ++floors)
                    for (int seed = 0; seed < 2; ++seed) {
                        GenerationOptions options;
                        options.SizeClass = static_cast<BuildingSize>(size);
                        options.Shape = static_cast<BuildingShape>(shape);
                        options.WallDensity = static_cast<WallAmount>(walls);
                        options.FloorCount = floors;
                        options.EntranceCount = 1 + (size + seed) % 3;
                        options.SeedText =
                            std::to_string(31 + 7919 * (((size * 3 + shape) * 3 + walls) * 6 + floors * 2 + seed));
                        const Building building = makeBuilding(generator, options);
                        for (Kind kind : Kinds)
                            measure(building, kind, measures[kind]);
                    }

    std::vector<double> coverMid;
    std::vector<double> coverLarge;
    for (Kind kind : Kinds) {
        const Measures &m = measures[kind];
        SCOPED_TRACE(std::string(kindWord(kind)));
        for (const std::string &fault : m.faults)
            ADD_FAILURE() << fault;
        ASSERT_GT(m.entered, 0);
        // A shop floor needs a counter or a shelf: a corridor or a lobby of a square or two at the door holds
        // neither, and is entered as what it is.
        const int least = kind == Kind::Shop ? 90 : 95;
        EXPECT_GE(m.enteredRightly * 100, least * m.entered) << m.enteredRightly << " of " << m.entered;
        // Every purpose of the kind is given somewhere, and there are enough of them to tell rooms apart.
        const std::vector<PurposeRule> rules = purposeRules(kind);
        EXPECT_GE(rules.size(), 14u);
        for (const PurposeRule &rule : rules) {
            if (!rule.secret) {
                EXPECT_GT(m.uses.count(rule.name), 0u) << rule.name << " is never given";
            }
        }
        // Rooms of many doors are mostly rooms one passes through; upstairs the stairs come up into a landing.
        EXPECT_GE(m.throughPassing * 100, 60 * m.throughRooms) << m.throughPassing << " of " << m.throughRooms;
        EXPECT_EQ(m.upperStairPassing, m.upperStairRooms);
        EXPECT_GT(m.landings, 0);
        // Every room that works or sleeps by its own light has it, but for a crowded few; the braziers promised.
        EXPECT_GE(m.lit * 100, 97 * m.lightedRooms) << m.lit << " of " << m.lightedRooms;
        EXPECT_GE(m.braziers * 100, 97 * m.brazierRooms) << m.braziers << " of " << m.brazierRooms;
        coverMid.insert(coverMid.end(), m.coverMid.begin(), m.coverMid.end());
        coverLarge.insert(coverLarge.end(), m.coverLarge.begin(), m.coverLarge.end());
        std::cout << kindWord(kind) << ": entrance " << m.enteredRightly << "/" << m.entered
                  << ", through rooms passing " << m.throughPassing << "/" << m.throughRooms
                  << ", upstairs stair rooms passing " << m.upperStairPassing << "/" << m.upperStairRooms << ", lit "
                  << m.lit << "/" << m.lightedRooms << ", braziers " << m.braziers << "/" << m.brazierRooms
                  << ", cover 60-149 " << median(m.coverMid) << " (" << m.coverMid.size() << " rooms), 150+ "
                  << median(m.coverLarge) << " (" << m.coverLarge.size() << " rooms)\n";
    }
    EXPECT_GE(median(coverMid), 0.15);
    EXPECT_LE(median(coverMid), 0.35);
    EXPECT_GE(median(coverLarge), 0.10);
    // The medians hide a tail of halls and landings with a bench or two: few large rooms may look empty.
    std::vector<double> large = coverMid;
    large.insert(large.end(), coverLarge.begin(), coverLarge.end());
    const auto bare = std::ranges::count_if(large, [](double share) { return share < 0.08; });
    EXPECT_LE(bare * 100, 5 * static_cast<long>(large.size())) << bare << " of " << large.size();
}

// A building's furnishing is the same each time it is made, and a kitchen sits by the room it serves.
TEST(RoomPurposes, KitchensSitByTheRoomsTheyServe)
{
    BuildingGenerator generator;
    const std::map<Kind, std::set<std::string_view>> served{
        {Kind::Inn, {"common room", "dining hall", "private room"}},
        {Kind::Manor, {"dining room", "servants' hall", "banquet hall"}},
        {Kind::House, {"dining room", "great room"}},
        {Kind::Keep, {"great hall", "mess hall"}},
    };
    for (const auto &[kind, rooms] : served) {
        int pairs = 0;
        int beside = 0;
        for (int seed = 0; seed < 60; ++seed) {
            GenerationOptions options;
            options.SizeClass = static_cast<BuildingSize>(1 + seed % 4);
            options.FloorCount = 1 + seed % 3;
            options.SeedText = std::to_string(500 + seed * 131);
            const Building building = makeBuilding(generator, options);
            const Furnishing furnishing = furnish(building, kind);
            ASSERT_EQ(furnish(building, kind), furnishing);
            for (const Room &room : building.rooms().floor(1).rooms) {
                if (furnishing.room(room.number).purpose != "kitchen")
                    continue;
                bool servedRoom = false;
                for (const FloorRooms &floor : building.rooms().floors)
                    for (const Room &other : floor.rooms)
                        servedRoom = servedRoom || rooms.count(furnishing.room(other.number).purpose) > 0;
                if (!servedRoom)
                    continue;
                ++pairs;
                beside += std::ranges::any_of(room.doors, [&](const RoomDoor &door) {
                    return door.to > 0 && rooms.count(furnishing.room(door.to).purpose) > 0;
                });
            }
        }
        EXPECT_GE(beside * 10, pairs * 7) << kindWord(kind) << ": " << beside << " of " << pairs;
    }
}
