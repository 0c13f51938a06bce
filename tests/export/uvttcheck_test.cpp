// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The Universal VTT checker: a small hand-made file that every importer takes, broken one rule
// at a time; the arithmetic of the largest scale that fits; and `plotwright-cli --check-uvtt`.

#include "export/uvttcheck.h"
#include "exportsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace Plotwright;
using namespace Plotwright::Export::Testing;
using Export::UvttFinding;
using Export::UvttSeverity;

namespace {

QJsonObject point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

QJsonArray line(std::initializer_list<std::array<double, 2>> points)
{
    QJsonArray result;
    for (const auto &[x, y] : points)
        result.append(point(x, y));
    return result;
}

/** A picture as the file carries it: PNG in base64. */
QString pictureText(const QImage &picture, const char *format = "png")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return QString::fromLatin1(bytes.toBase64());
}

/**
 * A room of 4 × 3 cells inside a map of 6 × 5 at 16 pixels per grid: its walls, a closed door in
 * the top wall, a window (an open portal) in the bottom wall, one light and the picture.
 */
QJsonObject cleanDocument()
{
    QJsonObject portal{{QStringLiteral("position"), point(2.5, 1)},
                       {QStringLiteral("bounds"), line({{2, 1}, {3, 1}})},
                       {QStringLiteral("rotation"), 0},
                       {QStringLiteral("closed"), true},
                       {QStringLiteral("freestanding"), false}};
    QJsonObject window = portal;
    window[QStringLiteral("position")] = point(3.5, 4);
    window[QStringLiteral("bounds")] = line({{3, 4}, {4, 4}});
    window[QStringLiteral("closed")] = false;
    QImage picture(6 * 16, 5 * 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return {
        {QStringLiteral("format"), 0.3},
        {QStringLiteral("resolution"), QJsonObject{{QStringLiteral("map_origin"), point(0, 0)},
                                                   {QStringLiteral("map_size"), point(6, 5)},
                                                   {QStringLiteral("pixels_per_grid"), 16}}},
        {QStringLiteral("line_of_sight"),
         QJsonArray{line({{1, 1}, {2, 1}}), line({{3, 1}, {5, 1}, {5, 4}, {4, 4}}), line({{3, 4}, {1, 4}, {1, 1}})}},
        {QStringLiteral("objects_line_of_sight"), QJsonArray{}},
        {QStringLiteral("portals"), QJsonArray{portal, window}},
        {QStringLiteral("environment"), QJsonObject{{QStringLiteral("baked_lighting"), false},
                                                    {QStringLiteral("ambient_light"), QStringLiteral("ffffffff")}}},
        {QStringLiteral("lights"), QJsonArray{QJsonObject{{QStringLiteral("position"), point(3, 2.5)},
                                                          {QStringLiteral("range"), 2},
                                                          {QStringLiteral("intensity"), 1},
                                                          {QStringLiteral("color"), QStringLiteral("ffffeecc")},
                                                          {QStringLiteral("shadows"), true}}}},
        {QStringLiteral("image"), pictureText(picture)},
    };
}

/** A map of @p columns × @p rows cells with nothing on it but a picture that states its size. */
QJsonObject emptyMap(double columns, double rows, int pixelsPerGrid)
{
    QJsonObject document = cleanDocument();
    document[QStringLiteral("resolution")] = QJsonObject{{QStringLiteral("map_origin"), point(0, 0)},
                                                         {QStringLiteral("map_size"), point(columns, rows)},
                                                         {QStringLiteral("pixels_per_grid"), pixelsPerGrid}};
    document[QStringLiteral("line_of_sight")] = QJsonArray{};
    document[QStringLiteral("portals")] = QJsonArray{};
    document[QStringLiteral("lights")] = QJsonArray{};
    document[QStringLiteral("image")] =
        pngHeaderBase64(static_cast<int>(columns * pixelsPerGrid), static_cast<int>(rows * pixelsPerGrid));
    return document;
}

/** Edits the object at @p key of @p document (one level down, or in an array at @p index). */
void editObject(QJsonObject &document, const QString &key, const std::function<void(QJsonObject &)> &edit,
                int index = -1)
{
    if (index < 0) {
        QJsonObject inner = document.value(key).toObject();
        edit(inner);
        document[key] = inner;
        return;
    }
    QJsonArray array = document.value(key).toArray();
    QJsonObject inner = array.at(index).toObject();
    edit(inner);
    array[index] = inner;
    document[key] = array;
}

void appendWall(QJsonObject &document, const QJsonArray &wall)
{
    QJsonArray walls = document.value(QStringLiteral("line_of_sight")).toArray();
    walls.append(wall);
    document[QStringLiteral("line_of_sight")] = walls;
}

std::string shown(const std::vector<UvttFinding> &findings)
{
    std::string text;
    for (const UvttFinding &finding : findings) {
        text += finding.severity == UvttSeverity::Error ? "error: " : "warning: ";
        text += finding.message;
        text += "\n";
    }
    return text;
}

TEST(UvttCheck, AHandMadeFileThatEveryImporterTakesIsClean)
{
    EXPECT_TRUE(Export::checkUvttDocument(cleanDocument()).empty())
        << shown(Export::checkUvttDocument(cleanDocument()));
    const QByteArray bytes = QJsonDocument(cleanDocument()).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(Export::checkUvtt(bytes).empty()) << shown(Export::checkUvtt(bytes));
}

TEST(UvttCheck, EachBrokenRuleIsOneLineNamingWhereAndWhichImporters)
{
    using Edit = std::function<void(QJsonObject &)>;
    const auto remove = [](const char *key) { return Edit([key](QJsonObject &d) { d.remove(QLatin1String(key)); }); };
    const auto set = [](const char *key, QJsonValue value) {
        return Edit([key, value](QJsonObject &d) { d[QLatin1String(key)] = value; });
    };
    const auto resolution = [](std::function<void(QJsonObject &)> edit) {
        return Edit([edit](QJsonObject &d) { editObject(d, QStringLiteral("resolution"), edit); });
    };
    const auto door = [](std::function<void(QJsonObject &)> edit) {
        return Edit([edit](QJsonObject &d) { editObject(d, QStringLiteral("portals"), edit, 0); });
    };
    const auto light = [](std::function<void(QJsonObject &)> edit) {
        return Edit([edit](QJsonObject &d) { editObject(d, QStringLiteral("lights"), edit, 0); });
    };
    QImage bmp(96, 80, QImage::Format_RGB32);
    bmp.fill(Qt::white);

    struct Case
    {
        const char *what;
        Edit edit;
        UvttSeverity severity;
        const char *message; ///< a part of the one finding
    };
    const UvttSeverity error = UvttSeverity::Error, warning = UvttSeverity::Warning;
    const Case cases[] = {
        {"no format", remove("format"), error, "there is no format; MapTool"},
        {"format 1", set("format", 1.0), error, "format is 1; MapTool imports only formats 0.2 and 0.3"},
        {"format as text", set("format", QStringLiteral("0.3")), error, "format is \"0.3\", not a number"},
        {"no resolution", remove("resolution"), error, "there is no resolution"},
        {"half a pixel", resolution([](QJsonObject &r) { r[QStringLiteral("pixels_per_grid")] = 70.5; }), error,
         "pixels_per_grid is 70.5"},
        {"no map size", resolution([](QJsonObject &r) { r.remove(QStringLiteral("map_size")); }), error,
         "resolution has no map_size; Foundry sizes the scene"},
        {"no map origin", resolution([](QJsonObject &r) { r.remove(QStringLiteral("map_origin")); }), error,
         "resolution has no map_origin; the Fantasy Grounds converter stops"},
        {"origin moved", resolution([](QJsonObject &r) { r[QStringLiteral("map_origin")] = point(0.5, 0); }), warning,
         "map_origin is (0.5, 0); Foundry ignores map_origin"},
        {"no portals", remove("portals"), error, "there is no portals array; Foundry's importer stops"},
        {"no walls or lights",
         [](QJsonObject &d) {
             d.remove(QStringLiteral("line_of_sight"));
             d.remove(QStringLiteral("lights"));
         },
         error, "there are no line_of_sight and lights arrays"},
        {"lights not an array", set("lights", QJsonObject{}), error, "lights is an object, not an array"},
        {"objects not an array", set("objects_line_of_sight", 3), error, "objects_line_of_sight is 3, not an array"},
        {"a wall of one point",
         [](QJsonObject &d) {
             appendWall(d, line({{1, 1}}));
         },
         error, "line_of_sight[3] is not a line of two points or more; Foundry reads each wall's first and last point"},
        {"a point without y",
         [](QJsonObject &d) {
             appendWall(d, QJsonArray{point(1, 1), QJsonObject{{QStringLiteral("x"), 2}}});
         },
         error, "line_of_sight[3] has a point without a numeric x and y"},
        {"a door without bounds", door([](QJsonObject &p) { p.remove(QStringLiteral("bounds")); }), error,
         "portals[0] has no bounds of two points; Foundry, MapTool, Roll20 and Owlbear Rodeo"},
        {"a door of one end", door([](QJsonObject &p) {
             p[QStringLiteral("bounds")] = line({{2, 1}});
         }),
         error, "portals[0] has no bounds of two points"},
        {"a door without closed", door([](QJsonObject &p) { p.remove(QStringLiteral("closed")); }), error,
         "portals[0] has no closed; the Fantasy Grounds converter stops without closed"},
        {"a door closed as text", door([](QJsonObject &p) { p[QStringLiteral("closed")] = QStringLiteral("yes"); }),
         error, "portals[0] has a closed of \"yes\""},
        {"a door without position", door([](QJsonObject &p) { p.remove(QStringLiteral("position")); }), error,
         "portals[0] has no position of an x and y; Foundry's importer moves each portal's position"},
        {"a door without rotation", door([](QJsonObject &p) { p.remove(QStringLiteral("rotation")); }), error,
         "portals[0] has no numeric rotation"},
        {"a light without shadows", light([](QJsonObject &l) { l.remove(QStringLiteral("shadows")); }), error,
         "lights[0] lacks a position, range, intensity, color or shadows; Foundry, Roll20"},
        {"a wall across the door",
         [](QJsonObject &d) {
             appendWall(d, line({{2.5, 0.5}, {2.5, 1.5}}));
         },
         error, "line_of_sight[3] crosses the closed portals[0]; the door opens but the wall across it still blocks"},
        {"a wall along the door",
         [](QJsonObject &d) {
             appendWall(d, line({{1.5, 1}, {2.5, 1}}));
         },
         error, "line_of_sight[3] crosses the closed portals[0]"},
        {"a wall off the map",
         [](QJsonObject &d) {
             appendWall(d, line({{5, 4}, {6.5, 4}}));
         },
         error, "line_of_sight[3] reaches (6.5, 4), outside the map from (0, 0) to (6, 5); Roll20 and Fantasy Grounds"},
        {"a light off the map", light([](QJsonObject &l) { l[QStringLiteral("position")] = point(-1, 2); }), error,
         "lights[0] sits at (-1, 2), outside the map"},
        {"no picture", remove("image"), error, "there is no image; MapTool, Foundry, Owlbear Rodeo"},
        {"not base64", set("image", QStringLiteral("%%%")), error, "image is not base64 text"},
        {"not a picture", set("image", QString::fromLatin1(QByteArray("plain words").toBase64())), error,
         "image holds no picture that can be read"},
        {"a BMP picture", set("image", pictureText(bmp, "bmp")), error,
         "image is a bmp picture; Foundry and Owlbear Rodeo take PNG, WebP or JPEG"},
        {"picture and grid apart", resolution([](QJsonObject &r) { r[QStringLiteral("pixels_per_grid")] = 17; }), error,
         "the picture is 96 × 80 pixels, but map_size at pixels_per_grid makes 102 × 85 pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject document = cleanDocument();
        c.edit(document);
        const std::vector<UvttFinding> findings = Export::checkUvttDocument(document);
        ASSERT_EQ(findings.size(), 1u) << shown(findings);
        EXPECT_EQ(findings[0].severity, c.severity);
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << findings[0].message;
    }
}

TEST(UvttCheck, FilesThatAreNoDocumentAndRulesBrokenOftenAreOneLineEach)
{
    struct Case
    {
        QByteArray bytes;
        const char *message;
    };
    const Case cases[] = {
        {"{\"format\": 0.3,", "the file is not JSON: "},
        {"", "the file is not JSON: "},
        {"[1, 2]", "the file holds a JSON array, not an object; every importer reads the file as one JSON object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const std::vector<UvttFinding> findings = Export::checkUvtt(c.bytes);
        ASSERT_EQ(findings.size(), 1u) << shown(findings);
        EXPECT_EQ(findings[0].severity, UvttSeverity::Error);
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << findings[0].message;
    }

    // Three walls off the map and two doorless portals: one line per rule, the first place named.
    QJsonObject document = cleanDocument();
    for (int i = 0; i < 3; ++i)
        appendWall(document, line({{7.0 + i, 1}, {7.0 + i, 2}}));
    for (int i : {0, 1})
        editObject(
            document, QStringLiteral("portals"), [](QJsonObject &p) { p.remove(QStringLiteral("bounds")); }, i);
    const std::vector<UvttFinding> findings = Export::checkUvttDocument(document);
    ASSERT_EQ(findings.size(), 2u) << shown(findings);
    EXPECT_EQ(findings[0].message.rfind("portals[0] has no bounds of two points (and 1 more);", 0), 0u)
        << findings[0].message;
    EXPECT_EQ(findings[1].message.rfind("line_of_sight[3] reaches (7, 1), outside the map from (0, 0) to (6, 5) "
                                        "(and 5 more);",
                                        0),
              0u)
        << findings[1].message;
}

TEST(UvttCheck, PictureLimitsNameTheLargestPixelsPerGridThatFits)
{
    struct Case
    {
        double columns, rows;
        int pixelsPerGrid;
        std::vector<std::pair<UvttSeverity, const char *>> expected;
    };
    const UvttSeverity error = UvttSeverity::Error, warning = UvttSeverity::Warning;
    const Case cases[] = {
        // Exactly at each limit: nothing.
        {8192, 1, 1, {}},
        {64, 64, 128, {}}, // 8192 a side
        // Owlbear Rodeo's 67 × 2^20 pixels exactly, as 8192 × 8576: only the side is over a limit.
        {64, 67, 128, {{UvttSeverity::Warning, "the picture is 8192 × 8576 pixels; at most 122 pixels per grid"}}},
        // A Large building at 256 pixels per grid, as the importer shrank it.
        {30,
         48,
         256,
         {{warning, "the picture is 7680 × 12288 pixels; at most 170 pixels per grid keeps it within 8192"},
          {warning, "the picture has 94371840 pixels, over 67 × 2^20; at most 220 pixels per grid stays below "
                    "Owlbear Rodeo's limit; Owlbear Rodeo's importer shrinks it"}}},
        {8193, 1, 1, {{warning, "the picture is 8193 × 1 pixels; at most 0 pixels per grid"}}},
        {16385,
         2,
         1,
         {{error, "the picture is 16385 × 2 pixels; at most 0 pixels per grid keeps it within 16384; Fantasy Grounds "
                  "(Unity)"}}},
        {65,
         65,
         256,
         {{error, "the picture is 16640 × 16640 pixels; at most 252 pixels per grid keeps it within 16384"},
          {warning, "at most 128 pixels per grid stays below Owlbear Rodeo's limit"},
          {warning, "the picture has 276889600 pixels, over 178956970; at most 205 pixels per grid stays below "
                    "Pillow's limit; the Fantasy Grounds converter's JPEG step"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << " × " << c.rows << " at " << c.pixelsPerGrid);
        const std::vector<UvttFinding> findings =
            Export::checkUvttDocument(emptyMap(c.columns, c.rows, c.pixelsPerGrid));
        ASSERT_EQ(findings.size(), c.expected.size()) << shown(findings);
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].severity, c.expected[i].first) << findings[i].message;
            EXPECT_NE(findings[i].message.find(c.expected[i].second), std::string::npos) << findings[i].message;
        }
    }
}

TEST(UvttCheck, LargestPixelsPerGridIsExact)
{
    constexpr std::int64_t Any = std::numeric_limits<std::int64_t>::max();
    struct Case
    {
        double columns, rows;
        std::int64_t side, area;
        int expected;
    };
    const Case cases[] = {
        {18, 22, 16384, Any, 744},                       // 22 × 744 = 16368
        {62, 62, 16384, Any, 264},                       // the largest building: 62 × 264 = 16368
        {30, 48, Any, Export::OwlbearShrinkPixels, 220}, // 6600 × 10560 = 69,696,000; at 221, 70,331,040
        {64, 67, Any, Export::OwlbearShrinkPixels, 128}, // exactly at the limit
        {65, 65, Any, Export::PillowRefusedPixels, 205},
        {0.5, 0.25, 10, Any, 20},
        {1, 1, 0, Any, 0},
        {0, 4, 100, Any, 0},
        {-3, 4, 100, Any, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Export::largestPixelsPerGrid(c.columns, c.rows, c.side, c.area), c.expected)
            << c.columns << " × " << c.rows;
}

TEST(UvttCheck, ExportRefusesAPictureSideOverTheLimitNamingWhatFits)
{
    // No building Plotwright makes reaches it: the largest, 62 cells with the margin, is 15,872
    // pixels at 256. The limit stands for any larger plan.
    EXPECT_EQ(Export::uvttPictureProblem(62, 62, 256), "");
    EXPECT_EQ(Export::uvttPictureProblem(64, 1, 256), "");
    EXPECT_EQ(Export::uvttPictureProblem(65, 30, 256),
              "a Universal VTT picture of 16640 × 7680 pixels is over the 16384 pixels a side that virtual "
              "tabletops load; at most 252 pixels per grid fits this building");
    EXPECT_NE(Export::uvttPictureProblem(20, 1100, 16).find("at most 14 pixels per grid"), std::string::npos);
}

TEST(UvttCheckCommandLine, LinesAndExitCodes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const char *name, const QJsonObject &document) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(document).toJson(QJsonDocument::Compact));
        return file.fileName();
    };
    const QString clean = write("clean.dd2vtt", cleanDocument());
    // Importers take JPEG pictures too; reading one needs Qt's plugin, which the command line finds.
    QJsonObject withJpeg = cleanDocument();
    QImage picture(96, 80, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    withJpeg[QStringLiteral("image")] = pictureText(picture, "jpeg");
    const QString jpeg = write("jpeg.dd2vtt", withJpeg);
    QJsonObject broken = cleanDocument();
    broken.remove(QStringLiteral("lights"));
    broken[QStringLiteral("format")] = 1.0;
    const QString bad = write("bad.dd2vtt", broken);
    const QString big = write("big.dd2vtt", emptyMap(30, 48, 256));
    QJsonObject cutShort = cleanDocument();
    cutShort[QStringLiteral("image")] = QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n", 8).toBase64());
    const QString truncated = write("truncated.dd2vtt", cutShort);
    const QString missing = folder.filePath(QStringLiteral("missing.dd2vtt"));

    struct Case
    {
        QStringList files;
        int exitCode;
        QStringList lines; ///< standard output, line by line
        const char *errors;
    };
    const QString error = QStringLiteral(": error: "), warning = QStringLiteral(": warning: ");
    const Case cases[] = {
        {{clean, jpeg}, 0, {clean + QStringLiteral(": ok"), jpeg + QStringLiteral(": ok")}, ""},
        {{big}, 0, {big + warning, big + warning}, ""},
        {{clean, bad, big},
         1,
         {clean + QStringLiteral(": ok"), bad + error + QStringLiteral("format is 1"), bad + error, big + warning,
          big + warning},
         ""},
        // The picture's own reader says nothing on standard error: the finding says it.
        {{truncated}, 1, {truncated + error + QStringLiteral("image holds no picture that can be read")}, ""},
        {{bad, missing}, 2, {bad + error, bad + error}, "cannot read "},
        {{folder.path()}, 2, {}, "it is a folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(QStringList{QStringLiteral("--check-uvtt")} + c.files);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.takeLast(), QString());
        ASSERT_EQ(lines.size(), c.lines.size()) << run.out.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.lines[i])) << lines[i].toStdString();
        if (*c.errors != '\0')
            EXPECT_TRUE(run.errors.contains(QLatin1String(c.errors))) << run.errors.toStdString();
        else
            EXPECT_EQ(run.errors.toStdString(), "");
    }
}

TEST(UvttCheckCommandLine, RefusesWhatItCannotDo)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        {{QStringLiteral("--check-uvtt")}, "--check-uvtt needs one or more Universal VTT files"},
        {{QStringLiteral("--size"), QStringLiteral("tiny"), QStringLiteral("--check-uvtt"), QStringLiteral("a")},
         "--check-uvtt takes only file names; give it first, without other options"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.message))) << run.errors.toStdString();
    }
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains("plotwright-cli --check-uvtt FILE...")) << help.out.toStdString();
}

} // namespace
