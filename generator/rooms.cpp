// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "rooms.h"

#include "furnishing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Plotwright::Generator {

namespace {

std::atomic<std::uint64_t> roomSearches{0};

/** The steps towards the open sides of a door: left and right for tcDoorV, up and down for tcDoorH. */
std::array<int, 2> openSteps(TileCode door) noexcept
{
    return door == tcDoorV ? std::array<int, 2>{StepLeft, StepRight} : std::array<int, 2>{StepUp, StepDown};
}

/** One level as the room search reads it: its cells inside the building rectangle. */
struct Level
{
    const TileGrid &cells;
    int width;
    int height;

    [[nodiscard]] bool inside(int x, int y) const noexcept { return x >= 0 && y >= 0 && x < width && y < height; }
    [[nodiscard]] bool floorAt(int x, int y) const noexcept { return inside(x, y) && isFloor(cells[x][y]); }
};

/**
 * The regions of the cells of @p level that @p belongs to, each a maximal set joined up, down, left
 * or right: cells[region] lists a region's cells in reading order, regions numbered from 1 in
 * reading order of their first cells; marks[x][y] is the region of a cell, 0 outside them all.
 *
 * A flood fill by rows: one pass joins each cell to its neighbours above and to the left, keeping
 * the lowest label of each joined set; a second gives every cell its region. A region's first cell
 * opens its lowest label, so the labels' order is the reading order of the first cells.
 */
struct Regions
{
    TileGrid marks;
    std::vector<std::vector<Cell>> cells{{}}; ///< region 0 unused

    [[nodiscard]] int count() const noexcept { return static_cast<int>(cells.size()) - 1; }
};

template <typename Belongs> Regions findRegions(const Level &level, Belongs belongs)
{
    Regions regions;
    TileGrid &marks = regions.marks;
    std::vector<int> lowest{0}; // per label: a lower label of its set, or itself
    const auto root = [&lowest](int label) {
        while (lowest[static_cast<std::size_t>(label)] != label)
            label = lowest[static_cast<std::size_t>(label)] =
                lowest[static_cast<std::size_t>(lowest[static_cast<std::size_t>(label)])];
        return label;
    };
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            if (!belongs(level.cells[x][y]))
                continue;
            const int up = y > 0 ? marks[x][y - 1] : 0;
            const int left = x > 0 ? marks[x - 1][y] : 0;
            if (up == 0 && left == 0) {
                marks[x][y] = static_cast<int>(lowest.size());
                lowest.push_back(marks[x][y]);
            } else if (up == 0 || left == 0 || up == left) {
                marks[x][y] = up != 0 ? up : left;
            } else {
                const int a = root(up);
                const int b = root(left);
                lowest[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
                marks[x][y] = std::min(a, b);
            }
        }
    // Each label's root is lower than the label, so one rising pass can turn the labels into region
    // numbers in place: a root's number is given before any label that reads it. (A second vector
    // for the numbers draws a false -Wfree-nonheap-object from GCC 12 at -O3.)
    for (std::size_t label = 1; label < lowest.size(); ++label)
        lowest[label] = root(static_cast<int>(label));
    for (std::size_t label = 1; label < lowest.size(); ++label) {
        const auto first = static_cast<std::size_t>(lowest[label]);
        if (first == label) {
            lowest[label] = static_cast<int>(regions.cells.size());
            regions.cells.emplace_back();
        } else {
            lowest[label] = lowest[first];
        }
    }
    // Gathered by a scan, the cells come out in reading order without a sort.
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x)
            if (const int label = marks[x][y]; label != 0) {
                marks[x][y] = lowest[static_cast<std::size_t>(label)];
                regions.cells[static_cast<std::size_t>(marks[x][y])].push_back({x, y});
            }
    return regions;
}

/** The rooms of a level before they are numbered: ids from 1 in reading order of their first cells. */
struct RoomCells
{
    TileGrid id;                                ///< 0: no room
    std::vector<std::vector<Cell>> members{{}}; ///< by id, each in reading order; id 0 unused

    [[nodiscard]] int count() const noexcept { return static_cast<int>(members.size()) - 1; }
};

RoomCells labelRooms(const Level &level)
{
    Regions floor = findRegions(level, [](TileCode code) { return isFloor(code); });
    return {floor.marks, std::move(floor.cells)};
}

