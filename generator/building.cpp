// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "building.h"

#include "buildinggenerator.h"
#include "furnishing.h"
#include "rooms.h"
#include "secretdoors.h"
#include "seedtext.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Plotwright::Generator {

namespace {

// Holds a generated building's floors with the rooms and furnishing worked out from them on
// demand, and makes the cell grids its pictures show. makeBuilding() seeds and runs the generator,
// then takeBuilding() copies the result into a Building whose setFloors() installs an empty cache.
// rooms() and furnishing() fill that cache on first use, even with several threads asking, so the
// extents, entry and stair must be final before rooms are first asked for. Kept room numbers and a
// kept furnishing take precedence over found ones. The picture functions stack: stair mark, then
// secret doors, then hidden rooms.
const std::vector<BuildingFloor> &noFloors()
{
    static const std::vector<BuildingFloor> empty;
    return empty;
}

/** What findRooms() reads of a building besides its floors. */
struct RoomInputs
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::optional<Cell> entry;
    Cell stair;
    // Lets rooms() notice that a field was changed after the cache was filled.
    friend bool operator==(const RoomInputs &, const RoomInputs &) = default;
};

RoomInputs roomInputs(const Building &building)
{
    return {building.GridWidth, building.GridHeight, building.entry, building.stair};
}

} // namespace

struct Building::RoomsCache
{
    // Guards both inputs and rooms, which are written together under it.
    std::once_flag found;
    RoomInputs inputs;
    BuildingRooms rooms;
    // One furnishing per kind and secret-door amount, since a view may switch either over the same walls.
    static constexpr std::size_t KindCount = 7;
    static constexpr std::size_t AmountCount = 3;
    static constexpr std::size_t Count = KindCount * AmountCount;
    std::array<std::once_flag, Count> furnished;
    std::array<std::unique_ptr<const Furnishing>, Count> furnishings;
};

const std::vector<BuildingFloor> &Building::floors() const noexcept
{
    return m_floors ? *m_floors : noFloors();
}

void Building::setFloors(std::vector<BuildingFloor> floors)
{
    m_floors = std::make_shared<const std::vector<BuildingFloor>>(std::move(floors));
    // New walls void everything derived from the old ones, so the cache is replaced and the kept
    // furnishing and numbers are dropped with it.
    m_rooms = std::make_shared<RoomsCache>();
    m_keptFurnishing.reset();
    m_keptNumbers.reset();
}

// Finds the rooms afresh, applies the numbers and stores the outcome in a new cache whose flag is
// already spent, so rooms() returns it without searching again. The new cache also has no
// furnishings yet, so none with the former numbers is served from it.
void Building::setRoomNumbers(const std::vector<KeptNumber> &numbers)
{
    BuildingRooms found = findRooms(*this);
    const std::vector<KeptNumber> asFound = keptNumbers(found);
    applyKeptNumbers(found, numbers);
    auto cache = std::make_shared<RoomsCache>();
    std::call_once(cache->found, [&] {
        cache->inputs = roomInputs(*this);
        cache->rooms = std::move(found);
    });
    m_rooms = std::move(cache);
    const std::vector<KeptNumber> kept = keptNumbers(m_rooms->rooms);
    // Numbers that change nothing are not kept, so the building still compares equal to one never
    // renumbered and furnishedAsKept() takes its short way.
    if (kept == asFound)
        m_keptNumbers.reset();
    else
        m_keptNumbers = std::make_shared<const std::vector<KeptNumber>>(kept);
}

void Building::forgetRoomNumbers()
{
    // Without kept numbers the cached rooms already bear their found numbers, so the cache stays.
    if (!m_keptNumbers)
        return;
    m_keptNumbers.reset();
    m_rooms = std::make_shared<RoomsCache>();
}

void Building::setFurnishing(Furnishing furnishing)
{
    m_keptFurnishing = std::make_shared<const Furnishing>(std::move(furnishing));
}

// A kept furnishing counts only while the options match the kind and amount it was made for. It is
// not discarded on a mismatch, so switching the options back brings it into use again.
bool Building::hasKeptFurnishing() const noexcept
{
    return m_keptFurnishing && m_keptFurnishing->kind == options.FurnishAs &&
           m_keptFurnishing->secretDoorAmount == options.SecretDoors;
}

