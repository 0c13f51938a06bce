// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "fakeprinter.h"
#include "printing/bandlayout.h"
#include "printing/dibblock.h"
#include "printing/printdibbands.h"
#include "printing/rejigpallete.h"
#include "testhost.h"

#include <cstring>
#include <gtest/gtest.h>
#include <utility>

using namespace Plotwright::Printing;

namespace {

/** Checks that @p bands tile exactly @p area (no gap, no overlap) in whole rows of pixels. */
void expectTiles(const std::vector<Band> &bands, const QRect &area)
{
    // Bands must come in order from top to bottom, since each one is compared with the end of the
    // one before it. This check also keeps front() from being called on an empty vector.
    ASSERT_FALSE(bands.empty());
    int y = bands.front().target.top();
    for (const Band &band : bands) {
        EXPECT_EQ(band.target.top(), y) << "bands meet without gap or overlap";
        EXPECT_EQ(band.target.left(), bands.front().target.left());
        EXPECT_EQ(band.target.right(), bands.front().target.right());
        EXPECT_LE(band.source.height(), BandSourceRows);
        // QRect::bottom() is the last row inside the rectangle, so the next band starts one below
        // it: a band with top 0 and height 32 ends at 31 and is followed by one at 32.
        y = band.target.bottom() + 1;
    }
    // y now stands one past the last band, hence y - 1 for the inclusive corner. Containment is
    // enough, because bands hold whole picture pixels and may stick out of the visible area by
    // part of a scaled pixel.
    const QRect covered(bands.front().target.topLeft(), QPoint(bands.front().target.right(), y - 1));
    EXPECT_TRUE(covered.contains(area)) << "every visible unit is printed";
}

} // namespace

TEST(BandLayout, CoversTheVisiblePartWithWholePictureRows)
{
    struct Case
    {
        const char *name;
        QRect destination;
        QRect source;
        QRect clip;
        QRect firstSource; ///< the source of the first band
        int bandCount;
    };
    // Band counts follow from the visible source rows, 32 to a band and rounded up. On the second
    // page one picture pixel spans 20560 / 544 = 37.79 units, so the page starts inside column 127
    // (4800 / 37.79 = 127.004) and ends in column 254, which makes 128 columns. Its 6600 units
    // reach into the 175th row, and 175 / 32 rounds up to 6.
    const Case cases[] = {
        {"one to one, all visible", {0, 0, 100, 64}, {0, 0, 100, 64}, {0, 0, 200, 200}, {0, 0, 100, 32}, 2},
        {"scaled by 10, clipped to the middle",
         {0, 0, 1000, 1000},
         {0, 0, 100, 100},
         {250, 300, 100, 100},
         {25, 30, 10, 10},
         1},
        {"second page of a 30 x 20 building at 600 dpi",
         {-4800, 0, 20560, 14513},
         {0, 0, 544, 384},
         {0, 0, 4800, 6600},
         {127, 0, 128, 32},
         6},
        {"part of the source", {10, 10, 40, 40}, {4, 4, 20, 20}, {0, 0, 100, 100}, {4, 4, 20, 20}, 1},
        {"shrunk by 10", {0, 0, 10, 100}, {0, 0, 100, 1000}, {0, 0, 10, 100}, {0, 0, 100, 32}, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Band> bands = LayoutBands(c.destination, c.source, c.clip);
        ASSERT_EQ(int(bands.size()), c.bandCount);
        EXPECT_EQ(bands.front().source, c.firstSource);
        expectTiles(bands, c.destination.intersected(c.clip));
    }
}

TEST(BandLayout, IsEmptyWhenNothingLiesInsideTheClip)
{
    // The first case touches without overlapping: a destination 100 wide from 0 has its last unit
    // at 99, and the clip begins at 100.
    const std::pair<QRect, QRect> cases[] = {
        {{0, 0, 100, 100}, {100, 0, 50, 50}},         // clip right of the destination
        {{-500, -500, 100, 100}, {0, 0, 4800, 6600}}, // destination above and left of the page
        {{0, 0, 0, 100}, {0, 0, 100, 100}},           // empty destination
    };
    for (const auto &[destination, clip] : cases)
        EXPECT_TRUE(LayoutBands(destination, {0, 0, 10, 10}, clip).empty());
}

TEST(BandLayout, PagesCutFromOneStretchMeetEdgeToEdge)
{
    // A 30 x 20 building: 544 x 384 at 600 dpi on 4800 x 6600 usable units, 5 x 3 pages.
    const QSize printed(20560, 14513);
    // Five columns and three rows are the smallest grid that holds the picture: 20560 / 4800 is
    // 4.28 and 14513 / 6600 is 2.2. The last page shows just 1360 x 1313 units.
    const QSize usable(4800, 6600);
    std::vector<QRect> pieces;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column) {
            // Each page lays out the same full-size stretch, moved left and up by the pages before
            // it, so all pages share one scaling.
            const QRect destination(-column * usable.width(), -row * usable.height(), printed.width(),
                                    printed.height());
            const QRect clip(QPoint(0, 0), usable);
            // Bands are cut to the clip because they may overhang it; uncut, the overhang would
            // count as an overlap with the neighbouring page.
            for (const Band &band : LayoutBands(destination, {0, 0, 544, 384}, clip)) {
                // back to paper: the page's usable area starts at (column × 4800, row × 6600) of the picture
                const QRect onPicture =
                    band.target.intersected(clip).translated(column * usable.width(), row * usable.height());
                pieces.push_back(onPicture);
            }
        }
    // Overlap and area are checked together. A strip missed between two pages overlaps nothing,
    // but it leaves the sum short of 20560 x 14513 = 298,387,280 units.
    long long area = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        area += static_cast<long long>(pieces[i].width()) * pieces[i].height();
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            ASSERT_FALSE(pieces[i].intersects(pieces[j])) << i << " overlaps " << j;
    }
    EXPECT_EQ(area, static_cast<long long>(printed.width()) * printed.height());
}

