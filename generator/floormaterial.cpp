// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "furnishing.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Plotwright::Generator {

namespace {

using enum FloorMaterial;

// Rooms whose floor is not the building's own: wet and hot rooms are tiled, the rooms of animals,
// stores and the work of the forge are earth or straw, the grand and the holy ones are stone.
constexpr std::array<std::pair<std::string_view, FloorMaterial>, 34> Materials{{
    {"armoury", Flagstones},
    {"ballroom", Boards},
    {"banquet hall", Flagstones},
    {"barn", Straw},
    {"cellar", Earth},
    {"chapel", Flagstones},
    {"chapter house", Flagstones},
    {"cloister", Flagstones},
    {"crossing", Flagstones},
    {"drill yard", Earth},
    {"entrance hall", Flagstones},
    {"gatehouse", Flagstones},
    {"great hall", Flagstones},
    {"guardroom", Flagstones},
    {"kitchen", Tiles},
    {"linen store", Boards},
    {"narthex", Flagstones},
    {"nave", Flagstones},
    {"pantry", Tiles},
    {"privy", Tiles},
    {"sanctuary", Flagstones},
    {"scullery", Tiles},
    {"shrine", Flagstones},
    {"smithy", Earth},
    {"stockroom", Boards},
    {"storehouse", Earth},
    {"storeroom", Earth},
    {"treasury", Flagstones},
    {"undercroft", Flagstones},
    {"vestry", Flagstones},
    {"warehouse", Earth},
    {"wash room", Tiles},
    {"workshop", Boards},
    {"ambulatory", Flagstones},
}};

} // namespace

FloorMaterial floorMaterial(Kind kind, std::string_view purpose, int level) noexcept
{
    const auto found =
        std::find_if(Materials.begin(), Materials.end(), [purpose](const auto &row) { return row.first == purpose; });
    if (found != Materials.end())
        return found->second;
    // Stone buildings keep stone underfoot on every floor; the others are boarded above the ground.
    const bool stone = kind == Kind::Keep || kind == Kind::Temple;
    return level == 1 || stone ? Flagstones : Boards;
}

} // namespace Plotwright::Generator
