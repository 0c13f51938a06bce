// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "building.h"
#include "furnishing.h"
#include "generationoptions.h"

#include <optional>
#include <string>
#include <vector>

namespace Plotwright::Generator {

/**
 * One of the people of a building at the time of day the plan shows: a role and a short name, the
 * room they are in, the piece or square they are at where that makes sense, and what they are doing.
 */
struct Person
{
    std::string role;       ///< "innkeeper", "cook", "guest", "acolyte"
    std::string name;       ///< a short given name, "Marta"
    int room = 0;           ///< the room they are in
    std::optional<Cell> at; ///< the square they stand, sit or lie on, where it matters
    std::string doing;      ///< "chopping onions at the table", "asleep"
    friend bool operator==(const Person &, const Person &) = default;
};

/** Something worth finding in a room: what it is, where, and whether it is hidden. */
struct Thing
{
    std::string what; ///< "a purse of twelve silver coins", "the temple's plate"
    int room = 0;
    std::string where; ///< "under a loose stone by the hearth", "on the desk"
    bool hidden = false;
    friend bool operator==(const Thing &, const Thing &) = default;
};

/** A locked door: its square on its level, who holds its key, and the trap on it, if any. */
struct Lock
{
    int level = 1;
    Cell at;
    std::string keyHolder; ///< the role (and name) of the person who holds the key: "the innkeeper, Marta"
    std::string trap;      ///< empty for none: "a poisoned needle in the lock"
    friend bool operator==(const Lock &, const Lock &) = default;
};

/** Something to pull on: a line for the game master, tied to a room and, where it is, to a person. */
struct Hook
{
    std::string text;
    int room = 0;
    std::optional<int> person; ///< index into Inhabitants::people
    friend bool operator==(const Hook &, const Hook &) = default;
};

/**
 * Who and what is in a furnished building at a time of day: the people, what is worth finding,
 * which doors are locked and the hooks. Drawn from a random source of its own, seeded from the
 * building's seed, its kind and the time, so the rooms, furniture and secret doors stay as they are.
 * A bare building has none.
 */
struct Inhabitants
{
    TimeOfDay time = TimeOfDay::Evening;
    std::vector<Person> people; ///< room by room, lowest number first
    std::vector<Thing> things;  ///< room by room
    std::vector<Lock> locks;    ///< level by level in reading order
    std::vector<Hook> hooks;    ///< one to three in a furnished building

    [[nodiscard]] bool empty() const noexcept
    {
        return people.empty() && things.empty() && locks.empty() && hooks.empty();
    }
    friend bool operator==(const Inhabitants &, const Inhabitants &) = default;
};

/**
 * The people and things of @p building, furnished as @p furnishing, at @p time; none for a bare building.
 * The cast follows the kind and the rooms there are (a cook where there is a kitchen, a smith where there is a
 * smithy); each person is in a room with a way in, on a seat, a bed or a rug or beside the piece they are at,
 * never two on a square, and only the few who would be there are behind a secret door. A bed sleeps one, a
 * bed of four squares two. Every room behind a secret door holds something hidden, no two things are the
 * same, a locked door's key is held by someone of the cast, and a trap is set only on a door of a treasury,
 * vault, strongroom or smugglers' store whose rooms on either side have fewer than three ways in.
 */
[[nodiscard]] Inhabitants inhabit(const Building &building, const Furnishing &furnishing, TimeOfDay time);

} // namespace Plotwright::Generator