namespace {

struct Blocks
{
    DibBlock info;
    DibBlock bits;
    int width = 0;
    int height = 0;
};

// Converts a plan picture to its indexed copy and then to blocks. The picture has 16 pixels per
// cell plus 64 on each axis, so 30 x 20 cells give 544 x 384. The checks are EXPECT because
// gtest's ASSERT macros need a function that returns void.
Blocks blocksOf(QSize cells)
{
    Blocks blocks;
    QImage copy;
    EXPECT_TRUE(ReJigPallete(Testing::planPicture(cells), copy));
    EXPECT_TRUE(BitmapToDibBlocks(copy, blocks.info, blocks.bits, blocks.width, blocks.height));
    return blocks;
}

struct Calls
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    int stopAt = 0; ///< answer false at this call (from 1); 0 never
};

// Stores the call before deciding, so the size of seen is already this call's number and a stopAt
// of 0 never matches. Only the matching call answers false; a caller that went on regardless would
// show up as extra entries.
bool record(std::uint32_t done, std::uint32_t total, void *data)
{
    auto *calls = static_cast<Calls *>(data);
    calls->seen.emplace_back(done, total);
    return calls->stopAt != int(calls->seen.size());
}

Testing::FakePrinter openFake()
{
    return Testing::FakePrinter(Testing::makeCaps({4800, 6600}, {0, 0, 4800, 6600}, 600));
}

} // namespace

