// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "building.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Plotwright::Generator {

struct PlacedPiece;

/** A side of a room, in the order the key lists them. */
enum class RoomSide
{
    North,
    East,
    South,
    West
};

/** The side of a room towards which one straight step (StepUp, StepRight, …) goes from it. */
[[nodiscard]] constexpr RoomSide sideOfStep(int step) noexcept
{
    static_assert(StepUp == 0 && StepRight == 1 && StepDown == 2 && StepLeft == 3);
    return static_cast<RoomSide>(step);
}

/** The two squares a door at @p at opens to: left and right of a tcDoorV, above and below of a tcDoorH. */
[[nodiscard]] constexpr std::array<Cell, 2> doorSides(Cell at, TileCode door) noexcept
{
    if (door == tcDoorV)
        return {Cell{at.x - 1, at.y}, Cell{at.x + 1, at.y}};
    return {Cell{at.x, at.y - 1}, Cell{at.x, at.y + 1}};
}

/** "N", "E", "S" or "W". */
[[nodiscard]] std::string_view sideLetter(RoomSide side) noexcept;

/** A door of a room: its cell, the room on the other side (0 when none) and the side of the room it lies on. */
struct RoomDoor
{
    Cell at;
    int to = 0;
    RoomSide side = RoomSide::North;
    friend bool operator==(const RoomDoor &, const RoomDoor &) = default;
};

/** An entrance of a ground-floor room: its cell in the outline, whether it is the main one, the side. */
struct RoomEntrance
{
    Cell at;
    bool main = false;
    RoomSide side = RoomSide::North;
    friend bool operator==(const RoomEntrance &, const RoomEntrance &) = default;
};

/** The cells a room spans: left and top cell, width and height in cells. */
struct RoomBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const RoomBox &, const RoomBox &) = default;
};

/** One room: a maximal set of floor cells joined side by side through floor alone. */
struct Room
{
    int number = 0;          ///< 1 to N over the whole building
    int level = 1;           ///< the floor it lies on
    std::vector<Cell> cells; ///< in reading order (top to bottom, left to right)
    RoomBox box;
    bool fillsBox = false;
    bool corridor = false; ///< one cell wide and at least four long
    /** Doors in reading order of their cells, then by the number behind them. */
    std::vector<RoomDoor> doors;
    /** Entrances (level 1 only) in reading order. */
    std::vector<RoomEntrance> entrances;
    /**
     * Whether the stairs are in this room: on its floor, beside it where the stair cell is a way through a wall
     * of this level, or, where no room touches that cell, through a door beside it.
     */
    bool stair = false;
    /** The other rooms the stair cell opens into, where it lies in a wall between them; by number. */
    std::vector<int> stairOpenTo;
    /** Where no room touches the stair cell: this room's door through which the stairs are reached (to unused). */
    std::optional<RoomDoor> stairDoor;
    /** The cell to write the number in: the cell nearest the centre that is not the stair cell. */
    std::optional<Cell> label;

    [[nodiscard]] int area() const noexcept { return static_cast<int>(cells.size()); }
    friend bool operator==(const Room &, const Room &) = default;
};

/** A stretch of one row: @p length cells from (@p x, @p y) rightwards. */
struct CellRun
{
    int x = 0;
    int y = 0;
    int length = 0;
    friend bool operator==(const CellRun &, const CellRun &) = default;
};

/** @p cells (in reading order, as a room keeps them) as the runs along their rows, the way files write them. */
[[nodiscard]] std::vector<CellRun> cellRuns(const std::vector<Cell> &cells);

/** Feet and metres per cell, for the sizes of the key. */
inline constexpr int FeetPerCell = 5;
inline constexpr double MetresPerCell = 1.5;

/** The rooms of one level, by number, and the room number of every cell (0 for no room). */
struct FloorRooms
{
    int level = 1;
    std::vector<Room> rooms;
    TileGrid numbers; ///< numbers[x][y]: the room of cell (x, y), 0 for none
    /** The building has stairs, but no room of this level touches them and no door beside them leads to one. */
    bool stairsWalledIn = false;

    [[nodiscard]] int roomAt(int x, int y) const noexcept { return TileGrid::inBounds(x, y) ? numbers[x][y] : 0; }
    friend bool operator==(const FloorRooms &, const FloorRooms &) = default;
};

