// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "secretdoors.h"

#include "rooms.h"
#include "tilecodes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace Plotwright::Generator {

namespace {

// Searches by number, since numbers run on over the whole building and so are no index into the
// rooms of one floor. Gives null for 0 or a number that is not on this floor; the pointer points
// into floor.rooms.
const Room *roomNumbered(const FloorRooms &floor, int number)
{
    const auto found = std::ranges::find(floor.rooms, number, &Room::number);
    return found == floor.rooms.end() ? nullptr : &*found;
}

// Exactly one door is needed, so a room without doors does not count either. The stairs can belong
// to a room in three ways (its own flag, an opening through the stair cell, a door beside it), and
// each of them rules it out.
bool isDeadEnd(const Room &room)
{
    return room.doors.size() == 1 && room.entrances.empty() && !room.stair && room.stairOpenTo.empty() &&
           !room.stairDoor;
}

/** Whether the door at @p cell is the stair cell or the way some room reaches the stairs. */
bool leadsToStairs(const Building &building, const FloorRooms &floor, Cell cell)
{
    if (building.floorCount() >= 2 && cell == building.stair)
        return true;
    // A room may reach the stairs through a door that is not the stair cell itself, so every
    // room's stairDoor on the floor is compared too.
    return std::ranges::any_of(floor.rooms,
                               [&](const Room &room) { return room.stairDoor && room.stairDoor->at == cell; });
}

// Each room lists its own doors, so a door standing directly between two rooms is counted once
// from either side, giving 2.
int doorsAt(const FloorRooms &floor, Cell cell)
{
    int count = 0;
    for (const Room &room : floor.rooms)
        count += static_cast<int>(std::ranges::count(room.doors, cell, &RoomDoor::at));
    return count;
}

int weightOf(const Furnishing &furnishing, const SecretDoorCandidate &candidate)
{
    if (!furnishing.furnished() || candidate.room > static_cast<int>(furnishing.rooms.size()))
        return 1;
    return hidingWeight(furnishing.kind, furnishing.room(candidate.room).purpose);
}

/** The candidates still to choose from, each with its weight (weightOf()), found once. */
struct Pool
{
    std::vector<SecretDoorCandidate> candidates;
    std::vector<int> weights;
};

Pool poolOf(std::vector<SecretDoorCandidate> candidates, const Furnishing &furnishing)
{
    Pool pool{std::move(candidates), {}};
    pool.weights.reserve(pool.candidates.size());
    for (const SecretDoorCandidate &candidate : pool.candidates)
        pool.weights.push_back(weightOf(furnishing, candidate));
    return pool;
}

/** Takes one of @p pool, the hiding rooms weighed up, out of it. */
SecretDoorCandidate takeOne(Pool &pool, OverlayRandom &random)
{
    int total = 0;
    for (int weight : pool.weights)
        total += weight;
    // Where only rooms of weight 0 are left, any of them alike.
    int pick = random.below(total > 0 ? total : static_cast<int>(pool.candidates.size()));
    std::size_t chosen = 0;
    for (; chosen + 1 < pool.candidates.size(); ++chosen) {
        pick -= total > 0 ? pool.weights[chosen] : 1;
        if (pick < 0)
            break;
    }
    const SecretDoorCandidate taken = pool.candidates[chosen];
    pool.candidates.erase(pool.candidates.begin() + static_cast<std::ptrdiff_t>(chosen));
    pool.weights.erase(pool.weights.begin() + static_cast<std::ptrdiff_t>(chosen));
    return taken;
}

/**
 * Whether room index i of @p floor is reached from the entrances and the stairs, going through the
 * secret doors @p secrets only when @p throughSecrets.
 */
std::vector<bool> reachedRooms(const FloorRooms &floor, const std::vector<Cell> &secrets, bool throughSecrets)
{
    const auto secret = [&](Cell cell) { return std::ranges::find(secrets, cell) != secrets.end(); };
    const auto indexOf = [&floor](int number) -> std::optional<std::size_t> {
        const auto found = std::ranges::find(floor.rooms, number, &Room::number);
        if (found == floor.rooms.end())
            return std::nullopt;
        return static_cast<std::size_t>(found - floor.rooms.begin());
    };
    std::vector<bool> reached(floor.rooms.size(), false);
    std::vector<std::size_t> queue;
    for (std::size_t i = 0; i < floor.rooms.size(); ++i) {
        const Room &room = floor.rooms[i];
        // A room that holds the stairs only through a door holds them no more when that door is wall.
        const bool stairs = room.stair && (!room.stairDoor || throughSecrets || !secret(room.stairDoor->at));
        if (!room.entrances.empty() || stairs)
            queue.push_back(i);
    }
    // Taken from the back, so the walk goes depth first; the order does not change which rooms are
    // reached. A room can be queued several times, and the reached test is what ends cycles.
    while (!queue.empty()) {
        const std::size_t i = queue.back();
        queue.pop_back();
        if (reached[i])
            continue;
        reached[i] = true;
        const Room &room = floor.rooms[i];
        for (const RoomDoor &door : room.doors)
            if (door.to != 0 && (throughSecrets || !secret(door.at)))
                if (const auto next = indexOf(door.to))
                    queue.push_back(*next);
        // Openings through the stair cell are not doors, so they are followed whatever the secret
        // doors are.
        for (const int open : room.stairOpenTo)
            if (const auto next = indexOf(open))
                queue.push_back(*next);
    }
    return reached;
}

} // namespace

