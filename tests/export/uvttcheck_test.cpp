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
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <webp/decode.h>
#include <webp/encode.h>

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

/** The clean document at 100 pixels per grid, Foundry's own grid, which the command line finds with no warning. */
QJsonObject cleanAt100()
{
    QJsonObject document = cleanDocument();
    QJsonObject resolution = document.value(QStringLiteral("resolution")).toObject();
    resolution[QStringLiteral("pixels_per_grid")] = 100;
    document[QStringLiteral("resolution")] = resolution;
    QImage picture(6 * 100, 5 * 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    document[QStringLiteral("image")] = pictureText(picture);
    return document;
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
        blankPngBase64(static_cast<int>(columns * pixelsPerGrid), static_cast<int>(rows * pixelsPerGrid));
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

/**
 * The findings of the other rules: the fixtures are drawn at 16 pixels per grid, so Foundry's grid
 * warnings (6.0.1's 100 pixels, 5.0.1's 20) come with each; their own test checks them.
 */
std::vector<UvttFinding> besidesTheGrid(std::vector<UvttFinding> findings)
{
    std::erase_if(findings, [](const UvttFinding &finding) {
        return finding.message.find("Foundry's importer 6.0.1 makes a 100-pixel grid") != std::string::npos ||
               finding.message.find("Foundry's importer 5.0.1 makes a 20-pixel grid") != std::string::npos;
    });
    return findings;
}

std::vector<UvttFinding> checkedDocument(const QJsonObject &document,
                                         Export::UvttPictureCheck picture = Export::UvttPictureCheck::Whole)
{
    return besidesTheGrid(Export::checkUvttDocument(document, picture));
}

std::vector<UvttFinding> checkedBytes(const QByteArray &bytes)
{
    return besidesTheGrid(Export::checkUvtt(bytes));
}

TEST(UvttCheck, AHandMadeFileThatEveryImporterTakesIsClean)
{
    EXPECT_TRUE(checkedDocument(cleanDocument()).empty()) << shown(checkedDocument(cleanDocument()));
    const QByteArray bytes = QJsonDocument(cleanDocument()).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(checkedBytes(bytes).empty()) << shown(checkedBytes(bytes));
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
        // Sizes past 2^31 pixels are no int: they wrapped to the picture's 16 × 16 or went negative.
        {"a map of 2^32 + 16 cells",
         [](QJsonObject &d) {
             editObject(d, QStringLiteral("resolution"), [](QJsonObject &r) {
                 r[QStringLiteral("map_size")] = point(4294967312.0, 4294967312.0);
                 r[QStringLiteral("pixels_per_grid")] = 1;
             });
             d[QStringLiteral("image")] = blankPngBase64(16, 16);
         },
         error, "the picture is 16 × 16 pixels, but map_size at pixels_per_grid makes 4294967312 × 4294967312 pixels"},
        {"the largest pixels_per_grid",
         resolution([](QJsonObject &r) { r[QStringLiteral("pixels_per_grid")] = std::numeric_limits<int>::max(); }),
         error,
         "the picture is 96 × 80 pixels, but map_size at pixels_per_grid makes 12884901882 × 10737418235 pixels"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject document = cleanDocument();
        c.edit(document);
        const std::vector<UvttFinding> findings = checkedDocument(document);
        ASSERT_EQ(findings.size(), 1u) << shown(findings);
        EXPECT_EQ(findings[0].severity, c.severity);
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos) << findings[0].message;
    }
}

TEST(UvttCheck, FoundrysGridAndADottedFileNameAreWarnings)
{
    struct Case
    {
        int pixelsPerGrid;
        const char *path;
        std::vector<std::string> warnings; ///< the start of each warning, in order
    };
    const std::string grid = "pixels_per_grid is ";
    const std::string name = "the file name \"";
    const Case cases[] = {
        {100, "keep-L1.dd2vtt", {}},
        {100, "", {}},
        {100, "my.maps/keep-L1.dd2vtt", {}}, // a dot in a folder's name is no dot of the file's
        {100, "noextension", {}},
        {70, "keep-L1.dd2vtt", {grid + "70; Foundry's importer 6.0.1 makes a 100-pixel grid"}},
        {256, "keep-L1.uvtt", {grid + "256; Foundry's importer 6.0.1 makes a 100-pixel grid"}},
        {100, "St. Mary's-L1.dd2vtt", {name + "St. Mary's-L1.dd2vtt\" has a dot before its extension; Foundry's"}},
        {100, "maps/.hidden.dd2vtt", {name + ".hidden.dd2vtt\" has a dot"}},
        {16,
         "a.b.dd2vtt",
         {grid + "16; Foundry's importer 6.0.1", grid + "16; Foundry's importer 5.0.1 makes a 20-pixel grid",
          name + "a.b.dd2vtt\""}},
        {19, "keep-L1.dd2vtt", {grid + "19; Foundry's importer 6.0.1", grid + "19; Foundry's importer 5.0.1"}},
        {20, "keep-L1.dd2vtt", {grid + "20; Foundry's importer 6.0.1 makes a 100-pixel grid"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pixelsPerGrid << " " << c.path);
        const QByteArray bytes = QJsonDocument(emptyMap(6, 5, c.pixelsPerGrid)).toJson(QJsonDocument::Compact);
        const std::vector<UvttFinding> findings = Export::checkUvtt(bytes, c.path);
        ASSERT_EQ(findings.size(), c.warnings.size()) << shown(findings);
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].severity, UvttSeverity::Warning);
            EXPECT_EQ(findings[i].message.rfind(c.warnings[i], 0), 0u) << findings[i].message;
        }
    }
}