// The reference points into the cache, which setFloors(), setRoomNumbers() and forgetRoomNumbers()
// replace; do not hold it across those calls.
const BuildingRooms &Building::rooms() const
{
    if (!m_rooms) {
        static const BuildingRooms none;
        return none;
    }
    RoomsCache &cache = *m_rooms;
    // The first caller finds them; any other waits for it and then reads the same rooms.
    std::call_once(cache.found, [&] {
        cache.inputs = roomInputs(*this);
        cache.rooms = findRooms(*this);
        if (m_keptNumbers)
            applyKeptNumbers(cache.rooms, *m_keptNumbers);
    });
    if (cache.inputs != roomInputs(*this))
        throw std::logic_error("the rooms of this building were found before its extents, entry or stair changed");
    return cache.rooms;
}

const Furnishing &Building::furnishing() const
{
    static const Furnishing none;
    if (hasKeptFurnishing())
        return *m_keptFurnishing;
    const auto kind = static_cast<std::size_t>(options.FurnishAs);
    const auto amount = static_cast<std::size_t>(options.SecretDoors);
    if (!m_rooms || kind >= RoomsCache::KindCount || amount >= RoomsCache::AmountCount ||
        (options.FurnishAs == Kind::None && options.SecretDoors == SecretDoorAmount::None))
        return none;
    // One slot per pair of kind and amount: kind 2 with amount 1 gives 2 * 3 + 1 = 7, and the last
    // slot is 6 * 3 + 2 = 20.
    const std::size_t index = kind * RoomsCache::AmountCount + amount;
    RoomsCache &cache = *m_rooms;
    // Nothing run in here may ask this building for the same furnishing, since the call would wait
    // on itself. Asking for rooms() is fine, as that has its own flag.
    std::call_once(cache.furnished[index],
                   [&] { cache.furnishings[index] = std::make_unique<const Furnishing>(furnishedAsKept(*this)); });
    return *cache.furnishings[index];
}

const BuildingFloor &Building::floor(int level) const
{
    // Levels count from 1 while the vector counts from 0, so level 1 is element 0.
    if (level < 1 || level > floorCount())
        throw std::out_of_range("level " + std::to_string(level) + " is not a floor of this building, which has " +
                                std::to_string(floorCount()) + (floorCount() == 1 ? " floor" : " floors"));
    return floors()[static_cast<std::size_t>(level - 1)];
}

Furnishing Building::furnishedAsKept(const Building &building)
{
    if (!building.m_keptNumbers)
        return furnish(building, building.options.FurnishAs, building.options.SecretDoors);
    // Furnished as the doors number the rooms, the same draws as ever, then given the kept numbers.
    Building plain = building;
    plain.m_keptNumbers.reset();
    plain.m_keptFurnishing.reset();
    // A fresh cache makes the copy find its rooms without the kept numbers; the original's cache
    // holds the renumbered ones.
    plain.m_rooms = std::make_shared<RoomsCache>();
    Furnishing furnishing = furnish(plain, building.options.FurnishAs, building.options.SecretDoors);
    const BuildingRooms &kept = building.rooms();
    // Maps each found number to the kept one by looking up the room's first cell in the kept
    // rooms, as both share the same walls. If found room 2 starts at a cell that the kept rooms
    // call 4, entry 2 becomes 4. Entry 0 stays 0.
    std::vector<int> keptNumberOf(static_cast<std::size_t>(plain.rooms().largestNumber()) + 1, 0);
    for (std::size_t f = 0; f < kept.floors.size(); ++f)
        for (const Room &room : plain.rooms().floors[f].rooms)
            keptNumberOf[static_cast<std::size_t>(room.number)] =
                kept.floors[f].roomAt(room.cells.front().x, room.cells.front().y);
    if (furnishing.rooms.empty())
        return furnishing;
    // The list is ordered by kept number, room n at index n - 1. Kept numbers 1, 2 and 5 give five
    // entries, of which 3 and 4 carry only their number.
    std::vector<RoomFurnishing> rooms(static_cast<std::size_t>(kept.largestNumber()));
    for (std::size_t n = 0; n < rooms.size(); ++n)
        rooms[n].room = static_cast<int>(n) + 1;
    for (RoomFurnishing &room : furnishing.rooms) {
        const int number = keptNumberOf[static_cast<std::size_t>(room.room)];
        room.room = number;
        rooms[static_cast<std::size_t>(number - 1)] = std::move(room);
    }
    furnishing.rooms = std::move(rooms);
    for (FloorFurnishing &floor : furnishing.floors)
        for (Window &window : floor.windows)
            window.room = keptNumberOf[static_cast<std::size_t>(window.room)];
    return furnishing;
}

