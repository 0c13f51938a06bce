// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/devicecaps.h"

namespace Plotwright::Printing {

class DeviceContext;

/**
 * The page as the scale print uses it: the sheet less the same margin m on all four sides, m being the widest of the
 * four unprintable edges, so the usable area is centred on the paper and starts at paper position (m, m).
 */
struct PageMetrics
{
    int UsableWidth = 0;
    int UsableHeight = 0;
    int ShiftX = 0; ///< origin move from the printable area's corner to the usable area's
    int ShiftY = 0;
    int DpiX = 0;
    int DpiY = 0;
};

/** The page metrics of @p caps. */
[[nodiscard]] PageMetrics PageMetricsFromCaps(const DeviceCaps &caps);

/** Fills @p metrics from the open job of @p dc; false when the device reports no page. */
bool ReadPageMetrics(const DeviceContext &dc, PageMetrics &metrics);

} // namespace Plotwright::Printing
