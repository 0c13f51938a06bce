// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "tilecodes.h"

#include <string>
#include <string_view>

namespace Plotwright::Generator {

/** Door kind whose open neighbours lie above and below; drawn as tcDoorH. */
inline constexpr int DoorKindAcross = 0;
/** Door kind whose open neighbours lie left and right; drawn as tcDoorV. */
inline constexpr int DoorKindUpDown = 1;

/** The nine-character door list line: x and y as four zero-padded digits each, then the kind digit. */
[[nodiscard]] std::string makeDoorEntry(int x, int y, int kind);

/** A door list line read back: its cell and the tile code it becomes. */
struct DoorEntryCell
{
    int x = 0;
    int y = 0;
    TileCode code = tcDoorH;
};

/** Reads a line written by makeDoorEntry(); throws std::invalid_argument if it is not nine digits. */
[[nodiscard]] DoorEntryCell readDoorEntry(std::string_view entry);

} // namespace Plotwright::Generator
