// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomdescription.h"

#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "levelmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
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

/** Whether "an" goes before @p word. */
bool takesAn(std::string_view word) noexcept
{
    return !word.empty() && std::string_view("aeiou").find(word.front()) != std::string_view::npos;
}

/** "a", "two", …, "twelve", then digits. */
void appendCountWord(std::string &out, int count)
{
    static constexpr std::array<std::string_view, 13> Words{"no",    "a",     "two",  "three", "four",   "five",  "six",
                                                            "seven", "eight", "nine", "ten",   "eleven", "twelve"};
    if (count >= 0 && count < static_cast<int>(Words.size()))
        out += Words[static_cast<std::size_t>(count)];
    else
        out += std::to_string(count);
}

/** Whether @p piece gives light: a fire, an oven, candles, a lamp on the wall. */
constexpr bool givesLight(Piece piece) noexcept
{
    switch (piece) {
    case Piece::Hearth:
    case Piece::Oven:
    case Piece::Brazier:
    case Piece::CandleStand:
    case Piece::WallSconce:
    case Piece::AltarCandles:
        return true;
    default:
        return false;
    }
}

/** Whether @p count of @p piece take a plural verb: altar candles are candles, even one set of them. */
bool plural(int count, Piece piece) noexcept
{
    return count != 1 || piece == Piece::AltarCandles;
}

/** "a bed", "an altar", "three barrels", "altar candles", "two sets of altar candles". */
void appendCounted(std::string &out, int count, Piece piece)
{
    if (piece == Piece::AltarCandles) {
        // Its name is already a plural: a set of candles takes no article.
        if (count != 1) {
            appendCountWord(out, count);
            out += " sets of ";
        }
        out += pieceName(piece);
        return;
    }
    if (count == 1) {
        const std::string_view name = pieceName(piece);
        out += takesAn(name) ? "an " : "a ";
        out += name;
        return;
    }
    appendCountWord(out, count);
    out += ' ';
    out += piecePlural(piece);
}

/** "stands" or "stand", "is" or "are": @p singular or @p several as @p count of @p piece asks. */
std::string_view agreeing(int count, Piece piece, std::string_view singular, std::string_view several)
{
    return plural(count, piece) ? several : singular;
}

