// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "fakeprinter.h"
#include "printing/bandlayout.h"
#include "printing/dibblock.h"
#include "printing/printdibbands.h"
#include "printing/scaleprint.h"
#include "testhost.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <gtest/gtest.h>

using namespace Plotwright::Printing;

namespace {

/** A printer of 600 dpi, a usable area of 4800 × 6600 behind a margin of 100 units. */
DeviceCaps sixHundredDpiPrinter()
{
    // The sheet is 5000 × 6800, so 100 units are also left on the right (5000 - 100 - 4800) and at
    // the bottom (6800 - 100 - 6600). With equal margins the usable area starts at device origin
    // (0, 0), which keeps the expected positions simple.
    return Testing::makeCaps({5000, 6800}, {100, 100, 4800, 6600}, 600);
}

// The text before "Page" is the caption a TestHost has by default; a test that sets its own
// caption has to spell out the label itself.
QString label(int column, int row)
{
    return QStringLiteral("Plotwright - Level 1 - Untitled Page %1 : %2").arg(column).arg(row);
}

/** Checks what every way out of a scale print must leave behind, as seen when the message came. */
void expectPutBack(const Testing::TestHost &host, int blocksBefore, bool otherJobOpen = false)
{
    // This stops the helper before front() is called on an empty list. It also means that the
    // helper suits just those exits that show exactly one message.
    ASSERT_EQ(host.seen.size(), 1u);
    const Testing::SeenMessage &message = host.seen.front();
    EXPECT_FALSE(message.error);
    EXPECT_TRUE(message.windowEnabled);
    EXPECT_EQ(message.liveBlocks, blocksBefore);
    // The printer may still be busy only when another job was open before ours; that job must be
    // left running.
    EXPECT_EQ(message.printing, otherJobOpen) << "our job is ended or aborted";
    EXPECT_EQ(message.abortDialogs, 0);
    EXPECT_TRUE(host.window->isEnabled());
    EXPECT_EQ(DibBlock::liveBlocks(), blocksBefore);
    EXPECT_EQ(Testing::openAbortDialogs(), 0);
}

// Takes the place of the real band printer and draws nothing. Its parameter list has to match what
// SetScalePrintBandPrinter() accepts.
int zeroCode(DeviceContext &, int, int, int, int, int, int, int, int, const DibBlock &, const DibBlock &,
             const QList<QRgb> *, bool, bool, int, int, int, int, bool (*)(std::uint32_t, std::uint32_t, void *),
             void *)
{
    return PrintDibNothing;
}

// The stub below has no parameter through which a test could hand it the code to return, so the
// code travels through this global. Set it before the print starts.
int g_code = 0;
// It returns the same code on each call, but a failure code stops the job, so with those it is
// reached for the first page and no further.
int codeOnFirstPage(DeviceContext &, int, int, int, int, int, int, int, int, const DibBlock &, const DibBlock &,
                    const QList<QRgb> *, bool, bool, int, int, int, int, bool (*)(std::uint32_t, std::uint32_t, void *),
                    void *)
{
    return g_code;
}

} // namespace

