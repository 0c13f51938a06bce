// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "generator/rooms.h"
#include "plan/plan.h"

#include <string>
#include <string_view>
#include <vector>

namespace Plotwright::Export {

/** One line of the game master's key: a room's number, size, area and exits, as text. */
struct RoomKeyRow
{
    int number = 0;
    std::string size; ///< "4 × 6 squares (20 × 30 ft, 6 × 9 m)", with "corridor, " or "irregular, " before it
    std::string area; ///< "24 squares (600 sq ft, 54 m²)"
    /** "door N to 4, door E to 7, main entrance S, stairs up to level 2", ending "no way in" where no door,
     * entrance or stairs lead in; the stairs may add
     * " (through the door N)" or ", also open to room 20". */
    std::string exits;
    /** In a furnished building, what the room is and what stands in it: "Kitchen: hearth, table, 2 benches"; else
     * empty. */
    std::string purpose;
    /** In a furnished building, the lines to read aloud as the players come in ("A long kitchen, …"); else empty. */
    std::string description;
    std::string name;  ///< the game master's own name for the room, else empty
    std::string notes; ///< the game master's notes, lines apart by "\n", else empty
    /** Who is in the room: "Marta, the cook: chopping onions at the table (square [4, 7])". */
    std::vector<std::string> people{};
    /** What is worth finding: "a purse of twelve silver coins, under a loose stone by the hearth (hidden)". */
    std::vector<std::string> things{};
    /** Its locked doors: "door E to 7, locked: the key with the innkeeper, Marta; trap: a poisoned needle". */
    std::vector<std::string> locks{};
    /** The hooks tied to the room or to someone in it: "A letter sealed with black wax (Marta, the cook)". */
    std::vector<std::string> hooks{};
};

/** The key of one level. */
struct RoomKeyFloor
{
    int level = 1;
    std::vector<RoomKeyRow> rows;
    /** Where the stairs are when no room of the level reaches them ("Stairs up to level 2 at square [11, 20]: walled
     * in, …"), else empty. */
    std::string stairs;
};

/**
 * The game master's key of a building, ready for any layout (Markdown here, a PDF page later):
 * a heading, a line of options and scale, and one table per floor.
 */
struct RoomKey
{
    std::string heading;    ///< the title as given, "Untitled" when it is empty
    std::string code;       ///< the building code, "PW1-68026724-tiny-rectangular-few-1e-1f"; empty for none
    bool changed = false;   ///< whether the plan was changed since the code made it
    std::string options;    ///< "Seed 68026724: 13 x 12 cells, tiny, rectangular, few walls, 1 entrance, 1 floor"
    std::string scale;      ///< "1 square = 5 ft = 1.5 m"
    bool furnished = false; ///< whether the rows have a purpose (the building has a kind)
    std::vector<RoomKeyFloor> floors;
};

/** The key of @p building with its rooms @p rooms (those of Building::rooms(), or found for a test). */
[[nodiscard]] RoomKey roomKey(const Generator::Building &building, const Generator::BuildingRooms &rooms);

/** The key of @p building with its own rooms. */
[[nodiscard]] RoomKey roomKey(const Generator::Building &building);

/** The key of @p plan: its building's, with the rooms' names and notes and where the plan came from. */
[[nodiscard]] RoomKey roomKey(const Document::Plan &plan);

/** The table header of the key's columns: "No.", "Size", "Area", "Exits", with "Purpose" after "No." when @p furnished.
 */
[[nodiscard]] const std::vector<std::string> &roomKeyColumns(bool furnished = false);

/** The cells of @p row in the order of roomKeyColumns(@p furnished). */
[[nodiscard]] std::vector<std::string> roomKeyCells(const RoomKeyRow &row, bool furnished);

/** @p key as Markdown: "# heading", the building code, the options line, then "## Level L", a table (each room's
 * description, name and notes in rows of their own under it) and any line on walled-in stairs per floor; ends in a
 * newline. */
[[nodiscard]] std::string roomKeyMarkdown(const RoomKey &key);

/** The Markdown key of @p building. */
[[nodiscard]] std::string roomKeyMarkdown(const Generator::Building &building);

/** The Markdown key of @p plan. */
[[nodiscard]] std::string roomKeyMarkdown(const Document::Plan &plan);

/** What the key says of where a plan came from: "Building code `PW1-…`", "From building code `PW1-…`, changed". */
[[nodiscard]] std::string originText(const RoomKey &key);

/** A room's name and notes as one paragraph: "Taproom. Smells of ale." (empty when it has neither). */
[[nodiscard]] std::string roomNotesText(const RoomKeyRow &row);

/** One list of a row with its label: the label ("People", "Things", "Locked", "Hooks") and its entries. */
struct RoomKeyList
{
    std::string_view label;
    const std::vector<std::string> *entries;
};

/** The lists of @p row that have entries, in the key's order: people, things, locked doors, hooks. */
[[nodiscard]] std::vector<RoomKeyList> roomKeyLists(const RoomKeyRow &row);

/** "Marta, the cook", or "the cook" for someone with no name. */
[[nodiscard]] std::string personText(const Generator::Person &person);

/** @p text (control characters as \\xNN) with the characters Markdown reads as markup (\\ ` * _ [ ] < > # | ~ &)
 * escaped.
 */
[[nodiscard]] std::string markdownEscaped(const std::string &text);

} // namespace Plotwright::Export
