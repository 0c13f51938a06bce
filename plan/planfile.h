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
 * doors in door squares between the rooms they name, rooms that are exactly the rooms of the
 * floor, pieces inside their room. Throws PlanFileError with one line for the first fault.
 * readPlan(writePlan(p)) == p, and writePlan(readPlan(f)) == f for any f writePlan() wrote.
 */
[[nodiscard]] Plan readPlan(std::string_view text);

} // namespace Plotwright::Document