/** The rooms of every floor of a building, numbered over the whole building. */
struct BuildingRooms
{
    std::vector<FloorRooms> floors; ///< level 1 first

    /** The rooms of @p level; throws std::out_of_range for a level the building does not have. */
    [[nodiscard]] const FloorRooms &floor(int level) const;
    /** How many rooms the building has. */
    [[nodiscard]] int count() const noexcept;
    /** The largest room number: count() unless numbers kept by hand leave gaps. */
    [[nodiscard]] int largestNumber() const noexcept;
    /** The room numbered @p number, or null for a number no room has. */
    [[nodiscard]] const Room *room(int number) const noexcept;
    friend bool operator==(const BuildingRooms &, const BuildingRooms &) = default;
};

/**
 * Finds and numbers the rooms of every floor of @p building, without changing a cell.
 *
 * A room is a maximal set of tcFloor cells joined up, down, left or right; every other code
 * separates rooms (entrances of upper floors are wall). A door joins the rooms on its two open
 * sides, and a run of door cells side by side (a wall opened through) joins the rooms at its ends.
 *
 * The stair cell (of a building with two or more floors) is free floor on level 1 but may lie in a
 * wall or a door above it. The plan draws the stairs there and leaves the cell open, so it is a way
 * through: every room beside it (side by side) holds the stairs, and it joins them as a door on
 * that cell would. A door the generator left on that cell is in no room's doors (the stairs take
 * its square), though it still leads the numbering walk as a door. Where no room touches it, the rooms reached through
 * the door or run of doors on or beside it hold the stairs, through that door; where none is, the stairs are walled in.
 *
 * Level 1 starts at the room of the main entrance (else the stair's), upper levels at the stair's
 * (else the room inside the main entrance); rooms are then numbered breadth first through doors,
 * each room's new neighbours in reading order of the door that leads to them; then, the same way,
 * the rooms joined only through the stair cell; rooms nothing reaches follow in reading order of
 * their first cell. Numbers run on from floor to floor.
 * Building::rooms() keeps what this finds with the building; read the rooms from there.
 */
[[nodiscard]] BuildingRooms findRooms(const Building &building);

/** The rooms of @p level alone, numbered from @p firstNumber, as findRooms() numbers them. */
[[nodiscard]] FloorRooms findFloorRooms(const Building &building, int level, int firstNumber = 1);

/**
 * A room number given by hand, which edits keep: the room of @p level whose first cell in reading
 * order is @p first has @p number, whatever order the doors would number it in.
 */
struct KeptNumber
{
    int level = 1;
    Cell first;
    int number = 0;
    friend bool operator==(const KeptNumber &, const KeptNumber &) = default;
};

/** The largest room number a building may keep; none comes near it. */
inline constexpr int MaxRoomNumber = 99'999;

/** Every room of @p rooms as its number is kept: level by level, in the order of the rooms. */
[[nodiscard]] std::vector<KeptNumber> keptNumbers(const BuildingRooms &rooms);

/**
 * Numbers every room of @p rooms as @p kept says, and every door, stair and cell with it; each
 * floor's rooms are then in the order of their numbers. Throws std::invalid_argument, leaving
 * @p rooms as it was, when a room has no number in @p kept, two rooms share one, or one is out of
 * 1 to MaxRoomNumber.
 */
void applyKeptNumbers(BuildingRooms &rooms, const std::vector<KeptNumber> &kept);

/**
 * The square of @p room for its number: of the squares nearest its centre, the first that no piece covers
 * (nor a rug, where the room has such a square), never the stairs where @p stairShown; the room's own
 * label square where no square is free. @p pieces are the room's.
 */
[[nodiscard]] std::optional<Cell> numberCell(const Room &room, const std::vector<PlacedPiece> &pieces,
                                             std::optional<Cell> stairShown);

/** numberCell() of @p room of @p building, with the building's furniture; the label square of a bare building. */
[[nodiscard]] std::optional<Cell> numberCell(const Building &building, const Room &room);

/** How many times findRooms() has run in this process, so tests can see that rooms are found only once. */
[[nodiscard]] std::uint64_t roomSearchCount() noexcept;

} // namespace Plotwright::Generator
