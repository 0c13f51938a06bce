// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
//
// The table style in every picture format, the grid switch, WebP pictures and the warnings of the
// tabletops' limits, through plotwright-cli and the format table.

#include "display/planrenderer.h"
#include "display/plantiles.h"
#include "display/tablestyle.h"
#include "export/formats.h"
#include "export/tablepicture.h"
#include "export/uvttcheck.h"
#include "export/uvttexport.h"
#include "exportsupport.h"
#include "generator/building.h"
#include "generator/buildinggenerator.h"
#include "generator/generationoptions.h"
#include "plan/levelmap.h"
#include "tests/printing/popplertools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <webp/decode.h>

using namespace Plotwright;
using namespace Plotwright::Export::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

/** A furnished house of two floors with secret doors: small, so every format is quick to write. */
const QStringList House{u"--code"_s, u"PW1-7-tiny-rectangular-normal-1e-2f-house-s2"_s};
/** The same house bare: nothing but tiles, for the grid's pixels. */
const QStringList Bare{u"--code"_s, u"PW1-7-tiny-rectangular-normal-1e-2f"_s};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Runs the command line and expects it to succeed. */
void expectRuns(const QStringList &arguments)
{
    const CliRun run = runCli(arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments.join(u' ').toStdString() << ": " << run.errors.toStdString();
}

/** The picture of a Universal VTT document, decoded whatever it is stored as; null when it cannot be. */
QImage documentPicture(const QJsonObject &document)
{
    const QByteArray bytes = QByteArray::fromBase64(document.value(u"image"_s).toString().toLatin1());
    if (bytes.startsWith("RIFF")) {
        int width = 0;
        int height = 0;
        uint8_t *pixels = WebPDecodeRGBA(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                         static_cast<size_t>(bytes.size()), &width, &height);
        if (!pixels)
            return {};
        QImage picture =
            QImage(pixels, width, height, width * 4, QImage::Format_RGBA8888).convertToFormat(QImage::Format_RGB32);
        WebPFree(pixels);
        return picture;
    }
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage webpFile(const QString &path)
{
    QJsonObject wrapped{{u"image"_s, QString::fromLatin1(fileBytes(path).toBase64())}};
    return documentPicture(wrapped);
}

/** The largest difference of one colour channel between two pictures of one size. */
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

/** The building the bare house's code names. */
const Generator::Building &bareBuilding()
{
    static const Generator::Building building =
        Generator::makeBuilding(Generator::parseBuildingCode("PW1-7-tiny-rectangular-normal-1e-2f"));
    return building;
}

} // namespace

TEST(TableStyleExport, EachPictureFormatGivesTheSameBytesTwiceAndFromItsSavedPlan)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = folder.filePath(u"house.plotwright"_s);
    expectRuns(House + QStringList{u"--format"_s, u"plan"_s, u"--output"_s, saved});

    struct Case
    {
        QString format;
        QStringList options;
        QStringList files; ///< after the output's name
    };
    const Case cases[] = {
        {u"png"_s, {u"--ppg"_s, u"50"_s, u"--level"_s, u"2"_s}, {u""_s}},
        {u"svg"_s, {}, {u""_s}},
        {u"uvtt"_s, {u"--ppg"_s, u"50"_s}, {u"-L1.dd2vtt"_s, u"-L2.dd2vtt"_s}},
        {u"foundry"_s, {u"--ppg"_s, u"50"_s}, {u".json"_s, u"-L1.png"_s, u"-L2.png"_s}},
        {u"foundry"_s, {u"--ppg"_s, u"50"_s, u"--picture"_s, u"webp"_s}, {u"-L1.webp"_s, u"-L2.webp"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " " + c.options.join(u' ').toStdString());
        const QStringList common = QStringList{u"--format"_s, c.format, u"--style"_s, u"table"_s} + c.options;
        const QString first = folder.filePath(c.format + u"-first"_s);
        const QString again = folder.filePath(c.format + u"-again"_s);
        const QString opened = folder.filePath(c.format + u"-opened"_s);
        expectRuns(House + common + QStringList{u"--output"_s, first});
        expectRuns(House + common + QStringList{u"--output"_s, again});
        expectRuns(QStringList{u"--open"_s, saved} + common + QStringList{u"--output"_s, opened});
        for (const QString &file : c.files) {
            const QByteArray bytes = fileBytes(first + file);
            ASSERT_FALSE(bytes.isEmpty()) << (first + file).toStdString();
            // The scene names its pictures by the prefix they were written with.
            const auto named = [&file](QByteArray written, const QString &prefix) {
                if (file.endsWith(u".json"_s))
                    written.replace(QFileInfo(prefix).fileName().toUtf8(), "scene");
                return written;
            };
            EXPECT_EQ(named(bytes, first), named(fileBytes(again + file), again)) << file.toStdString();
            EXPECT_EQ(named(bytes, first), named(fileBytes(opened + file), opened)) << file.toStdString();
        }
    }
}

TEST(TableStyleExport, TabletopsDefaultToTheTableStyleAndPlanGivesTodaysFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString plan = folder.filePath(u"plan"_s);
    const QString table = folder.filePath(u"table"_s);
    const QString byDefault = folder.filePath(u"default"_s);
    const QStringList common{u"--format"_s, u"uvtt"_s, u"--ppg"_s, u"32"_s};
    expectRuns(Bare + common + QStringList{u"--style"_s, u"plan"_s, u"--output"_s, plan});
    expectRuns(Bare + common + QStringList{u"--style"_s, u"table"_s, u"--output"_s, table});
    expectRuns(Bare + common + QStringList{u"--output"_s, byDefault});

    // Made by the plan style's writer before the table style existed:
    //   plotwright-cli --code PW1-7-tiny-rectangular-normal-1e-2f --format uvtt --ppg 32 --output bare
    const QByteArray golden = fileBytes(QStringLiteral(PLAN_EXPORT_GOLDEN_DIR) +
                                        u"/uvtt-plan-PW1-7-tiny-rectangular-normal-1e-2f-L2.dd2vtt"_s);
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(fileBytes(plan + u"-L2.dd2vtt"_s), golden);
    EXPECT_EQ(fileBytes(byDefault + u"-L2.dd2vtt"_s), fileBytes(table + u"-L2.dd2vtt"_s));
    EXPECT_NE(fileBytes(table + u"-L2.dd2vtt"_s), golden);

    // The walls, portals and lights are the same in both styles: only the picture differs.
    QJsonObject planDocument = readJsonFile(plan + u"-L2.dd2vtt"_s);
    QJsonObject tableDocument = readJsonFile(table + u"-L2.dd2vtt"_s);
    const QImage planPicture = documentPicture(planDocument);
    const QImage tablePicture = documentPicture(tableDocument);
    EXPECT_EQ(planPicture.size(), tablePicture.size());
    EXPECT_FALSE(tablePicture.isNull());
    planDocument.remove(u"image"_s);
    tableDocument.remove(u"image"_s);
    EXPECT_EQ(planDocument, tableDocument);
}

TEST(TableStyleExport, ThePlayersPicturesShowWhatTheirMapShows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The players' Universal VTT picture is the players' PNG at the same scale; the game master's keeps the study
    // behind the secret door of the upper floor (room 10), drawn as the players will find it, with no mark on its
    // door and no numbers.
    const QString players = folder.filePath(u"players"_s);
    const QString master = folder.filePath(u"gm"_s);
    const QStringList vtt{u"--format"_s, u"uvtt"_s, u"--ppg"_s, u"24"_s, u"--vtt-square"_s, u"off"_s};
    expectRuns(House + vtt + QStringList{u"--for"_s, u"players"_s, u"--output"_s, players});
    expectRuns(House + vtt + QStringList{u"--for"_s, u"gm"_s, u"--output"_s, master});
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        const QString playersPng = folder.filePath(u"players-%1.png"_s.arg(level));
        const QString masterPng = folder.filePath(u"gm-%1.png"_s.arg(level));
        const QStringList png{u"--format"_s, u"png"_s, u"--style"_s, u"table"_s,
                              u"--ppg"_s,    u"24"_s,  u"--level"_s, QString::number(level)};
        expectRuns(House + png + QStringList{u"--for"_s, u"players"_s, u"--output"_s, playersPng});
        expectRuns(House + png + QStringList{u"--rooms"_s, u"--output"_s, masterPng});
        const QImage playersPicture = QImage(playersPng).convertToFormat(QImage::Format_RGB32);
        const QImage masterPicture = QImage(masterPng).convertToFormat(QImage::Format_RGB32);
        const QImage playersVtt = documentPicture(readJsonFile(players + u"-L%1.dd2vtt"_s.arg(level)));
        const QImage masterVtt = documentPicture(readJsonFile(master + u"-L%1.dd2vtt"_s.arg(level)));
        ASSERT_FALSE(playersPicture.isNull());
        ASSERT_FALSE(masterVtt.isNull());
        EXPECT_EQ(playersVtt, playersPicture);
        if (level == 2) {
            // The hidden study tells the game master's pictures from the players'.
            EXPECT_NE(masterVtt, playersVtt);
            EXPECT_NE(masterPicture, playersPicture);
        } else {
            EXPECT_EQ(masterVtt, playersVtt);
        }
    }

    // Foundry shows its pictures to everyone: the game master's Universal VTT picture, with no mark on the secret
    // door that the game master's PNG marks.
    const QString scene = folder.filePath(u"scene"_s);
    expectRuns(House + QStringList{u"--format"_s, u"foundry"_s, u"--ppg"_s, u"24"_s, u"--output"_s, scene});
    const QImage foundry = QImage(scene + u"-L2.png"_s).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(foundry.isNull());
    EXPECT_EQ(foundry, documentPicture(readJsonFile(master + u"-L2.dd2vtt"_s)));
    const QString unnumbered = folder.filePath(u"gm-plain-2.png"_s);
    expectRuns(House + QStringList{u"--format"_s, u"png"_s, u"--style"_s, u"table"_s, u"--ppg"_s, u"24"_s, u"--level"_s,
                                   u"2"_s, u"--output"_s, unnumbered});
    EXPECT_NE(foundry, QImage(unnumbered).convertToFormat(QImage::Format_RGB32));
}

