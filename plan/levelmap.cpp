// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "levelmap.h"

#include "generator/rooms.h"
#include "generator/secretdoors.h"

#include <algorithm>
#include <optional>

namespace Plotwright::Document {

using namespace Generator;

namespace {

/**
 * Each of @p map's hidden rooms as open ground inside its walls, a court on the ground floor and a
 * shaft above: walled in as solid stone, a room is a block of wall no building has, which a player
 * points at. Its walls and the secret door stay wall, so nobody walks in.
 */
void openToTheSky(LevelMap &map, const Building &building)
{
    if (map.hiddenRooms.empty())
        return;
    const FloorRooms &floor = building.rooms().floor(map.level);
    for (const int number : map.hiddenRooms)
        for (const Room &room : floor.rooms)
            if (room.number == number)
                for (const Cell &cell : room.cells)
                    map.cells.at(cell.x, cell.y) = tcOutside;
    map.passages = map.cells;
}

} // namespace

std::vector<Cell> stairOpenings(const Building &building, int level)
{
    std::vector<Cell> openings;
    if (level < 2 || level > building.floorCount())
        return openings;
    const TileGrid &cells = building.floor(level).cells;
    const Cell stair = building.stair;
    const auto floorAt = [&cells](int x, int y) { return TileGrid::inBounds(x, y) && isFloor(cells[x][y]); };
    // Read from the squares alone, so a map without numbers never finds the rooms: a door beside the stair
    // square in the same wall, with floor on both sides of the wall beside both, joins the very rooms the
    // stair square joins.
    for (int step = 0; step < 4; ++step) {
        const Cell at{stair.x + StepX[step], stair.y + StepY[step]};
        if (!TileGrid::inBounds(at.x, at.y))
            continue;
        const TileCode code = cells[at.x][at.y];
        // In the same wall: the door opens across the line from the stairs to it.
        if (!(isUpOrDown(step) ? code == tcDoorV : code == tcDoorH))
            continue;
        const int across = isUpOrDown(step) ? 1 : 0;
        const int down = 1 - across;
        if (floorAt(stair.x - across, stair.y - down) && floorAt(at.x - across, at.y - down) &&
            floorAt(stair.x + across, stair.y + down) && floorAt(at.x + across, at.y + down))
            openings.push_back(at);
    }
    std::ranges::sort(openings, [](Cell p, Cell q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
    return openings;
}

LevelMap levelMap(const Building &building, int level, Audience audience, bool numbers)
{
    LevelMap map;
    map.level = level;
    map.floorCount = building.floorCount();
    map.audience = audience;
    const bool players = audience == Audience::Players;
    const Furnishing &furnishing = building.furnishing();
    map.cells = players ? playersPictureCells(building, level) : pictureCells(building, level);
    map.passages = players ? map.cells : shownCells(building, level);
    for (const Cell &opening : stairOpenings(building, level)) {
        map.cells.at(opening.x, opening.y) = tcFloor;
        map.passages.at(opening.x, opening.y) = tcFloor;
    }
    if (players) {
        map.hiddenRooms = hiddenRooms(building, furnishing, level);
        map.hiddenDoors = furnishing.secretDoors(level);
        openToTheSky(map, building);
    }
    const auto shown = [&map](int room) { return !std::ranges::binary_search(map.hiddenRooms, room); };

    // The rooms are found only for what needs them: a bare plan without numbers never pays for them.
    if (furnishing.furnished()) {
        for (const Window &window : furnishing.windows(level))
            if (shown(window.room))
                map.windows.push_back(window);
        for (const Room &room : building.rooms().floor(level).rooms)
            if (shown(room.number))
                for (const PlacedPiece &piece : furnishing.room(room.number).pieces)
                    map.pieces.push_back(piece);
    }
    if (!players)
        map.secretMarks = furnishing.secretDoors(level);
    map.numbers = showsNumbers(audience, numbers);
    if (map.numbers)
        for (const Room &room : building.rooms().floor(level).rooms)
            if (const std::optional<Cell> at = numberCell(building, room))
                map.labels.push_back({room.number, *at});
    return map;
}

LevelMap levelMap(const Plan &plan, int level, Audience audience, bool numbers)
{
    LevelMap map = levelMap(plan.building, level, audience, numbers);
    for (const Light &light : plan.lights)
        if (light.level == level &&
            (map.hiddenRooms.empty() ||
             !std::ranges::binary_search(map.hiddenRooms, plan.rooms().floor(level).roomAt(light.at.x, light.at.y))))
            map.lights.push_back(light);
    return map;
}

} // namespace Plotwright::Document
