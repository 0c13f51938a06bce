// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "pdfpage.h"

#include "export/printlayout.h"

#include <QFontMetricsF>

namespace Plotwright::Export::Pdf {

QFont font(double points, bool bold)
{
    QFont face(QStringLiteral("Arial"));
    face.setPointSizeF(points);
    face.setBold(bold);
    return face;
}

double textWidth(QPainter &canvas, const QString &text)
{
    return QFontMetricsF(canvas.font(), canvas.device()).horizontalAdvance(text);
}

double textHeight(QPainter &canvas)
{
    return QFontMetricsF(canvas.font(), canvas.device()).height();
}

QString atMostTwoLines(QPainter &canvas, const QString &text, double width)
{
    return Export::atMostTwoLines(text, canvas.font(), width, canvas.device()).join(QLatin1Char('\n'));
}

QString oneLine(QPainter &canvas, const QString &text, double width)
{
    return QFontMetricsF(canvas.font(), canvas.device()).elidedText(text, Qt::ElideRight, width);
}

void boxedText(QPainter &canvas, QPointF topLeft, const QString &text)
{
    const QFontMetricsF metrics(canvas.font(), canvas.device());
    const QRectF box(topLeft, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
    canvas.fillRect(box.adjusted(-units(0.4), 0, units(0.4), 0), Qt::white);
    canvas.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

} // namespace Plotwright::Export::Pdf