bool operator==(const Building &a, const Building &b)
{
    // Shared pointers are compared first to spare a comparison of contents. The rooms cache and
    // the kept furnishing take no part.
    return a.seed == b.seed && a.options == b.options && a.GridWidth == b.GridWidth && a.GridHeight == b.GridHeight &&
           a.WallCount == b.WallCount && a.LumpSize == b.LumpSize && a.entry == b.entry && a.stair == b.stair &&
           a.draws == b.draws && a.fallbackLevels == b.fallbackLevels &&
           (a.m_floors == b.m_floors || a.floors() == b.floors()) &&
           (a.m_keptNumbers == b.m_keptNumbers ||
            (a.m_keptNumbers && b.m_keptNumbers && *a.m_keptNumbers == *b.m_keptNumbers));
}

Building takeBuilding(const BuildingGenerator &generator)
{
    Building building;
    building.options = generator.Options;
    building.seed = parseSeedText(generator.Options.SeedText).value_or(0);
    building.GridWidth = generator.GridWidth;
    building.GridHeight = generator.GridHeight;
    building.WallCount = generator.WallCount;
    building.LumpSize = generator.LumpSize;
    // A negative coordinate means no entry, which leaves the optional empty.
    if (generator.EntryX >= 0 && generator.EntryY >= 0)
        building.entry = Cell{generator.EntryX, generator.EntryY};
    building.stair = {generator.StairX, generator.StairY};
    building.draws = generator.drawCount();
    building.fallbackLevels = generator.fallbackLevels();
    // Only the building rectangle belongs to the building: what earlier, larger buildings left
    // outside it in the stores must not make two equal buildings differ.
    std::vector<BuildingFloor> floors;
    for (int level = 1; level <= generator.Options.FloorCount; ++level) {
        BuildingFloor floor{{}, generator.floorDoors(level)};
        const TileGrid &stored = generator.FloorGrids[level];
        for (int x = 0; x < std::min(generator.GridWidth, GridSize); ++x)
            for (int y = 0; y < std::min(generator.GridHeight, GridSize); ++y)
                floor.cells[x][y] = stored[x][y];
        floors.push_back(std::move(floor));
    }
    building.setFloors(std::move(floors));
    return building;
}

Building makeBuilding(BuildingGenerator &generator, const GenerationOptions &options)
{
    // The seed is read once and used for both the generator and the building, replacing what
    // takeBuilding() parsed, so the two agree.
    const std::int32_t seed = seedFromText(options.SeedText);
    validate(options);
    generator.seed(seed);
    generator.GenerateBuilding(options);
    Building building = takeBuilding(generator);
    building.seed = seed;
    return building;
}

Building makeBuilding(const GenerationOptions &options)
{
    BuildingGenerator generator;
    return makeBuilding(generator, options);
}

TileGrid shownCells(const Building &building, int level)
{
    // Works on a copy, so the mark never reaches the stored floor. A level out of range throws
    // from floor().
    TileGrid cells = building.floor(level).cells;
    // The stair cell is marked on the picture only; the stored floors never hold the mark.
    if (building.options.FloorCount >= 2)
        cells.at(building.stair.x, building.stair.y) = tcStairs;
    return cells;
}

TileGrid pictureCells(const Building &building, int level)
{
    TileGrid cells = shownCells(building, level);
    for (const Cell &secret : building.furnishing().secretDoors(level))
        cells.at(secret.x, secret.y) = tcIntWall;
    return cells;
}

TileGrid playersPictureCells(const Building &building, int level)
{
    TileGrid cells = pictureCells(building, level);
    const std::vector<int> hidden = hiddenRooms(building, building.furnishing(), level);
    if (hidden.empty())
        return cells;
    const FloorRooms &floor = building.rooms().floor(level);
    // The binary search relies on hiddenRooms() giving its numbers in ascending order.
    const auto isHidden = [&hidden](int number) { return std::ranges::binary_search(hidden, number); };
    // A door a shown room has stays as it is; only the ways between hidden rooms vanish with them.
    std::vector<Cell> shownDoors;
    // Shown doors are gathered before anything is walled up, because a door can belong to two
    // rooms. With room 1 shown and 2 and 3 hidden, the door between 1 and 2 stays and the one
    // between 2 and 3 becomes wall.
    for (const Room &room : floor.rooms)
        if (!isHidden(room.number))
            for (const RoomDoor &door : room.doors)
                shownDoors.push_back(door.at);
    for (const Room &room : floor.rooms) {
        if (!isHidden(room.number))
            continue;
        for (const Cell &cell : room.cells)
            cells.at(cell.x, cell.y) = tcIntWall;
        for (const RoomDoor &door : room.doors)
            if (std::ranges::find(shownDoors, door.at) == shownDoors.end())
                cells.at(door.at.x, door.at.y) = tcIntWall;
    }
    return cells;
}

} // namespace Plotwright::Generator
