// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "planedit.h"

#include <cstddef>

namespace Plotwright::Document::Edit {

/**
 * The edits of a plan's people and things, as the game master makes them. Like every edit each
 * gives the edited plan, marked changed, and throws EditRefused for a room the plan does not have,
 * an index past the list or text the file could not keep, changing nothing.
 */
[[nodiscard]] Plan addPerson(const Plan &plan, Generator::Person person);
[[nodiscard]] Plan changePerson(const Plan &plan, std::size_t index, Generator::Person person);
[[nodiscard]] Plan removePerson(const Plan &plan, std::size_t index);
[[nodiscard]] Plan addThing(const Plan &plan, Generator::Thing thing);
[[nodiscard]] Plan changeThing(const Plan &plan, std::size_t index, Generator::Thing thing);
[[nodiscard]] Plan removeThing(const Plan &plan, std::size_t index);
/** The plan at another time of day: its people made again for it; the things, locks and hooks stay. */
[[nodiscard]] Plan setTimeOfDay(const Plan &plan, Generator::TimeOfDay time);

} // namespace Plotwright::Document::Edit
