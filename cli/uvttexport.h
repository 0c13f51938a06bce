// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/buildinggenerator.h"
#include "generator/generationoptions.h"
#include "planvectors.h"

#include <QImage>
#include <QJsonObject>

#include <string>

namespace Plotwright::Cli {

/** Pixels per grid cell of the exported picture: the plan's own 16 unless asked otherwise, up to 256. */
inline constexpr int DefaultPixelsPerGrid = 16;
inline constexpr int MinPixelsPerGrid = 16;
inline constexpr int MaxPixelsPerGrid = 256;

/**
 * The Universal VTT (format 0.3) document of one level: @p picture is the plan picture that
 * DrawBuilding made of it, @p tiles the cells it drew. The picture is scaled to @p pixelsPerGrid
 * pixels per cell by repeating pixels, so the tiles stay crisp, and stored as PNG in base64.
 * All coordinates are in grid cells of the whole picture, margin included. Throws
 * std::runtime_error when the scaled picture cannot be made or encoded.
 */
[[nodiscard]] QJsonObject uvttDocument(const QImage &picture, const PlanTiles &tiles, int pixelsPerGrid);

/** The file of @p level written from @p prefix: "<prefix>-L<level>.dd2vtt". */
[[nodiscard]] std::string uvttLevelPath(const std::string &prefix, int level);

/**
 * Writes one .dd2vtt file per floor of the building in @p generator (generated from @p options)
 * at uvttLevelPath(@p prefix, level). Returns ExportOk, ExportBadRequest for @p pixelsPerGrid
 * outside 16 to 256, or ExportWriteFailed with @p error naming the file and the cause (a file
 * that cannot be written, a picture too large to make); files of the levels before a failure stay written.
 */
[[nodiscard]] int exportUvtt(Generator::BuildingGenerator &generator, const Generator::GenerationOptions &options,
                             const std::string &prefix, int pixelsPerGrid, std::string &error);

} // namespace Plotwright::Cli
