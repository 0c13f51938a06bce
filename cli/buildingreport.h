// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/buildinggenerator.h"

#include <cstdint>
#include <string>

namespace Plotwright::Cli {

/**
 * The building that @p generator has just generated from @p seed, as one line of JSON (no newline):
 * its extents, values, entry and stair cells, draw count, fallback levels and every stored floor.
 */
[[nodiscard]] std::string buildingJson(const Generator::BuildingGenerator &generator, std::int32_t seed);

/** The same building as readable text with a legend of the cell characters. */
[[nodiscard]] std::string buildingText(const Generator::BuildingGenerator &generator, std::int32_t seed);

/** @p text as a JSON string literal, quotes included. */
[[nodiscard]] std::string jsonString(const std::string &text);

} // namespace Plotwright::Cli