/** The sides in @p sides (a bit per side) as words: "east and south". */
void appendSides(std::string &out, unsigned sides)
{
    const int count = std::popcount(sides);
    int told = 0;
    for (int side = 0; side < 4; ++side)
        if (sides & (1u << side)) {
            out += told == 0 ? "" : told + 1 == count ? " and " : ", ";
            out += SideWords[static_cast<std::size_t>(side)];
            ++told;
        }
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

/** Where @p place is; @p tuck lets a corner be one a piece is tucked into, where no verb comes before it. */
void appendPlace(std::string &out, const Place &place, bool several, Wording &wording, bool tuck = false)
{
    const auto both = [&] {
        out += sideWord(place.first);
        out += '-';
        out += sideWord(place.second);
    };
    switch (place.kind) {
    case Place::Corner:
        out +=
            tuck ? wording.pick(std::array<std::string_view, 3>{"in the ", "in the ", "tucked into the "}) : "in the ";
        both();
        out += " corner";
        return;
    case Place::Door:
        out += wording.pick(std::array<std::string_view, 3>{"by the ", "beside the ", "near the "});
        out += sideWord(place.first);
        out += " door";
        return;
    case Place::Wall:
        out += several ? "along the " : wording.pick(std::array<std::string_view, 2>{"against the ", "by the "});
        out += sideWord(place.first);
        out += " wall";
        return;
    case Place::Middle:
        out += several
                   ? wording.pick(std::array<std::string_view, 2>{"down the middle", "across the middle of the floor"})
                   : wording.pick(std::array<std::string_view, 3>{"in the middle", "in the middle of the floor",
                                                                  "at the centre of the room"});
        return;
    case Place::Part:
        if (wording.pick(2)) {
            out += "toward the ";
            if (place.twoWays)
                both();
            else
                out += sideWord(place.first);
            return;
        }
        out += "in the ";
        if (place.twoWays)
            both();
        else
            out += sideWord(place.first);
        out += " of the room";
        return;
    }
}

/** Everything one room's description reads. */
struct RoomView
{
    const Room &room;
    const FloorRooms &floor;
    const RoomFurnishing &furnishing;
    std::span<const Window *const> windows;
    std::span<const Cell> lights;           ///< the lights of no piece told here: lamps the game master set down
    std::span<const RoomDoor *const> doors; ///< the doors the players can see: no secret ones
    int floorCount = 1;
    bool lit = false;          ///< whether the plan has lights at all: where it has none, no room is called dark
    std::bitset<64> litPieces; ///< the kinds of piece in the room that give the light they have in the plan
    /** The wall the stairs stand open in, where their square lies in a wall between this room and another. */
    std::optional<RoomSide> stairWall;

    /** Whether the pieces of kind @p piece burn: where the plan has no lights at all, every one that can. */
    [[nodiscard]] bool burns(Piece piece) const
    {
        return givesLight(piece) && (!lit || litPieces.test(static_cast<std::size_t>(piece)));
    }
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

/** Where a group of pieces stands: their one place or two, or along the walls, in the corners, about the room. */
struct Spot
{
    enum Kind
    {
        One,
        Two,
        Corners,
        Walls,
        About
    } kind = About;
    Place place;          ///< for One: the place of every piece; for Two: the first of the two
    Place other;          ///< for Two: the other place
    bool several = false; ///< more than one piece
};

/** Whether @p piece stands against the room's edge on some side: a wall, a door or a neighbour's room. */
bool againstAWall(const RoomView &view, const PlacedPiece &piece)
{
    const int number = view.room.number;
    for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
        for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
            if (view.floor.roomAt(x, y - 1) != number || view.floor.roomAt(x + 1, y) != number ||
                view.floor.roomAt(x, y + 1) != number || view.floor.roomAt(x - 1, y) != number)
                return true;
    return false;
}

Spot spotOf(const RoomView &view, std::span<const PlacedPiece *const> pieces)
{
    const Place first = placeOf(view, *pieces.front());
    std::optional<Place> second;
    bool two = true;
    bool corners = first.kind == Place::Corner;
    // A piece told as beside a door may still stand against the wall, and then it keeps its group along the walls.
    bool walls = againstAWall(view, *pieces.front());
    for (const PlacedPiece *piece : pieces.subspan(1)) {
        const Place place = placeOf(view, *piece);
        if (place != first) {
            if (!second)
                second = place;
            else if (place != *second)
                two = false;
        }
        corners = corners && place.kind == Place::Corner;
        walls = walls && againstAWall(view, *piece);
    }
    const bool several = pieces.size() > 1;
    if (!second)
        return {Spot::One, first, first, several};
    if (corners)
        return {Spot::Corners, first, first, several};
    if (two)
        return {Spot::Two, first, *second, several};
    return {walls ? Spot::Walls : Spot::About, first, first, several};
}

void appendSpot(std::string &out, const Spot &spot, Wording &wording, bool tuck = false)
{
    switch (spot.kind) {
    case Spot::One:
        appendPlace(out, spot.place, spot.several, wording, tuck);
        return;
    case Spot::Two:
        appendPlace(out, spot.place, false, wording);
        out += " and ";
        appendPlace(out, spot.other, false, wording);
        return;
    case Spot::Corners:
        out += wording.pick(std::array<std::string_view, 2>{"in the corners", "in the room's corners"});
        return;
    case Spot::Walls:
        out += wording.pick(std::array<std::string_view, 2>{"along the walls", "against the walls"});
        return;
    case Spot::About:
        out += wording.pick(std::array<std::string_view, 5>{"about the room", "here and there", "all over the floor",
                                                            "in several places", "scattered through the room"});
        return;
    }
}

/** The adjectives a room's size and shape earn it: "long narrow", "vast", nothing for a middling room. */
void appendSizeWords(std::string &out, const Room &room, Wording &wording)
{
    const int area = room.area();
    const int longSide = std::max(room.box.width, room.box.height);
    const int shortSide = std::min(room.box.width, room.box.height);
    if (room.corridor) {
        out += longSide >= 10 ? "long narrow" : "narrow";
        return;
    }
    std::string_view words;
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
    out += words;
    bool none = words.empty();
    if (shortSide > 0 && longSide >= 3 * shortSide && area > 4) {
        out += none ? "long" : " long";
        none = false;
    }
    if (!room.fillsBox)
        out += none ? "oddly shaped" : ", oddly shaped";
}

/** The pieces of one kind in a room, in the order they were placed, and where they stand. */
struct Group
{
    Piece piece;
    std::span<const PlacedPiece *const> pieces;
    Spot spot;
};

/**
 * Every kind of piece in the room once, in the order the first of each was placed; the groups' pieces are
 * kept in @p ordered, group after group.
 */
std::vector<Group> groupsOf(const RoomView &view, std::vector<const PlacedPiece *> &ordered)
{
    const std::vector<PlacedPiece> &placed = view.furnishing.pieces;
    std::vector<Group> groups;
    for (const PlacedPiece &piece : placed)
        if (std::ranges::find(groups, piece.piece, &Group::piece) == groups.end())
            groups.push_back({piece.piece, {}, {}});
    // Reserved in full first: the groups' spans point into it.
    ordered.clear();
    ordered.reserve(placed.size());
    for (Group &group : groups) {
        const std::size_t first = ordered.size();
        for (const PlacedPiece &piece : placed)
            if (piece.piece == group.piece)
                ordered.push_back(&piece);
        group.pieces = std::span<const PlacedPiece *const>(ordered).subspan(first);
        group.spot = spotOf(view, group.pieces);
    }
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

/** The kinds of piece a description has told of so far. */
class Told
{
public:
    [[nodiscard]] bool has(Piece piece) const { return m_pieces.test(static_cast<std::size_t>(piece)); }
    void add(Piece piece) { m_pieces.set(static_cast<std::size_t>(piece)); }

private:
    std::bitset<64> m_pieces;
};

/** "two tables with benches", the seats at them told with the tables; @p told gains the seats. */
void appendTables(std::string &out, const Group &tables, const std::vector<Group> &groups, Told &told)
{
    appendCounted(out, static_cast<int>(tables.pieces.size()), tables.piece);
    for (Piece seat : {Piece::Bench, Piece::Chair}) {
        const auto seats = std::ranges::find(groups, seat, &Group::piece);
        if (seats == groups.end() || told.has(seat))
            continue;
        told.add(seat);
        const int count = static_cast<int>(seats->pieces.size());
        out += " with ";
        if (count <= 4)
            appendCounted(out, count, seat);
        else
            out += piecePlural(seat);
        return;
    }
}

/** Whether every piece of @p group faces the same way. */
bool allFacingAlike(const Group &group)
{
    return std::ranges::all_of(group.pieces, [&](auto *p) { return p->facing == group.pieces.front()->facing; });
}

/** Whether @p group is a kind of piece that stands by the room's altar: candles set beside it. */
bool besideAltar(const Group &group, const std::vector<Group> &groups)
{
    const auto altars = std::ranges::find(groups, Piece::Altar, &Group::piece);
    if (altars == groups.end())
        return false;
    const auto near = [&](const PlacedPiece *piece) {
        return std::ranges::any_of(altars->pieces, [&](const PlacedPiece *altar) {
            const int dx = std::max(
                {0, altar->at.x - (piece->at.x + piece->width - 1), piece->at.x - (altar->at.x + altar->width - 1)});
            const int dy = std::max(
                {0, altar->at.y - (piece->at.y + piece->height - 1), piece->at.y - (altar->at.y + altar->height - 1)});
            return std::max(dx, dy) <= 1;
        });
    };
    return std::ranges::all_of(group.pieces, near);
}

/**
 * A kind of piece that burns, told as the light it gives, once: "a fire burns in the hearth against the north
 * wall", "candles burn beside the altar", "two braziers burn in the corners".
 */
void appendBurning(std::string &out, const Group &group, const std::vector<Group> &groups, Wording &wording)
{
    const int count = static_cast<int>(group.pieces.size());
    // Most read subject, verb, place; some put the place first.
    const bool placeFirst = wording.pick(3) == 0;
    std::string spot;
    appendSpot(spot, group.spot, wording, placeFirst);
    const auto told = [&](std::string_view what, std::string_view does) {
        if (placeFirst) {
            out += spot;
            out += ", ";
        }
        out += what;
        out += ' ';
        out += does;
        if (!placeFirst) {
            out += ' ';
            out += spot;
        }
    };
    std::string subject;
    std::string verb;
    switch (group.piece) {
    case Piece::Hearth:
        if (count == 1) {
            told("a fire", "burns in the hearth");
        } else {
            verb = "burn in ";
            appendCountWord(verb, count);
            verb += " hearths";
            told("fires", verb);
        }
        return;
    case Piece::Oven:
        appendCounted(subject, count, group.piece);
        told(subject, agreeing(count, group.piece, "glows", "glow"));
        return;
    case Piece::CandleStand:
        if (count == 1) {
            told("a candle", "flickers on a stand");
        } else {
            verb = "flicker on ";
            appendCountWord(verb, count);
            verb += " stands";
            told("candles", verb);
        }
        return;
    case Piece::AltarCandles:
        if (besideAltar(group, groups)) {
            out += wording.pick(
                std::array<std::string_view, 2>{"candles burn beside the altar", "candles flicker beside the altar"});
            return;
        }
        appendCounted(subject, count, group.piece);
        told(subject, "burn");
        return;
    default:
        appendCounted(subject, count, group.piece);
        told(subject, agreeing(count, group.piece, "burns", "burn"));
        return;
    }
}

/** What the room's landmark adds to its opening: "warm from the fire in the hearth against the north wall". */
void appendAnchor(std::string &out, const RoomView &view, const Group &anchor, const std::vector<Group> &groups,
                  Told &told, Wording &wording)
{
    const int count = static_cast<int>(anchor.pieces.size());
    const bool burns = view.burns(anchor.piece);
    const auto spot = [&] {
        out += ' ';
        appendSpot(out, anchor.spot, wording);
    };
    switch (anchor.piece) {
    case Piece::Hearth:
        if (!burns)
            break;
        if (count == 1) {
            out += wording.pick(std::array<std::string_view, 3>{"warm from the fire in the hearth",
                                                                "a fire crackling in the hearth",
                                                                "where a fire burns in the hearth"});
        } else {
            out += wording.pick(2) ? "warm from the fires in " : "fires crackling in ";
            appendCountWord(out, count);
            out += " hearths";
        }
        spot();
        return;
    case Piece::Oven:
        if (!burns)
            break;
        out += wording.pick(2) ? "hot from " : "smelling of ";
        if (count == 1) {
            out += "the oven";
        } else {
            appendCountWord(out, count);
            out += " ovens";
        }
        spot();
        return;
    case Piece::Statue:
        out += "watched over by ";
        appendCounted(out, count, anchor.piece);
        spot();
        return;
    case Piece::Altar:
        if (count == 1 && wording.pick(2)) {
            out += "its altar";
            spot();
            return;
        }
        break;
    case Piece::Pew:
        if (count > 1 && allFacingAlike(anchor)) {
            out += "with ";
            appendCounted(out, count, anchor.piece);
            out += " in rows facing ";
            out += sideWord(anchor.pieces.front()->facing);
            return;
        }
        break;
    case Piece::Table:
    case Piece::Desk:
        out += "with ";
        appendTables(out, anchor, groups, told);
        spot();
        return;
    default:
        if (burns) {
            const bool lights = wording.pick(2);
            out += lights ? "lit by " : "where ";
            appendCounted(out, count, anchor.piece);
            if (!lights) {
                out += ' ';
                out += agreeing(count, anchor.piece, "burns", "burn");
            }
            spot();
            return;
        }
        break;
    }
    const bool stands = !plural(count, anchor.piece) && wording.pick(2);
    out += stands ? "where " : "with ";
    appendCounted(out, count, anchor.piece);
    if (stands)
        out += " stands";
    spot();
}

/**
 * One kind of furniture not told in the opening, in one of a few orders: "two tables with benches by the north
 * door", "against the south wall stands a shelf", "there are barrels stacked in the corners".
 */
void appendFurniture(std::string &out, const RoomView &view, const Group &group, const std::vector<Group> &groups,
                     Told &told, Wording &wording)
{
    const Piece piece = group.piece;
    const int count = static_cast<int>(group.pieces.size());
    if (view.burns(piece)) {
        appendBurning(out, group, groups, wording);
        return;
    }
    std::string subject;
    if (piece == Piece::Table || piece == Piece::Desk)
        appendTables(subject, group, groups, told);
    else
        appendCounted(subject, count, piece);
    switch (piece) {
    case Piece::Pew:
        if (count > 1 && allFacingAlike(group)) {
            out += subject;
            out += " in rows facing ";
            out += sideWord(group.pieces.front()->facing);
            return;
        }
        break;
    case Piece::Rug:
        switch (wording.pick(4)) {
        case 0:
            out += subject;
            out += " on the floor";
            return;
        case 1:
            out += subject;
            out += " underfoot";
            return;
        case 2:
            out += subject;
            out += count > 1 ? " lie " : " lies ";
            appendSpot(out, group.spot, wording);
            return;
        default: {
            std::string spot;
            appendSpot(spot, group.spot, wording, true);
            out += spot;
            out += ", ";
            out += subject;
            // Where the spot already names the floor, it is not said again.
            out += spot.find("floor") == std::string::npos ? " on the floor" : " laid out";
            return;
        }
        }
    default:
        break;
    }
    // Barrels and crates in numbers lie stacked and piled.
    const std::string_view heaped = count > 1 && piece == Piece::Barrel  ? "stacked"
                                    : count > 1 && piece == Piece::Crate ? "piled"
                                                                         : "";
    const bool several = plural(count, piece);
    const int frame = wording.pick(5);
    // A corner a piece is tucked into, where no verb or heap comes before the place.
    std::string spot;
    appendSpot(spot, group.spot, wording, frame == 1 || frame == 2 || (frame >= 3 && heaped.empty()));
    switch (frame) {
    case 0: // "a shelf stands against the south wall", "three barrels are stacked in the corners"
        out += subject;
        if (heaped.empty()) {
            out += several ? " stand " : " stands ";
        } else {
            out += " are ";
            out += heaped;
            out += ' ';
        }
        out += spot;
        return;
    case 1: // "against the south wall, a shelf"
        out += spot;
        out += ", ";
        out += subject;
        return;
    case 2: // "against the south wall is a shelf"
        out += spot;
        out += several ? " are " : " is ";
        out += subject;
        return;
    case 3: // "there is a shelf against the south wall"
        out += several ? "there are " : "there is ";
        out += subject;
        out += ' ';
        if (!heaped.empty()) {
            out += heaped;
            out += ' ';
        }
        out += spot;
        return;
    default: // "a shelf against the south wall", "three barrels stacked in the corners"
        out += subject;
        out += ' ';
        if (!heaped.empty()) {
            out += heaped;
            out += ' ';
        }
        out += spot;
        return;
    }
}

/** Whether @p group is the next kind of furniture to tell of, after those in @p told. */
bool toldNext(const Group &group, const std::vector<Group> &groups, const Told &told)
{
    if (told.has(group.piece))
        return false;
    // Seats wait for the table they stand at, which tells them.
    const bool seat = group.piece == Piece::Bench || group.piece == Piece::Chair;
    return !seat || !std::ranges::any_of(groups, [&](const Group &g) {
        return (g.piece == Piece::Table || g.piece == Piece::Desk) && !told.has(g.piece);
    });
}

void appendWindows(std::string &out, const RoomView &view, Wording &wording)
{
    if (view.windows.empty())
        return;
    unsigned sides = 0;
    for (const Window *window : view.windows)
        sides |= 1u << static_cast<int>(window->side);
    const int count = static_cast<int>(view.windows.size());
    if (count == 1) {
        out += wording.pick(std::array<std::string_view, 4>{"a window looks ", "a window opens to the ",
                                                            "daylight falls through a window to the ",
                                                            "there is a window to the "});
    } else {
        appendCountWord(out, count);
        out += wording.pick(std::array<std::string_view, 4>{" windows look ", " windows let in light from the ",
                                                            " windows open to the ", " windows face "});
    }
    appendSides(out, sides);
}

/** The lights of no piece; the furniture that burns is told with the furniture. */
void appendLights(std::string &out, const RoomView &view, Wording &wording)
{
    const int count = static_cast<int>(view.lights.size());
    if (count == 1) {
        out += wording.pick(2) ? "a lamp burns " : "a single light glows ";
        appendPlace(out, placeOf(view, view.lights.front(), 1, 1), false, wording);
    } else if (count > 1) {
        if (wording.pick(2)) {
            appendCountWord(out, count);
            out += " lamps light the room";
        } else {
            out += "the room is lit by ";
            appendCountWord(out, count);
            out += " lamps";
        }
    } else if (view.windows.empty() && view.lit && view.litPieces.none()) {
        out += wording.pick(std::array<std::string_view, 6>{"it is dark", "no light but what you bring",
                                                            "the room lies in darkness", "all is dark here",
                                                            "darkness fills the room", "the room is unlit"});
    }
}

/** How many ways out the room shows: its visible doors (told as one part), entrances and stairs. */
std::size_t exitParts(const RoomView &view)
{
    return (view.doors.empty() ? 0 : 1) + view.room.entrances.size() + (view.room.stair ? 1 : 0);
}

void appendExits(std::string &out, const RoomView &view, Wording &wording)
{
    unsigned sides = 0;
    for (const RoomDoor *door : view.doors)
        sides |= 1u << static_cast<int>(door->side);
    const int doors = static_cast<int>(view.doors.size());
    const std::size_t parts = exitParts(view);
    if (parts == 0) {
        out += wording.pick(std::array<std::string_view, 3>{"there is no other way out", "there is no way on from here",
                                                            "no door leads on"});
        return;
    }
    // "north and east", "north, east and west".
    std::size_t part = 0;
    const auto next = [&] {
        out += part == 0 ? "" : part + 1 == parts ? " and " : ", ";
        ++part;
    };
    if (doors > 0) {
        next();
        if (doors == 1) {
            out += wording.pick(std::array<std::string_view, 4>{"the only door is to the ", "a single door leads ",
                                                                "the one door out lies to the ",
                                                                "the way out is a door to the "});
        } else {
            switch (wording.pick(5)) {
            case 0:
                out += "doors lead ";
                break;
            case 1:
                appendCountWord(out, doors);
                out += " doors open to the ";
                break;
            case 2:
                appendCountWord(out, doors);
                out += " doors lead out, to the ";
                break;
            case 3:
                out += "ways out lie to the ";
                break;
            default:
                out += "there are doors to the ";
                break;
            }
        }
        appendSides(out, sides);
    }
    for (const RoomEntrance &entrance : view.room.entrances) {
        next();
        out += entrance.main ? "the main entrance opens to the " : "a door to the outside lies ";
        out += sideWord(entrance.side);
    }
    if (view.room.stair) {
        next();
        const int level = view.room.level;
        const bool up = level < view.floorCount;
        const bool down = level > 1;
        out += "stairs lead ";
        out += up && down ? "up and down" : up ? "up" : "down";
        if (view.stairWall) {
            out += " through an opening in the ";
            out += sideWord(*view.stairWall);
            out += " wall";
        }
    }
}

/**
 * The ways into the room as the line's opening: "a single door in the west wall", "stairs from below and doors
 * in the north and east walls". Returns whether they take a plural verb.
 */
bool appendWaysIn(std::string &out, const RoomView &view)
{
    const std::size_t parts = exitParts(view);
    std::size_t part = 0;
    const auto next = [&] {
        out += part == 0 ? "" : part + 1 == parts ? " and " : ", ";
        ++part;
    };
    if (view.room.stair) {
        next();
        const int level = view.room.level;
        const bool up = level < view.floorCount;
        const bool down = level > 1;
        out += up && down ? "stairs from above and below" : up ? "stairs from above" : "stairs from below";
    }
    const int doors = static_cast<int>(view.doors.size());
    if (doors > 0) {
        next();
        unsigned sides = 0;
        for (const RoomDoor *door : view.doors)
            sides |= 1u << static_cast<int>(door->side);
        if (doors == 1) {
            out += "a single door in the ";
        } else {
            appendCountWord(out, doors);
            out += " doors in the ";
        }
        appendSides(out, sides);
        out += std::popcount(sides) > 1 ? " walls" : " wall";
    }
    for (const RoomEntrance &entrance : view.room.entrances) {
        next();
        out += entrance.main ? "the main entrance in the " : "a door from outside in the ";
        out += sideWord(entrance.side);
        out += " wall";
    }
    return parts > 1 || doors > 1 || view.room.stair;
}

/** Where the room lies in its floor, for the rare pair of rooms that would otherwise read alike. */
void appendWhereOnFloor(std::string &out, const RoomView &view, const Building &building)
{
    const RoomBox &box = view.room.box;
    const double across = (box.left + box.width / 2.0) / std::max(1, building.GridWidth) - 0.5;
    const double down = (box.top + box.height / 2.0) / std::max(1, building.GridHeight) - 0.5;
    const std::string_view northSouth = down < -0.17 ? "north" : down > 0.17 ? "south" : "";
    const std::string_view eastWest = across < -0.17 ? "west" : across > 0.17 ? "east" : "";
    if (northSouth.empty() && eastWest.empty()) {
        out += "at the heart of the floor";
        return;
    }
    out += "in the ";
    out += northSouth;
    if (!northSouth.empty() && !eastWest.empty())
        out += '-';
    out += eastWest;
    out += " of the floor";
}

char capital(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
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
    Told told;
    // Where the ways out are told: as the opening, first, in the middle or last of the second sentence.
    enum class ExitsAt
    {
        Opening,
        First,
        Middle,
        Last
    };
    auto exitsAt = static_cast<ExitsAt>(wording.pick(4));
    if (exitsAt == ExitsAt::Opening && exitParts(view) == 0)
        exitsAt = ExitsAt::Last;
    // Built by appending into one string: a building has a few hundred of these, tried more than once.
    std::string text;
    text.reserve(320);
    // The room's name as its purpose has it, with the words for its size in front: "long narrow corridor".
    appendSizeWords(text, view.room, wording);
    if (!text.empty())
        text += ' ';
    text += view.furnishing.purpose;
    text.insert(0, takesAn(text) ? "an " : "a ");
    if (sized) {
        text += ", some ";
        text += std::to_string(view.room.box.width * FeetPerCell);
        text += " by ";
        text += std::to_string(view.room.box.height * FeetPerCell);
        text += " feet";
    }
    if (placed) {
        text += ' ';
        appendWhereOnFloor(text, view, building);
    }
    text += ", ";
    if (anchor) {
        told.add(anchor->piece);
        appendAnchor(text, view, *anchor, groups, told, wording);
    } else if (view.room.corridor) {
        text += view.room.box.height > view.room.box.width ? "running north and south" : "running east and west";
    } else {
        text += wording.pick(std::array<std::string_view, 3>{"bare of furniture", "empty", "with nothing in it"});
    }
    text += '.';
    if (exitsAt == ExitsAt::Opening) {
        std::string ways;
        const bool several = appendWaysIn(ways, view);
        ways += several ? " lead into " : " leads into ";
        text.insert(0, ways);
    } else {
        // How the players come in is picked last: the words before it were picked first.
        switch (wording.pick(3)) {
        case 0:
            break;
        case 1:
            text.insert(0, "You step into ");
            break;
        default:
            text.insert(0, "Before you lies ");
            break;
        }
    }
    text.front() = capital(text.front());

    // The second sentence: the furniture not told yet, the first few kinds and the rest in a word, then the
    // windows and the lights, each left out where it has nothing to say; the ways out where the opening left them.
    std::vector<std::string> clauses;
    const auto clause = [&](auto write) {
        std::string said;
        write(said);
        if (!said.empty())
            clauses.push_back(std::move(said));
    };
    constexpr int MostFurniture = 5;
    int furniture = 0;
    bool more = false;
    for (const Group &group : groups) {
        if (!toldNext(group, groups, told))
            continue;
        // What burns is told however much else the room holds: it is what lights the room.
        if (furniture == MostFurniture && !view.burns(group.piece)) {
            more = true;
            continue;
        }
        told.add(group.piece);
        clause([&](std::string &out) { appendFurniture(out, view, group, groups, told, wording); });
        ++furniture;
    }
    if (more)
        clauses.back() += ", and other odds and ends";
    clause([&](std::string &out) { appendWindows(out, view, wording); });
    clause([&](std::string &out) { appendLights(out, view, wording); });
    if (exitsAt != ExitsAt::Opening) {
        std::string exits;
        appendExits(exits, view, wording);
        const std::size_t at = exitsAt == ExitsAt::First                          ? 0
                               : exitsAt == ExitsAt::Middle && clauses.size() > 1 ? clauses.size() / 2
                                                                                  : clauses.size();
        clauses.insert(clauses.begin() + static_cast<std::ptrdiff_t>(at), std::move(exits));
    }
    if (clauses.empty())
        return text;
    const std::size_t second = text.size() + 1;
    for (std::size_t i = 0; i < clauses.size(); ++i) {
        text += i == 0 ? " " : "; ";
        text += clauses[i];
    }
    text[second] = capital(text[second]);
    text += '.';
    return text;
}

} // namespace

std::vector<std::string> roomDescriptions(const Building &building, const std::vector<Light> &lights)
{
    const BuildingRooms &rooms = building.rooms();
    // By number, and edited plans keep gaps in the numbers: as long as the largest, not the count.
    std::vector<std::string> descriptions(static_cast<std::size_t>(rooms.largestNumber()));
    const Furnishing &furnishing = building.furnishing();
    if (!furnishing.furnished())
        return descriptions;
    // Each text given (a view of its element of descriptions, which never moves) and the room it was given to.
    std::unordered_map<std::string_view, int> told;
    told.reserve(descriptions.size() * 2);
    // A room's windows, lights, doors and pieces, kept from room to room.
    std::vector<const Window *> windows;
    std::vector<Cell> roomLights;
    std::vector<const RoomDoor *> doors;
    std::vector<const PlacedPiece *> ordered;
    for (const FloorRooms &floor : rooms.floors) {
        const std::vector<Window> &floorWindows = furnishing.windows(floor.level);
        const std::vector<Cell> &secretDoors = furnishing.secretDoors(floor.level);
        // Doors one walks round through the stairs beside them: the opening the stairs stand in.
        const std::vector<Cell> openings = stairOpenings(building, floor.level);
        // The floor's windows by room, in the floor's order, sorted once rather than searched once per room.
        std::vector<const Window *> byRoom;
        byRoom.reserve(floorWindows.size());
        for (const Window &window : floorWindows)
            byRoom.push_back(&window);
        std::ranges::stable_sort(byRoom, {}, &Window::room);
        for (const Room &room : floor.rooms) {
            const auto [first, last] = std::ranges::equal_range(byRoom, room.number, {}, &Window::room);
            windows.assign(first, last);
            const RoomFurnishing &roomFurnishing = furnishing.room(room.number);
            // A light of a piece in the room is told with the piece; the others are lamps of their own.
            roomLights.clear();
            std::bitset<64> litPieces;
            for (const Light &light : lights) {
                if (light.level != floor.level || floor.roomAt(light.at.x, light.at.y) != room.number)
                    continue;
                if (light.piece && std::ranges::find(roomFurnishing.pieces, *light.piece, &PlacedPiece::piece) !=
                                       roomFurnishing.pieces.end())
                    litPieces.set(static_cast<std::size_t>(*light.piece));
                else
                    roomLights.push_back(light.at);
            }
            doors.clear();
            // A door square in a wall corner reaches two rooms and is kept once for each: it is one door.
            for (const RoomDoor &door : room.doors)
                if (std::ranges::find(secretDoors, door.at) == secretDoors.end() &&
                    std::ranges::find(openings, door.at) == openings.end() &&
                    std::ranges::find(doors, door.at, &RoomDoor::at) == doors.end())
                    doors.push_back(&door);
            std::optional<RoomSide> stairWall;
            if (room.stair && !room.stairOpenTo.empty())
                for (int step = 0; step < 4 && !stairWall; ++step)
                    if (floor.roomAt(building.stair.x + StepX[step], building.stair.y + StepY[step]) == room.number)
                        stairWall = sideOfStep(oppositeStep(step));
            const RoomView view{room,       floor,    roomFurnishing,        windows,
                                roomLights, doors,    building.floorCount(), !lights.empty(),
                                litPieces,  stairWall};
            // Another wording while it reads like a room before it, then its size, then where it lies.
            const std::uint64_t base =
                mixed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(building.seed)) << 8 |
                      static_cast<std::uint64_t>(furnishing.kind)) ^
                static_cast<std::uint64_t>(room.number) << 32;
            // What stands where is worked out once; only the wording changes from try to try.
            const std::vector<Group> groups = groupsOf(view, ordered);
            constexpr int Wordings = 6;
            std::string text;
            bool alike = true;
            for (int attempt = 0; attempt < 3 * Wordings && alike; ++attempt) {
                text = describe(view, groups, building, mixed(base + static_cast<std::uint64_t>(attempt % Wordings)),
                                attempt >= Wordings, attempt >= 2 * Wordings);
                alike = told.contains(text);
            }
            // Rooms alike in every way the players can see: the game master is told which it matches.
            if (alike) {
                const std::string plain = text;
                for (auto match = told.find(text); match != told.end(); match = told.find(text))
                    text = plain + " It is much like room " + std::to_string(match->second) + '.';
            }
            std::string &given = descriptions[static_cast<std::size_t>(room.number - 1)];
            given = std::move(text);
            told.emplace(given, room.number);
        }
    }
    return descriptions;
}