TEST(TableStyleExport, TheGridSwitchDrawsLinesAtTheSquareEdgesOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const int ppg = 32;
    const Generator::Building &building = bareBuilding();
    const Display::PlanTiles tiles = Display::PlanTiles::of(building, 1);
    for (const char *style : {"plan", "ink", "table"}) {
        SCOPED_TRACE(style);
        QImage pictures[2];
        for (int on = 0; on < 2; ++on) {
            const QString path = folder.filePath(u"%1-%2.png"_s.arg(QLatin1String(style)).arg(on));
            expectRuns(Bare + QStringList{u"--format"_s, u"png"_s, u"--style"_s, QLatin1String(style), u"--ppg"_s,
                                          QString::number(ppg), u"--grid"_s, on ? u"on"_s : u"off"_s, u"--output"_s,
                                          path});
            pictures[on] = QImage(path).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(pictures[on].isNull());
        }
        const QImage &off = pictures[0];
        const QImage &on = pictures[1];
        ASSERT_EQ(off.size(), on.size());
        // Where the two differ is the grid: only near a square's edge (the plan tiles' dark line stands two of
        // their pixels above it), and along every edge of a floor square.
        const int near = 2 * ppg / Display::CellPixels + 1;
        const auto distanceToEdge = [ppg](int pixel) {
            const int within = pixel % ppg;
            return std::min(within, ppg - within);
        };
        int differing = 0;
        for (int y = 0; y < on.height(); ++y)
            for (int x = 0; x < on.width(); ++x)
                if (on.pixel(x, y) != off.pixel(x, y)) {
                    ++differing;
                    ASSERT_TRUE(distanceToEdge(x) <= near || distanceToEdge(y) <= near)
                        << "a grid pixel at " << x << ", " << y << " inside its square";
                }
        EXPECT_GT(differing, 0);
        // The edge between two floor squares has a line with the grid on.
        int floors = 0;
        for (int cy = 1; cy < tiles.height(); ++cy)
            for (int cx = 0; cx < tiles.width(); ++cx) {
                if (tiles.at(cx, cy) != Display::TileSet::Tile::IntFloor ||
                    tiles.at(cx, cy - 1) != Display::TileSet::Tile::IntFloor)
                    continue;
                ++floors;
                const int left = (cx + 2) * ppg;
                const int top = (cy + 2) * ppg;
                int changed = 0;
                for (int x = left + near + 1; x < left + ppg - near - 1; ++x)
                    changed += on.pixel(x, top) != off.pixel(x, top) ? 1 : 0;
                EXPECT_GT(changed, 0) << "no line along the top of cell " << cx << ", " << cy;
            }
        EXPECT_GT(floors, 10);
    }
}

