// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "fakeprinter.h"
#include "printing/dibblock.h"
#include "printing/pageprint.h"
#include "testhost.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright::Printing;
using Plotwright::Generator::BuildingShape;
using Plotwright::Generator::BuildingSize;
using Plotwright::Generator::WallAmount;

namespace {

// Checks page printing from the single layout functions up to whole jobs. The layout, footer, date
// and centring functions are compared with worked values. The job tests put a TestHost around a
// fake printer, call Print1Click, and then read the pictures, texts and call counts the printer
// recorded and the messages the host has seen. Expected text positions are computed from font
// metrics at 600 dpi, because they depend on the fonts installed. The allocation limit is shared
// through static calls on DibBlock, so the test that lowers it has to put it back.
constexpr std::size_t NoLimit = ~std::size_t{0};

/** 4800 units of printable width, as in the examples, at 600 dpi. */
DeviceCaps page4800(int width = 4800)
{
    // The margins are 100 on every side, for instance 7000 - 6800 - 100 = 100 at the bottom. Even
    // margins give a zero shift, so recorded positions can be compared directly with layout values
    // on a usable height of 6800.
    return Testing::makeCaps({width + 200, 7000}, {100, 100, width, 6800}, 600);
}

/** The height of "X" in "Arial" at @p points on a 600-dpi page. */
int textHeight(int points)
{
    // The image only carries a resolution: 600 / 0.0254 is about 23622 dots per metre. Given to
    // QFontMetrics, it makes point sizes resolve as on the page instead of on the screen.
    QImage page(1, 1, QImage::Format_RGB32);
    page.setDotsPerMeterX(23622); // 600 dots per inch
    page.setDotsPerMeterY(23622);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    return QFontMetrics(font, &page).height();
}

} // namespace

TEST(PagePrint, PlacesThePictureAtATenthAndFourFifthsOfTheWidth)
{
    struct Case
    {
        int pageWidth;
        QSize picture;
        PageLayoutValues expected;
    };
    // L and W are rounded, but P is truncated: for a width of 4795, 3836 * 672 / 512 = 5034.75
    // gives 5034.
    const Case cases[] = {
        {4800, {512, 672}, {480, 3840, 5040}}, // 28 x 38 cells
        {4805, {512, 672}, {481, 3844, 5045}}, // 480.5 rounds away from zero; 3844 × 672 / 512 = 5045.25
        {4795, {512, 672}, {480, 3836, 5034}}, // 479.5 → 480
        {4801, {544, 384}, {480, 3841, 2711}}, // 3840.8 → 3841; 384 × 3841 div 544 = 2711.3
        {100, {992, 224}, {10, 80, 18}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pageWidth);
        const PageLayoutValues values = ComputePageLayout(c.pageWidth, c.picture);
        EXPECT_EQ(values.L, c.expected.L);
        EXPECT_EQ(values.W, c.expected.W);
        EXPECT_EQ(values.P, c.expected.P);
    }
}

