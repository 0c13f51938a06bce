// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan.h"
#include "planchange.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Plotwright::Document {

/** Why an edit cannot be made, in one sentence the pointer or the status bar shows. */
class EditRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** What a stroke of the wall tool does to the squares it passes. */
enum class WallStroke
{
    Paint, ///< floor becomes interior wall
    Erase  ///< interior wall becomes floor
};

/** An edited plan and what the edit has to say of it ("2 pieces removed, 1 door removed"), empty when nothing. */
struct Edited
{
    Plan plan;
    std::string note;
};

/**
 * The edits of a plan by hand. Each takes the plan as it stands and gives the edited one, marked
 * changed, with everything the file reader checks still holding: rooms are found again, numbers,
 * names, notes, purposes and furniture stay with their rooms, pieces, windows and lights left on a
 * wall are dropped, and a door left without a room on each side (onto wall, or with one room on
 * both) is taken out, its secret mark with it. An edit that cannot be made throws EditRefused and
 * changes nothing.
 */
namespace Edit {

/** Room @p number's own name; an empty one gives it back its purpose's. */
[[nodiscard]] Plan renameRoom(const Plan &plan, int number, std::string name);
/** Room @p number's notes, lines parted by "\n". */
[[nodiscard]] Plan setRoomNotes(const Plan &plan, int number, std::string notes);
/** Room @p number's purpose: one of the kind's, or any line of text. */
[[nodiscard]] Plan setRoomPurpose(const Plan &plan, int number, std::string_view purpose);

/** Whether a door can be put at @p at of @p level: an interior wall square between floor squares of two rooms. */
[[nodiscard]] std::optional<std::string> whyNoDoor(const Plan &plan, int level, Generator::Cell at);
[[nodiscard]] Edited addDoor(const Plan &plan, int level, Generator::Cell at);
[[nodiscard]] Edited removeDoor(const Plan &plan, int level, Generator::Cell at);
/** Moves the door at @p from to @p to, keeping its place in the door list and whether it is secret. */
[[nodiscard]] Edited moveDoor(const Plan &plan, int level, Generator::Cell from, Generator::Cell to);
[[nodiscard]] Plan setDoorSecret(const Plan &plan, int level, Generator::Cell at, bool secret);
/** Moves the entrance at @p from to the straight outer wall square @p to beside a room of level 1. */
[[nodiscard]] Edited moveEntrance(const Plan &plan, Generator::Cell from, Generator::Cell to);

/** One stroke of the wall tool over @p squares of @p level; squares it cannot change are passed over. */
[[nodiscard]] Edited strokeWalls(const Plan &plan, int level, std::span<const Generator::Cell> squares,
                                 WallStroke stroke);

/**
 * Whether piece @p piece can stand with its top-left square at @p at of @p level, @p ignoring one piece of room
 * @p room: on floor of one room, clear of the doors, entrances and stairs and of the squares before them, which the
 * furnishing keeps free, and of the other pieces of its sort.
 */
[[nodiscard]] std::optional<std::string> whyNoPiece(const Plan &plan, int level, const Generator::PlacedPiece &piece,
                                                    int room = 0, std::optional<std::size_t> ignoring = {});
/** Puts @p piece (one square to two by two) on floor of @p level; it belongs to the room it stands in. */
[[nodiscard]] Plan addPiece(const Plan &plan, int level, Generator::PlacedPiece piece);
/** Moves piece @p index of room @p number so that its top-left square is @p to, in this room or another of its level.
 */
[[nodiscard]] Plan movePiece(const Plan &plan, int number, std::size_t index, Generator::Cell to);
/** Turns piece @p index of room @p number a quarter clockwise about its top-left square. */
[[nodiscard]] Plan turnPiece(const Plan &plan, int number, std::size_t index);
[[nodiscard]] Plan removePiece(const Plan &plan, int number, std::size_t index);

/** Whether a window can be put at @p at of @p level: a straight outer wall square beside a room. */
[[nodiscard]] std::optional<std::string> whyNoWindow(const Plan &plan, int level, Generator::Cell at);
[[nodiscard]] Plan addWindow(const Plan &plan, int level, Generator::Cell at);
[[nodiscard]] Plan removeWindow(const Plan &plan, int level, Generator::Cell at);

/** Numbers the rooms again as the doors number them; names, notes and furniture go with their rooms. */
[[nodiscard]] Plan renumberRooms(const Plan &plan);

/** Gives room @p number the furniture and windows @p furnished gives it, leaving every other room as it is. */
[[nodiscard]] Plan refurnishRoom(const Plan &plan, int number, std::vector<Generator::PlacedPiece> pieces,
                                 std::vector<Generator::Window> windows);

/**
 * The plan furnished afresh from its seed as @p kind with @p amount of secret doors (View > Furnish As
 * and View > Secret Doors); names and notes stay with their rooms, whose walls do not change. A plan
 * never changed becomes exactly the plan of its new building code, lights and all; a changed one keeps
 * the lights it was given where their pieces still stand. Throws EditRefused when it is furnished so already.
 */
[[nodiscard]] Plan furnishAs(const Plan &plan, Generator::Kind kind, Generator::SecretDoorAmount amount);

} // namespace Edit

/** Whether nothing leads into @p room: no door, entrance or stairs. A walled-up room is allowed, but said. */
[[nodiscard]] bool hasNoWayIn(const Generator::Room &room) noexcept;

/** Where the piece at @p at of @p level stands: its room and its index there, if one does. */
[[nodiscard]] std::optional<std::pair<int, std::size_t>> pieceAt(const Plan &plan, int level, Generator::Cell at);

} // namespace Plotwright::Document
