// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "rooms.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace Plotwright::Generator {

namespace {

// Up, right, down, left: the four straight steps, in the order of RoomSide.
constexpr std::array<int, 4> StepX{0, 1, 0, -1};
constexpr std::array<int, 4> StepY{-1, 0, 1, 0};

/** The side of a room on which a cell one step @p step away from the room's cell lies. */
RoomSide sideOfStep(int step)
{
    return static_cast<RoomSide>(step);
}

bool isFloor(TileCode code) noexcept
{
    return code == tcFloor || code == tcReached;
}

bool isDoor(TileCode code) noexcept
{
    return code == tcDoorV || code == tcDoorH;
}

/** Reading order: top to bottom, then left to right. */
bool readsBefore(const Cell &a, const Cell &b) noexcept
{
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

/** The steps towards the open sides of a door: left and right for tcDoorV, up and down for tcDoorH. */
std::array<int, 2> openSteps(TileCode door)
{
    return door == tcDoorV ? std::array<int, 2>{3, 1} : std::array<int, 2>{0, 2};
}

/** The main entrance cell beside the cell @p inside, looked for in the order of the side draws. */
std::optional<Cell> mainEntranceCell(const TileGrid &cells, int width, int height, Cell inside)
{
    const std::array<std::pair<bool, Cell>, 4> candidates{{
        {inside.y == 1, {inside.x, 0}},
        {inside.y == height - 2, {inside.x, height - 1}},
        {inside.x == 1, {0, inside.y}},
        {inside.x == width - 2, {width - 1, inside.y}},
    }};
    for (const auto &[possible, cell] : candidates)
        if (possible && cells[cell.x][cell.y] == tcEntrance)
            return cell;
    return std::nullopt;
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

FloorRooms findFloorRooms(const Building &building, int level, int firstNumber)
{
    const TileGrid &cells = building.floor(level).cells;
    const int width = std::clamp(building.GridWidth, 0, GridSize);
    const int height = std::clamp(building.GridHeight, 0, GridSize);
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    const auto floorAt = [&](int x, int y) { return inside(x, y) && isFloor(cells[x][y]); };

    // 1. Rooms by the first cell in reading order; ids from 1, numbered later.
    TileGrid id; // 0: no room
    std::vector<std::vector<Cell>> members{{}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!isFloor(cells[x][y]) || id[x][y] != 0)
                continue;
            const int room = static_cast<int>(members.size());
            std::vector<Cell> found{{x, y}};
            id[x][y] = room;
            for (std::size_t next = 0; next < found.size(); ++next)
                for (int step = 0; step < 4; ++step) {
                    const int nx = found[next].x + StepX[step];
                    const int ny = found[next].y + StepY[step];
                    if (floorAt(nx, ny) && id[nx][ny] == 0) {
                        id[nx][ny] = room;
                        found.push_back({nx, ny});
                    }
                }
            std::sort(found.begin(), found.end(), readsBefore);
            members.push_back(std::move(found));
        }
    const int roomCount = static_cast<int>(members.size()) - 1;

    // 2. Doors: each run of door cells side by side joins the rooms on the open sides of its cells.
    struct Contact
    {
        Cell at;
        int room;
        RoomSide side;
    };
    std::vector<std::vector<RoomDoor>> doorsOf(static_cast<std::size_t>(roomCount + 1));
    TileGrid seenDoor;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!isDoor(cells[x][y]) || seenDoor[x][y] != 0)
                continue;
            std::vector<Cell> run{{x, y}};
            seenDoor[x][y] = 1;
            for (std::size_t next = 0; next < run.size(); ++next)
                for (int step = 0; step < 4; ++step) {
                    const int nx = run[next].x + StepX[step];
                    const int ny = run[next].y + StepY[step];
                    if (inside(nx, ny) && isDoor(cells[nx][ny]) && seenDoor[nx][ny] == 0) {
                        seenDoor[nx][ny] = 1;
                        run.push_back({nx, ny});
                    }
                }
            std::vector<Contact> contacts;
            std::set<int> joined;
            for (const Cell &door : run)
                for (const int step : openSteps(cells[door.x][door.y])) {
                    const int nx = door.x + StepX[step];
                    const int ny = door.y + StepY[step];
                    if (!floorAt(nx, ny))
                        continue;
                    // The door lies one step back from the room's cell: on the opposite side.
                    contacts.push_back({door, id[nx][ny], sideOfStep((step + 2) % 4)});
                    joined.insert(id[nx][ny]);
                }
            for (const Contact &contact : contacts) {
                auto &list = doorsOf[static_cast<std::size_t>(contact.room)];
                const auto add = [&](int to) {
                    const RoomDoor door{contact.at, to, contact.side};
                    const bool known = std::any_of(list.begin(), list.end(), [&](const RoomDoor &d) {
                        return d.at == door.at && d.to == door.to;
                    });
                    if (!known)
                        list.push_back(door);
                };
                if (joined.size() == 1)
                    add(0);
                for (const int other : joined)
                    if (other != contact.room)
                        add(other); // an id for now; numbers replace it below
            }
        }