/**
 * Each room's doors, by id, the room behind each door given by id too (0 for none). A run of door
 * cells side by side joins every room on the open sides of its cells.
 */
std::vector<std::vector<RoomDoor>> joinThroughDoors(const Level &level, const RoomCells &rooms, const Regions &runs)
{
    struct Contact
    {
        Cell at;
        int room;
        RoomSide side;
    };
    std::vector<std::vector<RoomDoor>> doorsOf(static_cast<std::size_t>(rooms.count() + 1));
    std::vector<Contact> contacts;
    std::vector<int> joined;
    for (int r = 1; r <= runs.count(); ++r) {
        const std::vector<Cell> &run = runs.cells[static_cast<std::size_t>(r)];
        contacts.clear();
        joined.clear();
        for (const Cell &door : run)
            for (const int step : openSteps(level.cells[door.x][door.y])) {
                const int nx = door.x + StepX[step];
                const int ny = door.y + StepY[step];
                if (!level.floorAt(nx, ny))
                    continue;
                // The door lies one step back from the room's cell: on the opposite side.
                contacts.push_back({door, rooms.id[nx][ny], sideOfStep(oppositeStep(step))});
                joined.push_back(rooms.id[nx][ny]);
            }
        std::sort(joined.begin(), joined.end());
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
        for (const Contact &contact : contacts) {
            auto &list = doorsOf[static_cast<std::size_t>(contact.room)];
            const auto add = [&](int to) {
                const bool known = std::any_of(list.begin(), list.end(),
                                               [&](const RoomDoor &d) { return d.at == contact.at && d.to == to; });
                if (!known)
                    list.push_back({contact.at, to, contact.side});
            };
            if (joined.size() == 1)
                add(0);
            for (const int other : joined)
                if (other != contact.room)
                    add(other);
        }
    }
    return doorsOf;
}

/** The main entrance cell beside the cell @p inside, looked for in the order of the side draws. */
std::optional<Cell> mainEntranceCell(const Level &level, Cell inside)
{
    const std::array<std::pair<bool, Cell>, 4> candidates{{
        {inside.y == 1, {inside.x, 0}},
        {inside.y == level.height - 2, {inside.x, level.height - 1}},
        {inside.x == 1, {0, inside.y}},
        {inside.x == level.width - 2, {level.width - 1, inside.y}},
    }};
    for (const auto &[possible, cell] : candidates)
        if (possible && level.cells[cell.x][cell.y] == tcEntrance)
            return cell;
    return std::nullopt;
}

/** Each room's entrances, by id, in reading order. Only the ground floor has entrances; above it they are wall. */
std::vector<std::vector<RoomEntrance>> findEntrances(const Level &level, const RoomCells &rooms,
                                                     std::optional<Cell> entry)
{
    std::vector<std::vector<RoomEntrance>> entrancesOf(static_cast<std::size_t>(rooms.count() + 1));
    const std::optional<Cell> mainCell = entry ? mainEntranceCell(level, *entry) : std::nullopt;
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x) {
            if (level.cells[x][y] != tcEntrance)
                continue;
            for (int step = 0; step < 4; ++step) {
                const int nx = x + StepX[step];
                const int ny = y + StepY[step];
                if (level.floorAt(nx, ny))
                    entrancesOf[static_cast<std::size_t>(rooms.id[nx][ny])].push_back(
                        {{x, y}, mainCell && *mainCell == Cell{x, y}, sideOfStep(oppositeStep(step))});
            }
        }
    return entrancesOf;
}

/** Who reaches the stairs on one level, by room id. */
struct StairAccess
{
    /** The rooms on or beside the stair cell, the first on it or else in step order (N, E, S, W). */
    std::vector<int> touching;
    /** When none touches it: the rooms behind the doors on or beside it, each with its first such door. */
    std::vector<std::pair<int, RoomDoor>> throughDoor;

    /** The room the numbers of an upper level start at; 0 for none. */
    [[nodiscard]] int first() const noexcept
    {
        return !touching.empty() ? touching.front() : !throughDoor.empty() ? throughDoor.front().first : 0;
    }
};

