// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/pageprint.h"

#include "export/printlayout.h"
#include "printing/dibblock.h"
#include "printing/messagesink.h"
#include "printing/printer.h"
#include "printing/printhost.h"
#include "printing/rejigpallete.h"
#include "widgets/busycursor.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

namespace Plotwright::Printing {

namespace {

const QString NoPrinterMessage = QStringLiteral("Printer corrupt or not installed!");

/** The first punctuation in a locale's date or time format, else @p fallback. */
QChar separatorIn(const QString &format, QChar fallback)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

QFont footerFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

void drawTextAt(QPainter &canvas, int x, int y, const QString &text)
{
    // Positions name the top-left corner of the text's cell; Qt draws from the baseline.
    canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
}

/** Prints @p bitmap, the print copy, on one page; returns the error to report, empty on success. */
QString printPage(PrintHost &host, const QImage &bitmap)
{
    Printer &printer = host.printer();

    // The print copy has the shown picture's size: 16 pixels per cell plus the same margin both ways, so comparing
    // its sides compares the building's width and height.
    if (bitmap.width() > bitmap.height())
        printer.setLandscape();

    printer.setJobName(host.caption());
    QString why;
    if (!printer.beginDoc(&why))
        return NoPrinterMessage;

    try {
        QPainter &canvas = printer.canvas();
        const DeviceCaps caps = printer.deviceCaps();
        const int pageWidth = caps.horzRes;
        const int pageHeight = caps.vertRes;

        QFont font(QStringLiteral("Arial"));
        font.setPointSize(12);
        canvas.setFont(font);
        const int h = canvas.fontMetrics().height();
        // A caption wider than the page shrinks, then wraps, rather than running off both edges.
        const Export::FittedCaption caption = Export::fitCaption(host.caption(), font, pageWidth, canvas.device());
        canvas.setFont(caption.font);
        for (qsizetype i = 0; i < caption.lines.size(); ++i) {
            const QString &line = caption.lines[i];
            drawTextAt(canvas, CentreTextX(canvas, pageWidth, line),
                       h + int(std::lround(double(i) * caption.lineHeight)), line);
        }
        const int pictureTop = 3 * h + int(std::ceil(caption.extraHeight));

        // One blank footer line between the picture and the footer, as a blank caption line stands above it.
        const int footerY = FooterY(canvas, pageHeight);
        const int bottom = footerY - (pageHeight - footerY);
        const PageLayoutValues values = ComputePageLayout(pageWidth, bitmap.size());
        if (!StretchBitmapToRect(canvas, FittedPictureRect(pageWidth, bitmap.size(), pictureTop, bottom), bitmap)) {
            printer.abortDoc();
            return QStringLiteral("The picture could not be prepared for the printer");
        }

        const QString footer = host.audience() == Display::Audience::Players ? Export::playersFooterText(host.options())
                                                                             : FooterText(host.options(), host.now());
        // The players' page of an untitled building has nothing to say there.
        if (!footer.isEmpty())
            PrintFooter(canvas, values.L, pageHeight, footer);

        if (printer.outputFailed()) {
            printer.abortDoc();
            return QStringLiteral("The printer refused the page");
        }
        if (!printer.endDoc()) {
            const QString why = printer.errorString();
            return why.isEmpty() ? QStringLiteral("The page could not be sent to the printer")
                                 : QStringLiteral("The page could not be sent to the printer: ") + why;
        }
    } catch (const std::exception &error) {
        printer.abortDoc();
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

} // namespace

PageLayoutValues ComputePageLayout(int pageWidth, QSize pictureSize)
{
    // Unbounded below, so that the rule gives the picture's full height.
    const auto rect = Export::fittedPictureRect<std::int64_t>(pageWidth, pictureSize.width(), pictureSize.height(), 0,
                                                              std::numeric_limits<std::int32_t>::max());
    return {int(rect.left), int(rect.width), int(rect.height)};
}

QRect FittedPictureRect(int pageWidth, QSize pictureSize, int top, int bottom)
{
    const auto rect =
        Export::fittedPictureRect<std::int64_t>(pageWidth, pictureSize.width(), pictureSize.height(), top, bottom);
    return QRect(int(rect.left), int(rect.top), int(rect.width), int(rect.height));
}

int FooterY(const QPainter &canvas, int pageHeight)
{
    return pageHeight - QFontMetrics(footerFont(), canvas.device()).height();
}

QString CreditText()
{
    return Export::creditText();
}

QString FooterDateTime(const QDateTime &when, const QLocale &locale)
{
    const QChar date = separatorIn(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar time = separatorIn(locale.timeFormat(QLocale::ShortFormat), u':');
    const QDate day = when.date();
    const QTime clock = when.time();
    return QString::number(day.month()) + date + QString::number(day.day()) + date +
           QStringLiteral("%1").arg(day.year() % 100, 2, 10, QLatin1Char('0')) + QStringLiteral("  ") +
           QString::number(clock.hour()) + time + QStringLiteral("%1").arg(clock.minute(), 2, 10, QLatin1Char('0'));
}

QString FooterText(const Generator::GenerationOptions &options, const QDateTime &when, const QLocale &locale)
{
    return Export::footerText(options, FooterDateTime(when, locale));
}

int CentreTextX(QPainter &canvas, int pageWidth, const QString &text)
{
    return (pageWidth - canvas.fontMetrics().horizontalAdvance(text)) / 2;
}

bool StretchBitmapToRect(QPainter &canvas, const QRect &rect, const QImage &bitmap)
{
    // Both buffers are blocks that free themselves on every way out.
    DibBlock info;
    DibBlock bits;
    int width = 0;
    int height = 0;
    if (!BitmapToDibBlocks(bitmap, info, bits, width, height))
        return false;
    const QImage picture = DibToImage(info, bits, QRect(0, 0, width, height), nullptr);
    if (picture.isNull())
        return false;
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Without this Qt's PDF engine would store the picture as JPEG: a second lossy step.
    canvas.setRenderHint(QPainter::LosslessImageRendering, true);
    canvas.drawImage(rect, picture);
    canvas.restore();
    return true;
}

void PrintFooter(QPainter &canvas, int x, int pageHeight, const QString &footer)
{
    canvas.setFont(footerFont());
    canvas.setBackground(Qt::white);
    canvas.setBackgroundMode(Qt::OpaqueMode);
    drawTextAt(canvas, x, FooterY(canvas, pageHeight), footer);
}

void Print1Click(PrintHost &host)
{
    // The print copy belongs to this print alone: made from the picture shown, gone when it ends.
    QImage printBitmap;
    QString error;
    if (!ReJigPallete(host.shownPicture(), printBitmap, &error)) {
        host.messages().showError(error);
        return;
    }
    {
        const Widgets::BusyCursor busy;
        error = printPage(host, printBitmap);
    }
    // The error box comes after the cursor is back, so the user is not left under an hourglass.
    if (!error.isEmpty())
        host.messages().showError(error);
}

} // namespace Plotwright::Printing