TEST(TableStyleExport, TheGridLeavesTheTilesColoursOutOfAGridlessPlan)
{
    // Without the grid neither the plan tiles' gold band and dark line nor the ink tiles' grey line is anywhere.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char *style;
        std::set<QRgb> gridColours;
    };
    const Case cases[] = {{"plan", {0xffd2a73au, 0xffba9a4du, 0xff7e7266u}}, {"ink", {0xffd0d0d0u}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        for (bool grid : {false, true}) {
            const QString path = folder.filePath(u"%1-%2.png"_s.arg(QLatin1String(c.style)).arg(grid));
            expectRuns(Bare + QStringList{u"--format"_s, u"png"_s, u"--style"_s, QLatin1String(c.style), u"--grid"_s,
                                          grid ? u"on"_s : u"off"_s, u"--output"_s, path});
            const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull());
            int found = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    found += c.gridColours.contains(picture.pixel(x, y)) ? 1 : 0;
            if (grid)
                EXPECT_GT(found, 0);
            else
                EXPECT_EQ(found, 0);
        }
    }
    // Grid on is the plan style as it always was.
    const QString plain = folder.filePath(u"plain.png"_s);
    expectRuns(Bare + QStringList{u"--format"_s, u"png"_s, u"--output"_s, plain});
    EXPECT_EQ(fileBytes(plain), fileBytes(folder.filePath(u"plan-1.png"_s)));
}