TEST(ScalePrint, WorksOutThePrintedSizeAndThePages)
{
    struct Case
    {
        const char *name;
        QSize picture;
        int dpi;
        QSize usable;
        ScaleLayout expected;
    };
    // The size is pixels × dpi × 16 / 254, rounded down: 544 × 600 × 16 / 254 = 20560.6 gives
    // 20560. Pages are rounded up: 20560 / 4800 = 4.28 gives 5, and 14513 / 6600 = 2.2 gives 3. An
    // exact multiple adds no page, while 9600 over 4799 leaves 2 units and needs a third. A usable
    // width of 0 gives no pages in either direction, yet the printed size is still worked out.
    const Case cases[] = {
        {"30 x 20 cells at 600 dpi", {544, 384}, 600, {4800, 6600}, {20560, 14513, 5, 3}},
        {"exact multiple", {254, 254}, 600, {4800, 3200}, {9600, 9600, 2, 3}},
        {"one unit more", {254, 254}, 600, {9599, 4799}, {9600, 9600, 2, 3}},
        {"one page", {96, 96}, 600, {4800, 6600}, {3628, 3628, 1, 1}},
        {"huge at 300 dpi", {992, 992}, 300, {2400, 3300}, {18746, 18746, 8, 6}},
        {"no usable page", {96, 96}, 600, {0, 6600}, {3628, 3628, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScaleLayout layout = ComputeScaleLayout(c.picture, c.dpi, c.dpi, c.usable);
        EXPECT_EQ(layout.PrintedWidth, c.expected.PrintedWidth);
        EXPECT_EQ(layout.PrintedHeight, c.expected.PrintedHeight);
        EXPECT_EQ(layout.PagesAcross, c.expected.PagesAcross);
        EXPECT_EQ(layout.PagesDown, c.expected.PagesDown);
    }
}

TEST(ScalePrint, PrintsTheWorkedExampleOnFifteenPagesInOrder)
{
    Testing::FakePrinter printer(sixHundredDpiPrinter());
    Testing::TestHost host(printer, Testing::planPicture({30, 20})); // 544 × 384
    const int blocksBefore = DibBlock::liveBlocks();
    bool windowDisabledDuringJob = false;
    int blocksDuringJob = 0;
    // The hook runs while the job is being opened, the moment at which the window must already be
    // disabled and the picture's blocks allocated. After the print both are put back, so they
    // could not be seen then.
    printer.onBegin = [&] {
        windowDisabledDuringJob = !host.window->isEnabled();
        // Subtracting the earlier count leaves just the blocks that this print made.
        blocksDuringJob = DibBlock::liveBlocks() - blocksBefore;
    };
    Print25mmScale1Click(host);

    expectPutBack(host, blocksBefore);
    EXPECT_EQ(host.seen[0].text, QStringLiteral("Printing Completed!"));
    EXPECT_TRUE(windowDisabledDuringJob);
    EXPECT_EQ(blocksDuringJob, 2);
    EXPECT_EQ(printer.begins, 1);
    EXPECT_EQ(printer.jobNames, QStringList{host.captionText}) << "the job is named after the caption";
    // Opening the job already gives the first page, so 15 pages need 14 page breaks.
    EXPECT_EQ(printer.newPages, 14) << "no new page after the last one";
    EXPECT_EQ(printer.ends, 1);
    EXPECT_EQ(printer.aborts, 0);
    EXPECT_TRUE(DeviceStretchSelected());

    // One label per page, column first, at the top-left corner of the usable area, 10 points high.
    ASSERT_EQ(printer.texts.size(), 15u);
    // Rows form the outer loop because the pages of one row are printed from left to right before
    // the next row starts. The counter is raised between the lookup and the check, since the list
    // counts from 0 and pages count from 1.
    int page = 0;
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 5; ++column) {
            const Testing::DrawnText &text = printer.texts[std::size_t(page)];
            ++page;
            EXPECT_EQ(text.page, page);
            EXPECT_EQ(text.text, label(column, row));
            EXPECT_EQ(text.family, QStringLiteral("Arial"));
            EXPECT_EQ(text.pixelSize, 83); // 10 × 600 / 72
            EXPECT_TRUE(text.onWhite) << "the label reads on grass and sky";
            EXPECT_EQ(text.baseline.x(), 0) << "the margin equals the offsets, so there is no shift";
        }

    // Each page shows its own part of the picture, clipped to the usable area, band by band.
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 5; ++column) {
            SCOPED_TRACE(label(column, row).toStdString());
            const int pageNumber = (row - 1) * 5 + column;
            // The whole printed picture is laid out with its top-left corner moved up and left by
            // the pages already covered, and the page rectangle cuts out the part to show. Page
            // 3:2 is number (2 - 1) × 5 + 3 = 8, and its picture starts at (-9600, -6600).
            const std::vector<Band> bands = LayoutBands({-(column - 1) * 4800, -(row - 1) * 6600, 20560, 14513},
                                                        {0, 0, 544, 384}, {0, 0, 4800, 6600});
            std::vector<Testing::DrawnImage> drawn;
            // The printer records the images of the whole job in one list, so those of this page
            // are picked out first; their order is kept and must match the order of the bands.
            for (const Testing::DrawnImage &image : printer.images)
                if (image.page == pageNumber)
                    drawn.push_back(image);
            ASSERT_EQ(drawn.size(), bands.size());
            for (std::size_t i = 0; i < bands.size(); ++i) {
                EXPECT_EQ(drawn[i].target, bands[i].target);
                EXPECT_EQ(drawn[i].imageSize, bands[i].source.size());
                EXPECT_EQ(drawn[i].clip, QRect(0, 0, 4800, 6600));
            }
        }

    // The dialog: "Printing", then per page " - 0%" and the share of each band.
    ASSERT_FALSE(host.dialogCaptions.isEmpty());
    EXPECT_EQ(host.dialogCaptions.front(), QStringLiteral("Printing"));
    const qsizetype start = host.dialogCaptions.indexOf(QStringLiteral("Printing Page 3:2 - 0%"));
    ASSERT_GE(start, 0);
    const std::size_t bandCount =
        LayoutBands({-2 * 4800, -6600, 20560, 14513}, {0, 0, 544, 384}, {0, 0, 4800, 6600}).size();
    // The captions below hold for six bands alone: the share n × 100 / 6 is cut to a whole number,
    // giving 16, 33, 50, 66, 83 and 100. If the band layout changes, this check fails first and
    // points to the cause.
    ASSERT_EQ(bandCount, 6u);
    const QStringList expected = {QStringLiteral("Printing Page 3:2 - 0%"),   QStringLiteral("Printing Page 3:2 - 16%"),
                                  QStringLiteral("Printing Page 3:2 - 33%"),  QStringLiteral("Printing Page 3:2 - 50%"),
                                  QStringLiteral("Printing Page 3:2 - 66%"),  QStringLiteral("Printing Page 3:2 - 83%"),
                                  QStringLiteral("Printing Page 3:2 - 100%"), QStringLiteral("Printing Page 4:2 - 0%")};
    // The slice runs one caption into page 4:2, which shows that nothing comes between a page's
    // 100% and the next page's 0%.
    EXPECT_EQ(host.dialogCaptions.mid(start, expected.size()), expected);
    // Index 1 means that the first page's caption directly follows the opening "Printing".
    EXPECT_EQ(host.dialogCaptions.indexOf(QStringLiteral("Printing Page 1:1 - 0%")), 1);
    EXPECT_EQ(host.dialogCaptions.back(), QStringLiteral("Printing Page 5:3 - 100%"));
}