StairAccess stairAccessOf(const Level &level, const RoomCells &rooms, const Regions &runs,
                          const std::vector<std::vector<RoomDoor>> &doorsOf, Cell stair)
{
    StairAccess access;
    if (!level.inside(stair.x, stair.y))
        return access;
    if (level.floorAt(stair.x, stair.y)) {
        access.touching.push_back(rooms.id[stair.x][stair.y]);
        return access;
    }
    std::vector<int> stairRuns;
    if (const int run = runs.marks[stair.x][stair.y]; run != 0)
        stairRuns.push_back(run);
    for (int step = 0; step < 4; ++step) {
        const int nx = stair.x + StepX[step];
        const int ny = stair.y + StepY[step];
        if (!level.inside(nx, ny))
            continue;
        if (level.floorAt(nx, ny)) {
            const int id = rooms.id[nx][ny];
            if (std::find(access.touching.begin(), access.touching.end(), id) == access.touching.end())
                access.touching.push_back(id);
        } else if (runs.marks[nx][ny] != 0) {
            stairRuns.push_back(runs.marks[nx][ny]);
        }
    }
    if (!access.touching.empty() || stairRuns.empty())
        return access;
    const auto onStairRun = [&](const RoomDoor &door) {
        return std::find(stairRuns.begin(), stairRuns.end(), runs.marks[door.at.x][door.at.y]) != stairRuns.end();
    };
    for (std::size_t id = 1; id < doorsOf.size(); ++id) {
        std::optional<RoomDoor> first;
        for (const RoomDoor &door : doorsOf[id])
            if (onStairRun(door) && (!first || readsBefore(door.at, first->at)))
                first = RoomDoor{door.at, 0, door.side};
        if (first)
            access.throughDoor.emplace_back(static_cast<int>(id), *first);
    }
    // The room of the first door in reading order starts the numbers, as a room of the stairs does.
    std::stable_sort(access.throughDoor.begin(), access.throughDoor.end(),
                     [](const auto &a, const auto &b) { return readsBefore(a.second.at, b.second.at); });
    return access;
}

/**
 * The ids in number order: breadth first through doors from @p start, each room's new neighbours
 * in reading order of the first door that leads to them; then, the same way, from each room of
 * @p stairJoined (the rooms around the stair cell) the doors left out, when one of them is numbered;
 * then from each room left over in id order. The stair cell comes after the doors so that it adds
 * rooms to the walk without reordering those the doors reach.
 */
std::vector<int> numberingOrder(const std::vector<std::vector<RoomDoor>> &doorsOf, int start,
                                const std::vector<int> &stairJoined)
{
    const std::size_t count = doorsOf.size();
    std::vector<bool> numbered(count, false);
    std::vector<int> order;
    order.reserve(count);
    std::vector<std::pair<Cell, int>> found; // (door cell, room behind it)
    const auto visitFrom = [&](int first) {
        numbered[static_cast<std::size_t>(first)] = true;
        order.push_back(first);
        for (std::size_t next = order.size() - 1; next < order.size(); ++next) {
            found.clear();
            for (const RoomDoor &door : doorsOf[static_cast<std::size_t>(order[next])])
                if (door.to != 0 && !numbered[static_cast<std::size_t>(door.to)])
                    found.emplace_back(door.at, door.to);
            std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
                return readsBefore(a.first, b.first) || (a.first == b.first && a.second < b.second);
            });
            // In that order the first door to a room is the first in reading order that leads to it.
            for (const auto &[at, room] : found)
                if (!numbered[static_cast<std::size_t>(room)]) {
                    numbered[static_cast<std::size_t>(room)] = true;
                    order.push_back(room);
                }
        }
    };
    if (start != 0)
        visitFrom(start);
    // The rooms around the stair cell are joined through it: those the doors have not reached follow it.
    if (std::any_of(stairJoined.begin(), stairJoined.end(),
                    [&](int room) { return numbered[static_cast<std::size_t>(room)]; }))
        for (const int room : stairJoined)
            if (!numbered[static_cast<std::size_t>(room)])
                visitFrom(room);
    for (std::size_t room = 1; room < count; ++room)
        if (!numbered[room])
            visitFrom(static_cast<int>(room));
    return order;
}

