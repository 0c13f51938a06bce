// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Choosing every room's purpose from its kind's table.
#include "generator/furnishing/furnishingparts.h"

#include <algorithm>
#include <limits>

namespace Plotwright::Generator::FurnishingParts {

namespace {

bool floorFits(Floors floors, int level, int floorCount)
{
    switch (floors) {
    case Floors::Any:
        return true;
    case Floors::Ground:
        return level == 1;
    case Floors::Upper:
        // A building of one floor has no upper floor: its bedrooms are on the ground.
        return level > 1 || floorCount == 1;
    case Floors::Above:
        return level > 1;
    case Floors::Top:
        return level > 1 && level == floorCount;
    }
    return true;
}

} // namespace

std::vector<RoomFacts> roomFacts(const BuildingRooms &rooms)
{
    std::vector<RoomFacts> facts(static_cast<std::size_t>(rooms.count()) + 1);
    std::vector<const Room *> stairRooms[MaxFloors + 2];
    for (const FloorRooms &floor : rooms.floors)
        for (const Room &room : floor.rooms) {
            RoomFacts &fact = facts[static_cast<std::size_t>(room.number)];
            fact.room = &room;
            fact.entrance = !room.entrances.empty();
            fact.mainEntrance = std::ranges::any_of(room.entrances, [](const RoomEntrance &e) { return e.main; });
            fact.ways = wayInCount(room);
            fact.through = fact.ways >= 3;
            fact.neighbours.reserve(room.doors.size() + room.stairOpenTo.size() + 1);
            for (const RoomDoor &door : room.doors)
                if (door.to > 0)
                    fact.neighbours.push_back(door.to);
            for (int other : room.stairOpenTo)
                fact.neighbours.push_back(other);
            if (room.stair && room.level >= 1 && room.level <= MaxFloors)
                stairRooms[room.level].push_back(&room);
        }
    // The stairs join the rooms that hold them on one floor to those on the next.
    for (int level = 1; level < MaxFloors; ++level)
        for (const Room *below : stairRooms[level])
            for (const Room *above : stairRooms[level + 1]) {
                facts[static_cast<std::size_t>(below->number)].neighbours.push_back(above->number);
                facts[static_cast<std::size_t>(above->number)].neighbours.push_back(below->number);
            }
    for (RoomFacts &fact : facts) {
        std::ranges::sort(fact.neighbours);
        fact.neighbours.erase(std::unique(fact.neighbours.begin(), fact.neighbours.end()), fact.neighbours.end());
        if (fact.room)
            fact.doorCount = static_cast<int>(fact.room->doors.size() + fact.room->stairOpenTo.size());
    }

    // Doors from the main entrance's room, breadth first; rooms nothing reaches count as far.
    int start = 0;
    for (std::size_t n = 1; n < facts.size(); ++n)
        if (facts[n].mainEntrance)
            start = static_cast<int>(n);
    if (start == 0 && facts.size() > 1)
        start = 1;
    for (RoomFacts &fact : facts)
        fact.distance = -1;
    if (start > 0) {
        std::vector<int> queue{start};
        facts[static_cast<std::size_t>(start)].distance = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const RoomFacts &here = facts[static_cast<std::size_t>(queue[head])];
            for (int next : here.neighbours) {
                RoomFacts &there = facts[static_cast<std::size_t>(next)];
                if (there.distance < 0) {
                    there.distance = here.distance + 1;
                    queue.push_back(next);
                }
            }
        }
    }
    int farthest = 0;
    for (const RoomFacts &fact : facts)
        farthest = std::max(farthest, fact.distance);
    for (RoomFacts &fact : facts)
        if (fact.distance < 0)
            fact.distance = farthest + 1;
    return facts;
}

bool areaFits(const Purpose &purpose, int area)
{
    return area >= purpose.minArea && area <= purpose.maxArea;
}

