// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

namespace Plotwright::Display {

/**
 * Whom a map is for. The game master's shows room numbers (where asked for) and marks each secret
 * door with an "S"; the players' shows neither, so a secret door is only the wall around it.
 */
enum class Audience
{
    GameMaster,
    Players
};

} // namespace Plotwright::Display
