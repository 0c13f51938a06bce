// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Plotwright::Document {

/**
 * What one edit changed, and only that, so that a long undo history stays small: the squares, the
 * door lists, the entry, the room numbers, each room's furnishing and text, each floor's windows and
 * secret doors, the lights, the people and things and the origin, as they were before and after.
 */
struct PlanChange
{
    struct Square
    {
        int level = 1;
        Generator::Cell at;
        Generator::TileCode before = 0;
        Generator::TileCode after = 0;
    };
    template <typename T> struct Both
    {
        T before;
        T after;
    };
    template <typename T> struct Numbered
    {
        int number = 0;
        T before;
        T after;
    };

    std::optional<Both<Generator::GenerationOptions>> options; ///< the kind and secret doors furnished as
    /** The kept furnishing's own kind and secret-door amount, which it is kept for. */
    std::optional<Both<std::pair<Generator::Kind, Generator::SecretDoorAmount>>> furnishedAs;
    std::vector<Square> squares;
    std::vector<Numbered<std::vector<std::string>>> doors; ///< by level
    std::optional<Both<std::optional<Generator::Cell>>> entry;
    std::optional<Both<std::vector<Generator::KeptNumber>>> numbers;
    std::optional<Both<std::size_t>> furnishedRooms;
    std::vector<Numbered<Generator::RoomFurnishing>> rooms;
    std::optional<Both<std::size_t>> furnishedFloors;
    std::vector<Numbered<Generator::FloorFurnishing>> floors; ///< by level
    std::optional<Both<std::size_t>> textCount;
    std::vector<Numbered<RoomText>> texts;
    std::optional<Both<std::vector<Light>>> lights;
    std::optional<Both<Origin>> origin;
    /** The people and things, whole: they are few, and an edit of one may renumber a hook's person. */
    std::optional<Both<Generator::Inhabitants>> inhabitants;
    /** The purposes of the game master's own that the rooms above go by, before or after: kept alive with the change.
     */
    OwnPurposes purposes;

    /** Roughly the bytes it holds, for the measure of a long history. */
    [[nodiscard]] std::size_t bytes() const;
};

/** What changed from @p before to @p after, two plans of one building (same grid and levels). */
[[nodiscard]] PlanChange planChange(const Plan &before, const Plan &after);

/** Makes @p plan what @p change made of it (forward) or what it was (back). */
void applyChange(Plan &plan, const PlanChange &change, bool forward);

} // namespace Plotwright::Document
