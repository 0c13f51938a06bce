// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "rerollroom.h"

#include "generator/furnishing.h"
#include "plan/planedit.h"

#include <string>
#include <utility>

namespace Plotwright::Document::Edit {

Plan rerollRoom(const Plan &plan, int room, std::uint64_t count)
{
    const Generator::Furnishing &furnishing = plan.furnishing();
    if (!furnishing.furnished())
        throw EditRefused("The plan is not furnished: there is nothing to re-roll");
    if (plan.rooms().room(room) == nullptr)
        throw EditRefused("The plan has no room " + std::to_string(room));
    // A stream of its own for re-rolls, mixed from the building's seed, the count and the room.
    const auto seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(plan.building.seed) ^
                                                static_cast<std::uint32_t>(count * 0x9E3779B1u) ^
                                                static_cast<std::uint32_t>(room) * 0x85EBCA6Bu);
    Generator::OverlayRandom random(seed, furnishing.kind);
    Generator::RoomRefurnishing again = Generator::refurnishRoom(plan.building, furnishing, room, random);
    return refurnishRoom(plan, room, std::move(again.pieces), std::move(again.windows));
}

} // namespace Plotwright::Document::Edit
