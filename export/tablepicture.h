// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/tablestyle.h"
#include "pngstream.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;

namespace Plotwright::Export {

/** How the pictures inside a tabletop file are stored. */
enum class PictureFormat
{
    Png,
    Webp
};

/** The file name extension of @p format, without the dot: "png", "webp". */
[[nodiscard]] const char *pictureExtension(PictureFormat format) noexcept;

/**
 * The rows of a band of a table-style picture at @p pixelsPerGrid: each band draws the scene once, so larger scales
 * take taller bands, up to 96 rows (a band of a picture 16,384 pixels wide is then 6 MB, and a few are made at once).
 */
[[nodiscard]] constexpr int tableBandRows(int pixelsPerGrid) noexcept
{
    return pixelsPerGrid < 64 ? 64 : pixelsPerGrid > 96 ? 96 : pixelsPerGrid;
}

/** The largest side libwebp encodes, in pixels. */
inline constexpr int WebpMaxSide = 16383;

/**
 * The colour of the ground beyond @p scene's bounds: that of its first ground shape (a gradient's first stop), so
 * that a picture padded past the scene goes on in its ground.
 */
[[nodiscard]] QColor tableGroundColour(const Display::TableScene &scene);

/**
 * A painter of @p scene for writePaintedPng(): each band is filled with the ground and the scene drawn over it with
 * cell (0, 0)'s corner at @p origin (pixels) and @p cellSize pixels per cell, only the shapes that reach the band.
 */
[[nodiscard]] PngOverlay tablePainter(std::shared_ptr<const Display::TableScene> scene, QPointF origin,
                                      double cellSize);

/**
 * The picture @p paint paints, made whole at @p size over black (one band the size of the picture), with smoothing
 * when @p smooth. Null when it cannot be made.
 */
[[nodiscard]] QImage paintedPicture(QSize size, const PngOverlay &paint, bool smooth);

/**
 * @p picture as WebP: lossless when @p lossless (flat colours keep every pixel, and stay small), else lossy at a
 * quality that keeps textures' grain. Deterministic: one thread, fixed settings. Returns false with @p error (when
 * given) when it is too large (WebpMaxSide) or cannot be encoded or written.
 */
[[nodiscard]] bool writeWebp(QIODevice &out, const QImage &picture, bool lossless, QString *error);

/**
 * The table-style drawing @p scene as SVG, in the plan picture's own pixels (16 per cell, a 32-pixel margin of
 * ground) like the plan's SVG, so that it lines up with the PNG at any scale: one group per layer ("ground",
 * "floor", …, "labels"), each shape a path in cells under the group's scale, gradients as <linearGradient> or
 * <radialGradient>. @p caption becomes its title.
 */
[[nodiscard]] QByteArray tableSvg(const Display::TableScene &scene, const QString &caption);

} // namespace Plotwright::Export