TEST(UvttCheck, FilesThatAreNoDocumentAndRulesBrokenOftenAreOneLineEach)
{
    struct Case
    {
        QByteArray bytes;
        const char *message;
    };
    const QByteArray clean = QJsonDocument(cleanDocument()).toJson(QJsonDocument::Compact);
    ASSERT_TRUE(clean.contains("\"format\":0.3,"));
    const auto withFormat = [&](const char *written) { return QByteArray(clean).replace("\"format\":0.3,", written); };
    const Case cases[] = {
        {"{\"format\": 0.3,", "the file is not JSON: "},
        {"", "the file is not JSON: "},
        {"[1, 2]", "the file holds a JSON array, not an object; every importer reads the file as one JSON object"},
        // Qt's parser skips the mark; JSON.parse and Python's json.load stop at it.
        {"\xef\xbb\xbf" + clean, "the file begins with a UTF-8 byte-order mark, which JSON does not allow; every "
                                 "importer reads the file as JSON first"},
        // The format as the file writes it, not rounded nor rewritten.
        {withFormat("\"format\":0.30000000000000004,"), "format is 0.30000000000000004; MapTool"},
        {withFormat("\"format\": 1.0 ,"), "format is 1.0; MapTool"},
        {withFormat("\"\\u0066ormat\":2E-1,\"x\":{\"format\":7},\"format\":25e-1,"), "format is 25e-1; MapTool"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.left(80).toStdString());
        const std::vector<UvttFinding> findings = checkedBytes(c.bytes);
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
    const std::vector<UvttFinding> findings = checkedDocument(document);
    ASSERT_EQ(findings.size(), 2u) << shown(findings);
    EXPECT_EQ(findings[0].message.rfind("portals[0] has no bounds of two points (and 1 more);", 0), 0u)
        << findings[0].message;
    EXPECT_EQ(findings[1].message.rfind("line_of_sight[3] reaches (7, 1), outside the map from (0, 0) to (6, 5) "
                                        "(and 5 more);",
                                        0),
              0u)
        << findings[1].message;
}

/** A picture of 96 × 80 pixels, the clean document's size, that compresses badly: cut short, it breaks off early. */
QImage noisyPicture()
{
    QImage picture(96, 80, QImage::Format_ARGB32);
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            picture.setPixel(x, y, 0xff000000u | (state & 0xffffffu));
        }
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

/** @p picture as WebP through libwebp: lossless, or lossy at quality 80. */
QByteArray webp(const QImage &picture, bool lossless)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    std::uint8_t *output = nullptr;
    // Format_ARGB32 lies in memory as B, G, R, A on a little-endian machine.
    const std::size_t size =
        lossless ? WebPEncodeLosslessBGRA(argb.constBits(), argb.width(), argb.height(), argb.bytesPerLine(), &output)
                 : WebPEncodeBGRA(argb.constBits(), argb.width(), argb.height(), argb.bytesPerLine(), 80, &output);
    QByteArray bytes(reinterpret_cast<const char *>(output), static_cast<qsizetype>(size));
    WebPFree(output);
    return bytes;
}

