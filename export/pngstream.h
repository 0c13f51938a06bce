// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;
class QPainter;

namespace Plotwright::Export {

/**
 * Writes @p picture scaled to @p size by nearest neighbour as a PNG to @p out, row by row, so that the
 * scaled picture is never held whole. The pixels are those of
 * `picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)` for a Format_RGB32 picture; a picture in
 * another format is first converted to Format_RGB32, so any transparency is lost. A picture of at most 256 colours
 * is written with an 8-bit palette, in the order the colours first appear row by row, else as 8-bit RGB.
 * @p out must be open for writing. On failure, false is returned, @p error (when given) says why, and @p out may
 * hold part of a PNG.
 */
[[nodiscard]] bool writeScaledPng(QIODevice &out, const QImage &picture, QSize size, QString *error);

/**
 * What is drawn over the scaled picture at its own scale: @p draw is called once for each band of
 * rows with a painter in the scaled picture's pixels, clipped to the band it is given, which it may
 * use to skip what lies elsewhere. @p colours are the colours it paints: when they and the
 * picture's own fit a palette of 256, the PNG keeps one (the painter then draws without smoothing,
 * and any other colour it makes is written as the nearest in the palette); else it is RGB.
 */
struct PngOverlay
{
    std::function<void(QPainter &painter, const QRect &band)> draw;
    std::vector<QRgb> colours;

    explicit operator bool() const noexcept { return static_cast<bool>(draw); }
};

/**
 * writeScaledPng() with @p overlay drawn over the scaled picture, band by band, so that lines and
 * shapes are sharp at any scale and the scaled picture is still never held whole.
 */
[[nodiscard]] bool writeScaledPng(QIODevice &out, const QImage &picture, QSize size, QString *error,
                                  const PngOverlay &overlay);

/**
 * Writes a PNG of @p size that @p paint paints band by band, @p bandRows rows at a time, so that no picture of that
 * size is ever held: paint.draw is called once per band with a painter in the picture's pixels, smoothing on, clipped
 * to the band (which it may use to skip what lies elsewhere), over black, one band after the other while the calling
 * thread waits (on a thread of Qt's global pool, so that Qt does not split each fill over it); an exception it throws
 * reaches the caller. The bands are
 * compressed on a few threads at once; the file is the same however many there are. It is 8-bit RGB (paint.colours are
 * not used), tagged with @p dotsPerMeter when above 0. Returns false with @p error (when given) on failure; @p out may
 * then hold part of a PNG.
 */
[[nodiscard]] bool writePaintedPng(QIODevice &out, QSize size, const PngOverlay &paint, QString *error,
                                   int dotsPerMeter = 0, int bandRows = 64);

/** Writes @p picture at its own size as a PNG to @p out; the same as writeScaledPng(out, picture, picture.size()). */
[[nodiscard]] bool writePng(QIODevice &out, const QImage &picture, QString *error);

} // namespace Plotwright::Export
