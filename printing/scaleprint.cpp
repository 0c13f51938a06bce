// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/scaleprint.h"

#include "printing/abortdialog.h"
#include "printing/dibblock.h"
#include "printing/messagesink.h"
#include "printing/pagemetrics.h"
#include "printing/printdibbands.h"
#include "printing/printer.h"
#include "printing/printhost.h"
#include "printing/rejigpallete.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <exception>

namespace Plotwright::Printing {

namespace {

PrintDibBandsFunction g_bandPrinter = nullptr;

/** n div d, plus one when something is left over. */
int pagesFor(int printed, int usable)
{
    return printed / usable + (printed % usable != 0 ? 1 : 0);
}

/**
 * Everything a scale print holds once it has begun, put back by finish() in the order the user must see it: the
 * dialog closed, the job ended or aborted, the blocks released, the plan window enabled; only then a message. The
 * destructor finishes too, so an exception cannot leave the window disabled or the job open.
 */
class ScaleJob
{
public:
    explicit ScaleJob(PrintHost &host) : m_host(host), m_window(host.planWindow()) {}
    ~ScaleJob() { finish(false); }
    ScaleJob(const ScaleJob &) = delete;
    ScaleJob &operator=(const ScaleJob &) = delete;

    DibBlock info;
    DibBlock bits;
    TAbortDialog *dialog = nullptr;
    bool jobOpen = false;

    void disableWindow()
    {
        if (m_window) {
            m_window->setEnabled(false);
            m_disabled = true;
        }
    }