// Walks the floor twice, with the secret doors shut and then open, and keeps the rooms that only
// the second walk reaches. If an entrance hall leads to a cell by a secret door alone, the hall is
// reached both times and the cell once, so only the cell is listed.
std::vector<int> hiddenRooms(const Building &building, const Furnishing &furnishing, int level)
{
    (void)building.floor(level); // for a level the building does not have, its error
    const std::vector<Cell> &secrets = furnishing.secretDoors(level);
    // Without a secret door nothing is hidden, and the rooms need not be found for it.
    if (secrets.empty())
        return {};
    const FloorRooms &floor = building.rooms().floor(level);
    const std::vector<bool> open = reachedRooms(floor, secrets, false);
    const std::vector<bool> all = reachedRooms(floor, secrets, true);
    std::vector<int> hidden;
    for (std::size_t i = 0; i < floor.rooms.size(); ++i)
        if (all[i] && !open[i])
            hidden.push_back(floor.rooms[i].number);
    std::ranges::sort(hidden);
    return hidden;
}

std::vector<SecretDoorCandidate> secretDoorCandidates(const Building &building)
{
    std::vector<SecretDoorCandidate> candidates;
    for (const FloorRooms &floor : building.rooms().floors) {
        const TileGrid &cells = building.floor(floor.level).cells;
        std::vector<SecretDoorCandidate> level;
        for (const Room &room : floor.rooms) {
            if (!isDeadEnd(room))
                continue;
            const RoomDoor &door = room.doors.front();
            // Null when the door leads to no room (0), which drops the candidate below.
            const Room *behind = roomNumbered(floor, door.to);
            // The room behind must go on elsewhere: a pair of rooms that only reach each other is left alone.
            if (!behind || isDeadEnd(*behind) || !isDoor(cells.at(door.at.x, door.at.y)) ||
                doorsAt(floor, door.at) != 2 || leadsToStairs(building, floor, door.at))
                continue;
            level.push_back({floor.level, door.at, room.number, behind->number});
        }
        // Rooms come in the order of their numbers, which need not be the reading order of their
        // doors.
        std::ranges::sort(level, readsBefore, &SecretDoorCandidate::at);
        candidates.insert(candidates.end(), level.begin(), level.end());
    }
    return candidates;
}

void chooseSecretDoors(const Building &building, Furnishing &furnishing, SecretDoorAmount amount, OverlayRandom &random)
{
    furnishing.secretDoorAmount = amount;
    if (amount == SecretDoorAmount::None)
        return;
    for (int level = static_cast<int>(furnishing.floors.size()) + 1; level <= building.floorCount(); ++level)
        furnishing.floors.push_back(FloorFurnishing{level, {}, {}});

    const std::vector<SecretDoorCandidate> candidates = secretDoorCandidates(building);
    std::vector<SecretDoorCandidate> chosen;
    if (amount == SecretDoorAmount::Few) {
        for (int level = 1; level <= building.floorCount(); ++level) {
            std::vector<SecretDoorCandidate> onLevel;
            std::ranges::copy_if(candidates, std::back_inserter(onLevel),
                                 [level](const SecretDoorCandidate &candidate) { return candidate.level == level; });
            if (!onLevel.empty()) {
                Pool pool = poolOf(std::move(onLevel), furnishing);
                chosen.push_back(takeOne(pool, random));
            }
        }
    } else {
        const std::size_t count = (candidates.size() + 2) / 3;
        Pool pool = poolOf(candidates, furnishing);
        while (chosen.size() < count)
            chosen.push_back(takeOne(pool, random));
    }
    for (const SecretDoorCandidate &secret : chosen)
        furnishing.floors[static_cast<std::size_t>(secret.level - 1)].secretDoors.push_back(secret.at);
    for (FloorFurnishing &floor : furnishing.floors)
        std::ranges::sort(floor.secretDoors, readsBefore);
}

} // namespace Plotwright::Generator
