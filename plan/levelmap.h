// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "generator/furnishing.h"
#include "plan.h"

#include <vector>

namespace Plotwright::Document {

/**
 * Whom a map is for. The game master's shows room numbers (where asked for) and marks each secret
 * door with an "S"; the players' shows neither, so a secret door is only the wall around it, and
 * a room only a secret door leads into is open ground inside its walls, a court or a shaft.
 */
enum class Audience
{
    GameMaster,
    Players
};

/** Whether a map for @p audience draws the room numbers when they are @p asked for: only the game master's does. */
[[nodiscard]] constexpr bool showsNumbers(Audience audience, bool asked) noexcept
{
    return asked && audience == Audience::GameMaster;
}

/** A room's number and the square it is written in. */
struct MapLabel
{
    int room = 0;
    Generator::Cell at;
    friend bool operator==(const MapLabel &, const MapLabel &) = default;
};

/**
 * What one level shows to one audience, decided once for every output: the squares as drawn, the
 * squares walls and doors are traced from, the windows and pieces shown, the secret door marks
 * and the room numbers with where they stand, and the lights.
 */
struct LevelMap
{
    int level = 1;
    int floorCount = 1; ///< the building's floors, so the stairs can show which way they go
    Audience audience = Audience::GameMaster;
    /** The squares as a picture draws them: stairs marked, every secret door as wall, each door
     * of stairOpenings() as floor, and for the
     * players the rooms only a secret door leads into as ground (tcOutside) inside their walls, the
     * doors between such rooms as wall. */
    Generator::TileGrid cells;
    /** The squares walls and portals are traced from: for the game master a secret door stays a
     * door (shut, drawn as wall); for the players these are the cells. The doors of
     * stairOpenings() are floor in both. */
    Generator::TileGrid passages;
    /** The rooms the players must not see (none for the game master), lowest number first. */
    std::vector<int> hiddenRooms;
    /** The doors this audience does not know as ways through: for the players every secret door. */
    std::vector<Generator::Cell> hiddenDoors;
    std::vector<Generator::Window> windows;     ///< in reading order
    std::vector<Generator::PlacedPiece> pieces; ///< room by room, each room's in the order they were placed
    std::vector<Generator::Cell> secretMarks;   ///< the doors that get an "S" (the game master's only)
    bool numbers = false;                       ///< whether the room numbers are drawn
    std::vector<MapLabel> labels;               ///< the room numbers drawn, by room
    std::vector<Light> lights;                  ///< the plan's lights on this level

    /** Whether anything is drawn over the squares: a window, a piece or a mark. */
    [[nodiscard]] bool hasOverlay() const noexcept
    {
        return !windows.empty() || !pieces.empty() || !secretMarks.empty();
    }
};

/**
 * The doors of @p level beside its stair square where that square lies open in the wall between
 * two rooms and the door, in the same wall, joins the same two: one walks round such a door
 * through the stairs, so every map shows it as part of the stairs' opening, floor and no door,
 * and the key and the descriptions tell it as that opening. In reading order; none on level 1
 * or in a building of one floor.
 */
[[nodiscard]] std::vector<Generator::Cell> stairOpenings(const Generator::Building &building, int level);

/**
 * The map of @p level of @p building for @p audience, with the room numbers when @p numbers asks
 * for them and the audience may see them. Throws std::out_of_range for a level the building does not have.
 */
[[nodiscard]] LevelMap levelMap(const Generator::Building &building, int level, Audience audience, bool numbers);

/** The same for a plan, its lights included. */
[[nodiscard]] LevelMap levelMap(const Plan &plan, int level, Audience audience, bool numbers);

} // namespace Plotwright::Document