TEST(PagePrint, FooterIsBuiltFromItsPiecesWithTheirOwnBlanks)
{
    struct Case
    {
        BuildingShape shape;
        BuildingSize size;
        WallAmount walls;
        const char *middle; ///< from the floor count to the credit text
    };
    // The blanks are uneven on purpose of the check: Irregular has one blank before it and none
    // after, the other shapes have two before and one after. Evening them out in these strings
    // breaks the comparison.
    const Case cases[] = {
        {BuildingShape::Irregular, BuildingSize::Medium, WallAmount::Normal,
         "1 IrregularMedium Building - Normal Internal Walls"},
        {BuildingShape::Square, BuildingSize::Tiny, WallAmount::AFew, "1  Square Tiny Building - A Few Internal Walls"},
        {BuildingShape::Rectangular, BuildingSize::Small, WallAmount::Lots,
         "1  Rectangular Small Building - Lots of Internal Walls"},
        {BuildingShape::Rectangular, BuildingSize::Large, WallAmount::Normal,
         "1  Rectangular Large Building - Normal Internal Walls"},
        {BuildingShape::Square, BuildingSize::Huge, WallAmount::Lots,
         "1  Square Huge Building - Lots of Internal Walls"},
    };
    // A fixed locale keeps the expected date independent of the machine that runs the test.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const Case &c : cases) {
        Plotwright::Generator::GenerationOptions options;
        // The seed is printed as typed, so its leading blanks and the trailing letter have to
        // survive into the footer.
        options.SeedText = "  0042x";
        options.EntranceCount = 3;
        options.FloorCount = 1;
        options.Shape = c.shape;
        options.SizeClass = c.size;
        options.WallDensity = c.walls;
        const QString expected = QStringLiteral("Random Seed -   0042x Entrances - 3 Floors - ") +
                                 QString::fromLatin1(c.middle) + CreditText() + QStringLiteral("3/5/24  9:07");
        EXPECT_EQ(FooterText(options, QDateTime(QDate(2024, 3, 5), QTime(9, 7)), us), expected);
    }
    // The credit text is joined directly to the wall text before it and the date after it, so it
    // has to bring both separating blanks itself.
    EXPECT_TRUE(CreditText().startsWith(u' '));
    EXPECT_TRUE(CreditText().endsWith(u' '));
}

TEST(PagePrint, DateAndTimeFollowTheSystemSeparators)
{
    struct Case
    {
        QLocale locale;
        QDateTime when;
        const char *expected;
    };
    // Only the separators come from the locale. The order stays month, day, year, so 5 March is
    // 3.5.24 in German too, and the clock stays at 24 hours even for the United States. Month, day
    // and hour have no leading zero, while minutes and the two-digit year keep theirs, as in
    // 12/31/09 and 0:00.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {{2024, 3, 5}, {9, 7}}, "3/5/24  9:07"},
        {QLocale(QLocale::English, QLocale::UnitedStates), {{2024, 3, 5}, {21, 7}}, "3/5/24  21:07"},
        {QLocale(QLocale::English, QLocale::UnitedStates), {{2009, 12, 31}, {0, 0}}, "12/31/09  0:00"},
        {QLocale(QLocale::German, QLocale::Germany), {{2024, 3, 5}, {9, 7}}, "3.5.24  9:07"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), {{2024, 3, 5}, {9, 7}}, "3-5-24  9:07"},
        {QLocale(QLocale::Finnish, QLocale::Finland), {{2024, 3, 5}, {9, 7}}, "3.5.24  9.07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FooterDateTime(c.when, c.locale), QString::fromLatin1(c.expected)) << c.locale.name().toStdString();
}

TEST(PagePrint, CentresTextWithTheHalvingTruncatedTowardZero)
{
    QImage page(10, 10, QImage::Format_RGB32);
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    QPainter canvas(&page);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    canvas.setFont(font);
    const QString caption = QStringLiteral("Plotwright - Level 1 - Untitled");
    const int width = canvas.fontMetrics().horizontalAdvance(caption);
    // Page widths are set relative to the measured caption, so the cases hold for whatever font
    // stands in for Arial. A caption 5 units too wide starts at -5 / 2 = -2; rounding down would
    // give -3.
    const std::pair<int, int> cases[] = {{width + 100, 50}, {width + 101, 50}, {width, 0},
                                         {width - 5, -2},   {width - 6, -3},   {0, -width / 2}};
    for (const auto &[pageWidth, expected] : cases)
        EXPECT_EQ(CentreTextX(canvas, pageWidth, caption), expected) << pageWidth - width;
}

