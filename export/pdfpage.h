// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

// What every page of the PDF export measures with: millimetres to device units, the fonts, text
// metrics on the canvas.

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace Plotwright::Export::Pdf {

/** Device units per inch: fine enough that rounding to them is far below what a printer can show. */
inline constexpr int Resolution = 1200;

[[nodiscard]] inline double units(double mm)
{
    return mm * Resolution / 25.4;
}

[[nodiscard]] inline QRectF units(const QRectF &mm)
{
    return {units(mm.x()), units(mm.y()), units(mm.width()), units(mm.height())};
}

/** "Arial" (Liberation Sans where fontconfig stands in for it) at @p points. */
[[nodiscard]] QFont font(double points, bool bold = false);

/** The width of @p text in the canvas's font, in device units. */
[[nodiscard]] double textWidth(QPainter &canvas, const QString &text);

/** The height of a line in the canvas's font, in device units. */
[[nodiscard]] double textHeight(QPainter &canvas);

/**
 * @p text as it may stand on a page, wrapped at @p width (device units) in the canvas's font: at
 * most two lines, the second cut with an ellipsis when more would follow, the break a newline.
 * A title of any length then never pushes the rest of a page off it.
 */
[[nodiscard]] QString atMostTwoLines(QPainter &canvas, const QString &text, double width);

/** @p text in the canvas's font on one line of at most @p width (device units), cut with an ellipsis. */
[[nodiscard]] QString oneLine(QPainter &canvas, const QString &text, double width);

/** Draws @p text with its top-left at @p topLeft (device units) on a white box, so it reads over any plan. */
void boxedText(QPainter &canvas, QPointF topLeft, const QString &text);

} // namespace Plotwright::Export::Pdf
