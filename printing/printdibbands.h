// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QList>
#include <QRgb>

#include <cstdint>

namespace Plotwright::Printing {

class DeviceContext;
class DibBlock;

/** Called by PrintDibBands for band @p done of @p total; answer false to stop the print. */
using BandProgressCallback = bool (*)(std::uint32_t done, std::uint32_t total, void *userData);

/** The codes of PrintDibBands. */
enum PrintDibCode : int
{
    PrintDibPrinted = 1,       ///< the clipped part was printed
    PrintDibNothing = 0,       ///< the destination is empty or wholly outside the clip
    PrintDibBadParameter = -1, ///< a header it cannot print, no pixel block, a bad source rectangle
    PrintDibAllocFailed = -2,  ///< memory allocation failed
    PrintDibReadFailed = -3,   ///< the header or the pixel data could not be read
    PrintDibWriteFailed = -4,  ///< memory write failed
    PrintDibAborted = -5       ///< the callback answered false, or outputting a band failed
};

/**
 * With @p on, PrintDibBands hands each band to the device at the picture's own resolution and lets the paint
 * engine stretch it; with it off, each band is resampled to device resolution first. The setting lasts until
 * changed; it starts on.
 */
void SelectDeviceStretch(bool on);

/** The current device-stretch setting. */
[[nodiscard]] bool DeviceStretchSelected();

/**
 * Prints the source rectangle of a picture in BMP layout (@p info, @p bits) stretched onto the destination
 * rectangle, but only the part inside the clip rectangle (left, top, right, bottom, right and bottom exclusive),
 * band by band. Rectangles are in @p dc's logical units (the canvas's current transform applies). @p palette,
 * @p forceBackground and @p makePalette matter only for palette devices, which Qt does not drive; pictures keep
 * their own colour tables. @p progress is called while each band is prepared and again after it has been output;
 * a false answer stops at once. Nothing is drawn at device resolution in memory while device stretch is on.
 * @return a PrintDibCode.
 */
[[nodiscard]] int PrintDibBands(DeviceContext &dc, int destLeft, int destTop, int destWidth, int destHeight,
                                int srcLeft, int srcTop, int srcWidth, int srcHeight, const DibBlock &info,
                                const DibBlock &bits, const QList<QRgb> *palette, bool forceBackground,
                                bool makePalette, int clipLeft, int clipTop, int clipRight, int clipBottom,
                                BandProgressCallback progress, void *userData);

} // namespace Plotwright::Printing
