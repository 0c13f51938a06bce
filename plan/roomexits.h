// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "generator/rooms.h"
#include "plan.h"

#include <string>

namespace Plotwright::Document {

/** "stairs down to level 1 and up to level 3", as far as @p level has floors below and above of @p floorCount. */
[[nodiscard]] std::string stairsText(int level, int floorCount);

/**
 * What leads out of @p room of @p building, as the key and the room panel say it: its doors
 * ("door N to 4", "secret door E" for one the furnishing hid), each door square once
 * ("door E to 6 and 7" where it reaches two rooms), entrances ("main entrance S") and
 * windows by side, counted ("3 windows N"), by side and then in reading order; then its stairs
 * ("stairs up to level 2", with " (through the door N)" or ", also open to room 20"); ending
 * "no way in" where no door, entrance or stairs lead in.
 */
[[nodiscard]] std::string roomExits(const Generator::Building &building, const Generator::Room &room);

/** roomExits() of room @p number of @p plan; empty for a number the plan has no room for. */
[[nodiscard]] std::string roomExits(const Plan &plan, int number);

} // namespace Plotwright::Document