TEST(ScalePrint, TheAbortDialogShowsItsProgressInItsBodyAsWellAsItsCaption)
{
    Testing::FakePrinter printer(sixHundredDpiPrinter());
    Testing::TestHost host(printer, Testing::planPicture({30, 20})); // 15 pages, 5 across
    QStringList seen;
    // The dialog exists only while the job runs and the host does not hand it out here, so the
    // hook looks for it among the top-level widgets each time an image is drawn.
    printer.onImage = [&](int) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TAbortDialog *>(widget);
            if (!dialog)
                continue;
            const QLabel *status = dialog->statusLabel();
            const QLabel *page = dialog->pageLabel();
            seen << status->text() + u'|' + page->text();
            EXPECT_EQ(status->text(), dialog->windowTitle());
            EXPECT_EQ(page->text(), QStringLiteral("page %1 of 15").arg(printer.pages()));
            for (const QLabel *label : {status, page}) {
                // The text's advance must not exceed the label's width, otherwise the end of a
                // long status would be cut off.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << "shown whole";
                EXPECT_TRUE(dialog->rect().contains(label->geometry()));
                EXPECT_FALSE(label->geometry().intersects(dialog->cancelButton()->geometry()));
            }
            EXPECT_FALSE(status->geometry().intersects(page->geometry())) << "the page line stands below";
        }
    };
    Print25mmScale1Click(host);
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(host.seen[0].text, QStringLiteral("Printing Completed!"));
    // Page 3:2 has six bands, so 50% belongs to its third one. The share counts the band being
    // drawn, which is why the last image of the job is already seen with 100%.
    EXPECT_TRUE(seen.contains(QStringLiteral("Printing Page 3:2 - 50%|page 8 of 15"))) << seen.join(u',').toStdString();
    EXPECT_EQ(seen.back(), QStringLiteral("Printing Page 5:3 - 100%|page 15 of 15"));
}

