// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The golden keys read against their pictures: what a reader of the key and the map together
// would find wrong, kept as cases so the fault cannot come back.
#include "export/roomkey.h"
#include "generator/building.h"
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
