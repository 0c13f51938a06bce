// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The furnishing's public calls: furnishing a building or one room, and what its tables say of a purpose.
#include "furnishing.h"

#include "furnishing/floorspace.h"
#include "secretdoors.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace Plotwright::Generator {

using namespace FurnishingParts;

namespace {

/** The light sources' own random source: its draws never shift those of the furniture, windows or secret doors. */
OverlayRandom lightRandomOf(std::int32_t seed, Kind kind)
{
    return OverlayRandom(static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) ^ 0x4c696768u), kind);
}

/**
 * Gives every room reached only through a secret door of @p furnishing a purpose worth hiding for its kind, and
 * furnishes it for that purpose, with @p random: one of the kind's hidden rows that fits its size (a corridor is
 * a bolt-hole), taking those not yet in the building first. Its windows go, for they would give it away.
 */
void furnishHiddenRooms(const Building &building, Furnishing &furnishing, OverlayRandom &random)
{
    const KindTable &table = kindTable(furnishing.kind);
    const BuildingRooms &rooms = building.rooms();
    // How many rooms of each hidden row the building has: none yet but a temple's treasury.
    std::map<const Purpose *, int> used;
    for (const RoomFurnishing &room : furnishing.rooms)
        for (const Purpose &row : table.hidden)
            used[&row] += row.name == room.purpose ? 1 : 0;
    for (const FloorRooms &floor : rooms.floors) {
        // The rooms cut off by the secret doors, and any whose one door is secret even where the way to it is
        // not the players' (a part of a floor the stairs do not reach).
        std::vector<int> hidden = hiddenRooms(building, furnishing, floor.level);
        const std::vector<Cell> &secrets = furnishing.secretDoors(floor.level);
        for (const Room &room : floor.rooms)
            if (room.doors.size() == 1 && room.entrances.empty() && !room.stair && room.stairOpenTo.empty() &&
                std::ranges::find(secrets, room.doors.front().at) != secrets.end() &&
                std::ranges::find(hidden, room.number) == hidden.end())
                hidden.push_back(room.number);
        // A room that is already one worth hiding stays as it is.
        std::erase_if(hidden, [&](int number) {
            const Purpose *before = purposeRow(table, furnishing.rooms[static_cast<std::size_t>(number - 1)].purpose);
            return before && hiddenKind(table, *before);
        });
        if (hidden.empty())
            continue;
        FloorFurnishing &floorFurnishing = furnishing.floors[static_cast<std::size_t>(floor.level - 1)];
        std::erase_if(floorFurnishing.windows, [&hidden](const Window &window) {
            return std::ranges::find(hidden, window.room) != hidden.end();
        });
        const TileGrid cells = shownCells(building, floor.level);
        FloorSpace space(building, cells, floor, floorFurnishing.windows);
        for (const int number : hidden) {
            const Room &room = *rooms.room(number);
            RoomFurnishing &furnished = furnishing.rooms[static_cast<std::size_t>(number - 1)];
            // The rows that fit, those the building lacks first (one of them drawn to lead), the bolt-hole last.
            const Purpose *boltHole = &table.hidden.back();
            std::vector<const Purpose *> fitting;
            if (!room.corridor)
                for (const Purpose &row : table.hidden)
                    if (&row != boltHole && areaFits(row, room.area()))
                        fitting.push_back(&row);
            std::ranges::stable_sort(fitting, {}, [&used](const Purpose *row) { return used[row] > 0 ? 1 : 0; });
            const auto fresh = std::ranges::count_if(fitting, [&used](const Purpose *row) { return used[row] == 0; });
            const int lead = static_cast<int>(fresh > 0 ? fresh : static_cast<long>(fitting.size()));
            if (lead > 1)
                std::swap(fitting.front(), fitting[static_cast<std::size_t>(random.below(lead))]);
            fitting.push_back(boltHole);
            space.setRoom(room);
            for (const Purpose *row : fitting)
                if (std::optional<std::vector<PlacedPiece>> pieces = furnishRoom(space, room, *row, random)) {
                    placeLights(space, room, *row, *pieces, random);
                    furnished.purpose = row->name;
                    furnished.pieces = std::move(*pieces);
                    ++used[row];
                    break;
                }
        }
    }
}

} // namespace

const RoomFurnishing &Furnishing::room(int number) const
{
    if (number < 1 || number > static_cast<int>(rooms.size()))
        throw std::out_of_range("room " + std::to_string(number) + " is not furnished");
    return rooms[static_cast<std::size_t>(number - 1)];
}

