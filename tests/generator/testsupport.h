// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "generator/buildinggenerator.h"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Plotwright::Generator::Testing {

/** One draw of the random source: RandomBelow(bound) giving value. */
struct Draw
{
    int bound;
    int value;
};

/**
 * A state of the random source whose next draws give exactly @p draws, found by walking the
 * states that give the first draw and running the generator's own arithmetic forward. This
 * lets a test make a step take the choices of a worked example.
 */
inline std::uint32_t stateForDraws(const std::vector<Draw> &draws)
{
    constexpr std::uint32_t Multiplier = 134775813u;
    std::uint32_t inverse = Multiplier; // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - Multiplier * inverse;

    const auto first = draws.front();
    const std::uint64_t low = ((std::uint64_t(first.value) << 32) + first.bound - 1) / first.bound;
    const std::uint64_t high = ((std::uint64_t(first.value + 1) << 32) + first.bound - 1) / first.bound;
    for (std::uint64_t state = low; state < high; ++state) {
        std::uint32_t s = static_cast<std::uint32_t>(state);
        bool matches = true;
        for (std::size_t i = 1; i < draws.size() && matches; ++i) {
            s = s * Multiplier + 1u;
            matches = static_cast<int>((std::uint64_t(s) * std::uint32_t(draws[i].bound)) >> 32) == draws[i].value;
        }
        if (matches)
            return (static_cast<std::uint32_t>(state) - 1u) * inverse;
    }
    throw std::logic_error("no state of the random source gives these draws");
}

/**
 * A generator holding a building drawn as text, one string per row: '#' outer wall, '.' floor,
 * 'w' interior wall, 'r' reached, 'E' entrance, '~' outside, '|' and '-' doors.
 */
inline BuildingGenerator buildingFromRows(const std::vector<std::string> &rows)
{
    BuildingGenerator g;
    g.GridHeight = static_cast<int>(rows.size());
    g.GridWidth = static_cast<int>(rows.front().size());
    for (int y = 0; y < g.GridHeight; ++y)
        for (int x = 0; x < g.GridWidth; ++x) {
            TileCode code = 0;
            switch (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
            case '#':
                code = tcExtWall;
                break;
            case '.':
                code = tcFloor;
                break;
            case 'w':
                code = tcIntWall;
                break;
            case 'r':
                code = tcReached;
                break;
            case 'E':
                code = tcEntrance;
                break;
            case '~':
                code = tcOutside;
                break;
            case '|':
                code = tcDoorV;
                break;
            case '-':
                code = tcDoorH;
                break;
            default:
                throw std::invalid_argument("unknown cell character");
            }
            g.Grid[x][y] = code;
        }
    return g;
}

/**
 * A building of the floors drawn as rows (see buildingFromRows()), entered at @p entry, with its
 * stairs at @p stair and seed 7, for the rules that read a finished building.
 */
inline Building handBuiltBuilding(const std::vector<std::vector<std::string>> &floors, Cell entry, Cell stair)
{
    Building building;
    building.seed = 7;
    building.GridHeight = static_cast<int>(floors.front().size());
    building.GridWidth = static_cast<int>(floors.front().front().size());
    building.entry = entry;
    building.stair = stair;
    building.options.FloorCount = static_cast<int>(floors.size());
    std::vector<BuildingFloor> stored;
    for (const auto &rows : floors)
        stored.push_back({buildingFromRows(rows).Grid, {}});
    building.setFloors(std::move(stored));
    return building;
}

/** The building rectangle of @p g as rows of text, the inverse of buildingFromRows(). */
inline std::vector<std::string> rowsOf(const BuildingGenerator &g)
{
    std::vector<std::string> rows;
    for (int y = 0; y < g.GridHeight; ++y) {
        std::string row;
        for (int x = 0; x < g.GridWidth; ++x)
            row += tileChar(g.Grid[x][y]);
        rows.push_back(row);
    }
    return rows;
}

} // namespace Plotwright::Generator::Testing
