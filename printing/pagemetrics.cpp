// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/pagemetrics.h"

#include "printing/devicecontext.h"

#include <algorithm>

namespace Plotwright::Printing {

// Turns a device's raw capabilities into a page with equal margins on all four sides.
// ReadPageMetrics fills its result even when it returns false, so callers must check the answer
// before using the numbers.
PageMetrics PageMetricsFromCaps(const DeviceCaps &caps)
{
    const int ox = caps.physicalOffsetX;
    const int oy = caps.physicalOffsetY;
    // A device that does not know its paper size stands for its printable size.
    const int pw = caps.physicalWidth != 0 ? caps.physicalWidth : caps.horzRes;
    const int ph = caps.physicalHeight != 0 ? caps.physicalHeight : caps.vertRes;
    // With pw 1000, horzRes 900 and ox 40, the right edge is 60; if the widest edge is 70,
    // UsableWidth is 860 and ShiftX 30.
    const int m = std::max({ox, oy, pw - caps.horzRes - ox, ph - caps.vertRes - oy});
    PageMetrics metrics;
    metrics.UsableWidth = pw - 2 * m;
    metrics.UsableHeight = ph - 2 * m;
    metrics.ShiftX = m - ox;
    metrics.ShiftY = m - oy;
    metrics.DpiX = caps.logPixelsX;
    metrics.DpiY = caps.logPixelsY;
    return metrics;
}

bool ReadPageMetrics(const DeviceContext &dc, PageMetrics &metrics)
{
    const DeviceCaps caps = dc.deviceCaps();
    metrics = PageMetricsFromCaps(caps);
    return caps.horzRes > 0 && caps.vertRes > 0 && caps.logPixelsX > 0 && caps.logPixelsY > 0;
}

} // namespace Plotwright::Printing
