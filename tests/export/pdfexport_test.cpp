// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The print-ready PDF of `plotwright-cli --format pdf`, read back with poppler, its page layout,
// and the ink-saving style in PNG, SVG and PDF.

#include "display/planrenderer.h"
#include "export/formats.h"
#include "export/pdfexport.h"
#include "export/printlayout.h"
#include "export/roomkey.h"
#include "exportsupport.h"
#include "plotwright/version.h"
#include "tests/printing/popplertools.h"

#include <QDir>
#include <QFile>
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

struct PagesCase
{
    double printed, usable, overlap;
    int pages;
};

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
    const ScalePageGrid square = scalePageGrid(QSize(992, 992), Paper::A4, 10, 6);
    EXPECT_FALSE(square.landscape);
    EXPECT_EQ(square.across, 9);
    EXPECT_EQ(square.down, 6);
    // 270 × 190 mm of plan: one landscape page, two portrait ones.
    const ScalePageGrid wide = scalePageGrid(QSize(168, 118), Paper::A4, 10, 6);
    EXPECT_TRUE(wide.landscape);
    EXPECT_EQ(wide.pageCount(), 1);
    EXPECT_DOUBLE_EQ(wide.usable.width(), 277);
    // Each page starts where its left neighbour's last overlap begins.
    EXPECT_DOUBLE_EQ(square.window(3, 2).left(), 2 * (190 - 6));
    EXPECT_DOUBLE_EQ(square.window(3, 2).top(), 277 - 6);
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
    const QSize largest(58 * 16 + 64, 58 * 16 + 64);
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
    const QSize picture = Display::planPictureSize(tiny.GridWidth, tiny.GridHeight);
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
        const ScalePageGrid grid = scalePageGrid(picture, c.paper, DefaultMarginMm, c.overlap);
        EXPECT_EQ(Poppler::pageCount(file), 1 + grid.pageCount());
        const PaperInfo &paper = paperInfo(c.paper);
        const QSizeF expected =
            grid.landscape ? QSizeF(paper.heightMm, paper.widthMm) : QSizeF(paper.widthMm, paper.heightMm);
        for (const int page : {1, int(1 + grid.pageCount())}) {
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
    EXPECT_EQ(infoField(file, QStringLiteral("Subject")),
              QStringLiteral("Random Seed - 68026724 Entrances - 1 Floors - 1  Rectangular Tiny Building - A Few "
                             "Internal Walls"));
    EXPECT_EQ(infoField(file, QStringLiteral("Keywords")), QStringLiteral("PW1-68026724-tiny-rectangular-few-1e-1f"));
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
    const ScalePageGrid grid = scalePageGrid(Display::planPictureSize(tiny.GridWidth, tiny.GridHeight), Paper::A4,
                                             DefaultMarginMm, DefaultOverlapMm);
    ASSERT_GE(grid.across, 2);
    ASSERT_GE(grid.down, 2);
    ASSERT_EQ(Poppler::pageCount(file), 1 + grid.pageCount());
    const QString assembly = Poppler::text(file, 1);
    for (int row = 1; row <= grid.down; ++row)
        for (int column = 1; column <= grid.across; ++column)
            EXPECT_TRUE(assembly.contains(QStringLiteral("%1:%2").arg(column).arg(row))) << column << ":" << row;
    EXPECT_TRUE(assembly.contains(QStringLiteral("Plotwright - Level 1 - Keep")));
    EXPECT_TRUE(assembly.contains(QStringLiteral("Random Seed - 68026724")));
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

TEST_F(PdfExport, ScalePagesHoldOneLosslessPictureAtSixteenPixelsAnInch)
{
    const QString file = path(QStringLiteral("images.pdf"));
    write(tinyPdf(
        file, {QStringLiteral("--level"), QStringLiteral("all"), QStringLiteral("--style"), QStringLiteral("ink")}));
    const QStringList lines =
        QString::fromUtf8(Poppler::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            .mid(2);
    std::map<int, int> perPage;
    for (const QString &line : lines) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        ASSERT_GE(fields.size(), 14) << line.toStdString();
        const int page = fields[0].toInt();
        ++perPage[page];
        EXPECT_EQ(fields[8], QStringLiteral("image")) << "not stored losslessly: " << line.toStdString();
        if (page > 1) {
            // pdfimages rounds 15.875 to 16; the joined render below checks the exact scale.
            EXPECT_EQ(fields[12], QStringLiteral("16")) << line.toStdString();
            EXPECT_EQ(fields[13], QStringLiteral("16")) << line.toStdString();
        }
    }
    const Generator::Building tiny = building(TinySeed, tinyOptions());
    const ScalePageGrid grid = scalePageGrid(Display::planPictureSize(tiny.GridWidth, tiny.GridHeight), Paper::A4,
                                             DefaultMarginMm, DefaultOverlapMm);
    EXPECT_EQ(perPage.size(), std::size_t(1 + grid.pageCount()));
    for (const auto &[page, count] : perPage)
        EXPECT_EQ(count, 1) << "page " << page;
}

/**
 * Renders every scale page at 127 dpi (one picture pixel is 8 × 8 device pixels), cuts each at
 * its cut lines and reads the plan back at every cell's centre: it must be the picture's pixel.
 */
void expectPagesJoinToThePicture(const QString &file, const QImage &picture, Paper paper, double overlap,
                                 const QString &prefix)
{
    constexpr int Dpi = 127;
    const ScalePageGrid grid = scalePageGrid(picture.size(), paper, DefaultMarginMm, overlap);
    ASSERT_EQ(Poppler::pageCount(file), 1 + grid.pageCount());
    std::vector<QImage> pages;
    for (int page = 2; page <= 1 + grid.pageCount(); ++page)
        pages.push_back(
            Poppler::render(file, page, Dpi, prefix + QString::number(page)).convertToFormat(QImage::Format_RGB32));
    const double band = std::max(overlap, 4.5); // where the page's own label strip lies
    int checked = 0;
    for (int cy = 2; cy < picture.height() / 16 - 2; ++cy) {
        for (int cx = 2; cx < picture.width() / 16 - 2; ++cx) {
            const QPointF centre((cx * 16 + 8.5) * MillimetresPerPixel, (cy * 16 + 8.5) * MillimetresPerPixel);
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
            const QImage &image = pages[std::size_t((row - 1) * grid.across + column - 1)];
            const QPoint device(int(onPage.x() / 25.4 * Dpi), int(onPage.y() / 25.4 * Dpi));
            const QRgb want = picture.pixel(cx * 16 + 8, cy * 16 + 8);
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
    } cases[] = {
        {"a4", Paper::A4, 6}, {"letter", Paper::Letter, 6}, {"a4", Paper::A4, 0}, {"letter", Paper::Letter, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " overlap " + std::to_string(c.overlap));
        const QString file = path(QStringLiteral("join-%1-%2.pdf").arg(QLatin1String(c.paper)).arg(c.overlap));
        // The registration marks sit on the joins, over the plan; without them every cell can be read.
        write(tinyPdf(file, {QStringLiteral("--paper"), QLatin1String(c.paper), QStringLiteral("--overlap"),
                             QString::number(c.overlap), QStringLiteral("--no-marks")}));
        expectPagesJoinToThePicture(file, picture, c.value, c.overlap,
                                    path(QStringLiteral("join-%1-%2-").arg(QLatin1String(c.paper)).arg(c.overlap)));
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
    const int scalePages = scalePageGrid(Display::planPictureSize(tiny.GridWidth, tiny.GridHeight), Paper::A4,
                                         DefaultMarginMm, DefaultOverlapMm)
                               .pageCount();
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
            EXPECT_TRUE(text.contains(QStringLiteral("Key to Plotwright - Level %1 - Untitled").arg(level)))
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

    // Seed 31 is a Huge square of 57 × 57 cells: on the 20 mm strips of a 95 mm margin with 9.9 mm
    // of overlap it would take 154 × 16 pages.
    const CliRun tooMany =
        runCli({QStringLiteral("--seed"), QStringLiteral("31"), QStringLiteral("--size"), QStringLiteral("huge"),
                QStringLiteral("--shape"), QStringLiteral("square"), QStringLiteral("--format"), QStringLiteral("pdf"),
                QStringLiteral("--output"), file, QStringLiteral("--margin"), QStringLiteral("95"),
                QStringLiteral("--overlap"), QStringLiteral("9.9")});
    EXPECT_EQ(tooMany.exitCode, 2);
    EXPECT_EQ(tooMany.errors, QStringLiteral("plotwright-cli: a margin of 95 mm and an overlap of 9.9 mm would print "
                                             "2464 pages of one level on a4 paper; at most 2000 are printed\n"));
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
    expectPagesJoinToThePicture(pdf, picture, Paper::A4, DefaultOverlapMm, path(QStringLiteral("ink-")));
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
                    // The caption is the first text of the page; the options line, starting "Random Seed", follows.
                    inCaption = inCaption && word.text != QStringLiteral("Random");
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
