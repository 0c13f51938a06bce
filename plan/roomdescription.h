// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "plan.h"

#include <string>
#include <vector>

namespace Plotwright::Document {

/**
 * What the players see as they come into each room of a furnished @p building, to be read aloud:
 * one or two sentences made from the room's purpose, size and shape, its furniture and where it
 * stands, its windows, the @p lights in it and its ways out ("A long kitchen, warm from the fire
 * in the hearth against the north wall. Two tables with benches; barrels stacked by the east door;
 * a window looks south."). A piece that gives light is told once, as its fire or candles; a light
 * of no piece is a lamp. The ways out may open the line, ride in its middle or close it. Secret
 * doors are never named, nor a door beside open stairs (stairOpenings()). The words are chosen by a hash of the
 * building's seed and the room, never by a random source, so the same building always reads the same; no two rooms of a
 * building read alike. By room number: element n - 1 is room n's, up to the largest number, and a number no room has
 * (an edited plan keeps gaps) has an empty one. Every element is empty for a building furnished as None.
 */
[[nodiscard]] std::vector<std::string> roomDescriptions(const Generator::Building &building,
                                                        const std::vector<Light> &lights = {});

/**
 * The descriptions of @p plan's rooms, its lights included, each followed by what else the players
 * see on coming in: who is there, by role and what they are doing ("A cook is here, chopping onions
 * at the table."), and the room's locked doors and entrances ("The door east is locked."). Never a
 * name, a thing, a trap or who holds a key, and never a secret door.
 */
[[nodiscard]] std::vector<std::string> roomDescriptions(const Plan &plan);

} // namespace Plotwright::Document