    /** Puts everything back; ends the job when @p completed, else aborts it. Returns false when ending failed. */
    bool finish(bool completed)
    {
        bool ended = true;
        if (dialog) {
            CloseAbortDialog(dialog);
            dialog = nullptr;
        }
        if (jobOpen) {
            jobOpen = false;
            if (completed)
                ended = m_host.printer().endDoc();
            else
                m_host.printer().abortDoc();
        }
        FreeDibBlock(info);
        FreeDibBlock(bits);
        if (m_disabled) {
            m_disabled = false;
            if (m_window)
                m_window->setEnabled(true);
        }
        return ended;
    }

private:
    PrintHost &m_host;
    QPointer<QWidget> m_window;
    bool m_disabled = false;
};

/**
 * Runs the job on @p printBitmap, the print copy, from the blocks on; returns the closing message (empty for none).
 * Long because a job's steps, each ending it its own way, read best in their order.
 */
QString runScalePrint(PrintHost &host, ScaleJob &job, const QImage &printBitmap)
{
    Printer &printer = host.printer();
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (!BitmapToDibBlocks(printBitmap, job.info, job.bits, pictureWidth, pictureHeight))
        return QStringLiteral("Bitmap load error");

    job.disableWindow();
    printer.setJobName(host.caption());
    QString why;
    if (!printer.beginDoc(&why)) {
        job.finish(false);
        return QStringLiteral("Printer corrupt or not installed!");
    }
    job.jobOpen = true;

    SelectDeviceStretch(true);

    job.dialog = host.openAbortDialog();
    if (!job.dialog) {
        job.finish(false);
        return QStringLiteral("Abort dialog could not be created!");
    }

    ScalePrintContext context;
    context.dialog = job.dialog;
    PageMetrics metrics;
    ReadPageMetrics(printer, metrics);
    // A device without a usable page, or without a resolution, cannot be cut into pages.
    if (metrics.UsableWidth < 1 || metrics.UsableHeight < 1 || metrics.DpiX < 1 || metrics.DpiY < 1) {
        job.finish(false);
        return QStringLiteral("Printer corrupt or not installed!");
    }
    const int clipLeft = 0;
    const int clipTop = 0;
    const int clipRight = metrics.UsableWidth;
    const int clipBottom = metrics.UsableHeight;

    const ScaleLayout layout = ComputeScaleLayout(printBitmap.size(), metrics.DpiX, metrics.DpiY,
                                                  QSize(metrics.UsableWidth, metrics.UsableHeight));
    const int sourceWidth = DibField32(job.info, 4);
    const int sourceHeight = DibField32(job.info, 8);
    const QString caption = host.caption();

    for (int row = 1; row <= layout.PagesDown; ++row) {
        for (int column = 1; column <= layout.PagesAcross; ++column) {
            QCoreApplication::processEvents();
            context.column = column;
            context.row = row;
            ShowAbortPage(job.dialog, (row - 1) * layout.PagesAcross + column, layout.PagesAcross * layout.PagesDown);
            ShowAbortStatus(job.dialog, ScalePageStatus(column, row, 0));
            if (AbortRequested(job.dialog)) {
                job.finish(false);
                return QStringLiteral("Printing Aborted!");
            }

            QPainter &canvas = printer.canvas();
            canvas.save();
            canvas.translate(metrics.ShiftX, metrics.ShiftY);
            canvas.setClipRect(QRect(clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop), Qt::IntersectClip);
            const PrintDibBandsFunction printBands = g_bandPrinter ? g_bandPrinter : &PrintDibBands;
            const int code = printBands(printer, -(column - 1) * metrics.UsableWidth, -(row - 1) * metrics.UsableHeight,
                                        layout.PrintedWidth, layout.PrintedHeight, 0, 0, sourceWidth, sourceHeight,
                                        job.info, job.bits, nullptr, true, false, clipLeft, clipTop, clipRight,
                                        clipBottom, ScalePrintProgress, &context);
            if (code < 0) {
                if (canvas.isActive())
                    canvas.restore();
                job.finish(false);
                return PrintDibCodeMessage(code);
            }

            // The label is 10 points high on paper whatever the canvas thinks its resolution is.
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(int(std::lround(10.0 * metrics.DpiY / 72.0)));
            canvas.setFont(font);
            // On white, so that the label reads on grass and sky alike.
            canvas.setBackground(Qt::white);
            canvas.setBackgroundMode(Qt::OpaqueMode);
            const QString label = caption + QStringLiteral(" Page %1 : %2").arg(column).arg(row);
            canvas.drawText(0, canvas.fontMetrics().ascent(), label);
            canvas.restore();
            if (column == layout.PagesAcross && row == layout.PagesDown)
                continue;
            if (!printer.newPage()) {
                job.finish(false);
                return QStringLiteral("The printer refused a new page");
            }
        }
    }

    // The pages are on their way only once the job ends; a printer that refuses them then is as good as missing.
    if (!job.finish(true))
        return QStringLiteral("Printer corrupt or not installed!");
    return QStringLiteral("Printing Completed!");
}

} // namespace

void SetScalePrintBandPrinter(PrintDibBandsFunction function)
{
    g_bandPrinter = function;
}

ScaleLayout ComputeScaleLayout(QSize picture, int dpiX, int dpiY, QSize usable)
{
    ScaleLayout layout;
    layout.PrintedWidth = int(std::int64_t(picture.width()) * 16 * dpiX / 254);
    layout.PrintedHeight = int(std::int64_t(picture.height()) * 16 * dpiY / 254);
    if (usable.width() >= 1 && usable.height() >= 1) {
        layout.PagesAcross = pagesFor(layout.PrintedWidth, usable.width());
        layout.PagesDown = pagesFor(layout.PrintedHeight, usable.height());
    }
    return layout;
}

QString ScalePageStatus(int column, int row, int percent)
{
    return QStringLiteral("Printing Page %1:%2 - %3%").arg(column).arg(row).arg(percent);
}

QString PrintDibCodeMessage(int code)
{
    switch (code) {
    case PrintDibBadParameter:
        return QStringLiteral("Bad Parameter");
    case PrintDibAllocFailed:
        return QStringLiteral("Memory Allocation Failed");
    case PrintDibReadFailed:
        return QStringLiteral("Memory Read Failed");
    case PrintDibWriteFailed:
        return QStringLiteral("Memory Write Failed");
    case PrintDibAborted:
        return QStringLiteral("User Aborted!");
    default:
        return {};
    }
}

bool ScalePrintProgress(std::uint32_t done, std::uint32_t total, void *context)
{
    auto *job = static_cast<ScalePrintContext *>(context);
    const int percent = total == 0 ? 0 : int(double(done) / double(total) * 100.0);
    ShowAbortStatus(job->dialog, ScalePageStatus(job->column, job->row, percent));
    QCoreApplication::processEvents();
    return !AbortRequested(job->dialog);
}

void Print25mmScale1Click(PrintHost &host)
{
    if (host.printer().isPrinting()) {
        host.messages().showMessage(QStringLiteral("Already printing... Please try again later!"));
        return;
    }
    // The print copy belongs to this print alone and outlives every page of it.
    QImage printBitmap;
    QString error;
    if (!ReJigPallete(host.shownPicture(), printBitmap, &error)) {
        host.messages().showError(error);
        return;
    }
    QString message;
    try {
        ScaleJob job(host);
        message = runScalePrint(host, job, printBitmap);
    } catch (const std::exception &failure) {
        message = QString::fromLocal8Bit(failure.what());
    }
    if (!message.isEmpty())
        host.messages().showMessage(message);
}

} // namespace Plotwright::Printing