/** The cell to write the number in: nearest the centre, first in reading order among equals, never @p avoid. */
std::optional<Cell> labelCell(const std::vector<Cell> &cells, Cell avoid)
{
    double sumX = 0, sumY = 0;
    for (const Cell &cell : cells) {
        sumX += cell.x;
        sumY += cell.y;
    }
    const double centreX = sumX / static_cast<double>(cells.size());
    const double centreY = sumY / static_cast<double>(cells.size());
    double best = std::numeric_limits<double>::max();
    std::optional<Cell> label;
    for (const Cell &cell : cells) {
        if (cell == avoid)
            continue;
        const double distance = (cell.x - centreX) * (cell.x - centreX) + (cell.y - centreY) * (cell.y - centreY);
        if (distance < best - 1e-9) {
            best = distance;
            label = cell;
        }
    }
    return label;
}

/** The box, shape and label of a room whose cells are set; the label is never on @p stairShown. */
void measureRoom(Room &room, Cell stairShown)
{
    int left = GridSize, top = GridSize, right = -1, bottom = -1;
    for (const Cell &cell : room.cells) {
        left = std::min(left, cell.x);
        right = std::max(right, cell.x);
        top = std::min(top, cell.y);
        bottom = std::max(bottom, cell.y);
    }
    room.box = {left, top, right - left + 1, bottom - top + 1};
    room.fillsBox = room.box.width * room.box.height == room.area();
    room.corridor = (room.box.width == 1 && room.box.height >= 4) || (room.box.height == 1 && room.box.width >= 4);
    room.label = labelCell(room.cells, stairShown);
}

} // namespace

std::string_view sideLetter(RoomSide side) noexcept
{
    switch (side) {
    case RoomSide::North:
        return "N";
    case RoomSide::East:
        return "E";
    case RoomSide::South:
        return "S";
    case RoomSide::West:
        return "W";
    }
    return "?";
}

const FloorRooms &BuildingRooms::floor(int level) const
{
    if (level < 1 || level > static_cast<int>(floors.size()))
        throw std::out_of_range("level " + std::to_string(level) + " is not a floor of this building");
    return floors[static_cast<std::size_t>(level - 1)];
}

int BuildingRooms::count() const noexcept
{
    int total = 0;
    for (const FloorRooms &floor : floors)
        total += static_cast<int>(floor.rooms.size());
    return total;
}

int BuildingRooms::largestNumber() const noexcept
{
    int largest = 0;
    for (const FloorRooms &floor : floors)
        for (const Room &room : floor.rooms)
            largest = std::max(largest, room.number);
    return largest;
}

const Room *BuildingRooms::room(int number) const noexcept
{
    for (const FloorRooms &floor : floors) {
        // Kept in the order of their numbers: a search by halves finds it.
        const auto found = std::lower_bound(floor.rooms.begin(), floor.rooms.end(), number,
                                            [](const Room &room, int n) { return room.number < n; });
        if (found != floor.rooms.end() && found->number == number)
            return &*found;
    }
    return nullptr;
}