    // 3. Entrances, on the ground floor only: above it they are wall.
    std::vector<std::vector<RoomEntrance>> entrancesOf(static_cast<std::size_t>(roomCount + 1));
    const Cell entry = building.entry.value_or(Cell{-1, -1});
    const bool entryInside = building.entry && floorAt(entry.x, entry.y);
    if (level == 1) {
        const std::optional<Cell> mainCell =
            building.entry ? mainEntranceCell(cells, width, height, entry) : std::nullopt;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (cells[x][y] != tcEntrance)
                    continue;
                for (int step = 0; step < 4; ++step) {
                    const int nx = x + StepX[step];
                    const int ny = y + StepY[step];
                    if (floorAt(nx, ny))
                        entrancesOf[static_cast<std::size_t>(id[nx][ny])].push_back(
                            {{x, y}, mainCell && *mainCell == Cell{x, y}, sideOfStep((step + 2) % 4)});
                }
            }
    }

    // 4. The stairs: the room of the stair cell, or where a wall of this level covers it, the room beside it.
    const Cell stair = building.stair;
    int stairRoom = 0;
    if (floorAt(stair.x, stair.y)) {
        stairRoom = id[stair.x][stair.y];
    } else if (inside(stair.x, stair.y)) {
        for (int step = 0; step < 4 && stairRoom == 0; ++step)
            if (floorAt(stair.x + StepX[step], stair.y + StepY[step]))
                stairRoom = id[stair.x + StepX[step]][stair.y + StepY[step]];
    }
    const bool hasStairs = building.floorCount() >= 2;

    // 5. Numbers: breadth first through doors from the starting room, then the rooms left over.
    const int entryRoom = entryInside ? id[entry.x][entry.y] : 0;
    const int start = level == 1 ? (entryRoom != 0 ? entryRoom : stairRoom) : (stairRoom != 0 ? stairRoom : entryRoom);
    std::vector<int> numberOf(static_cast<std::size_t>(roomCount + 1), 0);
    std::vector<int> order; // ids in number order
    const auto visitFrom = [&](int first) {
        numberOf[static_cast<std::size_t>(first)] = firstNumber + static_cast<int>(order.size());
        order.push_back(first);
        for (std::size_t next = order.size() - 1; next < order.size(); ++next) {
            // The unnumbered neighbours, each by the first door in reading order that leads to it.
            std::map<int, Cell> firstDoor;
            for (const RoomDoor &door : doorsOf[static_cast<std::size_t>(order[next])]) {
                if (door.to == 0 || numberOf[static_cast<std::size_t>(door.to)] != 0)
                    continue;
                const auto known = firstDoor.find(door.to);
                if (known == firstDoor.end() || readsBefore(door.at, known->second))
                    firstDoor[door.to] = door.at;
            }
            std::vector<std::pair<Cell, int>> found;
            for (const auto &[room, at] : firstDoor)
                found.emplace_back(at, room);
            std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
                return readsBefore(a.first, b.first) || (a.first == b.first && a.second < b.second);
            });
            for (const auto &[at, room] : found) {
                numberOf[static_cast<std::size_t>(room)] = firstNumber + static_cast<int>(order.size());
                order.push_back(room);
            }
        }
    };
    if (start != 0)
        visitFrom(start);
    for (int room = 1; room <= roomCount; ++room) // ids run in reading order of the rooms' first cells
        if (numberOf[static_cast<std::size_t>(room)] == 0)
            visitFrom(room);

    // 6. The rooms, by number.
    FloorRooms result;
    result.level = level;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (id[x][y] != 0)
                result.numbers[x][y] = numberOf[static_cast<std::size_t>(id[x][y])];
    const bool stairShown = hasStairs && inside(stair.x, stair.y);
    for (const int roomId : order) {
        const auto index = static_cast<std::size_t>(roomId);
        Room room;
        room.number = numberOf[index];
        room.level = level;
        room.cells = std::move(members[index]);
        int left = GridSize, top = GridSize, right = -1, bottom = -1;
        double sumX = 0, sumY = 0;
        for (const Cell &cell : room.cells) {
            left = std::min(left, cell.x);
            right = std::max(right, cell.x);
            top = std::min(top, cell.y);
            bottom = std::max(bottom, cell.y);
            sumX += cell.x;
            sumY += cell.y;
        }
        room.box = {left, top, right - left + 1, bottom - top + 1};
        room.fillsBox = room.box.width * room.box.height == room.area();
        room.corridor = (room.box.width == 1 && room.box.height >= 4) || (room.box.height == 1 && room.box.width >= 4);
        for (RoomDoor door : doorsOf[index]) {
            door.to = door.to == 0 ? 0 : numberOf[static_cast<std::size_t>(door.to)];
            room.doors.push_back(door);
        }
        std::sort(room.doors.begin(), room.doors.end(), [](const RoomDoor &a, const RoomDoor &b) {
            return readsBefore(a.at, b.at) || (a.at == b.at && a.to < b.to);
        });
        room.entrances = std::move(entrancesOf[index]);
        std::sort(room.entrances.begin(), room.entrances.end(),
                  [](const RoomEntrance &a, const RoomEntrance &b) { return readsBefore(a.at, b.at); });
        room.stair = hasStairs && roomId == stairRoom;

        // The label: the cell nearest the centre, first in reading order among equals, never the stairs.
        const double centreX = sumX / room.area();
        const double centreY = sumY / room.area();
        double best = std::numeric_limits<double>::max();
        for (const Cell &cell : room.cells) {
            if (stairShown && cell == stair)
                continue;
            const double distance = (cell.x - centreX) * (cell.x - centreX) + (cell.y - centreY) * (cell.y - centreY);
            if (distance < best - 1e-9) {
                best = distance;
                room.label = cell;
            }
        }
        result.rooms.push_back(std::move(room));
    }
    return result;
}

BuildingRooms findRooms(const Building &building)
{
    BuildingRooms rooms;
    int next = 1;
    for (int level = 1; level <= building.floorCount(); ++level) {
        rooms.floors.push_back(findFloorRooms(building, level, next));
        next += static_cast<int>(rooms.floors.back().rooms.size());
    }
    return rooms;
}

} // namespace Plotwright::Generator
