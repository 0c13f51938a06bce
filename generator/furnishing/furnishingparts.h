// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

// What the parts of the furnishing share: the rows of the kinds' tables, the facts a purpose is chosen by, and
// the steps the public calls run.
#include "generator/furnishing.h"
#include "generator/tilecodes.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace Plotwright::Generator::FurnishingParts {

using Floors = PurposeFloors;

/** Where a one-of-a-kind purpose would rather be. */
enum class Prefer
{
    None,
    Entrance,            ///< the main entrance's room
    LargestNearEntrance, ///< big, and few doors from the entrance
    Largest,             ///< the largest room
    Stair,               ///< a room with the stairs
    OneDoor,             ///< a room with one door
    Farthest,            ///< the room farthest from the entrance by doors
    NextTo,              ///< beside the room of another purpose
};

/** How a piece stands in its room. */
enum class Stand
{
    Wall,      ///< its back against a wall, facing into the room
    OuterWall, ///< against the outline where one touches the room, else any wall
    Corner,    ///< against a wall with one side against another
    Middle,    ///< touching no wall, with a square of walking room all round
    Any,
};

/** What comes with a piece, placed with it as one group. */
enum class Around
{
    None,
    Seats,     ///< seats (the rule's `with`) along both long sides of a table, facing it; one side where two do not fit
    FootChest, ///< a chest at a bed's foot, where there is room for it
    Row,       ///< `width` pieces of one square across and `depth` deep, side by side: a stack of crates, beds in a row
};

/** Which way a piece turns. */
enum class Face
{
    Free,
    Altar,     ///< towards the room's altar, in rows in front of it either side of an aisle
    Door,      ///< its front towards the room's first way in
    AltarSide, ///< beside the room's altar or throne where it can, against the wall
};

/**
 * One kind of piece in a purpose: its size facing south (width across, depth along the facing), how it stands,
 * and how many: @p least, one more for every @p perSquares of area (none when 0), @p most at most. A piece of a
 * need group (1, 2, …) is what makes the purpose: a room keeps the purpose only with a piece of each of its groups.
 */
struct PieceRule
{
    Piece piece;
    int width;
    int depth;
    Stand stand;
    int least;
    int perSquares;
    int most;
    int need = 0;
    Around around = Around::None;
    Piece with = Piece::Chair;
    Face face = Face::Free;
};

/** How much light a purpose takes. */
enum class Light
{
    None,
    Some,
    More
};

/** Who goes through a room of the purpose. */
enum class Use
{
    Private, ///< somebody's own room or a small one shut off: never a room people pass through
    Plain,
    Passage, ///< a room people pass through: the purposes for rooms of three ways in or more
};

struct Purpose
{
    std::string_view name;
    int minArea = 1;
    int maxArea = 10000;
    Floors floors = Floors::Any;
    Use use = Use::Plain;
    Light light = Light::Some;
    std::vector<PieceRule> pieces;
    /** The light sources, placed after everything else with draws of their own, so nothing else moves for them. */
    std::vector<PieceRule> lights;
    int most = 0; ///< 0 for any number, 1 for one of a kind, N for at most N
    Prefer prefer = Prefer::None;
    std::string_view nextTo;
    int weight = 1;     ///< how often the rooms left over take it, against the others that fit
    bool hides = false; ///< a room worth hiding behind a secret door: its door is likelier to be one
    int share = 3;      ///< in a building of many rooms, at most one in this many of the rooms that are not corridors
    bool entranceOnly = false; ///< only ever the room of the main entrance
    bool passThrough = false;  ///< its name says one goes through it: only for rooms of two ways in or more
    bool stairsOnly = false;   ///< only for a room that holds the stairs: a landing
    bool secret = false;       ///< only for a room reached through a secret door alone
    /** Where it opens from: a room with an entrance or one beside a room of this purpose (empty for anywhere). */
    std::string_view opensFrom;
    /** What its floor is made of; nothing for the building's own (flagstones below, boards above). */
    std::optional<FloorMaterial> material;
};

struct KindTable
{
    /** The purposes the main entrance's room takes, the first whose area fits. */
    std::vector<std::string_view> entrance;
    /** The rooms of four squares or more, the one-of-a-kind ones in the order they are placed. */
    std::vector<Purpose> purposes;
    Purpose corridor;
    std::vector<Purpose> small; ///< rooms of one to three squares
    /** The rooms worth hiding that only a room behind a secret door takes, the last one needing nothing. */
    std::vector<Purpose> hidden;
};