PurposeChooser::PurposeChooser(const KindTable &table, const std::vector<RoomFacts> &facts, int floorCount)
    : m_table(table), m_facts(facts), m_floorCount(floorCount), m_chosen(facts.size(), nullptr)
{
    int rooms = 0;
    for (std::size_t n = 1; n < facts.size(); ++n)
        rooms += facts[n].room->corridor ? 0 : 1;
    m_shared = rooms >= ManyRooms;
    m_rooms = rooms;
}

std::vector<const Purpose *> PurposeChooser::choose(OverlayRandom &random)
{
    // Where you come in first: the main entrance's room is what the kind is entered through.
    for (std::size_t n = 1; n < m_facts.size(); ++n)
        if (m_facts[n].mainEntrance)
            for (std::string_view name : m_table.entrance)
                if (const Purpose *purpose = find(name); purpose && !m_chosen[n] && fits(*purpose, n, false)) {
                    give(n, purpose);
                    break;
                }
    // Corridors and small rooms: their purposes are their own.
    for (std::size_t n = 1; n < m_facts.size(); ++n) {
        if (m_chosen[n])
            continue;
        if (m_facts[n].room->corridor)
            m_chosen[n] = &m_table.corridor;
        else if (m_facts[n].room->area() <= 3)
            give(n, pick(m_table.small, n, {}, random));
    }
    // Upstairs, the room the stairs come up into is a landing, unless it is too large to be one.
    if (const Purpose *landing = find("landing"))
        for (std::size_t n = 1; n < m_facts.size(); ++n)
            if (!m_chosen[n] && m_facts[n].room->level > 1 && fits(*landing, n, true))
                give(n, landing);
    // The one-of-a-kind purposes, each to the room that fits it best.
    for (const Purpose &purpose : m_table.purposes) {
        if (purpose.most != 1 || purpose.entranceOnly || count(purpose) > 0)
            continue;
        std::size_t best = 0;
        long bestScore = std::numeric_limits<long>::min();
        for (std::size_t n = 1; n < m_facts.size(); ++n) {
            if (m_chosen[n] || !fits(purpose, n, false))
                continue;
            const long score = fitScore(purpose, n);
            if (score > bestScore) {
                bestScore = score;
                best = n;
            }
        }
        if (best > 0)
            give(best, &purpose);
    }
    // Every other room: any purpose that may repeat and fits it.
    for (std::size_t n = 1; n < m_facts.size(); ++n)
        if (!m_chosen[n])
            give(n, pick(m_table.purposes, n, {}, random));
    return m_chosen;
}

const Purpose *PurposeChooser::instead(std::size_t n, const std::vector<const Purpose *> &tried, OverlayRandom &random)
{
    take(n);
    if (m_facts[n].mainEntrance)
        for (std::string_view name : m_table.entrance)
            if (const Purpose *purpose = find(name);
                purpose && std::ranges::find(tried, purpose) == tried.end() && fits(*purpose, n, false)) {
                give(n, purpose);
                return purpose;
            }
    const std::vector<Purpose> &rows = m_facts[n].room->area() <= 3 ? m_table.small : m_table.purposes;
    give(n, pick(rows, n, tried, random));
    return m_chosen[n];
}

const Purpose *PurposeChooser::find(std::string_view name) const
{
    const auto found = std::ranges::find(m_table.purposes, name, &Purpose::name);
    return found == m_table.purposes.end() ? nullptr : &*found;
}

int PurposeChooser::count(const Purpose &purpose) const
{
    const auto found = m_used.find(&purpose);
    return found == m_used.end() ? 0 : found->second;
}

void PurposeChooser::give(std::size_t n, const Purpose *purpose)
{
    m_chosen[n] = purpose;
    if (purpose)
        ++m_used[purpose];
}

void PurposeChooser::take(std::size_t n)
{
    if (const Purpose *purpose = m_chosen[n])
        --m_used[purpose];
    m_chosen[n] = nullptr;
}