namespace {

/** @p role for several: "patrons", "innkeeper's children", "watchmen", "boys". */
std::string plural(const std::string &role)
{
    const auto ends = [&role](std::string_view end) {
        return role.size() >= end.size() && role.compare(role.size() - end.size(), end.size(), end) == 0;
    };
    if (ends("child"))
        return role + "ren";
    if (ends("man"))
        return role.substr(0, role.size() - 3) + "men";
    if (ends("s") || ends("x") || ends("ch") || ends("sh"))
        return role + "es";
    if (ends("y") && role.size() > 1 && std::string_view("aeiou").find(role[role.size() - 2]) == std::string_view::npos)
        return role.substr(0, role.size() - 1) + "ies";
    return role + "s";
}

/**
 * "A cook is here, chopping onions at the table." or "Four people are here: a cook, …; two patrons,
 * drinking at a table." Those of one role doing one thing are told together.
 */
void appendPeople(std::string &out, const std::vector<const Person *> &people)
{
    struct Alike
    {
        const Person *person;
        int count;
    };
    std::vector<Alike> alike;
    for (const Person *person : people) {
        const auto found = std::ranges::find_if(
            alike, [&](const Alike &a) { return a.person->role == person->role && a.person->doing == person->doing; });
        if (found == alike.end())
            alike.push_back({person, 1});
        else
            ++found->count;
    }
    // The role alone: the players see a cook at the table, not her name.
    const auto told = [&out](const Alike &group) {
        if (group.count == 1) {
            out += takesAn(group.person->role) ? "an " : "a ";
            out += group.person->role;
        } else {
            appendCountWord(out, group.count);
            out += ' ';
            out += plural(group.person->role);
        }
        if (!group.person->doing.empty())
            out.append(", ").append(group.person->doing);
    };
    out += ' ';
    const std::size_t start = out.size();
    if (alike.size() == 1) {
        const Alike &only = alike.front();
        if (only.count == 1) {
            out += takesAn(only.person->role) ? "an " : "a ";
            out += only.person->role;
        } else {
            appendCountWord(out, only.count);
            out += ' ';
            out += plural(only.person->role);
        }
        out += only.count == 1 ? " is here" : " are here";
        if (!only.person->doing.empty())
            out.append(", ").append(only.person->doing);
    } else {
        appendCountWord(out, static_cast<int>(people.size()));
        out += " people are here: ";
        for (std::size_t i = 0; i < alike.size(); ++i) {
            if (i > 0)
                out += "; ";
            told(alike[i]);
        }
    }
    out[start] = capital(out[start]);
    out += '.';
}

/** "The door north is locked." or "The doors north and east are locked.", a side once. */
void appendLocked(std::string &out, const std::vector<RoomSide> &sides, bool entrances)
{
    std::vector<RoomSide> named;
    for (RoomSide side : sides)
        if (std::ranges::find(named, side) == named.end())
            named.push_back(side);
    const bool one = named.size() == 1;
    out += one ? (entrances ? " The way out " : " The door ") : (entrances ? " The ways out " : " The doors ");
    for (std::size_t i = 0; i < named.size(); ++i) {
        out += i == 0 ? "" : i + 1 == named.size() ? " and " : ", ";
        out += sideWord(named[i]);
    }
    out += one ? " is locked." : " are locked.";
}

} // namespace

