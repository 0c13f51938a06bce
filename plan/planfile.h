// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Plotwright::Document {

/** The version of the .plotwright format this program writes and the newest it reads. */
inline constexpr int PlanFormatVersion = 1;
/** The extension of a plan file, without the dot. */
inline constexpr std::string_view PlanFileExtension = "plotwright";
/** No plan comes near this; a larger file is refused before it is read. */
inline constexpr std::uint64_t MaxPlanFileBytes = 64ull * 1024 * 1024;

/**
 * Counts no plan reaches (the largest furnished building has a few hundred pieces a level), so
 * that whatever the reader takes can be written, read again and exported in little time and
 * memory. Room texts have their own limits (roomtext.h).
 */
inline constexpr std::size_t MaxPiecesPerLevel = 2000;
inline constexpr std::size_t MaxWindowsPerLevel = 500;
inline constexpr std::size_t MaxLightsPerLevel = 1000;
/** The longest title a plan keeps, in bytes: more than any command line or title box can hand over. */
inline constexpr std::size_t MaxTitleBytes = 1024 * 1024;

/**
 * Why a text is not a plan: one line naming the place, such as
 * "level 2, rooms[4].cells: square [61, 3] is outside the 60 x 60 grid".
 */
class PlanFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * @p plan as a .plotwright document: UTF-8 JSON, the format name and version first, keys in a
 * fixed order, each level's rows one string per row so that a diff reads like the map; ends with
 * a newline.
 */
[[nodiscard]] std::string writePlan(const Plan &plan);

/**
 * Reads a .plotwright document. Everything is checked before anything is accepted: the version
 * (a newer one is refused), the types and sizes of every field, every square inside the grid,
 * doors in door squares that open into floor (or the door beside them) on both sides between two
 * different rooms, the rooms they name, rooms that are exactly the rooms of the floor, pieces
 * inside their room, room texts as roomTextFault() allows them, and the counts above; then the
 * people in rooms the plan has (at a floor square of their room, where they stand at one), the
 * things in rooms it has, each lock on a door square of its level and each door locked once, a
 * hook's person one of the people, their texts by the room texts' rules and their counts
 * (inhabitantedits.h); a file written before them has none. Throws
 * PlanFileError with one line for the first fault; a value it quotes is cut to 60 characters.
 * Time and memory grow in proportion to the text. A plan marked unchanged that is not the
 * building its code makes is read as changed.
 * readPlan(writePlan(p)) == p for any plan the edits or makePlan() give, writePlan(readPlan(f))
 * == f for any f writePlan() wrote, and for any text f it takes, writing what it reads and
 * reading that again gives the same bytes.
 */
[[nodiscard]] Plan readPlan(std::string_view text);

} // namespace Plotwright::Document