FloorRooms findFloorRooms(const Building &building, int level, int firstNumber)
{
    const Level plan{building.floor(level).cells, std::clamp(building.GridWidth, 0, GridSize),
                     std::clamp(building.GridHeight, 0, GridSize)};
    RoomCells cells = labelRooms(plan);
    const Regions runs = findRegions(plan, [](TileCode code) { return isDoor(code); });
    const std::vector<std::vector<RoomDoor>> doorsOf = joinThroughDoors(plan, cells, runs);
    std::vector<std::vector<RoomEntrance>> entrancesOf =
        level == 1 ? findEntrances(plan, cells, building.entry)
                   : std::vector<std::vector<RoomEntrance>>(static_cast<std::size_t>(cells.count() + 1));
    const bool hasStairs = building.floorCount() >= 2;
    // Found even where no stairs are drawn: the numbers of a floor without an entrance start at that cell all the same.
    const StairAccess stairs = stairAccessOf(plan, cells, runs, doorsOf, building.stair);
    const int stairRoom = hasStairs ? stairs.first() : stairs.touching.empty() ? 0 : stairs.touching.front();

    // Level 1 starts at the room of the main entrance, upper levels at the stairs'; either falls back on the other.
    const Cell entry = building.entry.value_or(Cell{-1, -1});
    const int entryRoom = building.entry && plan.floorAt(entry.x, entry.y) ? cells.id[entry.x][entry.y] : 0;
    const int start = level == 1 ? (entryRoom != 0 ? entryRoom : stairRoom) : (stairRoom != 0 ? stairRoom : entryRoom);
    const std::vector<int> order = numberingOrder(doorsOf, start, hasStairs ? stairs.touching : std::vector<int>{});
    std::vector<int> numberOf(doorsOf.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i)
        numberOf[static_cast<std::size_t>(order[i])] = firstNumber + static_cast<int>(i);

    FloorRooms result;
    result.level = level;
    result.stairsWalledIn = hasStairs && stairs.touching.empty() && stairs.throughDoor.empty();
    for (int x = 0; x < plan.width; ++x)
        for (int y = 0; y < plan.height; ++y)
            if (const int id = cells.id[x][y]; id != 0)
                result.numbers[x][y] = numberOf[static_cast<std::size_t>(id)];
    // Off the grid when no stairs are drawn, so that no cell is kept clear for them.
    const Cell stairShown =
        hasStairs && plan.inside(building.stair.x, building.stair.y) ? building.stair : Cell{-1, -1};
    result.rooms.reserve(order.size());
    for (const int id : order) {
        const auto index = static_cast<std::size_t>(id);
        Room &room = result.rooms.emplace_back();
        room.number = numberOf[index];
        room.level = level;
        room.cells = std::move(cells.members[index]);
        room.doors = doorsOf[index];
        // A door under the stairs still joined the rooms for their numbers, but the stairs take its
        // square: the map shows no door there, and the room reaches the stairs instead.
        if (hasStairs)
            std::erase_if(room.doors, [&](const RoomDoor &door) { return door.at == stairShown; });
        for (RoomDoor &door : room.doors)
            door.to = door.to == 0 ? 0 : numberOf[static_cast<std::size_t>(door.to)];
        std::sort(room.doors.begin(), room.doors.end(), [](const RoomDoor &a, const RoomDoor &b) {
            return readsBefore(a.at, b.at) || (a.at == b.at && a.to < b.to);
        });
        room.entrances = std::move(entrancesOf[index]);
        std::sort(room.entrances.begin(), room.entrances.end(),
                  [](const RoomEntrance &a, const RoomEntrance &b) { return readsBefore(a.at, b.at); });
        if (hasStairs && std::find(stairs.touching.begin(), stairs.touching.end(), id) != stairs.touching.end()) {
            room.stair = true;
            for (const int other : stairs.touching)
                if (other != id)
                    room.stairOpenTo.push_back(numberOf[static_cast<std::size_t>(other)]);
            std::sort(room.stairOpenTo.begin(), room.stairOpenTo.end());
        }
        for (const auto &[through, door] : stairs.throughDoor)
            if (hasStairs && through == id) {
                room.stair = true;
                room.stairDoor = door;
            }
        measureRoom(room, stairShown);
    }
    return result;
}

std::vector<CellRun> cellRuns(const std::vector<Cell> &cells)
{
    std::vector<CellRun> runs;
    for (std::size_t i = 0; i < cells.size();) {
        const Cell first = cells[i];
        std::size_t end = i + 1;
        while (end < cells.size() && cells[end].y == first.y && cells[end].x == first.x + static_cast<int>(end - i))
            ++end;
        runs.push_back({first.x, first.y, static_cast<int>(end - i)});
        i = end;
    }
    return runs;
}

BuildingRooms findRooms(const Building &building)
{
    roomSearches.fetch_add(1, std::memory_order_relaxed);
    BuildingRooms rooms;
    int next = 1;
    for (int level = 1; level <= building.floorCount(); ++level) {
        rooms.floors.push_back(findFloorRooms(building, level, next));
        next += static_cast<int>(rooms.floors.back().rooms.size());
    }
    return rooms;
}

std::vector<KeptNumber> keptNumbers(const BuildingRooms &rooms)
{
    std::vector<KeptNumber> kept;
    for (const FloorRooms &floor : rooms.floors)
        for (const Room &room : floor.rooms)
            kept.push_back({floor.level, room.cells.front(), room.number});
    return kept;
}