TEST(ScalePrint, MovesTheOriginToTheCentredUsableArea)
{
    // Offsets 50 and 120, widest edge 250 on the right: the usable area starts at paper (250, 250).
    Testing::FakePrinter printer(Testing::makeCaps({5000, 7000}, {50, 120, 4700, 6800}, 600));
    Testing::TestHost host(printer, Testing::planPicture({2, 2}));
    Print25mmScale1Click(host);
    ASSERT_EQ(printer.texts.size(), 1u);
    // The right edge is the widest: 5000 - 50 - 4700 = 250. That margin is used on all four sides,
    // and since device coordinates start at the printable area, the origin is 250 - 50 = 200
    // across and 250 - 120 = 130 down. The clip is what remains of the sheet: 5000 - 500 = 4500 by
    // 7000 - 500 = 6500.
    EXPECT_EQ(printer.texts[0].baseline.x(), 200);
    ASSERT_FALSE(printer.images.empty());
    EXPECT_EQ(printer.images[0].target.topLeft(), QPoint(200, 130));
    EXPECT_EQ(printer.images[0].clip, QRect(200, 130, 4500, 6500));
}

TEST(ScalePrint, AddsAPageForOneUnitMoreAndNoneForAnExactMultiple)
{
    struct Case
    {
        const char *name;
        int usableWidth;
        int pagesAcross;
    };
    // 254 pixels at 600 dpi print 9600 units wide.
    const Case cases[] = {{"exact multiple", 4800, 2}, {"one unit more", 4799, 3}, {"one page", 9600, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The printable area covers the whole sheet, so no margin is taken off and the usable
        // width is exactly the number in the case.
        Testing::FakePrinter printer(Testing::makeCaps({c.usableWidth, 6600}, {0, 0, c.usableWidth, 6600}, 600));
        // A plan of 12 × 2 cells is 256 × 96 pixels; two columns are cut off to get the 254 pixels
        // that print exactly 9600 units wide. The height prints 3628 units, which fits in one row
        // of pages.
        QImage picture = Testing::planPicture({12, 2}).copy(0, 0, 254, 96);
        Testing::TestHost host(printer, picture);
        Print25mmScale1Click(host);
        ASSERT_EQ(host.seen.size(), 1u);
        EXPECT_EQ(host.seen[0].text, QStringLiteral("Printing Completed!"));
        EXPECT_EQ(printer.newPages, c.pagesAcross - 1);
        ASSERT_EQ(int(printer.texts.size()), c.pagesAcross);
        EXPECT_EQ(printer.texts.back().text, label(c.pagesAcross, 1));
        // With 4799 units a page the third page carries a strip just 2 units wide. Counting its
        // images makes sure that such a sliver is drawn and not just given a labelled blank page.
        int lastPageImages = 0;
        for (const Testing::DrawnImage &image : printer.images)
            lastPageImages += image.page == c.pagesAcross ? 1 : 0;
        EXPECT_GT(lastPageImages, 0) << "the last page carries its strip of the picture";
    }
}

TEST(ScalePrint, ASmallPictureTakesOnePageAndNoMore)
{
    Testing::FakePrinter printer(sixHundredDpiPrinter());
    // One cell makes a picture of 80 × 80 pixels, which prints 3023 units square and fits well
    // inside 4800 × 6600.
    Testing::TestHost host(printer, Testing::planPicture({1, 1}));
    host.captionText = QStringLiteral("Plotwright - Level 2 - Keep");
    Print25mmScale1Click(host);
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(host.seen[0].text, QStringLiteral("Printing Completed!"));
    EXPECT_EQ(printer.newPages, 0);
    EXPECT_EQ(printer.ends, 1);
    ASSERT_EQ(printer.texts.size(), 1u);
    EXPECT_EQ(printer.texts[0].text, QStringLiteral("Plotwright - Level 2 - Keep Page 1 : 1"));
}

TEST(ScalePrint, EveryWayOutPutsEverythingBackBeforeTheMessage)
{
    // The arrange step sets up one cause of failure. The three counts then tell how far the job
    // got: no begin when it stops before opening, a begin without abort or end when opening fails,
    // and otherwise either one abort or one end. An empty message leaves the wording unchecked,
    // though one message must still appear.
    struct Case
    {
        const char *name;
        std::function<void(Testing::FakePrinter &, Testing::TestHost &)> arrange;
        QString message;
        int begins;
        int aborts;
        int ends;
    };
    const std::vector<Case> cases = {
        {"already printing", [](auto &p, auto &) { p.alreadyPrinting = true; },
         QStringLiteral("Already printing... Please try again later!"), 0, 0, 0},
        {"bitmap load error", [](auto &, auto &) { DibBlock::setAllocationLimit(100); },
         QStringLiteral("Bitmap load error"), 0, 0, 0},
        {"job does not open", [](auto &p, auto &) { p.failBegin = true; },
         QStringLiteral("Printer corrupt or not installed!"), 1, 0, 0},
        {"no abort dialog", [](auto &, auto &h) { h.failDialog = true; },
         QStringLiteral("Abort dialog could not be created!"), 1, 1, 0},
        {"cancel between pages", [](auto &p, auto &) { p.onNewPage = [] { Testing::pressCancel(); }; },
         QStringLiteral("Printing Aborted!"), 1, 1, 0},
        {"cancel during a band",
         [](auto &p, auto &) {
             // The hook gets the running number of the image, so the click comes in the middle of
             // a page, after some output has already been made.
             p.onImage = [](int n) {
                 if (n == 2)
                     Testing::pressCancel();
             };
         },
         QStringLiteral("User Aborted!"), 1, 1, 0},
        {"band fails", [](auto &p, auto &) { p.failOutputAtImage = 3; }, QStringLiteral("User Aborted!"), 1, 1, 0},
        {"new page refused", [](auto &p, auto &) { p.failNewPageAt = 2; }, QString(), 1, 1, 0},
        {"job refused when it ends", [](auto &p, auto &) { p.failEnd = true; },
         QStringLiteral("Printer corrupt or not installed!"), 1, 0, 1},
        {"cancel after the last page",
         [](auto &p, auto &) {
             // The last label is the final thing drawn, so a click at this point comes too late:
             // the job still ends normally and reports completion.
             p.onText = [](const QString &text) {
                 if (text.endsWith(QStringLiteral("Page 5 : 3")))
                     Testing::pressCancel();
             };
         },
         QStringLiteral("Printing Completed!"), 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Testing::FakePrinter printer(sixHundredDpiPrinter());
        Testing::TestHost host(printer, Testing::planPicture({30, 20}));
        // The count is taken before the case is arranged and before the print starts, so the
        // comparison covers the blocks of this run alone.
        const int blocksBefore = DibBlock::liveBlocks();
        c.arrange(printer, host);
        Print25mmScale1Click(host);
        // The limit belongs to the class and not to a printer or host, so it would carry over into
        // the following cases. It is lifted right after the print, before a check can leave the
        // test.
        DibBlock::setAllocationLimit(~std::size_t{0});
        expectPutBack(host, blocksBefore, printer.alreadyPrinting);
        // The foreign job was simulated by this flag. With it cleared, the last check asks just
        // whether our own job was left open.
        printer.alreadyPrinting = false;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(host.seen[0].text, c.message);
        }
        EXPECT_EQ(printer.begins, c.begins);
        EXPECT_EQ(printer.aborts, c.aborts);
        EXPECT_EQ(printer.ends, c.ends);
        EXPECT_FALSE(printer.isPrinting());
    }
}

TEST(ScalePrint, APageWithNoUsableAreaEndsTheJobInsteadOfDividingByZero)
{
    // A 100-unit sheet whose widest unprintable edge is 60 units leaves -20 units of usable width.
    Testing::FakePrinter printer(Testing::makeCaps({100, 6600}, {60, 0, 40, 6600}, 600));
    // The widest edge is taken off both sides, 100 - 2 × 60 = -20, so no page count can be worked
    // out from the width.
    Testing::TestHost host(printer, Testing::planPicture({3, 3}));
    const int blocksBefore = DibBlock::liveBlocks();
    Print25mmScale1Click(host);
    expectPutBack(host, blocksBefore);
    EXPECT_EQ(host.seen[0].text, QStringLiteral("Printer corrupt or not installed!"));
    // The job is dropped with an abort and not ended, so no empty sheet is sent as a finished job.
    EXPECT_EQ(printer.aborts, 1);
    EXPECT_TRUE(printer.images.empty());
}

TEST(ScalePrint, KeepsHandlingEventsWhileThePagesPrint)
{
    // Events posted during the job are handled during the job: windows repaint and Cancel is seen.
    {
        Testing::FakePrinter printer(sixHundredDpiPrinter());
        Testing::TestHost host(printer, Testing::planPicture({30, 20}));
        bool handledWhilePrinting = false;
        // A zero timer does not fire until events are processed. If that happened only after the
        // print, isPrinting() would be false and the test would fail.
        printer.onBegin = [&] { QTimer::singleShot(0, [&] { handledWhilePrinting = printer.isPrinting(); }); };
        Print25mmScale1Click(host);
        EXPECT_TRUE(handledWhilePrinting);
    }
    {
        Testing::FakePrinter printer(sixHundredDpiPrinter());
        Testing::TestHost host(printer, Testing::planPicture({30, 20}));
        // Here the click waits in the event queue, unlike a direct press inside the hook. It has
        // to be picked up before the second band, so exactly one image is drawn.
        printer.onImage = [](int n) {
            if (n == 1)
                QTimer::singleShot(0, [] { Testing::pressCancel(); });
        };
        Print25mmScale1Click(host);
        ASSERT_EQ(host.seen.size(), 1u);
        EXPECT_EQ(host.seen[0].text, QStringLiteral("User Aborted!")) << "a click queued during a band stops it";
        EXPECT_EQ(printer.images.size(), 1u);
    }
}

TEST(ScalePrint, AlreadyPrintingTouchesNothing)
{
    Testing::FakePrinter printer(sixHundredDpiPrinter());
    printer.alreadyPrinting = true;
    Testing::TestHost host(printer, Testing::planPicture({3, 3}));
    Print25mmScale1Click(host);
    // The check for a running job has to come before any preparation, because remaking the print
    // copy would already read the picture.
    EXPECT_EQ(host.pictureReads, 0) << "the print copy is not remade";
    EXPECT_EQ(host.dialogsOpened, 0);
}

TEST(ScalePrint, EachBandCodeEndsWithItsMessage)
{
    struct Case
    {
        int code;
        const char *message; ///< null: no message at all
    };
    // Codes -1 to -5 each have their own text. For -6 and -100 the job is still aborted and put
    // back, but the user sees nothing.
    const Case cases[] = {{-1, "Bad Parameter"},
                          {-2, "Memory Allocation Failed"},
                          {-3, "Memory Read Failed"},
                          {-4, "Memory Write Failed"},
                          {-5, "User Aborted!"},
                          {-6, nullptr},
                          {-100, nullptr}};
    // The replacement applies to later scale prints as well, not just to one host. It stays in
    // force until the null pointer near the end of this test brings the normal band printer back
    // for the tests that follow.
    SetScalePrintBandPrinter(codeOnFirstPage);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        g_code = c.code;
        Testing::FakePrinter printer(sixHundredDpiPrinter());
        Testing::TestHost host(printer, Testing::planPicture({30, 20}));
        const int blocksBefore = DibBlock::liveBlocks();
        Print25mmScale1Click(host);
        EXPECT_EQ(printer.aborts, 1);
        EXPECT_EQ(printer.ends, 0);
        EXPECT_TRUE(printer.texts.empty()) << "no label after a failed page";
        // These checks are written out here because expectPutBack() demands exactly one message
        // and so cannot serve the silent codes.
        EXPECT_TRUE(host.window->isEnabled());
        EXPECT_EQ(DibBlock::liveBlocks(), blocksBefore);
        EXPECT_EQ(Testing::openAbortDialogs(), 0);
        if (c.message) {
            expectPutBack(host, blocksBefore);
            EXPECT_EQ(host.seen[0].text, QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(host.seen.empty());
        }
    }
    // A code of 0 (nothing inside the clip) is no failure: the page still gets its label.
    SetScalePrintBandPrinter(zeroCode);
    // The one-page picture keeps the result plain: no image is drawn, yet the single page is
    // labelled and the job completes.
    Testing::FakePrinter printer(sixHundredDpiPrinter());
    Testing::TestHost host(printer, Testing::planPicture({1, 1}));
    Print25mmScale1Click(host);
    SetScalePrintBandPrinter(nullptr);
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(host.seen[0].text, QStringLiteral("Printing Completed!"));
    EXPECT_EQ(printer.texts.size(), 1u);
}

TEST(ScalePrint, ProgressShowsTheWholePercentAndAnswersCancel)
{
    Testing::FakePrinter printer(sixHundredDpiPrinter());
    TAbortDialog *dialog = OpenAbortDialog(nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The context carries the dialog and the column and row of the page, and its address goes
    // through the callback's untyped pointer. It therefore has to outlive the calls that use it.
    ScalePrintContext context{dialog, 3, 2};
    struct Case
    {
        std::uint32_t done, total;
        const char *caption;
    };
    // Percentages are cut, not rounded: 2 of 3 is 66.7 and shows as 66%. A total of 0 shows 0%
    // instead of dividing by zero.
    const Case cases[] = {{1, 4, "Printing Page 3:2 - 25%"},
                          {2, 3, "Printing Page 3:2 - 66%"},
                          {1, 3, "Printing Page 3:2 - 33%"},
                          {6, 6, "Printing Page 3:2 - 100%"},
                          {0, 0, "Printing Page 3:2 - 0%"}};
    for (const Case &c : cases) {
        EXPECT_TRUE(ScalePrintProgress(c.done, c.total, &context));
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.caption));
    }
    dialog->cancelButton()->click();
    // A false result tells the band printer to stop. The click itself merely sets the request;
    // closing the dialog is left to the code that opened it.
    EXPECT_FALSE(ScalePrintProgress(1, 2, &context));
    EXPECT_TRUE(dialog->isVisible()) << "Cancel leaves the dialog open";
    CloseAbortDialog(dialog);
}