TEST(TableStyleExport, TheGridSwitchInSvg)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto svg = [&](const QString &style, const QString &grid) {
        const QString path = folder.filePath(style + grid + u".svg"_s);
        QStringList arguments = Bare + QStringList{u"--format"_s, u"svg"_s, u"--style"_s, style, u"--output"_s, path};
        if (!grid.isEmpty())
            arguments += QStringList{u"--grid"_s, grid};
        expectRuns(arguments);
        return QString::fromUtf8(fileBytes(path));
    };
    // The ink style's floor pattern is its grid line.
    EXPECT_TRUE(svg(u"ink"_s, u"on"_s).contains(u"url(#floor)"_s));
    EXPECT_EQ(svg(u"ink"_s, u"on"_s), svg(u"ink"_s, u""_s));
    EXPECT_FALSE(svg(u"ink"_s, u"off"_s).contains(u"url(#floor)"_s));
    EXPECT_FALSE(svg(u"ink"_s, u"off"_s).contains(u"id=\"floor\""_s));

    // The table style's grid is a group of its own, off unless asked for, its lines thin bars along whole squares'
    // edges.
    EXPECT_FALSE(svg(u"table"_s, u""_s).contains(u"id=\"grid\""_s));
    const QString gridded = svg(u"table"_s, u"on"_s);
    const qsizetype start = gridded.indexOf(u"<g id=\"grid\">"_s);
    ASSERT_GE(start, 0);
    const QString group = gridded.mid(start, gridded.indexOf(u"</g>"_s, start) - start);
    const QRegularExpression path(u"d=\"([^\"]*)\""_s);
    int numbers = 0;
    for (const QRegularExpressionMatch &match : path.globalMatch(group)) {
        for (const QString &word : match.captured(1).split(u' ', Qt::SkipEmptyParts)) {
            bool number = false;
            const double value = QStringView(word).mid(word.front().isLetter() ? 1 : 0).toDouble(&number);
            if (!number)
                continue;
            ++numbers;
            EXPECT_LE(std::abs(value - std::round(value)), 0.05) << word.toStdString();
        }
    }
    EXPECT_GT(numbers, 0);
    // The shadows fade by their gradients' stops, each stop's opacity as SVG names it.
    EXPECT_TRUE(gridded.contains(u"stop-opacity=\""_s));
    EXPECT_FALSE(gridded.contains(u"color-opacity"_s));
}

