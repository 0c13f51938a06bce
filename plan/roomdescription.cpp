// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomdescription.h"

#include "generator/furnishing.h"
#include "generator/rooms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace Plotwright::Document {

using namespace Generator;

namespace {

/** A well-mixed 64-bit value of @p x (splitmix64's finaliser). */
constexpr std::uint64_t mixed(std::uint64_t x) noexcept
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

/** Picks among wordings from a hash of the building and the room: the same room always reads the same. */
class Wording
{
public:
    explicit Wording(std::uint64_t hash) noexcept : m_state(hash) {}
    [[nodiscard]] int pick(int count) noexcept
    {
        m_state = mixed(m_state);
        return count > 1 ? static_cast<int>(m_state % static_cast<std::uint64_t>(count)) : 0;
    }
    template <std::size_t N> [[nodiscard]] std::string_view pick(const std::array<std::string_view, N> &words) noexcept
    {
        return words[static_cast<std::size_t>(pick(static_cast<int>(N)))];
    }

private:
    std::uint64_t m_state;
};

constexpr std::array<std::string_view, 4> SideWords{"north", "east", "south", "west"};

std::string_view sideWord(RoomSide side) noexcept
{
    return SideWords[static_cast<std::size_t>(side)];
}

/** "a", "two", …, "twelve", then digits. */
std::string countWord(int count)
{
    static constexpr std::array<std::string_view, 13> Words{"no",    "a",     "two",  "three", "four",   "five",  "six",
                                                            "seven", "eight", "nine", "ten",   "eleven", "twelve"};
    return count >= 0 && count < static_cast<int>(Words.size()) ? std::string(Words[static_cast<std::size_t>(count)])
                                                                : std::to_string(count);
}

/** "a bed", "an altar", "three barrels". */
std::string counted(int count, Piece piece)
{
    if (count == 1) {
        const std::string_view name = pieceName(piece);
        return (std::string_view("aeiou").find(name.front()) != std::string_view::npos ? "an " : "a ") +
               std::string(name);
    }
    return countWord(count) + ' ' + std::string(piecePlural(piece));
}

std::string withArticle(const std::string &phrase)
{
    return (std::string_view("aeiou").find(phrase.front()) != std::string_view::npos ? "an " : "a ") + phrase;
}

/** "north and east", "north, east and west". */
std::string listed(const std::vector<std::string> &items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

/** The sides in @p sides (a bit per side) as words: "east and south". */
std::string sidesText(unsigned sides)
{
    std::string text;
    const int count = std::popcount(sides);
    int told = 0;
    for (int side = 0; side < 4; ++side)
        if (sides & (1u << side)) {
            text += told == 0 ? "" : told + 1 == count ? " and " : ", ";
            text += SideWords[static_cast<std::size_t>(side)];
            ++told;
        }
    return text;
}

/** Where a piece or a light stands in its room, as a place the players can see. */
struct Place
{
    enum Kind
    {
        Corner,
        Door,
        Wall,
        Middle,
        Part
    } kind = Middle;
    RoomSide first = RoomSide::North;  ///< the wall, the door's side, or north or south of a corner or part
    RoomSide second = RoomSide::North; ///< east or west of a corner or part
    bool twoWays = false;              ///< a part in two directions ("the north-east of the room")
    friend bool operator==(const Place &, const Place &) = default;
};

std::string placeText(const Place &place, bool several)
{
    const auto both = [&place] {
        return std::string(sideWord(place.first)) + '-' + std::string(sideWord(place.second));
    };
    switch (place.kind) {
    case Place::Corner:
        return "in the " + both() + " corner";
    case Place::Door:
        return "by the " + std::string(sideWord(place.first)) + " door";
    case Place::Wall:
        return (several ? "along the " : "against the ") + std::string(sideWord(place.first)) + " wall";
    case Place::Middle:
        return several ? "down the middle" : "in the middle";
    case Place::Part:
        return "in the " + (place.twoWays ? both() : std::string(sideWord(place.first))) + " of the room";
    }
    return {};
}

/** Everything one room's description reads. */
struct RoomView
{
    const Room &room;
    const FloorRooms &floor;
    const RoomFurnishing &furnishing;
    std::vector<const Window *> windows;
    std::vector<Cell> lights;
    std::vector<const RoomDoor *> doors; ///< the doors the players can see: no secret ones
    int floorCount = 1;
    bool lit = false; ///< whether the plan has lights at all: where it has none, no room is called dark
};

/** The one visible door on @p side, or none when the side has none or several. */
const RoomDoor *onlyDoorOn(const RoomView &view, RoomSide side)
{
    const RoomDoor *found = nullptr;
    for (const RoomDoor *door : view.doors)
        if (door->side == side) {
            if (found)
                return nullptr;
            found = door;
        }
    return found;
}

Place placeOf(const RoomView &view, Cell at, int width, int height)
{
    const int number = view.room.number;
    unsigned touches = 0;
    for (int x = at.x; x < at.x + width; ++x)
        for (int y = at.y; y < at.y + height; ++y) {
            if (view.floor.roomAt(x, y - 1) != number)
                touches |= 1u << static_cast<int>(RoomSide::North);
            if (view.floor.roomAt(x + 1, y) != number)
                touches |= 1u << static_cast<int>(RoomSide::East);
            if (view.floor.roomAt(x, y + 1) != number)
                touches |= 1u << static_cast<int>(RoomSide::South);
            if (view.floor.roomAt(x - 1, y) != number)
                touches |= 1u << static_cast<int>(RoomSide::West);
        }
    const auto has = [touches](RoomSide side) { return (touches & (1u << static_cast<int>(side))) != 0; };
    const bool northSouth = has(RoomSide::North) != has(RoomSide::South);
    const bool eastWest = has(RoomSide::East) != has(RoomSide::West);
    if (northSouth && eastWest)
        return {Place::Corner, has(RoomSide::North) ? RoomSide::North : RoomSide::South,
                has(RoomSide::East) ? RoomSide::East : RoomSide::West};
    // Beside a door that the players can name by its side alone.
    for (const RoomDoor *door : view.doors) {
        const int dx = std::max({0, at.x - door->at.x, door->at.x - (at.x + width - 1)});
        const int dy = std::max({0, at.y - door->at.y, door->at.y - (at.y + height - 1)});
        if (std::max(dx, dy) <= 2 && onlyDoorOn(view, door->side) == door)
            return {Place::Door, door->side};
    }
    if (northSouth)
        return {Place::Wall, has(RoomSide::North) ? RoomSide::North : RoomSide::South};
    if (eastWest)
        return {Place::Wall, has(RoomSide::East) ? RoomSide::East : RoomSide::West};
    // Out in the floor: the middle, or the part of the room it stands in.
    const RoomBox &box = view.room.box;
    const double across = (at.x + width / 2.0 - box.left) / box.width - 0.5;
    const double down = (at.y + height / 2.0 - box.top) / box.height - 0.5;
    const bool offAcross = std::abs(across) >= 0.2;
    const bool offDown = std::abs(down) >= 0.2;
    if (!offAcross && !offDown)
        return {Place::Middle};
    const RoomSide vertical = down < 0 ? RoomSide::North : RoomSide::South;
    const RoomSide horizontal = across < 0 ? RoomSide::West : RoomSide::East;
    if (offAcross && offDown)
        return {Place::Part, vertical, horizontal, true};
    return {Place::Part, offDown ? vertical : horizontal};
}

Place placeOf(const RoomView &view, const PlacedPiece &piece)
{
    return placeOf(view, piece.at, piece.width, piece.height);
}

/** Where a group of pieces stands: their one place, or along the walls, in the corners, about the room. */
std::string groupPlace(const RoomView &view, const std::vector<const PlacedPiece *> &pieces)
{
    std::vector<Place> places;
    for (const PlacedPiece *piece : pieces)
        places.push_back(placeOf(view, *piece));
    const bool several = pieces.size() > 1;
    if (std::ranges::all_of(places, [&](const Place &p) { return p == places.front(); }))
        return placeText(places.front(), several);
    if (std::ranges::all_of(places, [](const Place &p) { return p.kind == Place::Corner; }))
        return "in the corners";
    if (std::ranges::all_of(places, [](const Place &p) { return p.kind == Place::Corner || p.kind == Place::Wall; }))
        return "along the walls";
    return "about the room";
}

/** The adjectives a room's size and shape earn it: "long narrow", "vast", "" for a middling room. */
std::string sizeWords(const Room &room, Wording &wording)
{
    const int area = room.area();
    const int longSide = std::max(room.box.width, room.box.height);
    const int shortSide = std::min(room.box.width, room.box.height);
    std::string words;
    if (room.corridor)
        return longSide >= 10 ? "long narrow" : "narrow";
    if (area <= 4)
        words = wording.pick(std::array<std::string_view, 2>{"tiny", "cramped"});
    else if (area <= 12)
        words = wording.pick(std::array<std::string_view, 2>{"small", "snug"});
    else if (area <= 40)
        words = wording.pick(std::array<std::string_view, 3>{"", "modest", "plain"});
    else if (area <= 100)
        words = wording.pick(std::array<std::string_view, 2>{"large", "roomy"});
    else if (area <= 200)
        words = wording.pick(std::array<std::string_view, 2>{"spacious", "broad"});
    else
        words = wording.pick(std::array<std::string_view, 3>{"vast", "huge", "great echoing"});
    if (shortSide > 0 && longSide >= 3 * shortSide && area > 4)
        words += words.empty() ? "long" : " long";
    if (!room.fillsBox)
        words += words.empty() ? "oddly shaped" : ", oddly shaped";
    return words;
}

/** The pieces of one kind in a room, in the order they were placed, and where they stand. */
struct Group
{
    Piece piece;
    std::vector<const PlacedPiece *> pieces;
    std::string place; ///< groupPlace() of the pieces
};

/** Every kind of piece in the room once, in the order the first of each was placed. */
std::vector<Group> groupsOf(const RoomView &view)
{
    std::vector<Group> groups;
    for (const PlacedPiece &piece : view.furnishing.pieces) {
        auto found = std::ranges::find_if(groups, [&](const Group &g) { return g.piece == piece.piece; });
        if (found == groups.end())
            groups.push_back({piece.piece, {&piece}, {}});
        else
            found->pieces.push_back(&piece);
    }
    for (Group &group : groups)
        group.place = groupPlace(view, group.pieces);
    return groups;
}

/**
 * The kind of piece the room is known by: what the eye goes to first (an altar, a throne, a fire), else what stands
 * in it first. None for a room with nothing but rugs.
 */
const Group *anchorOf(const std::vector<Group> &groups)
{
    static constexpr std::array Landmarks{Piece::Altar,      Piece::Throne,   Piece::Hearth,    Piece::Oven,
                                          Piece::Anvil,      Piece::Counter,  Piece::Workbench, Piece::PrivySeat,
                                          Piece::Bed,        Piece::Bookcase, Piece::Desk,      Piece::Table,
                                          Piece::WeaponRack, Piece::Pew};
    for (Piece landmark : Landmarks)
        for (const Group &group : groups)
            if (group.piece == landmark)
                return &group;
    for (const Group &group : groups)
        if (!isWalkable(group.piece))
            return &group;
    return nullptr;
}

/** "two tables with benches", the seats at them told with the tables; @p told gains the seats. */
std::string tablesText(const Group &tables, const std::vector<Group> &groups, std::vector<Piece> &told)
{
    std::string text = counted(static_cast<int>(tables.pieces.size()), tables.piece);
    for (Piece seat : {Piece::Bench, Piece::Chair}) {
        const auto seats = std::ranges::find_if(groups, [seat](const Group &g) { return g.piece == seat; });
        if (seats == groups.end() || std::ranges::find(told, seat) != told.end())
            continue;
        told.push_back(seat);
        const int count = static_cast<int>(seats->pieces.size());
        return text + " with " + (count <= 4 ? counted(count, seat) : std::string(piecePlural(seat)));
    }
    return text;
}

/** What the room's landmark adds to its opening: "warm from the hearth against the north wall". */
std::string anchorText(const Group &anchor, const std::vector<Group> &groups, std::vector<Piece> &told,
                       Wording &wording)
{
    const int count = static_cast<int>(anchor.pieces.size());
    const std::string &place = anchor.place;
    const std::string_view name = count == 1 ? pieceName(anchor.piece) : piecePlural(anchor.piece);
    const std::string the = count == 1 ? "the " + std::string(name) : countWord(count) + ' ' + std::string(name);
    switch (anchor.piece) {
    case Piece::Hearth:
        return wording.pick(2) ? "warm from " + the + ' ' + place : "a fire crackling in " + the + ' ' + place;
    case Piece::Oven:
        return wording.pick(2) ? "hot from " + the + ' ' + place : "smelling of " + the + ' ' + place;
    case Piece::Statue:
        return "watched over by " + counted(count, anchor.piece) + ' ' + place;
    case Piece::Altar:
        if (count == 1 && wording.pick(2))
            return "its altar " + place;
        break;
    case Piece::Pew:
        if (count > 1 &&
            std::ranges::all_of(anchor.pieces, [&](auto *p) { return p->facing == anchor.pieces.front()->facing; }))
            return "with " + counted(count, anchor.piece) + " in rows facing " +
                   std::string(sideWord(anchor.pieces.front()->facing));
        break;
    case Piece::Table:
    case Piece::Desk:
        return "with " + tablesText(anchor, groups, told) + ' ' + place;
    default:
        break;
    }
    return count == 1 && wording.pick(2) ? "where " + counted(count, anchor.piece) + " stands " + place
                                         : "with " + counted(count, anchor.piece) + ' ' + place;
}

/** The clauses of the furniture not told in the opening: "two tables with benches", "barrels stacked by …". */
std::vector<std::string> furnitureClauses(const std::vector<Group> &groups, std::vector<Piece> &told)
{
    std::vector<std::string> clauses;
    for (const Group &group : groups) {
        const Piece piece = group.piece;
        if (std::ranges::find(told, piece) != told.end())
            continue;
        // Seats wait for the table they stand at, which tells them.
        if ((piece == Piece::Bench || piece == Piece::Chair) && std::ranges::any_of(groups, [&](const Group &g) {
                return (g.piece == Piece::Table || g.piece == Piece::Desk) &&
                       std::ranges::find(told, g.piece) == told.end();
            }))
            continue;
        told.push_back(piece);
        const auto &pieces = group.pieces;
        const int count = static_cast<int>(pieces.size());
        const std::string &place = group.place;
        std::string clause = counted(count, piece);
        switch (piece) {
        case Piece::Table:
        case Piece::Desk:
            clause = tablesText(group, groups, told) + ' ' + place;
            break;
        case Piece::Barrel:
            clause += count > 1 ? " stacked " + place : ' ' + place;
            break;
        case Piece::Crate:
            clause += count > 1 ? " piled " + place : ' ' + place;
            break;
        case Piece::Pew:
            if (count > 1 && std::ranges::all_of(pieces, [&](auto *p) { return p->facing == pieces.front()->facing; }))
                clause += " in rows facing " + std::string(sideWord(pieces.front()->facing));
            else
                clause += ' ' + place;
            break;
        case Piece::Rug:
            clause += count > 1 ? " on the floor" : " underfoot";
            break;
        default:
            clause += ' ' + place;
            break;
        }
        clauses.push_back(std::move(clause));
    }
    // A big room full of things: the first few kinds, then the rest in a word.
    constexpr std::size_t MostClauses = 5;
    if (clauses.size() > MostClauses) {
        clauses.resize(MostClauses);
        clauses.back() += ", and other odds and ends";
    }
    return clauses;
}

std::string windowClause(const RoomView &view, Wording &wording)
{
    if (view.windows.empty())
        return {};
    unsigned sides = 0;
    for (const Window *window : view.windows)
        sides |= 1u << static_cast<int>(window->side);
    const int count = static_cast<int>(view.windows.size());
    if (count == 1)
        return wording.pick(2) ? "a window looks " + sidesText(sides) : "a window opens to the " + sidesText(sides);
    return countWord(count) + (wording.pick(2) ? " windows look " : " windows let in light from the ") +
           sidesText(sides);
}

std::string lightClause(const RoomView &view, Wording &wording)
{
    const int count = static_cast<int>(view.lights.size());
    if (count == 1)
        return (wording.pick(2) ? "a lamp burns " : "a single light glows ") +
               placeText(placeOf(view, view.lights.front(), 1, 1), false);
    if (count > 1)
        return wording.pick(2) ? countWord(count) + " lamps light the room"
                               : "the room is lit by " + countWord(count) + " lamps";
    if (view.windows.empty() && view.lit)
        return std::string(wording.pick(
            std::array<std::string_view, 3>{"it is dark", "no light but what you bring", "the room lies in darkness"}));
    return {};
}

std::string exitClause(const RoomView &view, Wording &wording)
{
    std::vector<std::string> parts;
    unsigned sides = 0;
    for (const RoomDoor *door : view.doors)
        sides |= 1u << static_cast<int>(door->side);
    const int doors = static_cast<int>(view.doors.size());
    if (doors == 1)
        parts.push_back(wording.pick(2) ? "the only door is to the " + sidesText(sides)
                                        : "a single door leads " + sidesText(sides));
    else if (doors > 1)
        parts.push_back(wording.pick(2) ? "doors lead " + sidesText(sides)
                                        : countWord(doors) + " doors open to the " + sidesText(sides));
    for (const RoomEntrance &entrance : view.room.entrances)
        parts.push_back(entrance.main ? "the main entrance opens to the " + std::string(sideWord(entrance.side))
                                      : "a door to the outside lies " + std::string(sideWord(entrance.side)));
    if (view.room.stair) {
        const int level = view.room.level;
        const bool up = level < view.floorCount;
        const bool down = level > 1;
        parts.push_back(std::string("stairs lead ") + (up && down ? "up and down" : up ? "up" : "down"));
    }
    if (parts.empty())
        return "there is no other way out";
    return listed(parts);
}

/** The room's name as its purpose has it, with the words for its size in front: "long narrow corridor". */
std::string roomNoun(const RoomView &view, Wording &wording)
{
    const std::string words = sizeWords(view.room, wording);
    const std::string purpose(view.furnishing.purpose);
    return words.empty() ? purpose : words + ' ' + purpose;
}

/** Where the room lies in its floor, for the rare pair of rooms that would otherwise read alike. */
std::string whereOnFloor(const RoomView &view, const Building &building)
{
    const RoomBox &box = view.room.box;
    const double across = (box.left + box.width / 2.0) / std::max(1, building.GridWidth) - 0.5;
    const double down = (box.top + box.height / 2.0) / std::max(1, building.GridHeight) - 0.5;
    std::string part;
    if (down < -0.17)
        part = "north";
    else if (down > 0.17)
        part = "south";
    if (across < -0.17)
        part += part.empty() ? "west" : "-west";
    else if (across > 0.17)
        part += part.empty() ? "east" : "-east";
    return part.empty() ? "at the heart of the floor" : "in the " + part + " of the floor";
}

void capitalise(std::string &text)
{
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
}

/**
 * One room's description in the wording @p hash picks; @p sized adds its size in feet to the opening and
 * @p placed where on the floor it lies, for rooms that would read like another.
 */
std::string describe(const RoomView &view, const std::vector<Group> &groups, const Building &building,
                     std::uint64_t hash, bool sized, bool placed)
{
    Wording wording(hash);
    const Group *anchor = anchorOf(groups);
    std::vector<Piece> told;
    std::string noun = withArticle(roomNoun(view, wording));
    if (sized)
        noun += ", some " + std::to_string(view.room.box.width * FeetPerCell) + " by " +
                std::to_string(view.room.box.height * FeetPerCell) + " feet";
    if (placed)
        noun += ' ' + whereOnFloor(view, building);
    std::string feature;
    if (anchor) {
        told.push_back(anchor->piece);
        feature = anchorText(*anchor, groups, told, wording);
    } else if (view.room.corridor)
        feature = view.room.box.height > view.room.box.width ? "running north and south" : "running east and west";
    else
        feature = wording.pick(std::array<std::string_view, 3>{"bare of furniture", "empty", "with nothing in it"});

    // Built by appending into one string: a building has a few hundred of these, tried more than once.
    std::string text;
    text.reserve(256);
    switch (wording.pick(3)) {
    case 0:
        break;
    case 1:
        text += "You step into ";
        break;
    default:
        text += "Before you lies ";
        break;
    }
    text += noun;
    text += ", ";
    text += feature;
    text += '.';
    capitalise(text);

    std::vector<std::string> clauses = furnitureClauses(groups, told);
    for (std::string clause : {windowClause(view, wording), lightClause(view, wording), exitClause(view, wording)})
        if (!clause.empty())
            clauses.push_back(std::move(clause));
    const std::size_t second = text.size() + 1;
    for (std::size_t i = 0; i < clauses.size(); ++i) {
        text += i == 0 ? " " : "; ";
        text += clauses[i];
    }
    if (second < text.size() && text[second] >= 'a' && text[second] <= 'z')
        text[second] = static_cast<char>(text[second] - 'a' + 'A');
    text += '.';
    return text;
}

} // namespace

std::vector<std::string> roomDescriptions(const Building &building, const std::vector<Light> &lights)
{
    const BuildingRooms &rooms = building.rooms();
    std::vector<std::string> descriptions(static_cast<std::size_t>(rooms.count()));
    const Furnishing &furnishing = building.furnishing();
    if (!furnishing.furnished())
        return descriptions;
    // Each text given (a view of its element of descriptions, which never moves) and the room it was given to.
    std::unordered_map<std::string_view, int> told;
    told.reserve(descriptions.size() * 2);
    for (const FloorRooms &floor : rooms.floors) {
        const std::vector<Window> &windows = furnishing.windows(floor.level);
        const std::vector<Cell> &secretDoors = furnishing.secretDoors(floor.level);
        // A floor's windows by room, in the floor's order, found in one pass rather than once per room.
        std::unordered_map<int, std::vector<const Window *>> windowsOf;
        for (const Window &window : windows)
            windowsOf[window.room].push_back(&window);
        for (const Room &room : floor.rooms) {
            RoomView view{room, floor, furnishing.room(room.number), {},
                          {},   {},    building.floorCount(),        !lights.empty()};
            if (const auto found = windowsOf.find(room.number); found != windowsOf.end())
                view.windows = found->second;
            for (const Light &light : lights)
                if (light.level == floor.level && floor.roomAt(light.at.x, light.at.y) == room.number)
                    view.lights.push_back(light.at);
            for (const RoomDoor &door : room.doors)
                if (std::ranges::find(secretDoors, door.at) == secretDoors.end())
                    view.doors.push_back(&door);
            // Another wording while it reads like a room before it, then its size, then where it lies.
            const std::uint64_t base =
                mixed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(building.seed)) << 8 |
                      static_cast<std::uint64_t>(furnishing.kind)) ^
                static_cast<std::uint64_t>(room.number) << 32;
            // What stands where is worked out once; only the wording changes from try to try.
            const std::vector<Group> groups = groupsOf(view);
            constexpr int Wordings = 6;
            std::string text;
            for (int attempt = 0; attempt < 3 * Wordings; ++attempt) {
                text = describe(view, groups, building, mixed(base + static_cast<std::uint64_t>(attempt % Wordings)),
                                attempt >= Wordings, attempt >= 2 * Wordings);
                if (!told.contains(text))
                    break;
            }
            // Rooms alike in every way the players can see: the game master is told which it matches.
            if (told.contains(text)) {
                const std::string plain = text;
                for (auto alike = told.find(text); alike != told.end(); alike = told.find(text))
                    text = plain + " It is much like room " + std::to_string(alike->second) + '.';
            }
            std::string &given = descriptions[static_cast<std::size_t>(room.number - 1)];
            given = std::move(text);
            told.emplace(given, room.number);
        }
    }
    return descriptions;
}

std::vector<std::string> roomDescriptions(const Plan &plan)
{
    return roomDescriptions(plan.building, plan.lights);
}

} // namespace Plotwright::Document