bool PurposeChooser::fits(const Purpose &purpose, std::size_t n, bool anyNumber) const
{
    const RoomFacts &fact = m_facts[n];
    if (purpose.secret || !floorFits(purpose.floors, fact.room->level, m_floorCount) ||
        !areaFits(purpose, fact.room->area()) || (fact.through && purpose.use == Use::Private) ||
        (purpose.passThrough && fact.ways < 2) || (purpose.stairsOnly && !fact.room->stair) ||
        !opensRightly(purpose, fact))
        return false;
    const int used = count(purpose);
    if (purpose.most > 0 && used >= purpose.most)
        return false;
    return anyNumber || !m_shared || used < std::max(1, m_rooms / purpose.share);
}

bool PurposeChooser::opensRightly(const Purpose &purpose, const RoomFacts &fact) const
{
    if (purpose.opensFrom.empty() || fact.entrance)
        return true;
    return std::ranges::any_of(fact.neighbours, [&](int other) {
        const Purpose *there = m_chosen[static_cast<std::size_t>(other)];
        return there && there->name == purpose.opensFrom;
    });
}

const Purpose *PurposeChooser::pick(const std::vector<Purpose> &rows, std::size_t n,
                                    const std::vector<const Purpose *> &tried, OverlayRandom &random) const
{
    const bool through = m_facts[n].through;
    std::vector<std::pair<const Purpose *, int>> fitting;
    // Within the shares first; where every purpose that fits has had its share, the one used least.
    for (bool anyNumber : {false, true}) {
        for (const Purpose &purpose : rows)
            if (!purpose.entranceOnly && (purpose.most != 1 || count(purpose) == 0) &&
                std::ranges::find(tried, &purpose) == tried.end() && fits(purpose, n, anyNumber))
                fitting.emplace_back(&purpose, purpose.weight * (through && purpose.use == Use::Passage ? 4 : 1));
        if (anyNumber && !fitting.empty()) {
            const auto least =
                std::ranges::min_element(fitting, {}, [this](const auto &entry) { return count(*entry.first); });
            return least->first;
        }
        if (!fitting.empty())
            break;
    }
    if (fitting.empty())
        return &m_table.corridor;
    int total = 0;
    for (const auto &entry : fitting)
        total += entry.second;
    int at = random.below(total);
    for (const auto &[purpose, weight] : fitting) {
        at -= weight;
        if (at < 0)
            return purpose;
    }
    return fitting.back().first;
}

long PurposeChooser::fitScore(const Purpose &purpose, std::size_t n) const
{
    const RoomFacts &fact = m_facts[n];
    const int area = fact.room->area();
    long score = fact.through && purpose.use == Use::Passage ? 200 : 0;
    switch (purpose.prefer) {
    case Prefer::None:
        score += area / 4;
        break;
    case Prefer::Entrance:
        score += fact.mainEntrance ? 100000 : fact.entrance ? 50000 : 0;
        score += area - 20L * fact.distance;
        break;
    case Prefer::LargestNearEntrance:
        score += 4L * area - 40L * fact.distance + (fact.mainEntrance ? 40 : 0);
        break;
    case Prefer::Largest:
        score += 10L * area;
        break;
    case Prefer::Stair:
        score += (fact.room->stair ? 100000 : 0) + area;
        break;
    case Prefer::OneDoor:
        score += (fact.doorCount == 1 && !fact.entrance ? 100000 : 0) - 10L * fact.doorCount - area;
        break;
    case Prefer::Farthest:
        score += 1000L * fact.distance + area;
        break;
    case Prefer::NextTo: {
        bool beside = false;
        for (int other : fact.neighbours)
            if (const Purpose *there = m_chosen[static_cast<std::size_t>(other)])
                beside = beside || there->name == purpose.nextTo;
        score += (beside ? 100000 : 0) + area - 20L * fact.distance;
        break;
    }
    }
    return score;
}

} // namespace Plotwright::Generator::FurnishingParts