struct RoomFacts
{
    const Room *room = nullptr;
    bool mainEntrance = false;
    bool entrance = false;
    int doorCount = 0;           ///< doors and stair openings to other rooms
    int ways = 0;                ///< ways in: doors, entrances and the stairs (wayInCount())
    bool through = false;        ///< three ways in or more
    std::vector<int> neighbours; ///< rooms through a door or the stairs, this floor or the next
    int distance = 0;            ///< doors from the main entrance's room
};

inline bool isOutside(const TileGrid &cells, int x, int y)
{
    if (!TileGrid::inBounds(x, y))
        return true;
    const TileCode code = cells[x][y];
    return code == 0 || code == tcOutside;
}

inline int stepOfSide(RoomSide side)
{
    switch (side) {
    case RoomSide::North:
        return StepUp;
    case RoomSide::East:
        return StepRight;
    case RoomSide::South:
        return StepDown;
    case RoomSide::West:
        return StepLeft;
    }
    return StepUp;
}

/** The table of @p kind, which has one. */
const KindTable &kindTable(Kind kind);

/** The row of @p kind's table named @p name, wherever it stands in the table; nothing for a name it lacks. */
const Purpose *purposeRow(const KindTable &table, std::string_view name);

/** Whether a room of @p purpose may stay as it is behind a secret door: a room worth hiding of the hidden kind. */
bool hiddenKind(const KindTable &table, const Purpose &purpose);

/** What the rules read of every room of @p rooms, by room number (the first is no room's). */
std::vector<RoomFacts> roomFacts(const BuildingRooms &rooms);

bool areaFits(const Purpose &purpose, int area);

/**
 * Gives every room of the building a purpose of a kind's table, and another when the first one's
 * furniture cannot stand in it. Every purpose given fits the room's floor and area, a room of three
 * ways in never gets a private one, and in a building of many rooms no purpose takes more than its share.
 */
class PurposeChooser
{
public:
    PurposeChooser(const KindTable &table, const std::vector<RoomFacts> &facts, int floorCount);

    std::vector<const Purpose *> choose(OverlayRandom &random);

    /**
     * Another purpose for room @p n, none of @p tried (whose furniture did not fit): one that may repeat
     * and fits, else the kind's corridor, which needs nothing.
     */
    const Purpose *instead(std::size_t n, const std::vector<const Purpose *> &tried, OverlayRandom &random);

    [[nodiscard]] const std::vector<const Purpose *> &chosen() const noexcept { return m_chosen; }

private:
    /** From this many rooms that are not corridors, no purpose takes more than its share of them. */
    static constexpr int ManyRooms = 12;

    const Purpose *find(std::string_view name) const;

    int count(const Purpose &purpose) const;

    void give(std::size_t n, const Purpose *purpose);

    void take(std::size_t n);

    /** Whether @p purpose may be room @p n's: floor, area, privacy, how many a building may have and, unless @p
     * anyNumber, its share. */
    bool fits(const Purpose &purpose, std::size_t n, bool anyNumber) const;

    /** Whether a room of @p purpose may open where @p fact's room does: from the street or the room it opens from. */
    bool opensRightly(const Purpose &purpose, const RoomFacts &fact) const;

    /** One of @p rows for room @p n, none of @p tried, by weight; passages weigh more in a room people pass through. */
    const Purpose *pick(const std::vector<Purpose> &rows, std::size_t n, const std::vector<const Purpose *> &tried,
                        OverlayRandom &random) const;

    long fitScore(const Purpose &purpose, std::size_t n) const;

    const KindTable &m_table;
    const std::vector<RoomFacts> &m_facts;
    int m_floorCount;
    std::vector<const Purpose *> m_chosen;
    std::map<const Purpose *, int> m_used;
    bool m_shared = false;
    int m_rooms = 0;
};

/** The windows of @p floor, whose cells as shown are @p cells, for rooms of @p purposes. */
std::vector<Window> placeWindows(const Building &building, const TileGrid &cells, const FloorRooms &floor,
                                 const std::vector<const Purpose *> &purposes, OverlayRandom &random);

} // namespace Plotwright::Generator::FurnishingParts