const std::vector<Window> &Furnishing::windows(int level) const noexcept
{
    static const std::vector<Window> none;
    return level >= 1 && level <= static_cast<int>(floors.size()) ? floors[static_cast<std::size_t>(level - 1)].windows
                                                                  : none;
}

const std::vector<Cell> &Furnishing::secretDoors(int level) const noexcept
{
    static const std::vector<Cell> none;
    return level >= 1 && level <= static_cast<int>(floors.size())
               ? floors[static_cast<std::size_t>(level - 1)].secretDoors
               : none;
}

bool Furnishing::hasSecretDoors() const noexcept
{
    return std::ranges::any_of(floors, [](const FloorFurnishing &floor) { return !floor.secretDoors.empty(); });
}

OverlayRandom::OverlayRandom(std::int32_t seed, Kind kind) noexcept
    // Its own stream, far from any the generator's seed gives, and one per kind.
    : m_state(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x9E3779B97F4A7C15ULL ^
              (static_cast<std::uint64_t>(kind) + 1) * 0xD1B54A32D192ED03ULL)
{
}

int OverlayRandom::below(int bound) noexcept
{
    // splitmix64: small, fast, and the same on every platform (std's distributions are not).
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return bound < 2 ? 0 : static_cast<int>(z % static_cast<std::uint64_t>(bound));
}

Furnishing furnish(const Building &building, Kind kind)
{
    OverlayRandom random(building.seed, kind);
    return furnish(building, kind, random);
}

Furnishing furnish(const Building &building, Kind kind, OverlayRandom &random)
{
    Furnishing furnishing;
    furnishing.kind = kind;
    if (kind == Kind::None)
        return furnishing;
    const KindTable &table = kindTable(kind);
    const BuildingRooms &rooms = building.rooms();
    const std::vector<RoomFacts> facts = roomFacts(rooms);
    PurposeChooser chooser(table, facts, building.floorCount());
    const std::vector<const Purpose *> purposes = chooser.choose(random);
    OverlayRandom lightRandom = lightRandomOf(building.seed, kind);

    furnishing.rooms.resize(static_cast<std::size_t>(rooms.count()));
    for (const FloorRooms &floor : rooms.floors) {
        const TileGrid cells = shownCells(building, floor.level);
        FloorFurnishing floorFurnishing{
            floor.level, placeWindows(building, cells, floor, chooser.chosen(), random), {}};
        FloorSpace space(building, cells, floor, floorFurnishing.windows);
        for (const Room &room : floor.rooms) {
            space.setRoom(room);
            const auto n = static_cast<std::size_t>(room.number);
            // A purpose whose furniture cannot stand gives way to another that fits the room.
            std::vector<const Purpose *> tried;
            const Purpose *purpose = chooser.chosen()[n];
            std::optional<std::vector<PlacedPiece>> pieces = furnishRoom(space, room, *purpose, random);
            while (!pieces) {
                tried.push_back(purpose);
                purpose = chooser.instead(n, tried, random);
                pieces = furnishRoom(space, room, *purpose, random);
            }
            if (purpose->light == Light::None)
                std::erase_if(floorFurnishing.windows, [&](const Window &window) {
                    if (window.room != room.number)
                        return false;
                    space.clearWindow(window.at.x, window.at.y);
                    return true;
                });
            // The light sources last, with draws of their own. They stand against inner walls or in the open,
            // so no other room's furniture or windows can change where they go.
            placeLights(space, room, *purpose, *pieces, lightRandom);
            RoomFurnishing &furnished = furnishing.rooms[n - 1];
            furnished.room = room.number;
            furnished.purpose = purpose->name;
            furnished.pieces = std::move(*pieces);
        }
        furnishing.floors.push_back(std::move(floorFurnishing));
    }
    return furnishing;
}

Furnishing furnish(const Building &building, Kind kind, SecretDoorAmount secrets)
{
    OverlayRandom random(building.seed, kind);
    Furnishing furnishing = furnish(building, kind, random);
    chooseSecretDoors(building, furnishing, secrets, random);
    if (furnishing.furnished() && furnishing.hasSecretDoors())
        furnishHiddenRooms(building, furnishing, random);
    return furnishing;
}