TEST(PrintDibBands, PrintsEachBandAtThePictureResolutionWithProgressBeforeAndAfter)
{
    Blocks blocks = blocksOf({30, 20}); // 544 x 384
    Testing::FakePrinter printer(Testing::makeCaps({4800, 6600}, {0, 0, 4800, 6600}, 600));
    ASSERT_TRUE(printer.beginDoc(nullptr));
    Calls calls;
    SelectDeviceStretch(true);
    const int code = PrintDibBands(printer, -4800, -6600, 20560, 14513, 0, 0, blocks.width, blocks.height, blocks.info,
                                   blocks.bits, nullptr, true, false, 0, 0, 4800, 6600, record, &calls);
    EXPECT_EQ(code, PrintDibPrinted);
    const std::vector<Band> bands = LayoutBands({-4800, -6600, 20560, 14513}, {0, 0, 544, 384}, {0, 0, 4800, 6600});
    ASSERT_EQ(printer.images.size(), bands.size());
    // Two calls per band, one before and one after its output, both carrying the same band number
    // counted from 1: (1, n), (1, n), (2, n), (2, n) and so on.
    ASSERT_EQ(calls.seen.size(), 2 * bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(calls.seen[2 * i], std::make_pair(std::uint32_t(i + 1), std::uint32_t(bands.size())));
        EXPECT_EQ(calls.seen[2 * i + 1], calls.seen[2 * i]);
        EXPECT_EQ(printer.images[i].target, bands[i].target);
        EXPECT_EQ(printer.images[i].imageSize, bands[i].source.size()) << "no copy at device resolution";
        EXPECT_EQ(printer.images[i].format, QImage::Format_Indexed8);
        EXPECT_EQ(printer.images[i].clip, QRect(0, 0, 4800, 6600));
    }
    printer.abortDoc();
}

TEST(PrintDibBands, StopsAtOnceWhenTheCallbackAnswersFalse)
{
    Blocks blocks = blocksOf({30, 20});
    for (int stopAt : {1, 2, 5}) {
        SCOPED_TRACE(stopAt);
        Testing::FakePrinter printer = openFake();
        ASSERT_TRUE(printer.beginDoc(nullptr));
        Calls calls;
        calls.stopAt = stopAt;
        EXPECT_EQ(PrintDibBands(printer, 0, 0, 20560, 14513, 0, 0, 544, 384, blocks.info, blocks.bits, nullptr, true,
                                false, 0, 0, 4800, 6600, record, &calls),
                  PrintDibAborted);
        EXPECT_EQ(int(calls.seen.size()), stopAt);
        // Odd calls come before a band and even ones after it, so integer division gives the bands
        // already output: stopping at call 1 leaves none, at 2 one, and at 5 two, since the fifth
        // call announces band 3.
        EXPECT_EQ(int(printer.images.size()), stopAt / 2) << "a band whose preparation was refused is not output";
        printer.abortDoc();
    }
}

TEST(PrintDibBands, AFailedBandStopsWithMinusFive)
{
    Blocks blocks = blocksOf({30, 20});
    Testing::FakePrinter printer = openFake();
    printer.failOutputAtImage = 2;
    ASSERT_TRUE(printer.beginDoc(nullptr));
    Calls calls;
    EXPECT_EQ(PrintDibBands(printer, 0, 0, 20560, 14513, 0, 0, 544, 384, blocks.info, blocks.bits, nullptr, true, false,
                            0, 0, 4800, 6600, record, &calls),
              PrintDibAborted);
    // The fake keeps the image whose output failed, so two are listed. The three calls are before
    // and after band 1 and before band 2. The result is the same code as for a callback that
    // answers false.
    EXPECT_EQ(printer.images.size(), 2u);
    EXPECT_EQ(calls.seen.size(), 3u) << "no progress after the failed band";
    printer.abortDoc();
}

