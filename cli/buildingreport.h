// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/buildinggenerator.h"

#include <cstdint>
#include <string>

namespace Plotwright::Cli {

/**
 * The building that @p generator has just generated from @p seed, as one line of JSON (no newline):
 * its extents, values, entry and stair cells, draw count, fallback levels and every stored floor,
 * then its "title" and its "options" (size, shape, walls, entrances, floors) with the values
 * that the command line's flags take.
 */
[[nodiscard]] std::string buildingJson(const Generator::BuildingGenerator &generator, std::int32_t seed);

/** The same building as readable text with a legend of the cell characters. */
[[nodiscard]] std::string buildingText(const Generator::BuildingGenerator &generator, std::int32_t seed);

/** The value of --size, --shape and --walls that chooses @p size, @p shape or @p walls. */
[[nodiscard]] std::string sizeName(Generator::BuildingSize size);
[[nodiscard]] std::string shapeName(Generator::BuildingShape shape);
[[nodiscard]] std::string wallsName(Generator::WallAmount walls);

/** @p text as a JSON string literal, quotes included. */
[[nodiscard]] std::string jsonString(const std::string &text);

} // namespace Plotwright::Cli