/** The rows of an interlaced 8-bit greyscale PNG of @p width × @p height, pass by pass, the first @p passes only. */
QByteArray adam7Rows(int width, int height, int passes = 7)
{
    struct Pass
    {
        int x, y, dx, dy;
    };
    constexpr Pass Passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray rows;
    for (int i = 0; i < passes; ++i) {
        const int columns = std::max(0, (width - Passes[i].x + Passes[i].dx - 1) / Passes[i].dx);
        const int count = std::max(0, (height - Passes[i].y + Passes[i].dy - 1) / Passes[i].dy);
        if (columns > 0)
            for (int row = 0; row < count; ++row)
                rows += QByteArray(1, '\0') + QByteArray(columns, static_cast<char>(40 * i));
    }
    return rows;
}

TEST(UvttCheck, PicturesOfEveryAcceptedKindDecodedToTheirEndPass)
{
    const QImage picture = noisyPicture();
    const QByteArray interlaced = greyPng(96, 80, 8, true, adam7Rows(96, 80));
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"PNG", encoded(picture, "png")},
        {"interlaced PNG", interlaced},
        {"baseline JPEG", encoded(picture, "jpeg")},
        {"progressive JPEG", encoded(picture, "jpeg", true)},
        {"lossless WebP", webp(picture, true)},
        {"lossy WebP", webp(picture, false)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 100);
        QJsonObject document = cleanDocument();
        document[QStringLiteral("image")] = QString::fromLatin1(c.bytes.toBase64());
        EXPECT_EQ(shown(checkedDocument(document)), "");
    }
}

TEST(UvttCheck, PicturesThatDoNotDecodeToTheirEndNameTheFirstFault)
{
    const QByteArray png = encoded(noisyPicture(), "png");
    ASSERT_GT(png.size(), 10000);
    QByteArray badChecksum = png;
    badChecksum[29] = static_cast<char>(badChecksum[29] ^ 1); // the IHDR chunk's CRC
    QByteArray badData = png;
    const qsizetype data = png.indexOf("IDAT") + 4;
    for (qsizetype i = data + 2000; i < data + 2060; ++i)
        badData[i] = static_cast<char>(badData[i] ^ 0x55);
    const QByteArray jpeg = encoded(noisyPicture(), "jpeg");
    const QByteArray lossless = webp(noisyPicture(), true);

    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::vector<std::string> findings; ///< a part of each, in order
    };
    const std::string sized = "the picture is 6200 × 6200 pixels, but map_size at pixels_per_grid makes 96 × 80";
    const Case cases[] = {
        {"PNG cut short", png.left(5000), {"the PNG data ends at byte 5000, after row 1"}},
        {"PNG header's checksum flipped", badChecksum, {"the PNG header is broken: IHDR: CRC error; importers show"}},
        {"PNG data changed", badData, {"the PNG picture breaks after row "}},
        {"PNG of 6200 × 6200 over 1 KB",
         greyPng(6200, 6200, 8, false, QByteArray(1000, '\0')),
         {"the PNG picture's data stops after row 0 of 6200", sized}},
        {"PNG header without its end", png.left(20), {"the PNG data ends at byte 20, within its header"}},
        {"interlaced PNG without its last pass",
         greyPng(96, 80, 8, true, adam7Rows(96, 80, 6)),
         {"the PNG picture's data stops after row 1 of 80 in pass 7 of 7"}},
        {"JPEG cut short", jpeg.left(jpeg.size() / 2), {"the JPEG picture breaks at row "}},
        {"WebP cut short", lossless.left(lossless.size() / 2), {"the WebP picture breaks: the data ends early"}},
        {"WebP header cut short", lossless.left(16), {"the WebP header is broken: "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject document = cleanDocument();
        document[QStringLiteral("image")] = QString::fromLatin1(c.bytes.toBase64());
        const std::vector<UvttFinding> findings = checkedDocument(document);
        ASSERT_EQ(findings.size(), c.findings.size()) << shown(findings);
        for (std::size_t i = 0; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].severity, UvttSeverity::Error);
            EXPECT_NE(findings[i].message.find(c.findings[i]), std::string::npos) << findings[i].message;
        }
    }
}

