// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Plotwright::Printing {

class DeviceContext;
class DibBlock;
class PrintHost;
class TAbortDialog;

/** What the band callback of a scale print reads: the dialog and the page in work. */
struct ScalePrintContext
{
    TAbortDialog *dialog = nullptr;
    int column = 0; ///< from 1
    int row = 0;    ///< from 1
};

/** The size of a scale-printed picture and the pages it takes. */
struct ScaleLayout
{
    int PrintedWidth = 0;
    int PrintedHeight = 0;
    int PagesAcross = 0;
    int PagesDown = 0;
};

/**
 * 16/254 inch per picture pixel (25.6 mm per 16-pixel cell): (W × 16 × dpiX) div 254 by (H × 16 × dpiY) div 254,
 * and the pages of @p usable it takes, a partial page counting as one. Usable sizes below 1 give no pages.
 */
[[nodiscard]] ScaleLayout ComputeScaleLayout(QSize picture, int dpiX, int dpiY, QSize usable);

/** The text of the abort dialog's caption for a page at @p percent. */
[[nodiscard]] QString ScalePageStatus(int column, int row, int percent);

/** The message of a PrintDibBands failure code; empty for a code with no message. */
[[nodiscard]] QString PrintDibCodeMessage(int code);

/**
 * The band callback: shows "Printing Page c:r - p%" in the dialog, lets pending events through and answers
 * whether to go on (false once Cancel has been pressed). @p context is a ScalePrintContext.
 */
bool ScalePrintProgress(std::uint32_t done, std::uint32_t total, void *context);

/** The signature of PrintDibBands. */
using PrintDibBandsFunction = int (*)(DeviceContext &, int, int, int, int, int, int, int, int, const DibBlock &,
                                      const DibBlock &, const QList<QRgb> *, bool, bool, int, int, int, int,
                                      bool (*)(std::uint32_t, std::uint32_t, void *), void *);

/** Makes the scale print call @p function instead of PrintDibBands (null goes back), so tests can feed it codes. */
void SetScalePrintBandPrinter(PrintDibBandsFunction function);

/**
 * The "Print 25mm Scale" command: prints the level shown at 25.6 mm per grid cell over as many pages as it needs,
 * with a label on each page, an abort dialog, and a closing message for every outcome. The plan window is disabled
 * while the job runs; it, the picture blocks, the dialog and the job are all put back before any message.
 */
void Print25mmScale1Click(PrintHost &host);

} // namespace Plotwright::Printing
