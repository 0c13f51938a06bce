// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QRect>

#include <vector>

namespace Plotwright::Printing {

/** One band of a banded print: a strip of picture rows and the device rectangle it is stretched onto. */
struct Band
{
    QRect source; ///< in picture pixels, y from the top
    QRect target; ///< in logical units
    friend bool operator==(const Band &, const Band &) = default;
};

/** The most picture rows in one band: a band is small whatever the printer's resolution. */
inline constexpr int BandSourceRows = 32;

/**
 * Cuts the printing of @p source (picture pixels) stretched onto @p destination (logical units) into bands, covering
 * only the part of @p destination inside @p clip. Picture pixel (x, y) of the source lands on logical x from
 * dest.left + floor((x - source.left) × dest.width / source.width) up to the next pixel's start, so bands, and pages
 * cut with the same stretch, meet without gap or overlap. Each band covers whole picture pixels, at most
 * @p bandRows rows of them, and its target may reach a little past the clip, which the caller clips. Empty when
 * nothing of the destination lies inside the clip.
 */
[[nodiscard]] std::vector<Band> LayoutBands(const QRect &destination, const QRect &source, const QRect &clip,
                                            int bandRows = BandSourceRows);

} // namespace Plotwright::Printing