RoomRefurnishing refurnishRoom(const Building &building, const Furnishing &furnishing, int number,
                               OverlayRandom &random)
{
    RoomRefurnishing result;
    const BuildingRooms &rooms = building.rooms();
    const Room *room = rooms.room(number);
    if (!furnishing.furnished() || room == nullptr || static_cast<std::size_t>(number) > furnishing.rooms.size())
        return result;
    const KindTable &table = kindTable(furnishing.kind);
    // The room's own purpose where the table has it; a name of the game master's own is furnished as a passage.
    const Purpose *purpose = purposeRow(table, furnishing.room(number).purpose);
    if (!purpose)
        purpose = &table.corridor; // needs nothing, so something always stands

    const FloorRooms &floor = rooms.floor(room->level);
    std::vector<const Purpose *> purposes(static_cast<std::size_t>(rooms.largestNumber()) + 1, purpose);
    std::vector<Window> windows = furnishing.windows(room->level);
    std::erase_if(windows, [&](const Window &window) { return window.room == number; });
    const TileGrid cells = shownCells(building, floor.level);
    // Windows drawn for the whole floor, of which this room's are kept where they keep clear of the others.
    for (const Window &window : placeWindows(building, cells, floor, purposes, random)) {
        if (window.room != number || purpose->light == Light::None)
            continue;
        const bool crowded = std::ranges::any_of(windows, [&](const Window &other) {
            return std::abs(other.at.x - window.at.x) + std::abs(other.at.y - window.at.y) <= 1;
        });
        if (!crowded)
            result.windows.push_back(window);
    }
    windows.insert(windows.end(), result.windows.begin(), result.windows.end());
    FloorSpace space(building, cells, floor, windows);
    space.setRoom(*room);
    // What makes the purpose may not stand at every draw: a few more tries, then a bare room rather than another
    // purpose.
    for (int tries = 0; tries < 8; ++tries)
        if (std::optional<std::vector<PlacedPiece>> pieces = furnishRoom(space, *room, *purpose, random)) {
            result.pieces = std::move(*pieces);
            placeLights(space, *room, *purpose, result.pieces, random);
            break;
        }
    return result;
}

std::vector<PurposeRule> purposeRules(Kind kind)
{
    std::vector<PurposeRule> rules;
    if (kind == Kind::None)
        return rules;
    const KindTable &table = kindTable(kind);
    const auto rule = [](const Purpose &purpose) {
        PurposeRule made;
        made.name = purpose.name;
        made.floors = purpose.floors;
        made.most = purpose.most;
        made.hides = purpose.hides;
        made.minArea = purpose.minArea;
        made.maxArea = purpose.maxArea;
        made.privacy = purpose.use == Use::Private   ? PurposeUse::Private
                       : purpose.use == Use::Passage ? PurposeUse::Passage
                                                     : PurposeUse::Plain;
        made.share = purpose.share;
        made.passThrough = purpose.passThrough;
        made.stairsOnly = purpose.stairsOnly;
        made.secret = purpose.secret;
        made.material = purpose.material;
        for (const PieceRule &piece : purpose.pieces)
            if (piece.need > 0)
                made.needs.push_back({piece.need, piece.piece});
        return made;
    };
    for (const Purpose &purpose : table.purposes)
        rules.push_back(rule(purpose));
    rules.push_back(rule(table.corridor));
    for (const Purpose &purpose : table.small)
        rules.push_back(rule(purpose));
    for (const Purpose &purpose : table.hidden)
        rules.push_back(rule(purpose));
    return rules;
}

bool purposeHides(Kind kind, std::string_view purpose)
{
    if (kind == Kind::None)
        return false;
    const Purpose *row = purposeRow(kindTable(kind), purpose);
    return row && row->hides;
}

int hidingWeight(Kind kind, std::string_view purpose)
{
    if (kind == Kind::None)
        return 1;
    const Purpose *row = purposeRow(kindTable(kind), purpose);
    if (!row)
        return 1;
    if (row->hides)
        return 4;
    // The building's one kitchen or common room is wanted by everyone: hidden only where nothing else is left.
    return row->most == 1 ? 0 : 1;
}

FloorMaterial floorMaterial(Kind kind, std::string_view purpose, int level) noexcept
{
    if (kind != Kind::None && !purpose.empty()) {
        const KindTable &table = kindTable(kind);
        if (const Purpose *row = purposeRow(table, purpose); row && row->material)
            return *row->material;
    }
    // Stone buildings keep stone underfoot on every floor; the others are boarded above the ground.
    const bool stone = kind == Kind::Keep || kind == Kind::Temple;
    return level == 1 || stone ? FloorMaterial::Flagstones : FloorMaterial::Boards;
}

int wayInCount(const Room &room) noexcept
{
    return static_cast<int>(room.doors.size() + room.entrances.size()) + (room.stair ? 1 : 0);
}

std::string purposeTitle(std::string_view purpose)
{
    std::string title(purpose);
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

} // namespace Plotwright::Generator