TEST(UvttCheck, WallsAcrossManyDoorsAreEachFoundOnce)
{
    // Closed doors of one cell, upright, along x = 0..99 at rows y = 0..19: 2,000 doors.
    const auto doors = [] {
        QJsonArray portals;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x)
                portals.append(
                    QJsonObject{{QStringLiteral("position"), point(x, y + 0.5)},
                                {QStringLiteral("bounds"), line({{double(x), double(y)}, {double(x), y + 1.0}})},
                                {QStringLiteral("rotation"), 90},
                                {QStringLiteral("closed"), true}});
        return portals;
    };
    struct Case
    {
        const char *what;
        QJsonArray walls;
        int crossings; ///< how many doors a wall crosses, from the layout
    };
    QJsonArray rows, diagonal, endingOnDoors, along;
    for (int y = 0; y < 20; ++y)
        rows.append(line({{-0.5, y + 0.25}, {99.5, y + 0.25}})); // every door of its row
    diagonal.append(line({{-0.5, -0.25}, {19.5, 19.75}}));       // one door a row, x = 0..19
    for (int x = 0; x < 100; ++x)
        endingOnDoors.append(line({{x + 0.5, 3.5}, {double(x), 3.5}})); // seals a door's side, crosses none
    along.append(line({{7, 2.25}, {7, 4.75}}));                         // along the doors of x = 7 in rows 2, 3 and 4
    const Case cases[] = {
        {"rows", rows, 2000},
        {"diagonal", diagonal, 20},
        {"ending on doors", endingOnDoors, 0},
        {"along doors", along, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject document = emptyMap(101, 21, 1);
        document[QStringLiteral("portals")] = doors();
        document[QStringLiteral("line_of_sight")] = c.walls;
        const std::vector<UvttFinding> findings = checkedDocument(document);
        int found = 0;
        for (const UvttFinding &finding : findings) {
            if (finding.message.find("crosses the closed portals[") == std::string::npos)
                continue;
            const auto more = finding.message.find("(and ");
            found = 1 + (more == std::string::npos ? 0 : std::stoi(finding.message.substr(more + 5)));
        }
        EXPECT_EQ(found, c.crossings) << shown(findings);
    }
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
        const std::vector<UvttFinding> findings = checkedDocument(emptyMap(c.columns, c.rows, c.pixelsPerGrid));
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
        // One side under a pixel at every scale: it stays 1 pixel, so the other side alone counts.
        {1e-12, 1, Any, Export::OwlbearShrinkPixels, 70254592},
        {1e-12, 1, 16384, Any, 16384},
        {1e12, 1e12, 16384, Any, 0},
        {1, 1, Any, Any, std::numeric_limits<int>::max() - 1},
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
    EXPECT_EQ(Export::uvttPictureProblem(65, 30, 256, "a Foundry level picture"),
              "a Foundry level picture of 16640 × 7680 pixels is over the 16384 pixels a side that virtual "
              "tabletops load; at most 252 pixels per grid fits this building");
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
    const QString clean = write("clean.dd2vtt", cleanAt100());
    // Importers take JPEG pictures too; reading one needs Qt's plugin, which the command line finds.
    QJsonObject withJpeg = cleanAt100();
    QImage picture(600, 500, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    withJpeg[QStringLiteral("image")] = pictureText(picture, "jpeg");
    const QString jpeg = write("jpeg.dd2vtt", withJpeg);
    QJsonObject broken = cleanAt100();
    broken.remove(QStringLiteral("lights"));
    broken[QStringLiteral("format")] = 1.0;
    const QString bad = write("bad.dd2vtt", broken);
    const QString big = write("big.dd2vtt", emptyMap(30, 48, 256));
    QJsonObject cutShort = cleanAt100();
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
        {{big}, 0, {big + warning, big + warning, big + warning}, ""},
        {{clean, bad, big},
         1,
         {clean + QStringLiteral(": ok"), bad + error + QStringLiteral("format is 1"), bad + error, big + warning,
          big + warning, big + warning},
         ""},
        // The picture's own reader says nothing on standard error: the finding says it.
        {{truncated}, 1, {truncated + error + QStringLiteral("the PNG data ends at byte 8, within its header")}, ""},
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

TEST(UvttCheckCommandLine, PipesDevicesFoldersAndHugeFilesAreRefusedAndTheOthersChecked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto path = [&](const char *name) { return folder.filePath(QLatin1String(name)); };
    QFile clean(path("clean.dd2vtt"));
    ASSERT_TRUE(clean.open(QIODevice::WriteOnly));
    clean.write(QJsonDocument(cleanAt100()).toJson(QJsonDocument::Compact));
    clean.close();
    // A pipe no one writes to waited for ever; a device like /dev/zero, a file of 1 GB that is all
    // hole, grew the memory until the program died.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.dd2vtt")).constData(), 0600), 0);
    QFile sparse(path("sparse.dd2vtt"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(static_cast<qint64>(Export::UvttMaxFileBytes) + 1));
    sparse.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.dd2vtt")));
    QStringList files{path("pipe.dd2vtt"), path("sparse.dd2vtt"), path("folder.dd2vtt")};
    QStringList reasons{QStringLiteral("it is a pipe (FIFO), not a file"), QStringLiteral("it is larger than 256 MB"),
                        QStringLiteral("it is a folder")};
    // A character device of the kind of /dev/zero, made here; a container may forbid making one.
    if (::mknod(QFile::encodeName(path("zero.dd2vtt")).constData(), S_IFCHR | 0600, makedev(1U, 5U)) == 0) {
        files << path("zero.dd2vtt");
        reasons << QStringLiteral("it is a device, not a file");
    }
    files << clean.fileName();

    const CliRun run = runCli(QStringList{QStringLiteral("--check-uvtt")} + files);
    EXPECT_EQ(run.exitCode, 2) << run.errors.toStdString();
    EXPECT_EQ(run.out.toStdString(), (clean.fileName() + QStringLiteral(": ok\n")).toStdString());
    QStringList expected;
    for (qsizetype i = 0; i < reasons.size(); ++i)
        expected << QStringLiteral("plotwright-cli: cannot read %1: %2").arg(files[i], reasons[i]);
    EXPECT_EQ(run.errors.toStdString(), (expected.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());
}

TEST(UvttCheckCommandLine, ARealExportReencodedAsWebpPasses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString prefix = folder.filePath(QStringLiteral("keep"));
    const CliRun made =
        runCli({QStringLiteral("--code"), QStringLiteral("PW1-4242-medium-rectangular-normal-1e-1f-keep"),
                QStringLiteral("--format"), QStringLiteral("uvtt"), QStringLiteral("--output"), prefix});
    ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    QJsonObject document = readJsonFile(prefix + QStringLiteral("-L1.dd2vtt"));
    const QImage picture =
        QImage::fromData(QByteArray::fromBase64(document.value(QStringLiteral("image")).toString().toLatin1()), "png");
    ASSERT_FALSE(picture.isNull());

    QStringList files;
    for (const bool lossless : {true, false}) {
        const QByteArray bytes = webp(picture, lossless);
        int width = 0, height = 0;
        ASSERT_TRUE(WebPGetInfo(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()), &width, &height));
        ASSERT_EQ(QSize(width, height), picture.size());
        document[QStringLiteral("image")] = QString::fromLatin1(bytes.toBase64());
        QFile file(folder.filePath(lossless ? QStringLiteral("lossless.dd2vtt") : QStringLiteral("lossy.dd2vtt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(document).toJson(QJsonDocument::Compact));
        files << file.fileName();
    }
    const CliRun run = runCli(QStringList{QStringLiteral("--check-uvtt")} + files);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              (files[0] + QStringLiteral(": ok\n") + files[1] + QStringLiteral(": ok\n")).toStdString());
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