std::vector<std::string> roomDescriptions(const Plan &plan)
{
    std::vector<std::string> descriptions = roomDescriptions(plan.building, plan.lights);
    const Inhabitants &inhabitants = plan.inhabitants;
    if (inhabitants.people.empty() && inhabitants.locks.empty())
        return descriptions;
    // What the players see as they come in besides the room: who is there and which doors are
    // locked. Never what is hidden, the trap on a lock or who holds its key.
    const Furnishing &furnishing = plan.building.furnishing();
    std::vector<const Person *> people;
    std::vector<RoomSide> lockedDoors;
    std::vector<RoomSide> lockedEntrances;
    for (const FloorRooms &floor : plan.rooms().floors) {
        const std::vector<Cell> &secretDoors = furnishing.secretDoors(floor.level);
        const std::vector<Cell> openings = stairOpenings(plan.building, floor.level);
        const auto locked = [&](Cell at) {
            return std::ranges::any_of(inhabitants.locks,
                                       [&](const Lock &lock) { return lock.level == floor.level && lock.at == at; });
        };
        for (const Room &room : floor.rooms) {
            const auto index = static_cast<std::size_t>(room.number - 1);
            if (index >= descriptions.size() || descriptions[index].empty())
                continue;
            people.clear();
            for (const Person &person : inhabitants.people)
                if (person.room == room.number)
                    people.push_back(&person);
            lockedDoors.clear();
            lockedEntrances.clear();
            for (const RoomDoor &door : room.doors)
                // A secret door shows no door to be locked, and the opening of the stairs has none.
                if (locked(door.at) && std::ranges::find(secretDoors, door.at) == secretDoors.end() &&
                    std::ranges::find(openings, door.at) == openings.end())
                    lockedDoors.push_back(door.side);
            for (const RoomEntrance &entrance : room.entrances)
                if (locked(entrance.at))
                    lockedEntrances.push_back(entrance.side);
            std::string &text = descriptions[index];
            if (!people.empty())
                appendPeople(text, people);
            if (!lockedDoors.empty())
                appendLocked(text, lockedDoors, false);
            if (!lockedEntrances.empty())
                appendLocked(text, lockedEntrances, true);
        }
    }
    return descriptions;
}

} // namespace Plotwright::Document
