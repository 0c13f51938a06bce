// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The print-ready PDF of `plotwright-cli --format pdf`, read back with poppler, its page layout,
// and the ink-saving style in PNG, SVG and PDF.

#include "display/planrenderer.h"
#include "export/formats.h"
#include "export/leveldrawing.h"
#include "export/pdfexport.h"
#include "export/printlayout.h"
#include "export/roomkey.h"
#include "export/roomsheets.h"
#include "exportsupport.h"
#include "plotwright/version.h"
#include "tests/printing/popplertools.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace Plotwright;
using namespace Plotwright::Export;
using namespace Plotwright::Export::Testing;
namespace Poppler = Plotwright::Printing::Testing;
using Tile = Display::TileSet::Tile;

namespace {

constexpr std::int32_t TinySeed = 68026724;

Generator::Building building(std::int32_t seed, Generator::GenerationOptions options)
{
    options.SeedText = std::to_string(seed);
    return Generator::makeBuilding(options);
}

Generator::GenerationOptions hugeOptions()
{
    Generator::GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Huge;
    options.Shape = Generator::BuildingShape::Irregular;
    options.WallDensity = Generator::WallAmount::Lots;
    options.EntranceCount = 6;
    options.FloorCount = 1;
    return options;
}

/** The command line's arguments for the tiny building as a PDF at @p path, then @p more. */
QStringList tinyPdf(const QString &path, const QStringList &more = {})
{
    return QStringList{QStringLiteral("--seed"),  QString::number(TinySeed),     QStringLiteral("--size"),
                       QStringLiteral("tiny"),    QStringLiteral("--walls"),     QStringLiteral("few"),
                       QStringLiteral("--shape"), QStringLiteral("rectangular"), QStringLiteral("--format"),
                       QStringLiteral("pdf"),     QStringLiteral("--output"),    path} +
           more;
}

/** "Page size: 595 x 842 pts" of page @p page as points. */
QSizeF pageSizePoints(const QString &pdf, int page)
{
    const QString info =
        QString::fromUtf8(Poppler::run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                                   QStringLiteral("-l"), QString::number(page), pdf}));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page +%1 size: +([0-9.]+) x ([0-9.]+) pts").arg(page)).match(info);
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

/** The value of the line "@p key: value" of pdfinfo. */
QString infoField(const QString &pdf, const QString &key)
{
    const QString info = QString::fromUtf8(Poppler::run(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

double darkness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += 1.0 - qGray(row[x]) / 255.0;
    }
    return sum / (double(image.width()) * image.height());
}

/** A plan picture's size on paper at 25.6 mm a square. */
QSizeF pictureMm(QSize picture)
{
    return QSizeF(picture) * millimetresPerPixel(Square::Mm25_6);
}

/** The export settings of a scale PDF on @p paper with @p overlap and squares of @p square. */
ExportSettings scaleSettings(Paper paper = Paper::A4, double overlap = DefaultOverlapMm, Square square = Square::Mm25_6)
{
    ExportSettings settings;
    settings.paper = paper;
    settings.overlapMm = overlap;
    settings.square = square;
    return settings;
}

struct PagesCase
{
    double printed, usable, overlap;
    int pages;
};

/** The printed pages of @p level in the scale layout, by (column, row), numbered from 1 after the assembly page. */
std::map<std::pair<int, int>, int> printedPages(const Generator::Building &building, int level,
                                                const ExportSettings &settings)
{
    const ScalePageGrid grid = scaleGridOf(building, settings);
    const QRectF cells = printedCells(building, exportedLevels(building, settings));
    const Display::PlanTiles tiles = Display::PlanTiles::of(building, level);
    std::map<std::pair<int, int>, int> pages;
    int page = 1;
    for (int row = 1; row <= grid.down; ++row)
        for (int column = 1; column <= grid.across; ++column)
            if (holdsBuilding(tiles, windowCells(grid, cells, squareInfo(settings.square).mm, column, row)))
                pages[{column, row}] = ++page;
    return pages;
}

class PdfExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Poppler::havePoppler())
            GTEST_SKIP() << "the poppler tools (poppler-utils) are not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    /** Runs the command line and expects it to write the file. */
    void write(const QStringList &arguments)
    {
        const CliRun run = runCli(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }

    QTemporaryDir m_dir;
};

// ---- Layout, without a file ----

TEST(PrintLayout, PagesAlongCoverThePlanWithTheFewestPages)
{
    const PagesCase cases[] = {
        {100, 190, 6, 1},         // smaller than one page
        {190, 190, 6, 1},         // an exact fit
        {190.5, 190, 6, 2},       // a little more
        {190 + 184, 190, 6, 2},   // exactly one more page's worth, net of the overlap
        {190 + 184.1, 190, 6, 3}, // one unit more
        {380, 190, 0, 2},         // no overlap: pages butt
        {380.1, 190, 0, 3},
        {1587.2, 190, 6, 9},           // the largest building across A4
        {1587.2, 20, 19.999, 1567201}, // a page with a micrometre past its overlap
        {1587.2, 20, 20, 2147483647},  // no room past the overlap: no count that fits
        {1587.2, 0, 0, 2147483647},    // no page at all
        {std::numeric_limits<double>::infinity(), 190, 6, 2147483647},
    };
    for (const PagesCase &c : cases)
        EXPECT_EQ(pagesAlong(c.printed, c.usable, c.overlap), c.pages)
            << c.printed << " mm on " << c.usable << " mm, overlap " << c.overlap;
}

TEST(PrintLayout, ScaleGridTakesTheOrientationWithFewerPagesAndPortraitOnATie)
{
    // 992 pixels square: 9 × 6 either way on A4, so portrait.
    const ScalePageGrid square = scalePageGrid(pictureMm(QSize(992, 992)), Paper::A4, 10, 6);
    EXPECT_FALSE(square.landscape);
    EXPECT_EQ(square.across, 9);
    EXPECT_EQ(square.down, 6);
    // 270 × 190 mm of plan: one landscape page, two portrait ones.
    const ScalePageGrid wide = scalePageGrid(pictureMm(QSize(168, 118)), Paper::A4, 10, 6);
    EXPECT_TRUE(wide.landscape);
    EXPECT_EQ(wide.pageCount(), 1);
    EXPECT_DOUBLE_EQ(wide.usable.width(), 277);
    // Each page starts where its left neighbour's last overlap begins.
    EXPECT_DOUBLE_EQ(square.window(3, 2).left(), 2 * (190 - 6));
    EXPECT_DOUBLE_EQ(square.window(3, 2).top(), 277 - 6);
}

TEST(PrintLayout, ThePageGridLeavesOffUpToTheTrimWhereThatSavesPagesAndIsCentredThen)
{
    // On A4 portrait, 190 mm usable across and 6 mm overlap: two pages cover 374 mm, three 558 mm.
    const struct
    {
        double width, trim;
        std::int64_t across;
        double left; ///< where page 1:1 starts
    } cases[] = {
        {374, 12.8, 2, 0},      // fits: the whole of it, from its edge
        {380, 12.8, 2, 3},      // 6 mm too wide: 3 mm off each side
        {399.6, 12.8, 2, 12.8}, // exactly the trim on each side
        {399.7, 12.8, 3, 0},    // more than the trim would have to go: a page more, all of it shown
        {380, 0, 3, 0},         // no trim allowed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const ScalePageGrid grid = scalePageGrid(QSizeF(c.width, 250), Paper::A4, 10, 6, c.trim);
        EXPECT_FALSE(grid.landscape);
        EXPECT_EQ(grid.across, c.across);
        EXPECT_NEAR(grid.origin.x(), c.left, 1e-9);
        EXPECT_DOUBLE_EQ(grid.window(1, 1).left(), grid.origin.x());
        // What the pages show: all but at most the trim at either end, and everything they can show.
        const QRectF covered = grid.covered();
        EXPECT_LE(covered.left(), c.trim + 1e-9);
        EXPECT_GE(covered.right(), c.width - c.trim - 1e-9);
        EXPECT_NEAR(covered.width(), std::min(c.width - grid.origin.x(), 190 + double(c.across - 1) * 184), 1e-9);
    }
}

TEST(PrintLayout, MarginsLeaveTwentyMillimetresAndALevelTakesAtMostTwoThousandPages)
{
    // A4 is 210 mm across: a margin of 95 mm leaves exactly 20.
    EXPECT_EQ(checkPaperSettings(Paper::A4, 95, 0), "");
    EXPECT_EQ(checkPaperSettings(Paper::A4, 95.001, 0),
              "a margin of 95.001 mm leaves less than 20 mm of usable paper on a4 paper");
    EXPECT_NE(checkPaperSettings(Paper::A4, 104.99, 0), "");
    EXPECT_NE(checkPaperSettings(Paper::A4, 104.9999999, 0), "");
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_NE(checkPaperSettings(Paper::A4, bad, 6), "");
        EXPECT_NE(checkPaperSettings(Paper::A4, 10, bad), "");
    }
    // The largest building, 58 × 58 cells, on the 20 × 107 mm left by that margin: with an overlap of
    // 7 mm, 122 × 16 = 1952 pages; with 8 mm, 132 × 16 = 2112, too many.
    const QSizeF largest = pictureMm(QSize(58 * 16 + 64, 58 * 16 + 64));
    EXPECT_EQ(scalePageGrid(largest, Paper::A4, 95, 7).pageCount(), 1952);
    EXPECT_EQ(checkScalePages(largest, Paper::A4, 95, 7), "");
    EXPECT_EQ(scalePageGrid(largest, Paper::A4, 95, 8).pageCount(), 2112);
    EXPECT_EQ(checkScalePages(largest, Paper::A4, 95, 8),
              "a margin of 95 mm and an overlap of 8 mm would print 2112 pages of one level on a4 paper; at most 2000 "
              "are printed");
}