TEST(TableStyleExport, WebpPicturesDecodeAndPassTheChecker)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *style : {"plan", "table"}) {
        SCOPED_TRACE(style);
        const QString webp = folder.filePath(QLatin1String(style) + u"-webp"_s);
        const QString png = folder.filePath(QLatin1String(style) + u"-png"_s);
        const QStringList common{u"--format"_s, u"uvtt"_s, u"--style"_s, QLatin1String(style), u"--ppg"_s, u"40"_s};
        expectRuns(House + common + QStringList{u"--picture"_s, u"webp"_s, u"--output"_s, webp});
        expectRuns(House + common + QStringList{u"--output"_s, png});
        const QByteArray bytes = fileBytes(webp + u"-L1.dd2vtt"_s);
        for (const Export::UvttFinding &finding : Export::checkUvtt(bytes, "house-L1.dd2vtt"))
            EXPECT_NE(finding.severity, Export::UvttSeverity::Error) << finding.message;
        const QJsonObject document = QJsonDocument::fromJson(bytes).object();
        EXPECT_TRUE(QByteArray::fromBase64(document.value(u"image"_s).toString().toLatin1()).startsWith("RIFF"));
        const QImage fromWebp = documentPicture(document);
        const QImage fromPng = documentPicture(readJsonFile(png + u"-L1.dd2vtt"_s));
        ASSERT_FALSE(fromWebp.isNull());
        ASSERT_EQ(fromWebp.size(), fromPng.size());
        // The plan style's WebP is lossless; the table style's is lossy, near its PNG.
        if (QLatin1String(style) == "plan"_L1)
            EXPECT_LE(largestDifference(fromWebp, fromPng), 8);
        else
            EXPECT_LT(fileBytes(webp + u"-L1.dd2vtt"_s).size(), fileBytes(png + u"-L1.dd2vtt"_s).size());
    }

    // A Foundry scene names its WebP pictures, which are there and decode.
    const QString scene = folder.filePath(u"scene"_s);
    expectRuns(House + QStringList{u"--format"_s, u"foundry"_s, u"--ppg"_s, u"40"_s, u"--picture"_s, u"webp"_s,
                                   u"--output"_s, scene});
    const QJsonObject json = readJsonFile(scene + u".json"_s);
    const QJsonArray levels = json.value(u"levels"_s).toArray();
    ASSERT_EQ(levels.size(), 2);
    EXPECT_TRUE(
        levels[0].toObject().value(u"background"_s).toObject().value(u"src"_s).toString().endsWith(u"-L1.webp"_s));
    EXPECT_FALSE(webpFile(scene + u"-L1.webp"_s).isNull());
    EXPECT_FALSE(QFile::exists(scene + u"-L1.png"_s));
}

TEST(TableStyleExport, TheTabletopsLimitsAreWarnedOf)
{
    const Generator::Building huge =
        Generator::makeBuilding(Generator::parseBuildingCode("PW1-605-huge-irregular-lots-6e-1f"));
    const Generator::Building &small = bareBuilding();
    Export::ExportSettings settings;
    settings.pixelsPerGrid = 256;
    for (const Export::Format format : {Export::Format::Png, Export::Format::Uvtt, Export::Format::Foundry}) {
        SCOPED_TRACE(int(format));
        const std::string warning = Export::pictureSizeWarning(huge, format, settings);
        EXPECT_NE(warning.find("8192"), std::string::npos) << warning;
        EXPECT_NE(warning.find("--ppg"), std::string::npos) << warning;
        EXPECT_EQ(Export::pictureSizeWarning(small, format, settings), "");
    }
    // The scale the warning offers keeps the picture within the limit, and one more is over it.
    const std::string warning = Export::pictureSizeWarning(huge, Export::Format::Png, settings);
    const std::size_t at = warning.find("--ppg ");
    ASSERT_NE(at, std::string::npos);
    settings.pixelsPerGrid = std::stoi(warning.substr(at + 6));
    EXPECT_EQ(Export::pictureSizeWarning(huge, Export::Format::Png, settings), "");
    ++settings.pixelsPerGrid;
    EXPECT_NE(Export::pictureSizeWarning(huge, Export::Format::Png, settings), "");
    // Pictures on paper and vectors have no such limit.
    settings.pixelsPerGrid = 256;
    EXPECT_EQ(Export::pictureSizeWarning(huge, Export::Format::Svg, settings), "");
    EXPECT_EQ(Export::pictureSizeWarning(huge, Export::Format::Pdf, settings), "");

    EXPECT_EQ(Export::fileSizeWarning(Export::WarnFileBytes, Export::Format::Uvtt), "");
    const std::string large = Export::fileSizeWarning(Export::WarnFileBytes + 1, Export::Format::Uvtt);
    EXPECT_NE(large.find("10 MB"), std::string::npos) << large;
    EXPECT_NE(large.find("--picture webp"), std::string::npos) << large;
    EXPECT_EQ(Export::fileSizeWarning(12'345'678, Export::Format::Png).find("--picture"), std::string::npos);
    EXPECT_NE(Export::fileSizeWarning(12'345'678, Export::Format::Png).find("12.3 MB"), std::string::npos);
    EXPECT_EQ(Export::fileSizeWarning(50'000'000, Export::Format::Json), "");

    // The command line says so on standard error and still writes the file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"huge.png"_s);
    const CliRun run = runCli({u"--code"_s, u"PW1-605-huge-irregular-lots-6e-1f"_s, u"--format"_s, u"png"_s, u"--ppg"_s,
                               u"140"_s, u"--output"_s, path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(u"warning: the picture is"_s)) << run.errors.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    const CliRun quiet = runCli(Bare + QStringList{u"--format"_s, u"png"_s, u"--output"_s, path});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, u""_s);
}

