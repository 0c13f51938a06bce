// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/buildinggenerator.h"
#include "generator/generationoptions.h"

#include <cstdint>
#include <string>

namespace Plotwright::Cli {

/** Exit codes of the picture export, as the command line returns them. */
inline constexpr int ExportOk = 0;
inline constexpr int ExportWriteFailed = 1;
inline constexpr int ExportBadRequest = 2;

/** Whether @p level is one of the floors of @p options; if not, @p error says so. */
[[nodiscard]] bool checkExportLevel(int level, const Generator::GenerationOptions &options, std::string &error);

/**
 * Writes the plan picture of @p level of the building in @p generator (generated from @p options)
 * as a PNG file at @p path, exactly as the plan window draws it. Loads the level into Grid first.
 *
 * The picture goes to a temporary file beside @p path that is renamed only when complete, so a
 * failure never leaves a partial file under that name. Returns ExportOk, or ExportBadRequest for
 * a level outside 1 to the floor count, or ExportWriteFailed when the file cannot be written; in
 * both failure cases @p error receives a message naming the cause.
 */
[[nodiscard]] int exportPlanPng(Generator::BuildingGenerator &generator, const Generator::GenerationOptions &options,
                                int level, const std::string &path, std::string &error);

/**
 * The file of one building of a series written from @p output: the seed goes before the
 * extension, so "plans/keep.png" and seed 42 give "plans/keep-42.png" ("keep" gives "keep-42").
 */
[[nodiscard]] std::string seriesOutputPath(const std::string &output, std::int32_t seed);

} // namespace Plotwright::Cli