void applyKeptNumbers(BuildingRooms &rooms, const std::vector<KeptNumber> &kept)
{
    // Every old number to its new one, checked in full before anything changes.
    std::vector<TileGrid> keptAt(rooms.floors.size());
    for (const KeptNumber &k : kept)
        if (k.level >= 1 && k.level <= static_cast<int>(keptAt.size()) && TileGrid::inBounds(k.first.x, k.first.y))
            keptAt[static_cast<std::size_t>(k.level - 1)][k.first.x][k.first.y] = k.number;
    std::vector<int> newNumber(static_cast<std::size_t>(rooms.largestNumber()) + 1, 0);
    std::vector<bool> taken(static_cast<std::size_t>(MaxRoomNumber) + 1, false);
    for (std::size_t f = 0; f < rooms.floors.size(); ++f)
        for (const Room &room : rooms.floors[f].rooms) {
            const int number = keptAt[f][room.cells.front().x][room.cells.front().y];
            if (number == 0)
                throw std::invalid_argument("room " + std::to_string(room.number) + " of level " +
                                            std::to_string(rooms.floors[f].level) + " has no kept number");
            if (number < 1 || number > MaxRoomNumber)
                throw std::invalid_argument("room number " + std::to_string(number) + " is not 1 to " +
                                            std::to_string(MaxRoomNumber));
            if (taken[static_cast<std::size_t>(number)])
                throw std::invalid_argument("two rooms are numbered " + std::to_string(number));
            taken[static_cast<std::size_t>(number)] = true;
            newNumber[static_cast<std::size_t>(room.number)] = number;
        }
    const auto renumbered = [&](int number) { return number == 0 ? 0 : newNumber[static_cast<std::size_t>(number)]; };
    for (FloorRooms &floor : rooms.floors) {
        for (int x = 0; x < GridSize; ++x)
            for (int y = 0; y < GridSize; ++y)
                floor.numbers[x][y] = renumbered(floor.numbers[x][y]);
        for (Room &room : floor.rooms) {
            room.number = renumbered(room.number);
            for (RoomDoor &door : room.doors)
                door.to = renumbered(door.to);
            std::sort(room.doors.begin(), room.doors.end(), [](const RoomDoor &a, const RoomDoor &b) {
                return readsBefore(a.at, b.at) || (a.at == b.at && a.to < b.to);
            });
            for (int &other : room.stairOpenTo)
                other = renumbered(other);
            std::sort(room.stairOpenTo.begin(), room.stairOpenTo.end());
            if (room.stairDoor)
                room.stairDoor->to = renumbered(room.stairDoor->to);
        }
        std::sort(floor.rooms.begin(), floor.rooms.end(),
                  [](const Room &a, const Room &b) { return a.number < b.number; });
    }
}

std::uint64_t roomSearchCount() noexcept
{
    return roomSearches.load(std::memory_order_relaxed);
}

std::optional<Cell> numberCell(const Room &room, const std::vector<PlacedPiece> &pieces, std::optional<Cell> stairShown)
{
    if (room.cells.empty())
        return room.label;
    double sumX = 0, sumY = 0;
    for (const Cell &cell : room.cells) {
        sumX += cell.x;
        sumY += cell.y;
    }
    const double centreX = sumX / static_cast<double>(room.cells.size());
    const double centreY = sumY / static_cast<double>(room.cells.size());
    // 0: nothing on it; 1: a rug; 2: a piece.
    const auto cover = [&pieces](const Cell &cell) {
        int worst = 0;
        for (const PlacedPiece &piece : pieces)
            if (piece.covers(cell.x, cell.y))
                worst = std::max(worst, isWalkable(piece.piece) ? 1 : 2);
        return worst;
    };
    std::optional<Cell> best;
    int bestCover = 2;
    double bestDistance = std::numeric_limits<double>::max();
    for (const Cell &cell : room.cells) {
        if (stairShown && cell == *stairShown)
            continue;
        const int covered = cover(cell);
        if (covered == 2)
            continue;
        const double distance = (cell.x - centreX) * (cell.x - centreX) + (cell.y - centreY) * (cell.y - centreY);
        if (covered < bestCover || (covered == bestCover && distance < bestDistance - 1e-9)) {
            best = cell;
            bestCover = covered;
            bestDistance = distance;
        }
    }
    return best ? best : room.label;
}

std::optional<Cell> numberCell(const Building &building, const Room &room)
{
    const Furnishing &furnishing = building.furnishing();
    if (!furnishing.furnished() || room.number < 1 || room.number > static_cast<int>(furnishing.rooms.size()))
        return room.label;
    const std::optional<Cell> stair = building.floorCount() >= 2 ? std::optional<Cell>(building.stair) : std::nullopt;
    return numberCell(room, furnishing.room(room.number).pieces, stair);
}

} // namespace Plotwright::Generator
