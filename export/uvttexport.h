// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan/plan.h"
#include "planvectors.h"
#include "pngstream.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace Plotwright::Export {

/**
 * The Universal VTT (format 0.3) document of one level: @p picture is the plan picture that
 * DrawBuilding made of it, @p tiles the cells it drew. The picture is scaled to @p pixelsPerGrid
 * pixels per cell by repeating pixels, so the tiles stay crisp, and stored as PNG in base64; the
 * scaled picture is encoded band by band and never made whole.
 * The walls are line-of-sight runs along the cell edges, with short seals added where a door's
 * bar does not end on a wall, so that with every door closed no room sees or reaches another; each
 * door and level-1 entrance is one closed portal along its bar.
 * All coordinates are in grid cells of the whole picture, margin included. Throws
 * std::runtime_error when the scaled picture cannot be made or encoded. @p overlay, when given, is
 * drawn over the scaled picture at its own scale (the furniture).
 */
[[nodiscard]] QJsonObject uvttDocument(const QImage &picture, const PlanTiles &tiles, int pixelsPerGrid,
                                       const PngOverlay &overlay = {});

/** A window in the outline: its cell of the building, and whether its wall runs across (a north or south wall). */
struct UvttWindow
{
    int x = 0;
    int y = 0;
    bool across = true;
};

/**
 * The same with @p windows as open portals that sight passes: each window's cell is read as a
 * door in its wall, whose portal is written with "closed" false.
 */
[[nodiscard]] QJsonObject uvttDocument(const QImage &picture, PlanTiles tiles, int pixelsPerGrid,
                                       const PngOverlay &overlay, const std::vector<UvttWindow> &windows);

/**
 * The line-of-sight runs uvttDocument() writes for @p tiles (windows already read as doors): the
 * walls and the seals at the ends of door bars, so that other tabletops' walls are the same.
 */
[[nodiscard]] std::vector<WallRun> uvttSightLines(const PlanTiles &tiles);

/**
 * The `lights` array of a Universal VTT document: each light at the middle of its square (margin
 * included, as every coordinate), its `range` the whole reach in squares (the importers make the
 * bright reach half of it), its `intensity`, its `color` as eight hex digits AARRGGBB and its `shadows`.
 */
[[nodiscard]] QJsonArray uvttLights(const std::vector<Document::Light> &lights);

} // namespace Plotwright::Export
