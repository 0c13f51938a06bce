// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "plan/plan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Plotwright::Export {

/**
 * @p building as one line of JSON (no newline): its seed, extents, values, entry and stair cells,
 * draw count, fallback levels and every stored floor exactly as stored (level, doors, rows) with
 * its numbered "rooms" (cells, box, area, corridor, doors, entrances, stair; in a furnished building also
 * purpose, "description" to read aloud and furniture), then its "title", its
 * "options" (size, shape, walls, entrances, floors) with the values that the command line's flags take,
 * and its building "code".
 */
[[nodiscard]] std::string buildingJson(const Generator::Building &building);

/**
 * buildingJson() of @p plan: its "code" is the code the plan came from (null for none), followed by
 * "changed": true when the plan was changed since, so the line never claims a code makes it. The
 * rooms' descriptions count the plan's lights.
 */
[[nodiscard]] std::string buildingJson(const Document::Plan &plan);

/**
 * @p building as text for people: its options and building code, each level as the plan shows it (stairs marked,
 * entrances of upper floors as wall), its doors by cell and direction, and a legend.
 */
[[nodiscard]] std::string buildingText(const Generator::Building &building);

/** buildingText() of @p plan, naming the code it came from ("From building code …, changed"). */
[[nodiscard]] std::string buildingText(const Document::Plan &plan);

/**
 * The options (seed included, as its code writes it) that a line of buildingJson() was made with,
 * so that makeBuilding() makes the same building again. Nothing for a line that is not such JSON
 * or whose code names another building than its fields.
 */
[[nodiscard]] std::optional<Generator::GenerationOptions> optionsFromJson(const std::string &line);

/**
 * @p text for a terminal: control characters and bytes that are not UTF-8 written as \xNN, the C1
 * controls, the bidirectional marks, overrides and isolates and the line separators as \uNNNN
 * (U+202E as \u202e), and backslashes doubled.
 */
[[nodiscard]] std::string printableText(const std::string &text);

} // namespace Plotwright::Export
