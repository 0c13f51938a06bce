// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "planedit.h"
#include "roomtext.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace Plotwright::Document {

/** The most people, things and hooks a plan keeps: far more than any building is given, as for the pieces. */
inline constexpr std::size_t MaxPeople = 2000;
inline constexpr std::size_t MaxThings = 2000;
inline constexpr std::size_t MaxHooks = 50;

/**
 * What the texts of the people and things may hold, by the rules of the room texts: a hook's text
 * as notes (lines allowed), every other one (a role, a name, what one is doing, a thing and where
 * it is, a key holder, a trap) as one line of at most MaxRoomNameBytes.
 */
inline constexpr RoomTextField EntryLineField = RoomTextField::Name;
inline constexpr RoomTextField HookTextField = RoomTextField::Notes;

/**
 * The people, things, locks and hooks of @p before carried into @p after, a plan of the same
 * building whose rooms an edit has found again and numbered as @p heirs says (each old room's
 * number to the number of the room that keeps most of its squares; an old room missing from it is
 * gone). A person at a square goes to the room that square is now in and is dropped when it is
 * no longer floor; a person at no square, a thing and a hook go with their room and are dropped
 * with it; a lock is dropped when its square is no longer a door; a hook whose person was dropped
 * keeps its room.
 */
[[nodiscard]] Generator::Inhabitants carriedInhabitants(const Plan &before, const Plan &after,
                                                        const std::map<int, int> &heirs);

namespace Edit {

/**
 * The edits of a plan's people and things, as the game master makes them. Like every edit each
 * gives the edited plan, marked changed, and throws EditRefused for a room the plan does not have,
 * a square outside the person's room, an index past the list or text the file could not keep,
 * changing nothing. Texts are cleaned as the room texts are (a line break in a one-line text is
 * refused).
 */
[[nodiscard]] Plan addPerson(const Plan &plan, Generator::Person person);
[[nodiscard]] Plan changePerson(const Plan &plan, std::size_t index, Generator::Person person);
/** Takes person @p index out; a hook tied to them keeps its room, the others keep their people. */
[[nodiscard]] Plan removePerson(const Plan &plan, std::size_t index);
[[nodiscard]] Plan addThing(const Plan &plan, Generator::Thing thing);
[[nodiscard]] Plan changeThing(const Plan &plan, std::size_t index, Generator::Thing thing);
[[nodiscard]] Plan removeThing(const Plan &plan, std::size_t index);
[[nodiscard]] Plan addHook(const Plan &plan, Generator::Hook hook);
[[nodiscard]] Plan changeHook(const Plan &plan, std::size_t index, Generator::Hook hook);
[[nodiscard]] Plan removeHook(const Plan &plan, std::size_t index);

/**
 * Locks the door at @p lock's square of its level with @p lock's key holder and trap, or changes
 * the lock already on it. Refused where there is no door.
 */
[[nodiscard]] Plan lockDoor(const Plan &plan, Generator::Lock lock);
/** Takes the lock off the door at @p at of @p level; refused when it is not locked. */
[[nodiscard]] Plan unlockDoor(const Plan &plan, int level, Generator::Cell at);
/** The lock on the door at @p at of @p level, if it is locked. */
[[nodiscard]] const Generator::Lock *lockAt(const Plan &plan, int level, Generator::Cell at);

/**
 * The plan at another time of day: its people made again for it, the hooks tied to the same
 * person where they are still there; the things, locks and hooks stay. A plan never changed stays
 * unchanged, under its new building code, when that code makes exactly this plan; otherwise it is
 * marked changed. Refused when it shows that time already.
 */
[[nodiscard]] Plan setTimeOfDay(const Plan &plan, Generator::TimeOfDay time);

} // namespace Edit

} // namespace Plotwright::Document
