// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/generationoptions.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QRect>
#include <QString>

class QPainter;

namespace Plotwright::Printing {

class PrintHost;

/** The placement of the picture on a fitted page, from the printable width and the print copy's size. */
struct PageLayoutValues
{
    int L = 0; ///< left edge: a tenth of the page width, halves away from zero
    int W = 0; ///< picture width: four fifths of the page width, halves away from zero
    int P = 0; ///< picture height: (picture height × W) div picture width
};

/** L, W and P for a printable width of @p pageWidth and a picture of @p pictureSize. */
[[nodiscard]] PageLayoutValues ComputePageLayout(int pageWidth, QSize pictureSize);

/**
 * Where the picture goes on the fitted page: at L, @p top, W × P when that ends at or above @p bottom; otherwise
 * scaled down, proportions kept, to the height from @p top to @p bottom and centred across @p pageWidth, so that a
 * tall picture on a low page is smaller rather than cut off.
 */
[[nodiscard]] QRect FittedPictureRect(int pageWidth, QSize pictureSize, int top, int bottom);

/** The y of the footer line on a page @p pageHeight high: one 8-point "Arial" line above the foot. */
[[nodiscard]] int FooterY(const QPainter &canvas, int pageHeight);

/** Our own credit line in the footer, with its separating blanks at both ends. */
[[nodiscard]] QString CreditText();

/** @p when as "m/d/yy  h:nn" with the date and time separators of @p locale. */
[[nodiscard]] QString FooterDateTime(const QDateTime &when, const QLocale &locale = QLocale::system());

/** The footer line summing up @p options, the credit text and @p when. */
[[nodiscard]] QString FooterText(const Generator::GenerationOptions &options, const QDateTime &when,
                                 const QLocale &locale = QLocale::system());

/** Where @p text in the canvas's current font stands centred across @p pageWidth (negative when wider). */
[[nodiscard]] int CentreTextX(QPainter &canvas, int pageWidth, const QString &text);

/**
 * Draws the whole of @p bitmap stretched onto @p rect (left, top, width = right − left, height = bottom − top) as
 * a plain copy, through a device-independent copy in the bitmap's own depth and colours. Returns false, having
 * drawn nothing, when that copy cannot be made.
 */
[[nodiscard]] bool StretchBitmapToRect(QPainter &canvas, const QRect &rect, const QImage &bitmap);

/** Writes @p footer in 8-point "Arial" on white at @p x, in the last text line above @p pageHeight. */
void PrintFooter(QPainter &canvas, int x, int pageHeight, const QString &footer);

/**
 * The "Print" command: prints the level shown on one page of the host's printer, with the caption, the picture
 * across four fifths of the page width (smaller when that would not leave room for the footer) and the options
 * footer (for the players, the title alone). Turns the printer to landscape for a picture wider
 * than tall. Errors reach the host's message sink; a job that fails after it has begun is aborted.
 */
void Print1Click(PrintHost &host);

} // namespace Plotwright::Printing