TEST(PrintDibBands, AnswersItsCodesForBadArgumentsAndEmptyWork)
{
    Blocks blocks = blocksOf({2, 2}); // 96 x 96
    DibBlock none;
    // A copy of the good header is altered, so that the bit count, whose low byte is at offset 14,
    // is the only thing wrong with it.
    DibBlock broken = DibBlock::allocate(blocks.info.size());
    std::memcpy(broken.data(), blocks.info.data(), blocks.info.size());
    broken.data()[14] = std::byte{7}; // seven bits per pixel: a header it cannot print
    // Ten bytes, where a 96 x 96 picture at one byte per pixel needs 9216.
    DibBlock shortPixels = DibBlock::allocate(10);

    struct Case
    {
        const char *name;
        int srcLeft, srcTop, srcWidth, srcHeight;
        const DibBlock *info;
        const DibBlock *bits;
        QRect destination;
        int expected;
    };
    const QRect page(0, 0, 960, 960);
    // Each later row changes one thing from the good first row, so the code it expects can be
    // traced to that change. Arguments that are wrong in themselves give PrintDibBadParameter,
    // blocks whose content does not fit give PrintDibReadFailed, and valid work with nothing
    // visible gives PrintDibNothing. The good row also shows that printing works with a null
    // callback.
    const Case cases[] = {
        {"all good", 0, 0, 96, 96, &blocks.info, &blocks.bits, page, PrintDibPrinted},
        {"negative source left", -1, 0, 96, 96, &blocks.info, &blocks.bits, page, PrintDibBadParameter},
        {"negative source top", 0, -1, 96, 96, &blocks.info, &blocks.bits, page, PrintDibBadParameter},
        {"zero width", 0, 0, 0, 96, &blocks.info, &blocks.bits, page, PrintDibBadParameter},
        {"zero height", 0, 0, 96, 0, &blocks.info, &blocks.bits, page, PrintDibBadParameter},
        {"source past the picture", 1, 0, 96, 96, &blocks.info, &blocks.bits, page, PrintDibBadParameter},
        {"no pixel block", 0, 0, 96, 96, &blocks.info, &none, page, PrintDibBadParameter},
        {"no info block", 0, 0, 96, 96, &none, &blocks.bits, page, PrintDibBadParameter},
        {"unprintable header", 0, 0, 96, 96, &broken, &blocks.bits, page, PrintDibReadFailed},
        {"pixel block too short", 0, 0, 96, 96, &blocks.info, &shortPixels, page, PrintDibReadFailed},
        {"destination outside the clip",
         0,
         0,
         96,
         96,
         &blocks.info,
         &blocks.bits,
         {5000, 0, 960, 960},
         PrintDibNothing},
        {"empty destination", 0, 0, 96, 96, &blocks.info, &blocks.bits, {0, 0, 0, 960}, PrintDibNothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Testing::FakePrinter printer = openFake();
        ASSERT_TRUE(printer.beginDoc(nullptr));
        EXPECT_EQ(PrintDibBands(printer, c.destination.x(), c.destination.y(), c.destination.width(),
                                c.destination.height(), c.srcLeft, c.srcTop, c.srcWidth, c.srcHeight, *c.info, *c.bits,
                                nullptr, true, false, 0, 0, 4800, 6600, nullptr, nullptr),
                  c.expected);
        if (c.expected != PrintDibPrinted) {
            EXPECT_TRUE(printer.images.empty());
        }
        printer.abortDoc();
    }
}

TEST(PrintDibBands, RefusesAContextWithNoOpenJob)
{
    Blocks blocks = blocksOf({2, 2});
    Testing::FakePrinter printer = openFake();
    // These are the arguments of the "all good" case above, so the missing beginDoc is the only
    // reason for the refusal.
    EXPECT_EQ(PrintDibBands(printer, 0, 0, 960, 960, 0, 0, 96, 96, blocks.info, blocks.bits, nullptr, true, false, 0, 0,
                            4800, 6600, nullptr, nullptr),
              PrintDibBadParameter);
    EXPECT_TRUE(printer.images.empty());
}

TEST(PrintDibBands, WithoutDeviceStretchResamplesEachBandToItsTarget)
{
    Blocks blocks = blocksOf({2, 2});
    Testing::FakePrinter printer = openFake();
    ASSERT_TRUE(printer.beginDoc(nullptr));
    // The setting outlasts the call, so it is put back right after printing and before the ASSERT
    // below, which could leave the test early and hand the changed setting to later tests.
    SelectDeviceStretch(false);
    EXPECT_EQ(PrintDibBands(printer, 0, 0, 192, 192, 0, 0, 96, 96, blocks.info, blocks.bits, nullptr, true, false, 0, 0,
                            4800, 6600, nullptr, nullptr),
              PrintDibPrinted);
    SelectDeviceStretch(true);
    ASSERT_FALSE(printer.images.empty());
    // The picture is doubled from 96 to 192 units, so the first band of 32 rows becomes 64 rows of
    // the full width. With device stretch on, the image would stay at 96 x 32.
    EXPECT_EQ(printer.images.front().imageSize, QSize(192, 64));
    printer.abortDoc();
}