TEST(PagePrint, TurnsToLandscapeOnlyForPicturesWiderThanTallAndNeverBack)
{
    struct Case
    {
        const char *name;
        std::vector<QSize> buildings; ///< printed one after the other
        bool landscape;
    };
    // The turn needs a picture strictly wider than tall, so a square one alone leaves the page
    // upright.
    const Case cases[] = {
        {"wider than tall", {{30, 20}}, true},
        {"square", {{20, 20}}, false},
        {"taller than wide", {{28, 38}}, false},
        {"tall after wide stays landscape", {{30, 20}, {28, 38}}, true},
        {"square after wide stays landscape", {{30, 20}, {20, 20}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One printer serves all buildings of a row, because the orientation has to carry over
        // from print to print. The fake merely notes the turn in a flag; its page metrics stay as
        // given.
        Testing::FakePrinter printer(page4800());
        for (QSize cells : c.buildings) {
            Testing::TestHost host(printer, Testing::planPicture(cells));
            Print1Click(host);
            EXPECT_TRUE(host.seen.empty());
        }
        EXPECT_EQ(printer.isLandscape(), c.landscape);
        EXPECT_EQ(printer.ends, int(c.buildings.size()));
    }
}

TEST(PagePrint, PrintsCaptionPictureAndFooterWhereTheyBelong)
{
    // The second width brings rounding into a whole job: a tenth of 4805 is 480.5, which places
    // the picture at 481.
    for (int width : {4800, 4805}) {
        SCOPED_TRACE(width);
        Testing::FakePrinter printer(page4800(width));
        Testing::TestHost host(printer, Testing::planPicture({28, 38}));
        host.generationOptions.Shape = BuildingShape::Irregular;
        bool busyDuringJob = false;
        // The wait cursor can only be seen from inside the job, as it is gone again once the click
        // returns. The hook runs after the job has opened, so the flag also stays false if that
        // never happens.
        printer.onBegin = [&] {
            busyDuringJob = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        Print1Click(host);
        ASSERT_TRUE(host.seen.empty());
        EXPECT_TRUE(busyDuringJob);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(printer.begins, 1);
        EXPECT_EQ(printer.jobNames, QStringList{host.captionText}) << "the job is named after the caption";
        EXPECT_EQ(printer.ends, 1);
        EXPECT_EQ(printer.newPages, 0);
        EXPECT_FALSE(printer.isLandscape());

        const int h = textHeight(12);
        // The 5040 units of height at the 4800 width leave room above the footer on a page 6800
        // high, so the picture is expected at its full layout size.
        const PageLayoutValues values = ComputePageLayout(width, {512, 672});
        ASSERT_EQ(printer.images.size(), 1u);
        // The caption line fills the space from h to 2 * h and a blank line follows, which puts
        // the picture at 3 * h.
        EXPECT_EQ(printer.images[0].target, QRect(values.L, 3 * h, values.W, values.P));
        EXPECT_EQ(printer.images[0].imageSize, QSize(512, 672)) << "the picture goes at its own resolution";
        EXPECT_EQ(printer.images[0].format, QImage::Format_Indexed8) << "the 8-bit print copy is printed";

        ASSERT_EQ(printer.texts.size(), 2u);
        EXPECT_EQ(printer.texts[0].text, host.captionText);
        EXPECT_EQ(printer.texts[0].family, QStringLiteral("Arial"));
        EXPECT_EQ(printer.texts[0].pixelSize, 100); // 12 points at 600 dpi
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(23622);
        probe.setDotsPerMeterY(23622);
        QFont caption(QStringLiteral("Arial"));
        caption.setPointSize(12);
        const QFontMetrics captionMetrics(caption, &probe);
        EXPECT_EQ(printer.texts[0].baseline, QPoint((width - captionMetrics.horizontalAdvance(host.captionText)) / 2,
                                                    h + captionMetrics.ascent()));
        // The expected footer is built from the host's own options and clock, so its date and time
        // cannot drift from the printed ones.
        EXPECT_EQ(printer.texts[1].text, FooterText(host.generationOptions, host.clock));
        QFont footer(QStringLiteral("Arial"));
        footer.setPointSize(8);
        const QFontMetrics footerMetrics(footer, &probe);
        // The footer's line ends at the bottom of the usable page. Its top is 6800 less the line
        // height, and the baseline lies one ascent below that.
        EXPECT_EQ(printer.texts[1].baseline, QPoint(values.L, 6800 - footerMetrics.height() + footerMetrics.ascent()));
    }
}

TEST(PagePrint, ThePlayersMapsFooterIsTheTitleAloneAndNothingForAnUntitledBuilding)
{
    Testing::FakePrinter printer(page4800(4800));
    Testing::TestHost host(printer, Testing::planPicture({28, 38}));
    host.generationOptions.SeedText = "4242";
    host.generationOptions.Title = "The Old Tower";
    host.captionText = QStringLiteral("Plotwright - Level 1 - The Old Tower");
    host.shownAudience = Plotwright::Display::Audience::Players;
    Print1Click(host);
    ASSERT_TRUE(host.seen.empty());
    ASSERT_EQ(printer.texts.size(), 2u);
    EXPECT_EQ(printer.texts[0].text, host.captionText);
    EXPECT_EQ(printer.texts[1].text, QStringLiteral("The Old Tower")) << "no seed, no options, no date";
    // The baseline has to fall within the last 8-point line of the page; the exact position is
    // checked with the full footer in the test above.
    EXPECT_GE(printer.texts[1].baseline.y(), 6800 - textHeight(8)) << "where the game master's footer stands";
    ASSERT_EQ(printer.images.size(), 1u);
    // Kept to show that leaving the footer out does not move or resize the picture.
    const QRect withFooter = printer.images[0].target;

    // Untitled, the players' page has its caption and its picture where they were, and no footer.
    Testing::FakePrinter untitledPrinter(page4800(4800));
    Testing::TestHost untitled(untitledPrinter, Testing::planPicture({28, 38}));
    untitled.generationOptions.SeedText = "4242";
    untitled.shownAudience = Plotwright::Display::Audience::Players;
    Print1Click(untitled);
    ASSERT_TRUE(untitled.seen.empty());
    ASSERT_EQ(untitledPrinter.texts.size(), 1u);
    EXPECT_EQ(untitledPrinter.texts[0].text, untitled.captionText);
    ASSERT_EQ(untitledPrinter.images.size(), 1u);
    EXPECT_EQ(untitledPrinter.images[0].target, withFooter);

    // The game master's footer of the same building names the seed.
    Testing::FakePrinter masterPrinter(page4800(4800));
    Testing::TestHost master(masterPrinter, Testing::planPicture({28, 38}));
    // The title and seed are copied, and shownAudience is left as the host sets it, so the
    // audience is what makes this footer differ from the first one.
    master.generationOptions = host.generationOptions;
    Print1Click(master);
    ASSERT_EQ(masterPrinter.texts.size(), 2u);
    EXPECT_TRUE(masterPrinter.texts[1].text.startsWith(QStringLiteral("Random Seed - 4242")));
}

TEST(PagePrint, ReportsEveryFailureWithTheCursorRestoredAndNoJobLeftOpen)
{
    struct Case
    {
        const char *name;
        bool nullPicture;
        bool failBegin;
        int failOutputAt;
        std::size_t allocationLimit;
        const char *message; ///< null: any text
        int begins;
        int aborts;
        bool failEnd = false;
        int ends = 0;
    };
    // The counts show how far a job gets. A null picture is turned down before the printer is
    // asked, so begins is 0. A printer that refuses to open counts one begin but has nothing to
    // abort. A failure inside the open job is aborted once and never ended. A refusal at the end
    // counts as an end without an abort, since endDoc has already closed the job.
    const Case cases[] = {
        {"no picture", true, false, 0, NoLimit, nullptr, 0, 0},
        {"no printer", false, true, 0, NoLimit, "Printer corrupt or not installed!", 1, 0},
        {"output refused", false, false, 1, NoLimit, nullptr, 1, 1},
        {"no memory for the picture buffers", false, false, 0, 100, nullptr, 1, 1},
        {"job refused when it ends, with the printer's reason", false, false, 0, NoLimit,
         "The page could not be sent to the printer: The printer went away", 1, 0, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Testing::FakePrinter printer(page4800());
        printer.failBegin = c.failBegin;
        printer.failOutputAtImage = c.failOutputAt;
        printer.failEnd = c.failEnd;
        Testing::TestHost host(printer, c.nullPicture ? QImage() : Testing::planPicture({10, 10}));
        // Compared with the count before the click and not with zero, so blocks held elsewhere do
        // not disturb the check.
        const int blocksBefore = DibBlock::liveBlocks();
        // Set after the host and its picture exist, so that the limit strikes the buffers
        // allocated during the print.
        DibBlock::setAllocationLimit(c.allocationLimit);
        Print1Click(host);
        // Lifted right after the click, before an ASSERT can leave the test and pass the low limit
        // on to later ones.
        DibBlock::setAllocationLimit(NoLimit);
        EXPECT_EQ(DibBlock::liveBlocks(), blocksBefore) << "the buffers are released on every way out";
        // One failure has to give one message, not a second one from the clean-up.
        ASSERT_EQ(host.seen.size(), 1u);
        EXPECT_TRUE(host.seen[0].error);
        EXPECT_FALSE(host.seen[0].text.isEmpty());
        if (c.message) {
            EXPECT_EQ(host.seen[0].text, QString::fromLatin1(c.message));
        }
        // These two values are stored with the message itself, so they ask for the cursor to be
        // restored and the job closed by the time the user is told.
        EXPECT_FALSE(host.seen[0].busyCursor);
        EXPECT_FALSE(host.seen[0].printing);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(printer.begins, c.begins);
        EXPECT_EQ(printer.aborts, c.aborts);
        EXPECT_EQ(printer.ends, c.ends);
    }
}

TEST(PagePrint, ScalesAPictureThatWouldRunIntoTheFooterDownToFitAndCentresIt)
{
    struct Case
    {
        const char *name;
        int pageWidth;
        QSize picture;
        int top, bottom;
        QRect expected;
    };
    // The room is bottom - top. In the second row it is 5039, one less than the 5040 needed, so
    // the width becomes 5039 * 512 / 672 = 3839 and the left edge (4800 - 3839) / 2 = 480, both
    // truncated. In the "Huge" row 4455 * 992 / 864 = 5115 and (7016 - 5115) / 2 = 950. A negative
    // room, 200 - 300, gives an empty rectangle at the middle of the page.
    const Case cases[] = {
        {"fits exactly: left at a tenth, four fifths wide", 4800, {512, 672}, 300, 5340, {480, 300, 3840, 5040}},
        {"one unit short: scaled to the room, centred", 4800, {512, 672}, 300, 5339, {480, 300, 3839, 5039}},
        {"Huge on a landscape page", 7016, {992, 864}, 345, 4800, {950, 345, 5115, 4455}},
        {"tall on a landscape page", 7016, {512, 672}, 345, 4800, {1811, 345, 3394, 4455}},
        {"no room at all", 4800, {512, 672}, 300, 200, {2400, 300, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FittedPictureRect(c.pageWidth, c.picture, c.top, c.bottom), c.expected);
    }
}

TEST(PagePrint, TallPicturesPrintWholeAboveTheFooterEvenAfterALandscapePrint)
{
    struct Case
    {
        const char *name;
        std::vector<QSize> buildings; ///< printed one after the other; the last one is checked
    };
    // The 28 x 38 and 58 x 58 buildings would not turn the page themselves, so a 30 x 20 one is
    // printed first to leave the printer in landscape.
    const Case cases[] = {
        {"Huge building, wider than tall", {{58, 50}}},
        {"tall building after a landscape print", {{30, 20}, {28, 38}}},
        {"Huge square building after a landscape print", {{30, 20}, {58, 58}}},
    };
    // The sheet as a landscape A4 page at 600 dpi: wide and low.
    const DeviceCaps landscape = Testing::makeCaps({7016, 4961}, {0, 0, 7016, 4961}, 600);
    const int h = textHeight(12);
    const int footerHeight = textHeight(8);
    // The sheet has no margins, so the usable height is the full 4961 and the footer line ends
    // there.
    const int footerTop = 4961 - footerHeight;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fake does not swap its metrics when turned, so it is given the landscape sheet from
        // the start.
        Testing::FakePrinter printer(landscape);
        QSize picture;
        for (QSize cells : c.buildings) {
            Testing::TestHost host(printer, Testing::planPicture(cells));
            Print1Click(host);
            ASSERT_TRUE(host.seen.empty());
            // Overwritten on each pass, which leaves the size of the last building for the
            // proportion check after its host is gone.
            picture = host.printCopy().size();
        }
        EXPECT_TRUE(printer.isLandscape());
        ASSERT_EQ(printer.images.size(), c.buildings.size());
        const QRect target = printer.images.back().target;
        EXPECT_EQ(target.top(), 3 * h) << "the picture keeps its place below the caption";
        // QRect::bottom() is top + height - 1, so one is added to get the edge where the picture
        // ends.
        EXPECT_EQ(target.bottom() + 1, footerTop - footerHeight) << "it ends a blank line above the footer";
        // Cross-multiplying avoids a division and allows the width less than one unit of rounding.
        // For 3394 x 4455 from 512 x 672 the products are 2280768 and 2280960; they differ by 192,
        // below 672.
        EXPECT_LT(std::abs(target.width() * picture.height() - target.height() * picture.width()), picture.height())
            << "proportions kept";
        // An odd remainder cannot be split evenly: 7016 - 5115 = 1901 leaves 950 on the left and
        // 951 on the right.
        EXPECT_LE(std::abs(target.left() - (7016 - target.right() - 1)), 1) << "centred";
        const Testing::DrawnText &footer = printer.texts.back();
        EXPECT_TRUE(footer.text.startsWith(QStringLiteral("Random Seed - ")));
        EXPECT_GT(footer.baseline.y(), target.bottom() + footerHeight) << "the footer stands below the picture";
    }
}

TEST(PagePrint, ALongCaptionShrinksThenWrapsWithinThePageAndThePictureMovesDown)
{
    constexpr int Width = 4800;
    constexpr int SmallestPixels = 50; // 6 points at 600 dpi
    const int h = textHeight(12);
    // Latin words, and wide glyphs that give a line no blank to break at.
    const QString latin = QStringLiteral("The Drowned Abbey of Saint Wendreda ");
    const QString wide = QStringLiteral("\u57CE\u5821\u306E\u5854\u3068\u5EAD");
    for (const QString &source : {latin, wide}) {
        // A single character has to keep the full size, and 400 Latin ones overrun two lines even
        // at the smallest. The lengths between them exercise shrinking and wrapping.
        for (const int length : {1, 60, 120, 400}) {
            QString caption;
            // Repeats the source until it is long enough, then cuts it, so the caption has exactly
            // the wanted length.
            while (caption.size() < length)
                caption += source;
            caption.truncate(length);
            // Appended in place: GCC 12 at -O3 warns falsely on a literal added to a std::string.
            std::string trace = source == latin ? "latin, " : "wide, ";
            trace += std::to_string(length);
            SCOPED_TRACE(trace);

            Testing::FakePrinter printer(page4800(Width));
            Testing::TestHost host(printer, Testing::planPicture({28, 38}));
            host.captionText = caption;
            Print1Click(host);
            ASSERT_TRUE(host.seen.empty());
            ASSERT_GE(printer.texts.size(), 2U);
            // Text runs of one line share its baseline (a glyph missing from Arial comes as a run of another face);
            // the footer's is the last.
            const int footerY = printer.texts.back().baseline.y();
            // Keyed by baseline, the map yields the lines from top to bottom, so the text gathered
            // below comes out in reading order.
            std::map<int, std::vector<Testing::DrawnText>> runsByLine;
            for (const Testing::DrawnText &run : printer.texts) {
                if (run.baseline.y() != footerY)
                    runsByLine[run.baseline.y()].push_back(run);
            }
            ASSERT_GE(runsByLine.size(), 1U);
            ASSERT_LE(runsByLine.size(), 2U) << "at most two caption lines";
            const int pixelSize = runsByLine.begin()->second.front().pixelSize;
            QFont drawn(QStringLiteral("Arial"));
            drawn.setPixelSize(pixelSize);
            const QFontMetricsF metrics(drawn);
            QString shown;
            std::vector<int> baselines;
            for (auto &[y, runs] : runsByLine) {
                baselines.push_back(y);
                // Runs are put in order from left to right before they are joined, whatever order
                // they were recorded in.
                std::sort(runs.begin(), runs.end(),
                          [](const auto &a, const auto &b) { return a.baseline.x() < b.baseline.x(); });
                for (const Testing::DrawnText &run : runs) {
                    EXPECT_EQ(run.pixelSize, pixelSize) << "one size for the whole caption";
                    // The width is measured in the run's own family, as a substitute face has
                    // other advances than Arial.
                    QFont face(run.family);
                    face.setPixelSize(run.pixelSize);
                    // Inside the printable width, with a pixel of rounding either side.
                    EXPECT_GE(run.baseline.x(), -1) << run.text.toStdString();
                    EXPECT_LE(run.baseline.x() + QFontMetricsF(face).horizontalAdvance(run.text), Width + 1)
                        << run.text.toStdString();
                    shown += run.text;
                }
            }
            EXPECT_GE(pixelSize, SmallestPixels);
            EXPECT_LE(pixelSize, 100);
            std::vector<int> lines = baselines;
            if (lines.size() == 2) {
                EXPECT_EQ(pixelSize, SmallestPixels) << "a caption wraps only at the smallest size";
                // Baselines of neighbouring lines lie one line height apart; the tolerance of 2
                // takes up the rounding of positions to whole units.
                EXPECT_NEAR(lines[1] - lines[0], metrics.height(), 2.0);
            }
            if (length == 1) {
                EXPECT_EQ(pixelSize, 100) << "a short caption keeps its 12 points";
            }
            // Two lines of the smallest size hold about 380 Latin letters here; how many wide glyphs they hold
            // depends on the fonts installed, so those may be cut or not.
            const QString whole = QString(caption).remove(u' ');
            if (shown.endsWith(QChar(0x2026))) {
                EXPECT_EQ(lines.size(), 2U);
                // Without its ellipsis, a shortened caption has to be an unbroken beginning of the
                // whole one, so nothing may go missing in the middle.
                EXPECT_TRUE(whole.startsWith(QString(shown).remove(u' ').chopped(1))) << shown.toStdString();
            } else {
                EXPECT_EQ(QString(shown).remove(u' '), whole) << "nothing of it is lost";
            }
            if (length == 400 && source == latin) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "cut with an ellipsis";
            }

            // The picture keeps its place under a caption of one 12-point line, and moves down by what more it
            // takes.
            const double captionHeight = double(lines.size()) * metrics.height();
            // The limit at zero keeps the picture from moving up when a caption shrinks on one
            // line: at 50 pixels it takes about half of h, and the picture still starts at 3 * h.
            // Two such lines take about as much as one of 100 pixels, so the move is small there.
            const int extra = int(std::ceil(std::max(0.0, captionHeight - h)));
            ASSERT_EQ(printer.images.size(), 1U);
            EXPECT_NEAR(printer.images[0].target.top(), 3 * h + extra, 2);
            // Holds apart from the computed offset: the picture may not start above the last
            // caption baseline.
            EXPECT_GE(printer.images[0].target.top(), lines.back());
        }
    }
}