TEST(PrintLayout, PaperSettingsAreCheckedWithAReason)
{
    const struct
    {
        Paper paper;
        double margin, overlap;
        bool ok;
    } cases[] = {
        {Paper::A4, 10, 6, true},     {Paper::A4, 0, 0, true},     {Paper::A4, -1, 6, false},
        {Paper::A4, 10, -0.5, false}, {Paper::A4, 105, 0, false},  {Paper::Letter, 107.95, 0, false},
        {Paper::A4, 10, 95, false},   {Paper::A4, 10, 94.9, true}, {Paper::Tabloid, 100, 0, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkPaperSettings(c.paper, c.margin, c.overlap).empty(), c.ok)
            << paperInfo(c.paper).name << " margin " << c.margin << " overlap " << c.overlap;
    EXPECT_EQ(paperFor(QLocale::UnitedStates), Paper::Letter);
    EXPECT_EQ(paperFor(QLocale::Canada), Paper::Letter);
    EXPECT_EQ(paperFor(QLocale::Germany), Paper::A4);
    EXPECT_EQ(paperFor(QLocale::Mexico), Paper::A4);
}

TEST(PrintLayout, FittedPictureKeepsTheFittedPrintsPlaceOrShrinksBetweenCaptionAndFooter)
{
    // Short enough: four fifths of the width, a tenth in, three caption heights down.
    const QRectF wide = fitPictureRect(QSizeF(1000, 700), QSize(400, 200), 20, 15);
    EXPECT_DOUBLE_EQ(wide.left(), 100);
    EXPECT_DOUBLE_EQ(wide.width(), 800);
    EXPECT_DOUBLE_EQ(wide.top(), 60);
    EXPECT_DOUBLE_EQ(wide.height(), 400);
    // Too tall: it fills the room down to the footer, keeps its shape and is centred.
    const QRectF tall = fitPictureRect(QSizeF(1000, 700), QSize(200, 400), 20, 15);
    EXPECT_DOUBLE_EQ(tall.top(), 60);
    EXPECT_DOUBLE_EQ(tall.bottom(), 700 - 15);
    EXPECT_DOUBLE_EQ(tall.width() * 2, tall.height());
    EXPECT_DOUBLE_EQ(tall.left() + tall.width() / 2, 500);
}

TEST(PrintLayout, ThePrintersWholeUnitsAndThePdfsPointsFollowOneFittedRule)
{
    struct Case
    {
        std::int64_t pageWidth, top, bottom;
        int pictureWidth, pictureHeight;
    };
    // Kept in place, shrunk by a picture too tall, and the halves that the printer rounds away from zero.
    const std::vector<Case> cases{{4961, 300, 6500, 992, 672}, {4961, 300, 6500, 480, 992}, {4725, 213, 6600, 512, 608},
                                  {6814, 213, 4600, 992, 992}, {1005, 15, 700, 400, 200},   {995, 15, 90, 400, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pageWidth);
        const auto whole =
            fittedPictureRect<std::int64_t>(c.pageWidth, c.pictureWidth, c.pictureHeight, c.top, c.bottom);
        const auto exact = fittedPictureRect<double>(double(c.pageWidth), c.pictureWidth, c.pictureHeight,
                                                     double(c.top), double(c.bottom));
        // The printer rounds half away and drops remainders; the PDF keeps fractions: never more than a unit apart.
        EXPECT_NEAR(double(whole.left), exact.left, 1.0);
        EXPECT_NEAR(double(whole.width), exact.width, 1.0);
        EXPECT_NEAR(double(whole.height), exact.height, 1.0);
        EXPECT_EQ(whole.top, c.top);
        EXPECT_LE(whole.top + whole.height, c.bottom);
        EXPECT_LE(exact.top + exact.height, double(c.bottom) + 1e-9);
    }
}

// ---- Real files ----

TEST_F(PdfExport, PapersHaveTheirSizesAndTheFormulasPageCount)
{
    const Generator::Building tiny = building(TinySeed, [] {
        auto options = tinyOptions();
        options.Shape = Generator::BuildingShape::Rectangular;
        return options;
    }());
    const struct
    {
        const char *name;
        Paper paper;
        double overlap;
    } cases[] = {{"a4", Paper::A4, 6}, {"letter", Paper::Letter, 6},   {"legal", Paper::Legal, 0},
                 {"a3", Paper::A3, 6}, {"tabloid", Paper::Tabloid, 6}, {"a4", Paper::A4, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " overlap " + std::to_string(c.overlap));
        const QString file = path(QStringLiteral("%1-%2.pdf").arg(QLatin1String(c.name)).arg(c.overlap));
        write(tinyPdf(file, {QStringLiteral("--paper"), QLatin1String(c.name), QStringLiteral("--overlap"),
                             QString::number(c.overlap)}));
        const ScalePageGrid grid = scaleGridOf(tiny, scaleSettings(c.paper, c.overlap));
        const int printed = int(printedPages(tiny, 1, scaleSettings(c.paper, c.overlap)).size());
        EXPECT_EQ(Poppler::pageCount(file), 1 + printed);
        const PaperInfo &paper = paperInfo(c.paper);
        const QSizeF expected =
            grid.landscape ? QSizeF(paper.heightMm, paper.widthMm) : QSizeF(paper.widthMm, paper.heightMm);
        for (const int page : {1, 1 + printed}) {
            // Qt writes the media box in whole points: within half a point of the exact size.
            const QSizeF size = pageSizePoints(file, page);
            EXPECT_NEAR(size.width(), expected.width() / 25.4 * 72, 0.5) << "page " << page;
            EXPECT_NEAR(size.height(), expected.height() / 25.4 * 72, 0.5) << "page " << page;
        }
    }
}

TEST_F(PdfExport, MetadataNamesTheBuildingItsOptionsAndTheProgram)
{
    const QString file = path(QStringLiteral("keep.pdf"));
    write(tinyPdf(file, {QStringLiteral("--title"), QStringLiteral("Old Keep \u00E9")}));
    EXPECT_EQ(infoField(file, QStringLiteral("Title")), QStringLiteral("Plotwright - Level 1 - Old Keep \u00E9"));
    EXPECT_EQ(infoField(file, QStringLiteral("Creator")), QStringLiteral("Plotwright " PLOTWRIGHT_VERSION));
    EXPECT_EQ(infoField(file, QStringLiteral("Keywords")), QStringLiteral("PW1-68026724-tiny-rectangular-few-1e-1f"));
}

TEST_F(PdfExport, TheSubjectWritesTheOptionsAsTheKeyDoesAndTheFittedFooterKeepsItsWords)
{
    const QString options = QStringLiteral("tiny, rectangular, few walls, 1 entrance, 1 floor");
    struct Case
    {
        const char *layout;
        QString subject;
    } cases[] = {{"scale", options + QStringLiteral(" - squares of 25.6 mm")},
                 {"fit", options},
                 {"rooms", options + QStringLiteral(" - room sheets, squares of 25.6 mm")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        const QString file = path(QStringLiteral("subject-%1.pdf").arg(QLatin1String(c.layout)));
        write(tinyPdf(file, {QStringLiteral("--layout"), QLatin1String(c.layout)}));
        EXPECT_EQ(infoField(file, QStringLiteral("Subject")), c.subject);
    }
    // The fitted page is the printed page: its footer still reads as the print's footer does.
    const QString fitted = Poppler::text(path(QStringLiteral("subject-fit.pdf")), 1);
    EXPECT_TRUE(fitted.contains(QStringLiteral("Random Seed - 68026724"))) << fitted.toStdString();
    EXPECT_FALSE(fitted.contains(options)) << fitted.toStdString();
}

TEST_F(PdfExport, ATitleOfAnyLengthTakesAtMostTwoLinesOnAPageAndStaysWholeInTheMetadata)
{
    // Medium, three floors, numbered: assembly pages, key pages and scale pages all carry the title.
    const auto pages = [this](const QString &file, const QString &title) {
        write({QStringLiteral("--size"), QStringLiteral("medium"), QStringLiteral("--floors"), QStringLiteral("3"),
               QStringLiteral("--rooms"), QStringLiteral("--level"), QStringLiteral("all"), QStringLiteral("--title"),
               title, QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--output"), file});
        return Poppler::pageCount(file);
    };
    QString huge;
    for (int word = 0; huge.size() < 20000; ++word)
        huge += QStringLiteral("Keep%1 ").arg(word);
    huge = huge.trimmed();
    const QString shortFile = path(QStringLiteral("short.pdf"));
    const QString longFile = path(QStringLiteral("long.pdf"));
    const int expected = pages(shortFile, QStringLiteral("Keep"));
    ASSERT_GT(expected, 3);
    EXPECT_EQ(pages(longFile, huge), expected) << "the title pushed nothing onto pages of its own";
    EXPECT_EQ(infoField(longFile, QStringLiteral("Title")), QStringLiteral("Plotwright - Levels 1-3 - ") + huge);
    // The assembly page shows the title's start and the ellipsis, never the end of it.
    const QString first = Poppler::text(longFile, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Keep0 Keep1"))) << first.left(200).toStdString();
    EXPECT_TRUE(first.contains(QChar(0x2026)));
    EXPECT_FALSE(first.contains(huge.right(12)));
}

TEST_F(PdfExport, WithoutFontsNoPdfIsWrittenAndASuccessSaysNothingEvenWithoutARuntimeFolder)
{
    // A fontconfig that knows no font at all, as a minimal system has.
    QFile config(path(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" + path(QStringLiteral("none")).toUtf8() +
                 "</dir><cachedir>" + path(QStringLiteral("cache")).toUtf8() + "</cachedir></fontconfig>\n");
    config.close();
    const QString file = path(QStringLiteral("bars.pdf"));
    qputenv("FONTCONFIG_FILE", config.fileName().toUtf8());
    const CliRun noFonts = runCli(tinyPdf(file));
    qunsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(noFonts.exitCode, 1);
    EXPECT_EQ(noFonts.errors, QStringLiteral("plotwright-cli: no font can be used for the PDF's text; install "
                                             "fonts-liberation\n"));
    EXPECT_FALSE(QFile::exists(file));

    // Run from cron or ssh: no runtime folder, and still not a word on standard error.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const CliRun quiet = runCli(tinyPdf(file));
    if (!runtime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, QString());
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(PdfExport, TheKeyPagesNameStairsThatNoRoomReaches)
{
    // Seed 1323083026's level 2 has its stair square walled in, with no room or door beside it.
    const QString file = path(QStringLiteral("walled.pdf"));
    write({QStringLiteral("--seed"),   QStringLiteral("1323083026"), QStringLiteral("--size"),
           QStringLiteral("tiny"),     QStringLiteral("--shape"),    QStringLiteral("square"),
           QStringLiteral("--walls"),  QStringLiteral("normal"),     QStringLiteral("--entrances"),
           QStringLiteral("6"),        QStringLiteral("--floors"),   QStringLiteral("2"),
           QStringLiteral("--rooms"),  QStringLiteral("--level"),    QStringLiteral("all"),
           QStringLiteral("--layout"), QStringLiteral("fit"),        QStringLiteral("--format"),
           QStringLiteral("pdf"),      QStringLiteral("--output"),   file});
    QString words;
    for (int page = 1; page <= Poppler::pageCount(file); ++page)
        words += Poppler::text(file, page).simplified() + QLatin1Char(' ');
    EXPECT_TRUE(words.contains(QStringLiteral("Stairs down to level 1 at square [")) &&
                words.contains(QStringLiteral("walled in, no room or door of this level reaches them.")))
        << words.toStdString();
}

TEST_F(PdfExport, ScalePagesCarryLabelsNeighboursAndCalibrationAsTextAndTheAssemblyPageNamesThemAll)
{
    const QString file = path(QStringLiteral("labels.pdf"));
    write(tinyPdf(file, {QStringLiteral("--title"), QStringLiteral("Keep")}));
    const Generator::Building tiny = building(TinySeed, tinyOptions());
    const ScalePageGrid grid = scaleGridOf(tiny, scaleSettings());
    ASSERT_GE(grid.across, 2);
    ASSERT_GE(grid.down, 2);
    ASSERT_EQ(Poppler::pageCount(file), 1 + grid.pageCount());
    const QString assembly = Poppler::text(file, 1);
    for (int row = 1; row <= grid.down; ++row)
        for (int column = 1; column <= grid.across; ++column)
            EXPECT_TRUE(assembly.contains(QStringLiteral("%1:%2").arg(column).arg(row))) << column << ":" << row;
    EXPECT_TRUE(assembly.contains(QStringLiteral("Plotwright - Level 1 - Keep")));
    EXPECT_TRUE(assembly.contains(QStringLiteral("tiny, rectangular, few walls, 1 entrance, 1 floor")))
        << assembly.toStdString();
    EXPECT_FALSE(assembly.contains(QStringLiteral("Tiny Building"))) << assembly.toStdString();
    EXPECT_TRUE(assembly.contains(QStringLiteral("Building code PW1-68026724-tiny-rectangular-few-1e-1f")))
        << assembly.toStdString();
    EXPECT_TRUE(assembly.contains(QStringLiteral(" cm ("))) << assembly.toStdString();

    // Pages in rows from the top, left to right; each names the neighbours it has and no others.
    int page = 1;
    for (int row = 1; row <= grid.down; ++row) {
        for (int column = 1; column <= grid.across; ++column) {
            ++page;
            const QString text = Poppler::text(file, page).simplified();
            const QString label =
                QStringLiteral("page %1:%2 of %3 \u00D7 %4").arg(column).arg(row).arg(grid.across).arg(grid.down);
            EXPECT_TRUE(text.contains(label)) << "page " << page << ": " << text.toStdString();
            const struct
            {
                int dx, dy;
                bool there;
            } neighbours[] = {
                {-1, 0, column > 1}, {1, 0, column < grid.across}, {0, -1, row > 1}, {0, 1, row < grid.down}};
            for (const auto &n : neighbours) {
                const QString name = neighbourLabel(column, row, n.dx, n.dy);
                EXPECT_EQ(text.contains(name), n.there)
                    << "page " << page << ", " << name.toStdString() << ": " << text.toStdString();
            }
            EXPECT_TRUE(text.contains(QStringLiteral("Keep - Level 1")));
            EXPECT_TRUE(text.contains(QStringLiteral("50 mm: print at 100 % / Actual size, no page scaling")))
                << text.toStdString();
        }
    }
}

/** The lines of "pdfimages -list" for @p file, without its two header lines. */
QStringList imageList(const QString &file)
{
    return QString::fromUtf8(Poppler::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .mid(2);
}

/**
 * The points on paper per pixel of every picture the PDF draws, in the order drawn: Qt draws a
 * picture as "<per-pixel matrix> cm <width> 0 0 -<height> 0 <height> cm /Im Do", so the scale is
 * that of the whole transform before the picture's own size. Read from the inflated page contents.
 */
std::vector<double> pointsPerPicturePixel(const QString &file)
{
    QFile pdf(file);
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    std::vector<double> scales;
    static const QRegularExpression streamStart(QStringLiteral("(?<!end)stream\r?\n"));
    const QString text = QString::fromLatin1(bytes);
    for (qsizetype at = 0;;) {
        const QRegularExpressionMatch start = streamStart.match(text, at);
        if (!start.hasMatch())
            break;
        const qsizetype begin = start.capturedEnd();
        const qsizetype end = bytes.indexOf("endstream", begin);
        at = end;
        // qUncompress wants the size first; it grows its buffer when the guess is short.
        QByteArray packed("\x00\x10\x00\x00", 4);
        packed += bytes.mid(begin, end - begin);
        const QByteArray content = qUncompress(packed);
        if (!content.contains(" Do"))
            continue;
        std::vector<QTransform> stack;
        QTransform ctm;
        QTransform beforeLast;
        std::vector<double> operands;
        for (const QByteArray &token : content.simplified().split(' ')) {
            bool number = false;
            const double value = token.toDouble(&number);
            if (number) {
                operands.push_back(value);
                continue;
            }
            if (token == "q") {
                stack.push_back(ctm);
            } else if (token == "Q" && !stack.empty()) {
                ctm = stack.back();
                stack.pop_back();
            } else if (token == "cm" && operands.size() >= 6) {
                const auto o = operands.end() - 6;
                beforeLast = ctm;
                ctm = QTransform(o[0], o[1], o[2], o[3], o[4], o[5]) * ctm;
            } else if (token == "Do") {
                scales.push_back(std::abs(beforeLast.m11()));
            }
            operands.clear();
        }
    }
    return scales;
}

TEST_F(PdfExport, PlanStylePagesHoldOneLosslessPictureEachAtExactlyTheSquareChosen)
{
    const struct
    {
        const char *square;
        double points; ///< per square
    } cases[] = {{"1in", 72.0}, {"25mm", 25.0 / 25.4 * 72}, {"25.6mm", 25.6 / 25.4 * 72}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.square);
        const QString file = path(QStringLiteral("images-%1.pdf").arg(QLatin1String(c.square)));
        write(tinyPdf(file, {QStringLiteral("--paper"), QStringLiteral("letter"), QStringLiteral("--square"),
                             QLatin1String(c.square)}));
        std::map<int, int> perPage;
        for (const QString &line : imageList(file)) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            ASSERT_GE(fields.size(), 14) << line.toStdString();
            ++perPage[fields[0].toInt()];
            EXPECT_EQ(fields[8], QStringLiteral("image")) << "not stored losslessly: " << line.toStdString();
        }
        EXPECT_EQ(int(perPage.size()), Poppler::pageCount(file));
        for (const auto &[page, count] : perPage)
            EXPECT_EQ(count, 1) << "page " << page;
        const std::vector<double> scales = pointsPerPicturePixel(file);
        ASSERT_EQ(int(scales.size()), Poppler::pageCount(file));
        // The assembly page is first and fitted; every other page is at scale, 16 pixels a square.
        for (std::size_t i = 1; i < scales.size(); ++i)
            EXPECT_NEAR(16 * scales[i], c.points, 0.0005) << "page " << i + 1;
        EXPECT_LT(16 * scales[0], c.points);
    }
}

/**
 * Renders every printed scale page at 127 dpi (one picture pixel is about 8 × 8 device pixels),
 * cuts each at its cut lines and reads the plan back at every building cell's centre: it must be
 * the picture's pixel.
 */
/** Whether @p tile is wall, which the ink style's pages draw lighter than its pictures. */
bool isWall(Tile tile)
{
    return tile == Tile::ExtWall || tile == Tile::IntWall || tile == Tile::IntWallH || tile == Tile::IntWallV;
}

/**
 * Expects the scale pages of @p file, cut and joined, to show @p picture cell by cell; the walls
 * only when @p walls (the ink style's pages draw them with less ink than its picture).
 */
void expectPagesJoinToThePicture(const QString &file, const Generator::Building &building, const QImage &picture,
                                 const ExportSettings &settings, const QString &prefix, bool walls = true)
{
    const Display::PlanTiles tiles = Display::PlanTiles::of(building, 1);
    constexpr int Dpi = 127;
    const ScalePageGrid grid = scaleGridOf(building, settings);
    const QRectF cells = printedCells(building, {1});
    const double square = squareInfo(settings.square).mm;
    const std::map<std::pair<int, int>, int> numbers = printedPages(building, 1, settings);
    ASSERT_EQ(Poppler::pageCount(file), 1 + int(numbers.size()));
    std::map<int, QImage> pages;
    for (const auto &[place, page] : numbers)
        pages[page] =
            Poppler::render(file, page, Dpi, prefix + QString::number(page)).convertToFormat(QImage::Format_RGB32);
    const double overlap = settings.overlapMm;
    const double band = std::max(overlap, 4.5); // where the page's own label strip lies
    int checked = 0;
    for (int cy = 0; cy < building.GridHeight; ++cy) {
        for (int cx = 0; cx < building.GridWidth; ++cx) {
            // The middle of the cell's pixel (8, 8), on the printed area.
            const QPointF centre((cx + 8.5 / 16 - cells.left()) * square, (cy + 8.5 / 16 - cells.top()) * square);
            // After cutting, a page shows its window less the strips its left and upper neighbours show.
            int column = 1;
            while (column < grid.across && centre.x() >= grid.window(column + 1, 1).left() + overlap)
                ++column;
            int row = 1;
            while (row < grid.down && centre.y() >= grid.window(1, row + 1).top() + overlap)
                ++row;
            const QRectF window = grid.window(column, row);
            const QPointF onPage(grid.usable.left() + centre.x() - window.left(),
                                 grid.usable.top() + centre.y() - window.top());
            // With no overlap to cut away, the label strip covers the plan's edge on inner pages.
            if (overlap < band && ((column > 1 && onPage.x() < grid.usable.left() + band) ||
                                   (row > 1 && onPage.y() < grid.usable.top() + band)))
                continue;
            const auto found = numbers.find({column, row});
            ASSERT_NE(found, numbers.end()) << "cell " << cx << ", " << cy << " is on a page left out";
            if (!walls && isWall(tiles.at(cx, cy)))
                continue;
            const QImage &image = pages.at(found->second);
            const QPoint device(int(onPage.x() / 25.4 * Dpi), int(onPage.y() / 25.4 * Dpi));
            const QPoint pixel = Display::cellOrigin(cx, cy) + QPoint(8, 8);
            const QRgb want = picture.pixel(pixel);
            const QRgb got = image.pixel(device);
            EXPECT_TRUE(Poppler::similar(got, want, 6)) << "cell " << cx << ", " << cy << " on page " << column << ":"
                                                        << row << ": " << std::hex << got << " instead of " << want;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(PdfExport, ScalePagesCutAtTheirLinesAndJoinedReproduceThePlan)
{
    const QImage picture = planPicture(TinySeed, tinyOptions(), 1);
    const struct
    {
        const char *paper;
        Paper value;
        double overlap;
        const char *square;
        Square squareValue;
    } cases[] = {
        {"a4", Paper::A4, 6, "25.6mm", Square::Mm25_6},    {"letter", Paper::Letter, 6, "25.6mm", Square::Mm25_6},
        {"a4", Paper::A4, 0, "25.6mm", Square::Mm25_6},    {"letter", Paper::Letter, 0, "25.6mm", Square::Mm25_6},
        {"letter", Paper::Letter, 6, "1in", Square::Inch}, {"a4", Paper::A4, 6, "25mm", Square::Mm25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " overlap " + std::to_string(c.overlap) + " square " + c.square);
        const QString name =
            QStringLiteral("join-%1-%2-%3").arg(QLatin1String(c.paper)).arg(c.overlap).arg(QLatin1String(c.square));
        const QString file = path(name + QStringLiteral(".pdf"));
        // The registration marks sit on the joins, over the plan; without them every cell can be read.
        write(tinyPdf(file, {QStringLiteral("--paper"), QLatin1String(c.paper), QStringLiteral("--overlap"),
                             QString::number(c.overlap), QStringLiteral("--square"), QLatin1String(c.square),
                             QStringLiteral("--no-marks")}));
        expectPagesJoinToThePicture(file, building(TinySeed, tinyOptions()), picture,
                                    scaleSettings(c.value, c.overlap, c.squareValue), path(name + QLatin1Char('-')));
    }
}

TEST_F(PdfExport, ScalePagesCoverTheBuildingAndUpToHalfASquareAndLeaveOutPagesOfGroundNamedBlank)
{
    // Seed 9, Medium Irregular: on A4 one page of its last column holds only the grass beside the notch.
    Generator::GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Medium;
    options.Shape = Generator::BuildingShape::Irregular;
    const Generator::Building small = building(9, options);
    const QString file = path(QStringLiteral("blank.pdf"));
    write({QStringLiteral("--seed"), QStringLiteral("9"), QStringLiteral("--size"), QStringLiteral("medium"),
           QStringLiteral("--shape"), QStringLiteral("irregular"), QStringLiteral("--format"), QStringLiteral("pdf"),
           QStringLiteral("--output"), file, QStringLiteral("--no-marks")});

    // The trimmed area: the cells other than ground, and half a square around them.
    const Display::PlanTiles tiles = Display::PlanTiles::of(small, 1);
    QRect building;
    for (int y = 0; y < tiles.height(); ++y)
        for (int x = 0; x < tiles.width(); ++x)
            if (tiles.at(x, y) != tiles.ground())
                building |= QRect(x, y, 1, 1);
    const QRectF trimmed = QRectF(building).adjusted(-0.5, -0.5, 0.5, 0.5);
    EXPECT_EQ(printedCells(small, {1}), trimmed);
    const ScalePageGrid grid = scaleGridOf(small, scaleSettings());
    // The pages show every cell of the building, and no more pages than the whole half square would take.
    const QRectF buildingMm((QRectF(building).topLeft() - trimmed.topLeft()) * 25.6, QRectF(building).size() * 25.6);
    EXPECT_TRUE(grid.covered().contains(buildingMm.adjusted(1e-6, 1e-6, -1e-6, -1e-6)));
    EXPECT_LE(grid.across, pagesAlong(trimmed.width() * 25.6, grid.usable.width(), DefaultOverlapMm));
    EXPECT_LE(grid.down, pagesAlong(trimmed.height() * 25.6, grid.usable.height(), DefaultOverlapMm));

    // Which pages show a cell of the building, worked out from the window of each.
    std::vector<std::pair<int, int>> printed;
    QStringList blank;
    for (int row = 1; row <= grid.down; ++row) {
        for (int column = 1; column <= grid.across; ++column) {
            const QRectF window = grid.window(column, row);
            const QRectF cells(trimmed.topLeft() + window.topLeft() / 25.6, window.size() / 25.6);
            bool holds = false;
            for (int y = 0; y < tiles.height() && !holds; ++y)
                for (int x = 0; x < tiles.width() && !holds; ++x)
                    holds = tiles.at(x, y) != tiles.ground() && cells.intersects(QRectF(x, y, 1, 1));
            if (holds)
                printed.push_back({column, row});
            else
                blank << QStringLiteral("%1:%2 blank").arg(column).arg(row);
        }
    }
    ASSERT_FALSE(blank.isEmpty()) << "the case needs pages of ground alone";
    ASSERT_EQ(Poppler::pageCount(file), 1 + int(printed.size()));

    const QString assembly = Poppler::text(file, 1);
    for (int row = 1; row <= grid.down; ++row)
        for (int column = 1; column <= grid.across; ++column)
            EXPECT_TRUE(assembly.contains(QStringLiteral("%1:%2").arg(column).arg(row))) << column << ":" << row;
    for (const QString &name : blank)
        EXPECT_TRUE(assembly.contains(name)) << name.toStdString();
    EXPECT_EQ(assembly.count(QRegularExpression(QStringLiteral("[0-9]+:[0-9]+ blank"))), blank.size());

    // Every page printed shows more than grass: walls, floor, doors.
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const auto [column, row] = printed[i];
        const int page = int(i) + 2;
        EXPECT_TRUE(Poppler::text(file, page).contains(QStringLiteral("page %1:%2 of").arg(column).arg(row)));
        const QImage image = Poppler::render(file, page, 20, path(QStringLiteral("blank-%1").arg(page)))
                                 .convertToFormat(QImage::Format_RGB32);
        const QRect plan(QPoint(0, 0), image.size());
        const QRect inside = plan.adjusted(12, 12, -12, -12); // clear of the margin and the label strips
        int notGround = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor colour = QColor::fromRgb(image.pixel(x, y));
                const bool grass = colour.green() > colour.red() + 20 && colour.green() > colour.blue() + 20;
                const bool paper = qGray(colour.rgb()) > 245;
                notGround += grass || paper ? 0 : 1;
            }
        }
        EXPECT_GT(notGround, inside.width() * inside.height() / 50) << "page " << column << ":" << row;
    }
}

/** One word of a page as pdftotext finds it, its box in points from the page's top-left. */
struct Word
{
    QRectF box;
    QString text;
};

std::vector<Word> words(const QString &pdf, int page)
{
    const QString html = QString::fromUtf8(Poppler::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> found;
    for (const QRegularExpressionMatch &m : word.globalMatch(html))
        found.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    return found;
}

TEST_F(PdfExport, APagesLabelGoesIntoTheMarginWhereNoStripRepeatsThePageAbove)
{
    const Generator::Building tiny = building(TinySeed, tinyOptions());
    const double marginPoints = DefaultMarginMm / 25.4 * 72;
    for (const double overlap : {0.0, 6.0}) {
        SCOPED_TRACE(overlap);
        const QString file = path(QStringLiteral("label-%1.pdf").arg(overlap));
        write(tinyPdf(file, {QStringLiteral("--overlap"), QString::number(overlap)}));
        const std::map<std::pair<int, int>, int> pages = printedPages(tiny, 1, scaleSettings(Paper::A4, overlap));
        ASSERT_GT(pages.size(), 2U);
        for (const auto &[place, page] : pages) {
            const auto [column, row] = place;
            const std::vector<Word> found = words(file, page);
            // "… - page 1:2 of 2 × 3": the calibration bar's words hold a "page" too.
            const QString name = QStringLiteral("%1:%2").arg(column).arg(row);
            const auto label = std::adjacent_find(found.begin(), found.end(), [&name](const Word &a, const Word &b) {
                return a.text == QStringLiteral("page") && b.text == name;
            });
            ASSERT_NE(label, found.end()) << "page " << page;
            if (row == 1 || overlap == 0)
                EXPECT_LE(label->box.bottom(), marginPoints) << column << ":" << row;
            else
                EXPECT_GE(label->box.top(), marginPoints) << column << ":" << row << ", in the strip cut away";
        }
    }
}

/** Writes the room sheets of @p building for the game master or the @p players, every floor, to @p file. */
void writeRoomSheets(const Generator::Building &building, bool players, const QString &file)
{
    // The command line has no players' switch yet: the writer is called here, and its fonts need an application.
    if (QGuiApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "export_test";
        static char *argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
    ExportSettings settings;
    settings.layout = PdfLayout::Rooms;
    settings.everyLevel = true;
    settings.square = Square::Inch;
    settings.audience = players ? Display::Audience::Players : Display::Audience::GameMaster;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(writePlanPdf(out, building, settings, error)) << error.toStdString();
}

TEST_F(PdfExport, RoomSheetsGiveTheGameMasterAnOverviewOfEachRoomsPageAndThePlayersPiecesWithoutNumbers)
{
    Generator::GenerationOptions options = tinyOptions();
    options.FloorCount = 2;
    const Generator::Building tiny = building(TinySeed, options);
    const QString master = path(QStringLiteral("sheets-gm.pdf"));
    const QString players = path(QStringLiteral("sheets-players.pdf"));
    writeRoomSheets(tiny, false, master);
    writeRoomSheets(tiny, true, players);
    const PaperInfo &a4 = paperInfo(Paper::A4);
    const QSizeF usable(a4.widthMm - 2 * DefaultMarginMm, a4.heightMm - 2 * DefaultMarginMm);

    int page = 0;       // in the game master's file
    int playerPage = 0; // in the players'
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        const RoomSheets sheets = roomSheets(tiny, level, 25.4, usable, DefaultOverlapMm, false);
        const QString overview = Poppler::text(master, ++page);
        EXPECT_TRUE(overview.contains(QStringLiteral("Level %1").arg(level))) << overview.toStdString();
        const int first = page + 1;
        for (const SheetPiece &piece : sheets.pieces) {
            const int on = first + piece.page - 1;
            EXPECT_TRUE(overview.contains(QRegularExpression(
                QStringLiteral("Room %1 \u2014 P%3( \\([0-9]+ \u00D7 [0-9]+\\))? \u2014 pages? ([0-9]+, )*%2\\b")
                    .arg(piece.room)
                    .arg(on)
                    .arg(piece.number))))
                << "room " << piece.room << " on page " << on;
            const QString sheet = Poppler::text(master, on).simplified();
            EXPECT_TRUE(sheet.contains(QStringLiteral("%1 \u00B7 L%2").arg(piece.room).arg(level)))
                << "page " << on << ": " << sheet.toStdString();
            EXPECT_TRUE(sheet.contains(pieceName(piece))) << "page " << on << ": " << sheet.toStdString();
            EXPECT_TRUE(sheet.contains(QStringLiteral("room sheets - page %1").arg(on)));
            for (const SheetArrow &arrow : piece.arrows)
                EXPECT_TRUE(sheet.contains(arrow.text)) << arrow.text.toStdString() << " on page " << on;
        }
        page += sheets.pageCount;

        const RoomSheets forPlayers = roomSheets(tiny, level, 25.4, usable, DefaultOverlapMm, true);
        for (int sheet = 1; sheet <= forPlayers.pageCount; ++sheet) {
            const QString text = Poppler::text(players, ++playerPage).simplified();
            EXPECT_FALSE(text.contains(QStringLiteral("Room"))) << text.toStdString();
            for (const SheetPiece &piece : forPlayers.pieces) {
                // The piece's name and level, the same words as on the game master's piece, and no room number.
                EXPECT_FALSE(text.contains(QStringLiteral("%1 \u00B7 L").arg(piece.room))) << text.toStdString();
                if (piece.page != sheet)
                    continue;
                EXPECT_TRUE(text.contains(QStringLiteral("L%1 \u00B7 %2").arg(level).arg(pieceName(piece))) ||
                            text.contains(QStringLiteral("L%1 %2").arg(level).arg(pieceName(piece))))
                    << pieceName(piece).toStdString() << " on " << text.toStdString();
                for (const SheetArrow &arrow : piece.arrows)
                    EXPECT_TRUE(text.contains(arrow.text)) << arrow.text.toStdString();
            }
        }
    }
    EXPECT_EQ(Poppler::pageCount(master), page) << "an overview and the sheets, per level";
    EXPECT_EQ(Poppler::pageCount(players), playerPage) << "the sheets alone";

    // Around the pieces the paper stays white: nothing of the plan is drawn past a cut line.
    constexpr int Dpi = 40;
    const RoomSheets sheets = roomSheets(tiny, 1, 25.4, usable, DefaultOverlapMm, true);
    const QImage image =
        Poppler::render(players, 1, Dpi, path(QStringLiteral("sheet"))).convertToFormat(QImage::Format_RGB32);
    const auto device = [](double mm) { return mm / 25.4 * Dpi; };
    int outside = 0;
    int inked = 0;
    for (int y = int(device(DefaultMarginMm + 8)); y < int(device(DefaultMarginMm + usable.height())); ++y) {
        for (int x = int(device(DefaultMarginMm + 8)); x < int(device(DefaultMarginMm + usable.width())); ++x) {
            const QPointF mm(x * 25.4 / Dpi - DefaultMarginMm, y * 25.4 / Dpi - DefaultMarginMm);
            bool near = false;
            for (const SheetPiece &piece : sheets.pieces)
                near = near || (piece.page == 1 && piece.placed().adjusted(-1.5, -1.5, 1.5, 1.5).contains(mm));
            if (near)
                continue;
            ++outside;
            inked += qGray(image.pixel(x, y)) < 250 ? 1 : 0;
        }
    }
    EXPECT_GT(outside, 0);
    EXPECT_EQ(inked, 0);
}

TEST_F(PdfExport, TheAssemblyPagesNamesKeepClearOfTheRoomNumbers)
{
    // Drawn with and without the numbers, the assembly pages differ only where a number is: under no page's name.
    constexpr int Dpi = 100;
    for (const char *seed : {"12", "605", "9"}) {
        SCOPED_TRACE(seed);
        const QStringList arguments{QStringLiteral("--seed"),   QLatin1String(seed),       QStringLiteral("--size"),
                                    QStringLiteral("medium"),   QStringLiteral("--shape"), QStringLiteral("irregular"),
                                    QStringLiteral("--format"), QStringLiteral("pdf")};
        const QString numbered = path(QStringLiteral("numbered-%1.pdf").arg(QLatin1String(seed)));
        const QString plain = path(QStringLiteral("plain-%1.pdf").arg(QLatin1String(seed)));
        write(arguments + QStringList{QStringLiteral("--output"), numbered, QStringLiteral("--rooms")});
        write(arguments + QStringList{QStringLiteral("--output"), plain});
        const QImage with =
            Poppler::render(numbered, 1, Dpi, path(QStringLiteral("numbered"))).convertToFormat(QImage::Format_RGB32);
        const QImage without =
            Poppler::render(plain, 1, Dpi, path(QStringLiteral("plain"))).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(with.size(), without.size());
        int names = 0;
        for (const Word &word : words(numbered, 1)) {
            if (!QRegularExpression(QStringLiteral("^[0-9]+:[0-9]+$")).match(word.text).hasMatch())
                continue;
            ++names;
            const QRect box(QPoint(int(word.box.left() / 72 * Dpi), int(word.box.top() / 72 * Dpi)),
                            QPoint(int(word.box.right() / 72 * Dpi), int(word.box.bottom() / 72 * Dpi)));
            int covered = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    covered += std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))) > 8 ? 1 : 0;
            EXPECT_EQ(covered, 0) << "page " << word.text.toStdString() << " covers a room number";
        }
        EXPECT_GT(names, 1);
    }
}

TEST_F(PdfExport, CutLinesRunAlongTheOverlapEdgeOnlyWithMarks)
{
    const QString marked = path(QStringLiteral("marked.pdf"));
    const QString plain = path(QStringLiteral("plain.pdf"));
    write(tinyPdf(marked));
    write(tinyPdf(plain, {QStringLiteral("--no-marks")}));
    // Page 2:1 is the third page; its cut line is the overlap's width in from the margin.
    const QImage withMarks = Poppler::render(marked, 3, 127, path(QStringLiteral("marked")));
    const QImage without = Poppler::render(plain, 3, 127, path(QStringLiteral("plain")));
    ASSERT_EQ(withMarks.size(), without.size());
    const int x = int((DefaultMarginMm + DefaultOverlapMm) / 25.4 * 127);
    const int top = int(DefaultMarginMm / 25.4 * 127) + 1;
    const int bottom = withMarks.height() - top - 1;
    int changed = 0;
    int changedBeside = 0;
    for (int y = top; y < bottom; ++y) {
        changed += withMarks.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
        changedBeside += withMarks.pixel(x + 40, y) != without.pixel(x + 40, y) ? 1 : 0;
    }
    // A dashed line: about half of its length drawn.
    EXPECT_GT(changed, (bottom - top) / 4);
    EXPECT_LT(changedBeside, (bottom - top) / 20);
}

TEST_F(PdfExport, FitLayoutIsOnePagePerLevelTurnedToThePicture)
{
    Generator::GenerationOptions options = tinyOptions();
    options.FloorCount = 3;
    const QString file = path(QStringLiteral("fit.pdf"));
    write(tinyPdf(file, {QStringLiteral("--floors"), QStringLiteral("3"), QStringLiteral("--layout"),
                         QStringLiteral("fit"), QStringLiteral("--level"), QStringLiteral("all")}));
    ASSERT_EQ(Poppler::pageCount(file), 3);
    const Generator::Building tiny = building(TinySeed, options);
    const QSize picture = Display::planPictureSize(tiny.GridWidth, tiny.GridHeight);
    const QSizeF page = pageSizePoints(file, 1);
    EXPECT_EQ(page.width() > page.height(), picture.width() > picture.height());
    for (int level = 1; level <= 3; ++level) {
        const QString text = Poppler::text(file, level);
        EXPECT_TRUE(text.contains(QStringLiteral("Plotwright - Level %1 - Untitled").arg(level))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Random Seed - 68026724")));
        // The code in a line of its own under the footer.
        const qsizetype footer = text.indexOf(QStringLiteral("Drawn with Plotwright"));
        const qsizetype code = text.indexOf(QStringLiteral("Building code PW1-68026724-tiny-rectangular-few-1e-3f"));
        EXPECT_GE(footer, 0) << text.toStdString();
        EXPECT_GT(code, footer) << text.toStdString();
    }
}

TEST_F(PdfExport, RoomNumbersAddEachLevelsKeyAfterItsPlanOrAssemblyPage)
{
    Generator::GenerationOptions options = tinyOptions();
    options.FloorCount = 2;
    const Generator::Building tiny = building(TinySeed, options);
    const RoomKey key = roomKey(tiny);
    ASSERT_EQ(key.floors.size(), 2U);
    const int scalePages = int(scaleGridOf(tiny, scaleSettings()).pageCount());
    struct Case
    {
        const char *layout;
        int perLevel;  ///< pages of one level, the key included
        int keyOffset; ///< the key's page within its level's pages
    };
    for (const Case &c : {Case{"fit", 2, 2}, Case{"scale", 2 + scalePages, 2}}) {
        SCOPED_TRACE(c.layout);
        const QString file = path(QStringLiteral("rooms-%1.pdf").arg(QLatin1String(c.layout)));
        write(tinyPdf(file, {QStringLiteral("--floors"), QStringLiteral("2"), QStringLiteral("--layout"),
                             QLatin1String(c.layout), QStringLiteral("--level"), QStringLiteral("all"),
                             QStringLiteral("--rooms")}));
        ASSERT_EQ(Poppler::pageCount(file), 2 * c.perLevel);
        for (int level = 1; level <= 2; ++level) {
            const QString text = Poppler::text(file, (level - 1) * c.perLevel + c.keyOffset);
            EXPECT_TRUE(text.contains(QStringLiteral("Key \u2014 Untitled \u2014 Level %1").arg(level)))
                << text.toStdString();
            // Every room of the level with its exits, in the key's own words.
            for (const RoomKeyRow &row : key.floors[static_cast<std::size_t>(level - 1)].rows) {
                EXPECT_TRUE(
                    text.contains(QString::fromStdString(row.size).simplified().section(QLatin1Char(' '), 0, 2)))
                    << row.size;
                const QString firstExit = QString::fromStdString(row.exits).section(QLatin1Char(','), 0, 0);
                EXPECT_TRUE(text.simplified().contains(firstExit)) << firstExit.toStdString();
            }
        }
    }

    // A title names the key as it is given, whatever it holds.
    const QString titled = path(QStringLiteral("titled.pdf"));
    write(tinyPdf(titled, {QStringLiteral("--layout"), QStringLiteral("fit"), QStringLiteral("--rooms"),
                           QStringLiteral("--title"), QStringLiteral("Old %1 Keep")}));
    const QString keyPage = Poppler::text(titled, 2);
    EXPECT_TRUE(keyPage.contains(QStringLiteral("Key \u2014 Old %1 Keep \u2014 Level 1"))) << keyPage.toStdString();
    EXPECT_FALSE(keyPage.contains(QStringLiteral("Key to"))) << keyPage.toStdString();

    // The numbers are drawn on the plan itself: the fitted page differs from the one without them.
    const QString plain = path(QStringLiteral("plain.pdf"));
    const QString numbered = path(QStringLiteral("numbered.pdf"));
    write(tinyPdf(plain, {QStringLiteral("--layout"), QStringLiteral("fit")}));
    write(tinyPdf(numbered, {QStringLiteral("--layout"), QStringLiteral("fit"), QStringLiteral("--rooms")}));
    EXPECT_NE(Poppler::render(plain, 1, 50, path(QStringLiteral("plain"))),
              Poppler::render(numbered, 1, 50, path(QStringLiteral("numbered"))));
}

TEST_F(PdfExport, BadPaperSettingsEndWithExitCodeTwoAndOneLine)
{
    const QString file = path(QStringLiteral("bad.pdf"));
    const QStringList bad[] = {
        {QStringLiteral("--paper"), QStringLiteral("a5")},
        {QStringLiteral("--margin"), QStringLiteral("-1")},
        {QStringLiteral("--margin"), QStringLiteral("105")},
        {QStringLiteral("--overlap"), QStringLiteral("95")},
        {QStringLiteral("--overlap"), QStringLiteral("six")},
        {QStringLiteral("--no-marks=yes")},
        // Margins that leave less than 20 mm of A4's 210, up to the ones that once ran for ever or printed nothing.
        {QStringLiteral("--margin"), QStringLiteral("95.001")},
        {QStringLiteral("--margin"), QStringLiteral("104.99")},
        {QStringLiteral("--margin"), QStringLiteral("104.9999999")},
        {QStringLiteral("--margin"), QStringLiteral("nan")},
        {QStringLiteral("--margin"), QStringLiteral("inf")},
        {QStringLiteral("--overlap"), QStringLiteral("-inf")},
        {QStringLiteral("--overlap"), QStringLiteral("NaN")},
    };
    for (const QStringList &arguments : bad) {
        const CliRun run = runCli(tinyPdf(file, arguments));
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("plotwright-cli: "))) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    const CliRun png = runCli({QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--output"),
                               path(QStringLiteral("x.png")), QStringLiteral("--paper"), QStringLiteral("a4")});
    EXPECT_EQ(png.exitCode, 2) << "--paper goes with pdf only";

    // Seed 31 is a Huge square of 57 × 57 cells, 58 squares with the half square around it: on the
    // 20 mm strips of a 95 mm margin with 9.9 mm of overlap it would take 147 × 16 pages.
    const CliRun tooMany =
        runCli({QStringLiteral("--seed"), QStringLiteral("31"), QStringLiteral("--size"), QStringLiteral("huge"),
                QStringLiteral("--shape"), QStringLiteral("square"), QStringLiteral("--format"), QStringLiteral("pdf"),
                QStringLiteral("--output"), file, QStringLiteral("--margin"), QStringLiteral("95"),
                QStringLiteral("--overlap"), QStringLiteral("9.9")});
    EXPECT_EQ(tooMany.exitCode, 2);
    Generator::GenerationOptions squareOptions;
    squareOptions.SizeClass = Generator::BuildingSize::Huge;
    squareOptions.Shape = Generator::BuildingShape::Square;
    ExportSettings narrow;
    narrow.marginMm = 95;
    narrow.overlapMm = 9.9;
    const std::int64_t pages = scaleGridOf(building(31, squareOptions), narrow).pageCount();
    EXPECT_GT(pages, MaxPagesPerLevel);
    EXPECT_EQ(tooMany.errors, QStringLiteral("plotwright-cli: a margin of 95 mm and an overlap of 9.9 mm would print "
                                             "%1 pages of one level on a4 paper; at most 2000 are printed\n")
                                  .arg(pages));
    EXPECT_FALSE(QFile::exists(file));

    // The room sheets keep the same limit, counted before anything is written: seed 31 with few walls has
    // rooms so large that their parts take more than 2,000 pages on those strips.
    const QStringList sheets{QStringLiteral("--code"),    QStringLiteral("PW1-31-huge-square-few-1e-1f"),
                             QStringLiteral("--format"),  QStringLiteral("pdf"),
                             QStringLiteral("--layout"),  QStringLiteral("rooms"),
                             QStringLiteral("--margin"),  QStringLiteral("95"),
                             QStringLiteral("--overlap"), QStringLiteral("9.9"),
                             QStringLiteral("--output"),  file};
    const CliRun tooManySheets = runCli(sheets);
    EXPECT_EQ(tooManySheets.exitCode, 2);
    EXPECT_TRUE(tooManySheets.errors.contains(
        QRegularExpression(QStringLiteral("^plotwright-cli: a margin of 95 mm and an overlap of 9.9 mm would print "
                                          "[0-9]+ pages of room sheets of level 1 on a4 paper; at most 2000 are "
                                          "printed\n$"))))
        << tooManySheets.errors.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// ---- The ink style ----

TEST(InkStyle, EveryInkTileHasItsPlanTilesSizeAndItsBarsAndStepsInPlace)
{
    const Display::TileSet plan = Display::TileSet::fromResources();
    const Display::TileSet ink = Display::TileSet::ink();
    for (Tile tile : Display::TileSet::allTiles)
        EXPECT_EQ(ink.picture(tile).size(), plan.picture(tile).size()) << Display::TileSet::name(tile).toStdString();

    // The ink door bar lies inside the plan's red bar and runs the same way, from edge to edge.
    const QImage planDoor = plan.picture(Tile::IntDoorV).convertToFormat(QImage::Format_RGB32);
    const QImage inkDoor = ink.picture(Tile::IntDoorV).convertToFormat(QImage::Format_RGB32);
    const QImage inkDoorH = ink.picture(Tile::IntDoorH).convertToFormat(QImage::Format_RGB32);
    for (int a = 0; a < 16; ++a) {
        for (int b = 0; b < 16; ++b) {
            if (inkDoor.pixel(b, a) == qRgb(0, 0, 0)) {
                EXPECT_EQ(planDoor.pixel(b, a), qRgb(0x80, 0, 0)) << b << ", " << a;
            }
        }
        EXPECT_EQ(inkDoor.pixel(7, a), qRgb(0, 0, 0));
        EXPECT_EQ(inkDoorH.pixel(a, 6), qRgb(0, 0, 0));
    }
    // Steps: the ink nosings are the plan's black rows.
    const QImage planStairs = plan.picture(Tile::IntStairs).convertToFormat(QImage::Format_RGB32);
    const QImage inkStairs = ink.picture(Tile::IntStairs).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 1; x < 15; ++x) {
            if (planStairs.pixel(x, y) == qRgb(0, 0, 0)) {
                EXPECT_EQ(inkStairs.pixel(x, y), qRgb(0, 0, 0)) << x << ", " << y;
            }
        }
    }
    // Outer wall solid black; interior wall hatched, so the two differ; no grass, no sky.
    EXPECT_EQ(darkness(ink.picture(Tile::ExtWall).convertToFormat(QImage::Format_RGB32)), 1.0);
    const double hatch = darkness(ink.picture(Tile::IntWall).convertToFormat(QImage::Format_RGB32));
    EXPECT_GT(hatch, 0.05);
    EXPECT_LT(hatch, 0.5);
    EXPECT_EQ(darkness(ink.picture(Tile::FieldS).convertToFormat(QImage::Format_RGB32)), 0.0);
    EXPECT_EQ(darkness(ink.picture(Tile::ExtSky).convertToFormat(QImage::Format_RGB32)), 0.0);
}

TEST(InkStyle, AHugeBuildingTakesAtMostAQuarterOfThePlanStylesInk)
{
    const Generator::Building huge = building(605, hugeOptions());
    const QImage plan = Display::DrawBuilding(huge, 1, Display::TileSet::fromResources()).picture;
    const QImage ink = Display::DrawBuilding(huge, 1, Display::TileSet::ink()).picture;
    ASSERT_EQ(plan.size(), ink.size());
    EXPECT_LE(darkness(ink) / darkness(plan), 0.25) << darkness(ink) << " against " << darkness(plan);
}

/** Paints the SVG at @p path as written: rectangles filled with a colour or one of its patterns. */
QImage paintSvg(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QImage image;
    QPainter painter;
    std::map<QString, QImage> patterns;
    QString patternId;
    QImage *target = nullptr;
    QPainter patternPainter;
    auto number = [&xml](const char *name) { return xml.attributes().value(QLatin1String(name)).toInt(); };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("svg")) {
            image = QImage(number("width"), number("height"), QImage::Format_RGB32);
            image.fill(Qt::magenta);
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("pattern")) {
            patternId = xml.attributes().value(QStringLiteral("id")).toString();
            patterns[patternId] = QImage(number("width"), number("height"), QImage::Format_RGB32);
            target = &patterns[patternId];
        } else if (xml.isEndElement() && xml.name() == QStringLiteral("pattern")) {
            target = nullptr;
        } else if (xml.isStartElement() && xml.name() == QStringLiteral("rect")) {
            QImage &canvas = target ? *target : image;
            QPainter paint(&canvas);
            QString fill = xml.attributes().value(QStringLiteral("fill")).toString();
            if (fill.isEmpty())
                fill = QStringLiteral("#000000"); // the group's fill: doors and stairs in the ink style are black
            const QRect rect(number("x"), number("y"), number("width"), number("height"));
            if (fill.startsWith(QStringLiteral("url(#"))) {
                QBrush brush(patterns.at(fill.mid(5).chopped(1)));
                paint.fillRect(rect, brush);
            } else {
                paint.fillRect(rect, QColor(fill));
            }
        }
    }
    return image;
}

TEST_F(PdfExport, PngSvgAndPdfOfTheSameBuildingAgreeInTheInkStyle)
{
    const QString png = path(QStringLiteral("ink.png"));
    const QString svg = path(QStringLiteral("ink.svg"));
    const QString pdf = path(QStringLiteral("ink.pdf"));
    const QStringList ink{QStringLiteral("--style"), QStringLiteral("ink")};
    QStringList base = tinyPdf(pdf);
    write(base + ink + QStringList{QStringLiteral("--no-marks")});
    base[base.indexOf(QStringLiteral("pdf"))] = QStringLiteral("png");
    base[base.indexOf(pdf)] = png;
    write(base + ink);
    base[base.indexOf(QStringLiteral("png"))] = QStringLiteral("svg");
    base[base.indexOf(png)] = svg;
    write(base + ink);

    const QImage picture = QImage(png).convertToFormat(QImage::Format_RGB32);
    const Generator::Building tiny = building(TinySeed, tinyOptions());
    EXPECT_EQ(picture,
              Display::DrawBuilding(tiny, 1, Display::TileSet::ink()).picture.convertToFormat(QImage::Format_RGB32));
    const QImage painted = paintSvg(svg);
    ASSERT_EQ(painted.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(painted.pixel(x, y), picture.pixel(x, y)) << "SVG and PNG differ at " << x << ", " << y;
    expectPagesJoinToThePicture(pdf, tiny, picture, scaleSettings(), path(QStringLiteral("ink-")), false);
}

/** The mean darkness of @p area of @p image. */
double darkness(const QImage &image, const QRect &area)
{
    return darkness(image.copy(area));
}

TEST_F(PdfExport, InkStylePagesAreVectorShapesDrawnLikeTheInkPictureWithItsInk)
{
    // 1 in a square at 64 dpi: four device pixels a picture pixel.
    constexpr int Dpi = 64;
    const QString pdf = path(QStringLiteral("vectors.pdf"));
    write(tinyPdf(pdf, {QStringLiteral("--style"), QStringLiteral("ink"), QStringLiteral("--square"),
                        QStringLiteral("1in"), QStringLiteral("--paper"), QStringLiteral("letter"),
                        QStringLiteral("--no-marks"), QStringLiteral("--level"), QStringLiteral("all")}));
    EXPECT_TRUE(imageList(pdf).isEmpty()) << imageList(pdf).join(QLatin1Char('\n')).toStdString();

    const Generator::Building tiny = building(TinySeed, tinyOptions());
    const QImage picture =
        Display::DrawBuilding(tiny, 1, Display::TileSet::ink()).picture.convertToFormat(QImage::Format_RGB32);
    const QImage page =
        Poppler::render(pdf, 2, Dpi, path(QStringLiteral("vectors"))).convertToFormat(QImage::Format_RGB32);
    const ExportSettings settings = scaleSettings(Paper::Letter, DefaultOverlapMm, Square::Inch);
    const ScalePageGrid grid = scaleGridOf(tiny, settings);
    const QRectF cells = printedCells(tiny, {1});
    // Cell by cell on page 1:1, clear of the neighbours' names at its far edges: as much ink as the picture's
    // cell, and on walls less, yet enough to read, the outer walls darker than the inner ones.
    const Display::PlanTiles tiles = Display::PlanTiles::of(tiny, 1);
    std::map<bool, std::pair<double, int>> wallInk; // outer or not → (sum, count)
    int checked = 0;
    for (int cy = 0; cy < tiny.GridHeight; ++cy) {
        for (int cx = 0; cx < tiny.GridWidth; ++cx) {
            const QPointF topLeftMm(grid.usable.left() + (cx - cells.left()) * 25.4,
                                    grid.usable.top() + (cy - cells.top()) * 25.4);
            if (topLeftMm.x() + 25.4 > grid.usable.right() - 10 || topLeftMm.y() + 25.4 > grid.usable.bottom() - 10)
                continue;
            const QRect onPage(qRound(topLeftMm.x() / 25.4 * Dpi), qRound(topLeftMm.y() / 25.4 * Dpi), Dpi, Dpi);
            const QRect inPicture(Display::cellOrigin(cx, cy), QSize(16, 16));
            const Tile tile = tiles.at(cx, cy);
            if (isWall(tile)) {
                EXPECT_LT(darkness(page, onPage), darkness(picture, inPicture)) << "cell " << cx << ", " << cy;
                EXPECT_GT(darkness(page, onPage), 0.03) << "cell " << cx << ", " << cy;
                auto &[sum, count] = wallInk[tile == Tile::ExtWall];
                sum += darkness(page, onPage);
                ++count;
            } else {
                EXPECT_NEAR(darkness(page, onPage), darkness(picture, inPicture), 0.03)
                    << "cell " << cx << ", " << cy << " (" << int(tile) << ")";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
    ASSERT_GT(wallInk[true].second, 0);
    ASSERT_GT(wallInk[false].second, 0);
    EXPECT_GT(wallInk[true].first / wallInk[true].second, wallInk[false].first / wallInk[false].second);

    // The largest building's fitted page, on the plan alone (where the two styles' renders differ): at
    // most a quarter of the plan style's ink, as the pictures have it.
    const QStringList huge{QStringLiteral("--seed"),   QStringLiteral("605"),      QStringLiteral("--size"),
                           QStringLiteral("huge"),     QStringLiteral("--shape"),  QStringLiteral("irregular"),
                           QStringLiteral("--walls"),  QStringLiteral("lots"),     QStringLiteral("--entrances"),
                           QStringLiteral("6"),        QStringLiteral("--format"), QStringLiteral("pdf"),
                           QStringLiteral("--layout"), QStringLiteral("fit")};
    const QString plan = path(QStringLiteral("huge-plan.pdf"));
    const QString ink = path(QStringLiteral("huge-ink.pdf"));
    write(huge + QStringList{QStringLiteral("--output"), plan});
    write(huge + QStringList{QStringLiteral("--output"), ink, QStringLiteral("--style"), QStringLiteral("ink")});
    // Fine enough that no line of the plan is thinner than a device pixel, which poppler would draw a pixel wide.
    const QImage planPage =
        Poppler::render(plan, 1, 300, path(QStringLiteral("huge-plan"))).convertToFormat(QImage::Format_RGB32);
    const QImage inkPage =
        Poppler::render(ink, 1, 300, path(QStringLiteral("huge-ink"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(planPage.size(), inkPage.size());
    QRect drawn;
    for (int y = 0; y < planPage.height(); ++y)
        for (int x = 0; x < planPage.width(); ++x)
            if (planPage.pixel(x, y) != inkPage.pixel(x, y))
                drawn |= QRect(x, y, 1, 1);
    ASSERT_GT(drawn.width(), planPage.width() / 2);
    EXPECT_LE(darkness(inkPage, drawn) / darkness(planPage, drawn), 0.25)
        << darkness(inkPage, drawn) << " against " << darkness(planPage, drawn);
}

TEST_F(PdfExport, TheInkStylesScalePagesTakeAtMostAQuarterOfThePlanStylesInk)
{
    // The pages cut and laid at scale, as pdftoppm renders them at 50 dpi: the assembly page aside, every page
    // is the plan, with no grass margin to weigh on the plan style's side.
    const QStringList keep{QStringLiteral("--code"),   QStringLiteral("PW1-4242-medium-rectangular-normal-1e-2f-keep"),
                           QStringLiteral("--format"), QStringLiteral("pdf"),
                           QStringLiteral("--square"), QStringLiteral("25mm")};
    const QString plan = path(QStringLiteral("keep-plan.pdf"));
    const QString ink = path(QStringLiteral("keep-ink.pdf"));
    write(keep + QStringList{QStringLiteral("--output"), plan});
    write(keep + QStringList{QStringLiteral("--output"), ink, QStringLiteral("--style"), QStringLiteral("ink")});
    const int pages = Poppler::pageCount(plan);
    ASSERT_EQ(Poppler::pageCount(ink), pages);
    ASSERT_GT(pages, 2);
    double planInk = 0;
    double inkInk = 0;
    for (int page = 2; page <= pages; ++page) {
        planInk += darkness(Poppler::render(plan, page, 50, path(QStringLiteral("plan-%1").arg(page)))
                                .convertToFormat(QImage::Format_RGB32));
        inkInk += darkness(Poppler::render(ink, page, 50, path(QStringLiteral("ink-%1").arg(page)))
                               .convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_LE(inkInk / planInk, 0.25) << inkInk / (pages - 1) << " against " << planInk / (pages - 1);
}

} // namespace

namespace {

/** One word of a PDF page as pdftotext finds it, its box in points from the page's top-left corner. */
struct PdfWord
{
    QString text;
    QRectF box;
};

std::vector<PdfWord> pageWords(const QString &pdf, int page)
{
    const QString html = QString::fromUtf8(Poppler::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" "
                                                        "xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        words.push_back(
            {found.captured(5), QRectF(QPointF(found.captured(1).toDouble(), found.captured(2).toDouble()),
                                       QPointF(found.captured(3).toDouble(), found.captured(4).toDouble()))});
    }
    return words;
}

} // namespace

TEST_F(PdfExport, ALongTitleShrinksThenWrapsInsideThePageOnTheFittedAndTheAssemblyPage)
{
    const QString latin = QStringLiteral("The Drowned Abbey of Saint Wendreda ");
    const QString wide = QStringLiteral("\u57CE\u5821\u306E\u5854\u3068\u5EAD");
    const QString file = path(QStringLiteral("title.pdf"));
    for (const char *layout : {"fit", "scale"}) {
        for (const QString &source : {latin, wide}) {
            for (const int length : {1, 60, 120, 400}) {
                QString title;
                while (title.size() < length)
                    title += source;
                title = title.left(length).trimmed();
                std::string trace = layout;
                trace += source == latin ? ", latin, " : ", wide, ";
                trace += std::to_string(length);
                SCOPED_TRACE(trace);
                write(tinyPdf(file,
                              {QStringLiteral("--title"), title, QStringLiteral("--layout"), QLatin1String(layout)}));
                const QSizeF page = pageSizePoints(file, 1);
                const std::vector<PdfWord> words = pageWords(file, 1);
                ASSERT_FALSE(words.empty());
                QString caption;
                bool inCaption = true;
                for (const PdfWord &word : words) {
                    // Every word inside the page, none cut at its edges.
                    EXPECT_GE(word.box.left(), 0.0) << word.text.toStdString();
                    EXPECT_LE(word.box.right(), page.width()) << word.text.toStdString();
                    // The caption is the first text of the page; the options follow, in the fitted page's footer
                    // ("Random Seed …") or on the assembly page's line in the key's words ("tiny, …").
                    inCaption =
                        inCaption && word.text != QStringLiteral("Random") && word.text != QStringLiteral("tiny,");
                    if (inCaption) {
                        caption += word.text;
                        // Never smaller than 6 points (a word's box is about its font's size high).
                        EXPECT_GE(word.box.height(), 5.5) << word.text.toStdString();
                    }
                }
                QString whole = QStringLiteral("Plotwright - Level 1 - ");
                whole += title;
                whole.remove(u' ');
                if (caption.endsWith(QChar(0x2026))) {
                    EXPECT_TRUE(whole.startsWith(caption.chopped(1))) << caption.toStdString();
                } else if (source == latin) {
                    EXPECT_EQ(caption, whole) << "the caption whole, on at most two lines";
                }
                if (source == latin && length == 400 && QLatin1String(layout) == QLatin1String("fit")) {
                    EXPECT_TRUE(caption.endsWith(QChar(0x2026))) << "two lines across a portrait page hold less";
                }
            }
        }
    }
}