TEST(AbortDialog, IsASmallOnTopDialogWithADefaultCancelButton)
{
    TAbortDialog *dialog = OpenAbortDialog(nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Printing"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // Scaled to 96 pixels per inch, 174 × 96 / 120 = 139.2 and 98 × 96 / 120 = 78.4, both rounded
    // down.
    EXPECT_EQ(dialog->size(), QSize(139, 78)); // 174 × 98 at 120 pixels per inch
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->cancelButton()->objectName(), QStringLiteral("btnCancel"));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(dialog->cancelButton()->isDefault());
    EXPECT_FALSE(AbortRequested(dialog));
    // The close request is refused and recorded as a cancel, so the print code never holds a
    // pointer to a dialog that the user has removed.
    dialog->close();
    EXPECT_TRUE(dialog->isVisible()) << "the user cannot close it";
    EXPECT_TRUE(AbortRequested(dialog)) << "closing it counts as Cancel";
    // Asking twice matters because reading the request must not clear it: the print code may ask
    // at several points, and a later one must still see the cancel.
    EXPECT_TRUE(AbortRequested(dialog)) << "the flag stays set";
    // The three helpers accept a null dialog: the status is ignored, no abort is reported and
    // closing does nothing.
    ShowAbortStatus(nullptr, QStringLiteral("ignored"));
    EXPECT_FALSE(AbortRequested(nullptr));
    CloseAbortDialog(nullptr);
    CloseAbortDialog(dialog);
    EXPECT_EQ(Testing::openAbortDialogs(), 0);
}
