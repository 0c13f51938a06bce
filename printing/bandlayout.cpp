// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/bandlayout.h"

#include <algorithm>
#include <cstdint>

namespace Plotwright::Printing {

namespace {

// Products of device sizes and picture sizes pass 2^31 on large prints, so all of this works in 64 bits.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return -floorDiv(-a, b);
}

/** One axis of the stretch: source pixels [s0, s0 + sn) onto logical [d0, d0 + dn). */
struct Axis
{
    std::int64_t d0, dn, s0, sn;

    /** Logical start of picture pixel @p s (relative pixel numbers are from s0). */
    [[nodiscard]] std::int64_t toLogical(std::int64_t s) const { return d0 + floorDiv((s - s0) * dn, sn); }
    /** The picture pixel under logical @p d (the first one, when pixels are thinner than a unit). */
    [[nodiscard]] std::int64_t pixelAt(std::int64_t d) const
    {
        return s0 + std::clamp<std::int64_t>(floorDiv((d - d0) * sn, dn), 0, sn - 1);
    }
    /** One past the last picture pixel that starts before logical @p d. */
    [[nodiscard]] std::int64_t pastLastPixelStartingBefore(std::int64_t d) const
    {
        return s0 + std::clamp<std::int64_t>(ceilDiv((d - d0) * sn, dn), 0, sn);
    }
};

} // namespace

std::vector<Band> LayoutBands(const QRect &destination, const QRect &source, const QRect &clip, int bandRows)
{
    std::vector<Band> bands;
    if (destination.width() < 1 || destination.height() < 1 || source.width() < 1 || source.height() < 1 ||
        bandRows < 1)
        return bands;
    const QRect visible = destination.intersected(clip);
    if (visible.isEmpty())
        return bands;

    const Axis ax{destination.left(), destination.width(), source.left(), source.width()};
    const Axis ay{destination.top(), destination.height(), source.top(), source.height()};
    const std::int64_t x0 = ax.pixelAt(visible.left());
    const std::int64_t x1 = ax.pastLastPixelStartingBefore(std::int64_t(visible.right()) + 1);
    const std::int64_t y0 = ay.pixelAt(visible.top());
    const std::int64_t y1 = ay.pastLastPixelStartingBefore(std::int64_t(visible.bottom()) + 1);
    if (x1 <= x0 || y1 <= y0)
        return bands;

    const std::int64_t left = ax.toLogical(x0);
    const std::int64_t right = ax.toLogical(x1);
    for (std::int64_t y = y0; y < y1; y += bandRows) {
        const std::int64_t yEnd = std::min<std::int64_t>(y1, y + bandRows);
        const std::int64_t top = ay.toLogical(y);
        const std::int64_t bottom = ay.toLogical(yEnd);
        if (bottom <= top || right <= left)
            continue; // a picture row thinner than a device unit prints nothing
        Band band;
        band.source = QRect(int(x0), int(y), int(x1 - x0), int(yEnd - y));
        band.target = QRect(int(left), int(top), int(right - left), int(bottom - top));
        bands.push_back(band);
    }
    return bands;
}

} // namespace Plotwright::Printing
