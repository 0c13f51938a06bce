// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "plan.h"

#include "generator/rooms.h"

#include <algorithm>

namespace Plotwright::Document {

const RoomText &Plan::roomText(int number) const noexcept
{
    static const RoomText none;
    if (number < 1 || static_cast<std::size_t>(number) > roomTexts.size())
        return none;
    return roomTexts[static_cast<std::size_t>(number - 1)];
}

std::string Plan::roomName(int number) const
{
    if (const RoomText &text = roomText(number); !text.name.empty())
        return text.name;
    const Generator::Furnishing &kept = furnishing();
    if (kept.furnished() && number >= 1 && static_cast<std::size_t>(number) <= kept.rooms.size())
        return Generator::purposeTitle(kept.room(number).purpose);
    return {};
}

bool operator==(const Plan &a, const Plan &b)
{
    // A room with no text and a room past the end of the list are the same.
    const std::size_t rooms = std::max(a.roomTexts.size(), b.roomTexts.size());
    for (std::size_t n = 1; n <= rooms; ++n)
        if (a.roomText(static_cast<int>(n)) != b.roomText(static_cast<int>(n)))
            return false;
    return a.building == b.building && a.furnishing() == b.furnishing() && a.lights == b.lights &&
           a.origin == b.origin;
}

Plan planOf(Generator::Building building)
{
    Plan plan;
    // Furnished once here and kept: from now on it is the plan's, whatever the seed would give.
    Generator::Furnishing furnishing = building.furnishing();
    plan.building = std::move(building);
    plan.building.setFurnishing(std::move(furnishing));
    plan.origin.code = Generator::formatBuildingCode(plan.building.options);
    return plan;
}

Plan makePlan(const Generator::GenerationOptions &options)
{
    return planOf(Generator::makeBuilding(options));
}

} // namespace Plotwright::Document
