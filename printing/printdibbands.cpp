// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/printdibbands.h"

#include "printing/bandlayout.h"
#include "printing/devicecontext.h"
#include "printing/dibblock.h"

#include <QPainter>

namespace Plotwright::Printing {

namespace {
// Prints a picture strip by strip: PrintDibBands checks the blocks and rectangles, has LayoutBands
// divide the clipped area, then converts and draws each band between two progress calls. Bands
// already drawn stay on the canvas when a later one fails, and the job is neither ended nor
// aborted here, so that is left to the caller. The stretch flag is shared by every print in the
// process.
bool g_deviceStretch = true;
} // namespace

void SelectDeviceStretch(bool on)
{
    g_deviceStretch = on;
}

bool DeviceStretchSelected()
{
    return g_deviceStretch;
}

int PrintDibBands(DeviceContext &dc, int destLeft, int destTop, int destWidth, int destHeight, int srcLeft, int srcTop,
                  int srcWidth, int srcHeight, const DibBlock &info, const DibBlock &bits, const QList<QRgb> *palette,
                  bool forceBackground, bool makePalette, int clipLeft, int clipTop, int clipRight, int clipBottom,
                  BandProgressCallback progress, void *userData)
{
    // Qt drives no palette devices: the colour table of the picture always gives its colours.
    Q_UNUSED(palette);
    Q_UNUSED(forceBackground);
    Q_UNUSED(makePalette);

    // A context without an open job cannot be drawn on: as bad a parameter as a missing block.
    if (info.isNull() || bits.isNull() || info.size() < DibHeaderSize || !dc.canvas().isActive())
        return PrintDibBadParameter;
    const std::int32_t pictureWidth = DibField32(info, 4);
    const std::int32_t pictureHeight = DibField32(info, 8);
    // The sums are made in 64 bits, since an offset plus a size near the int limit would overflow
    // and slip past the check.
    if (srcLeft < 0 || srcTop < 0 || srcWidth < 1 || srcHeight < 1 || pictureWidth < 1 || pictureHeight < 1 ||
        std::int64_t(srcLeft) + srcWidth > pictureWidth || std::int64_t(srcTop) + srcHeight > pictureHeight)
        return PrintDibBadParameter;
    {
        bool readFailed = false;
        // Converting a single pixel first tells unreadable blocks from an unsupported picture
        // before anything is drawn.
        const QImage probe = DibToImage(info, bits, QRect(srcLeft, srcTop, 1, 1), &readFailed);
        if (probe.isNull())
            return readFailed ? PrintDibReadFailed : PrintDibBadParameter;
    }

    const QRect destination(destLeft, destTop, destWidth, destHeight);
    // QRect's corner points are inclusive, hence the minus one: clipLeft 0 and clipRight 100 give
    // columns 0 to 99, a width of 100.
    const QRect clip(QPoint(clipLeft, clipTop), QPoint(clipRight - 1, clipBottom - 1));
    const std::vector<Band> bands =
        LayoutBands(destination, QRect(srcLeft, srcTop, srcWidth, srcHeight), clip, BandSourceRows);
    if (bands.empty())
        return PrintDibNothing;

    QPainter &painter = dc.canvas();
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    // A plain copy of the pixels: no smoothing, and no lossy recompression by the paint engine.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    const auto total = std::uint32_t(bands.size());
    int code = PrintDibPrinted;
    for (std::uint32_t index = 0; index < total; ++index) {
        const Band &band = bands[index];
        if (progress && !progress(index + 1, total, userData)) {
            code = PrintDibAborted;
            break;
        }
        bool readFailed = false;
        QImage strip = DibToImage(info, bits, band.source, &readFailed);
        if (strip.isNull()) {
            // The probe has already accepted the header, so a null strip without readFailed is put
            // down to memory.
            code = readFailed ? PrintDibReadFailed : PrintDibAllocFailed;
            break;
        }
        if (!g_deviceStretch) {
            strip = strip.scaled(band.target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (strip.isNull()) {
                code = PrintDibAllocFailed;
                break;
            }
        }
        painter.drawImage(band.target, strip);
        if (dc.outputFailed() || !painter.isActive()) {
            code = PrintDibAborted;
            break;
        }
        // This second call repeats the same number; a false answer after the last band still
        // returns PrintDibAborted, though every band was drawn.
        if (progress && !progress(index + 1, total, userData)) {
            code = PrintDibAborted;
            break;
        }
    }
    // The painter may have stopped being active during the loop, and restore is only valid on an
    // active one.
    if (painter.isActive())
        painter.restore();
    return code;
}

} // namespace Plotwright::Printing