TEST(TableStyleExport, APictureKeptApartJoinsItsDocumentAsItWouldBeWritten)
{
    const Generator::Building &building = bareBuilding();
    const Document::LevelMap map = Document::levelMap(building, 2, Display::Audience::Players, false);
    const Display::TableScene scene = Display::tableScene(building, map, Display::TableOptions{false, false});
    for (const bool square : {false, true}) {
        SCOPED_TRACE(square);
        const Export::UvttParts parts = Export::uvttDocumentParts(scene, Display::PlanTiles::of(building, map, true),
                                                                  24, {}, square, Export::PictureFormat::Png);
        EXPECT_FALSE(parts.image.isEmpty());
        EXPECT_FALSE(parts.document.contains(u"image"_s) && !parts.document.value(u"image"_s).toString().isEmpty());
        const QJsonObject whole = Export::uvttDocument(scene, Display::PlanTiles::of(building, map, true), 24, {},
                                                       square, Export::PictureFormat::Png);
        EXPECT_EQ(Export::uvttJson(parts), QJsonDocument(whole).toJson(QJsonDocument::Compact));
    }
    // A document that holds its picture is written as it stands.
    const QJsonObject plain{{u"format"_s, 0.3}, {u"image"_s, u"AAAA"_s}};
    EXPECT_EQ(Export::uvttJson({plain, {}}), QJsonDocument(plain).toJson(QJsonDocument::Compact));
}

TEST(TableStyleExport, APdfDrawsTheTableStyleInItsOwnColours)
{
    // Qt's PDF writer fills gradients that fade to clear (the wood's grain, the walls' shadows) solid black: the
    // pages carry them flat. On the fitted page of the furnished house the table style's near-black is its walls,
    // as in its PNG (the page darkens little more with its text and marks), not a black over the wood and shadows.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(u"house.pdf"_s);
    const QString png = folder.filePath(u"house.png"_s);
    expectRuns(House + QStringList{u"--format"_s, u"pdf"_s, u"--style"_s, u"table"_s, u"--layout"_s, u"fit"_s,
                                   u"--level"_s, u"1"_s, u"--output"_s, pdf});
    expectRuns(House +
               QStringList{u"--format"_s, u"png"_s, u"--style"_s, u"table"_s, u"--ppg"_s, u"24"_s, u"--output"_s, png});
    const QImage page = Printing::Testing::render(pdf, 1, 40, folder.filePath(u"page"_s));
    ASSERT_FALSE(page.isNull());
    const auto nearBlack = [](const QImage &picture, const QRgb paper) {
        int dark = 0;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                if ((pixel & 0xffffffu) == (paper & 0xffffffu))
                    continue;
                ++drawn;
                dark += qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 60 ? 1 : 0;
            }
        return drawn > 0 ? double(dark) / drawn : 1.0;
    };
    const double inPng = nearBlack(QImage(png).convertToFormat(QImage::Format_RGB32), 0);
    const double onPage = nearBlack(page.convertToFormat(QImage::Format_RGB32), qRgb(255, 255, 255));
    // Measured: 0.05 % in the PNG, 0.5 % on the page, 11 % with the fading gradients black.
    EXPECT_LT(onPage, inPng + 0.03) << "PNG " << inPng << ", PDF page " << onPage;
}
