// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

namespace Plotwright::Printing {

/** The raw metrics of a printer page in device units, the way a printer device reports them. */
struct DeviceCaps
{
    int physicalOffsetX = 0; ///< left edge of the printable area on the paper
    int physicalOffsetY = 0; ///< top edge of the printable area on the paper
    int physicalWidth = 0;   ///< paper width; 0 when the device does not know it
    int physicalHeight = 0;  ///< paper height; 0 when the device does not know it
    int horzRes = 0;         ///< printable width
    int vertRes = 0;         ///< printable height
    int logPixelsX = 0;      ///< dots per inch across
    int logPixelsY = 0;      ///< dots per inch down
};

} // namespace Plotwright::Printing
