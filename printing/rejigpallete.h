// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QImage>
#include <QString>

namespace Plotwright::Printing {

/** The most colours the print copy's palette may hold. */
inline constexpr int PrintPaletteColours = 236;

/**
 * Remakes the print copy @p printBitmap from the picture @p shown: a baseline JPEG round trip at quality 95, decoded
 * at full size into 8 bits per pixel with at most 236 colours (two-pass quantization, Floyd-Steinberg dithering).
 * The result is a QImage::Format_Indexed8 picture of the same size whose colour table is the decoder's colour map.
 * On failure @p printBitmap is left unchanged, false is returned and @p error (if given) says why; the codec never
 * ends the process.
 */
[[nodiscard]] bool ReJigPallete(const QImage &shown, QImage &printBitmap, QString *error = nullptr);

} // namespace Plotwright::Printing
