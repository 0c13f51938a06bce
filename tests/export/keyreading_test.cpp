// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The golden keys read against their pictures: what a reader of the key and the map together
// would find wrong, kept as cases so the fault cannot come back.
#include "export/roomkey.h"
#include "generator/building.h"
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "generator/rooms.h"
#include "plan/roomexits.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;

namespace {

Generator::Building building(std::string seed, Generator::Kind kind, Generator::BuildingSize size, int floors)
{
    Generator::GenerationOptions options;
    options.SeedText = std::move(seed);
    options.SizeClass = size;
    options.FloorCount = floors;
    options.FurnishAs = kind;
    return Generator::makeBuilding(options);
}

} // namespace

// On the small house's upper floor one door stands in the wall corner where three rooms meet, next to the
// door between the other two; the picture shows one door out of the landing to the east, and the landing's
// exits must name each door once, however many rooms lie beyond it.
TEST(KeyReading, NamesEachDoorOnce)
{
    using Generator::BuildingSize;
    using Generator::Kind;
    struct Case
    {
        Kind kind;
        const char *seed;
        BuildingSize size;
        int floors;
    };
    const Case cases[] = {
        {Kind::House, "1207", BuildingSize::Small, 2},  {Kind::Inn, "4417", BuildingSize::Medium, 2},
        {Kind::Temple, "812", BuildingSize::Medium, 1}, {Kind::Keep, "3301", BuildingSize::Medium, 3},
        {Kind::Shop, "77", BuildingSize::Small, 2},     {Kind::Manor, "605", BuildingSize::Large, 2},
    };
    for (const Case &c : cases) {
        const Generator::Building built = building(c.seed, c.kind, c.size, c.floors);
        for (const Generator::FloorRooms &floor : built.rooms().floors)
            for (const Generator::Room &room : floor.rooms) {
                std::vector<Generator::Cell> cells;
                for (const Generator::RoomDoor &door : room.doors)
                    if (std::ranges::find(cells, door.at) == cells.end())
                        cells.push_back(door.at);
                const std::string exits = Document::roomExits(built, room);
                std::size_t clauses = 0;
                for (std::size_t from = 0; from < exits.size();) {
                    const std::size_t comma = std::min(exits.find(", ", from), exits.size());
                    const std::string clause = exits.substr(from, comma - from);
                    if (clause.starts_with("door ") || clause.starts_with("secret door ") ||
                        clause.starts_with("opening "))
                        ++clauses;
                    from = comma + 2;
                }
                EXPECT_EQ(clauses, cells.size()) << "seed " << c.seed << ", room " << room.number << ": " << exits;
            }
    }
}

// "Across the middle of the floor, three rugs on the floor": where the rugs lie is said once; a clause that
// already places them on the floor does not add "on the floor" again.
TEST(KeyReading, SaysTheFloorOnceAClause)
{
    using Generator::BuildingSize;
    using Generator::Kind;
    struct Case
    {
        Kind kind;
        const char *seed;
        BuildingSize size;
        int floors;
    };
    const Case cases[] = {{Kind::House, "1207", BuildingSize::Small, 2},
                          {Kind::Inn, "4417", BuildingSize::Medium, 2},
                          {Kind::Keep, "3301", BuildingSize::Medium, 3},
                          {Kind::Manor, "605", BuildingSize::Large, 2}};
    for (const Case &c : cases) {
        const Export::RoomKey key = Export::roomKey(building(c.seed, c.kind, c.size, c.floors));
        for (const Export::RoomKeyFloor &floor : key.floors)
            for (const Export::RoomKeyRow &row : floor.rows) {
                const std::string &line = row.description;
                for (std::size_t from = 0; from < line.size();) {
                    const std::size_t end = std::min(line.find_first_of(";.", from), line.size());
                    const std::string clause = line.substr(from, end - from);
                    const std::size_t first = clause.find("floor");
                    EXPECT_TRUE(first == std::string::npos || clause.find("floor", first + 1) == std::string::npos)
                        << "seed " << c.seed << ", room " << row.number << ": \"" << clause << "\"";
                    from = end + 1;
                }
            }
    }
}

// Shelves and bookcases that all stand against the walls are said to be along them: in the house's workshop,
// the temple's refectory and the keep's stores every shelf touches a wall, one of them beside a door, and
// the line put them "all over the floor" or "scattered through the room".
TEST(KeyReading, PutsShelvesThatAllStandAgainstTheWallsAlongThem)
{
    using Generator::BuildingSize;
    using Generator::Kind;
    using Generator::Piece;
    struct Case
    {
        Kind kind;
        const char *seed;
        BuildingSize size;
        int floors;
    };
    const Case cases[] = {
        {Kind::House, "1207", BuildingSize::Small, 2},  {Kind::Inn, "4417", BuildingSize::Medium, 2},
        {Kind::Temple, "812", BuildingSize::Medium, 1}, {Kind::Keep, "3301", BuildingSize::Medium, 3},
        {Kind::Shop, "77", BuildingSize::Small, 2},     {Kind::Manor, "605", BuildingSize::Large, 2},
    };
    const std::pair<Piece, std::string> kinds[] = {{Piece::Shelf, " shelves"}, {Piece::Bookcase, " bookcases"}};
    const std::string scattered[] = {"about the room", "here and there", "all over the floor", "in several places",
                                     "scattered through the room"};
    for (const Case &c : cases) {
        const Generator::Building built = building(c.seed, c.kind, c.size, c.floors);
        const Export::RoomKey key = Export::roomKey(built);
        for (const Export::RoomKeyFloor &floor : key.floors)
            for (const Export::RoomKeyRow &row : floor.rows) {
                const Generator::Room &room = *built.rooms().room(row.number);
                const auto inRoom = [&room](int x, int y) {
                    return std::ranges::find(room.cells, Generator::Cell{x, y}) != room.cells.end();
                };
                for (const auto &[piece, plural] : kinds) {
                    int count = 0;
                    bool allAgainstAWall = true;
                    for (const Generator::PlacedPiece &placed : built.furnishing().room(row.number).pieces) {
                        if (placed.piece != piece)
                            continue;
                        ++count;
                        bool touches = false;
                        for (int x = placed.at.x; x < placed.at.x + placed.width; ++x)
                            for (int y = placed.at.y; y < placed.at.y + placed.height; ++y)
                                touches = touches || !inRoom(x - 1, y) || !inRoom(x + 1, y) || !inRoom(x, y - 1) ||
                                          !inRoom(x, y + 1);
                        allAgainstAWall = allAgainstAWall && touches;
                    }
                    if (count < 3 || !allAgainstAWall)
                        continue;
                    const std::string &line = row.description;
                    for (std::size_t from = 0; from < line.size();) {
                        const std::size_t end = std::min(line.find_first_of(";.", from), line.size());
                        const std::string clause = line.substr(from, end - from);
                        if (clause.find(plural) != std::string::npos) {
                            for (const std::string &words : scattered)
                                EXPECT_EQ(clause.find(words), std::string::npos)
                                    << "seed " << c.seed << ", room " << row.number << ": \"" << clause << "\"";
                        }
                        from = end + 1;
                    }
                }
            }
    }
}
