// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The format table and every format read back where a reader exists.
#include "display/planrenderer.h"
#include "display/tileset.h"
#include "export/buildingreport.h"
#include "export/formats.h"
#include "generator/building.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <string>

using namespace Plotwright;
using Export::Format;
using Generator::Building;
using Generator::GenerationOptions;

namespace {

Building building(const std::string &seedText, Generator::BuildingSize size, int floors,
                  Generator::BuildingShape shape = Generator::BuildingShape::Irregular,
                  Generator::WallAmount walls = Generator::WallAmount::Lots)
{
    GenerationOptions options;
    options.SeedText = seedText;
    options.SizeClass = size;
    options.Shape = shape;
    options.WallDensity = walls;
    options.FloorCount = floors;
    options.EntranceCount = 3;
    options.Title = "Keep \"of\" the\tWest";
    return Generator::makeBuilding(options);
}

std::string pathIn(const QTemporaryDir &folder, const char *name)
{
    return QFile::encodeName(folder.filePath(QString::fromUtf8(name))).toStdString();
}

TEST(FormatTable, EveryFormatHasOneRowFoundByItsName)
{
    const Format all[] = {Format::Json, Format::Text,    Format::Png, Format::Pdf, Format::Svg,
                          Format::Uvtt, Format::Foundry, Format::Key, Format::Plan};
    ASSERT_EQ(Export::formats().size(), std::size(all));
    QSet<QString> names;
    for (Format format : all) {
        const Export::FormatInfo &info = Export::formatInfo(format);
        EXPECT_EQ(info.format, format);
        EXPECT_FALSE(info.extension.empty());
        names.insert(QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())));
        EXPECT_EQ(Export::formatNamed(info.name), format);
    }
    EXPECT_EQ(names.size(), static_cast<qsizetype>(std::size(all)));
    EXPECT_EQ(Export::formatNamed("pdf2"), std::nullopt);
    EXPECT_EQ(Export::formatNames(), "json, text, png, svg, uvtt, foundry, key, pdf or plan");
}

TEST(FormatTable, OneLevelFormatsWriteOneFileAndTheOthersOnePerFloorOrOneForAll)
{
    const Building threeFloors = building("5", Generator::BuildingSize::Small, 3);
    EXPECT_EQ(Export::exportPaths(threeFloors, Format::Png, "a.png"), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(Export::exportPaths(threeFloors, Format::Json, "a.json"), (std::vector<std::string>{"a.json"}));
    EXPECT_EQ(Export::exportPaths(threeFloors, Format::Uvtt, "dir/keep"),
              (std::vector<std::string>{"dir/keep-L1.dd2vtt", "dir/keep-L2.dd2vtt", "dir/keep-L3.dd2vtt"}));
    EXPECT_EQ(Export::exportPaths(threeFloors, Format::Foundry, "dir/keep"),
              (std::vector<std::string>{"dir/keep.json", "dir/keep-L1.png", "dir/keep-L2.png", "dir/keep-L3.png"}));

    struct Case
    {
        Format format;
        Export::ExportSettings settings;
        const char *reason; ///< empty when the settings are fine
    };
    const Case cases[] = {
        {Format::Png, {3, 16}, ""},
        {Format::Png, {4, 16}, "level 4 is not a floor of this building, which has 3 floors"},
        {Format::Svg, {0, 16}, "level 0 is not a floor"},
        {Format::Uvtt, {9, 70}, ""}, // writes every floor: the level does not matter
        {Format::Png, {1, 15}, "the pixels per grid cell must be from 16 to 256, not 15"},
        {Format::Uvtt, {1, 257}, "not 257"},
        {Format::Svg, {1, 999}, ""}, // not scaled: the scale does not matter
    };
    for (const Case &c : cases) {
        const std::string reason = Export::checkSettings(threeFloors, c.format, c.settings);
        SCOPED_TRACE(reason);
        if (*c.reason == '\0')
            EXPECT_EQ(reason, "");
        else
            EXPECT_NE(reason.find(c.reason), std::string::npos);
    }
}

TEST(FormatRoundTrip, JsonMakesTheSameBuildingAgain)
{
    for (const Building &original :
         {building("68026724", Generator::BuildingSize::Tiny, 1), building("-17", Generator::BuildingSize::Huge, 5),
          building("2147483647", Generator::BuildingSize::Medium, 2, Generator::BuildingShape::Square,
                   Generator::WallAmount::AFew),
          building("$2A", Generator::BuildingSize::Small, 2)}) {
        SCOPED_TRACE(original.seed);
        const std::string line = Export::buildingJson(original);
        const auto options = Export::optionsFromJson(line);
        ASSERT_TRUE(options.has_value()) << line;
        const Building again = Generator::makeBuilding(*options);
        EXPECT_TRUE(again == original);
        EXPECT_EQ(Export::buildingJson(again), line);
    }
    EXPECT_EQ(Export::optionsFromJson("{\"seed\": 1}"), std::nullopt);
    // A code that names another building than the line's fields, or none at all.
    std::string line = Export::buildingJson(building("$2A", Generator::BuildingSize::Small, 2));
    ASSERT_NE(line.find("PW1-h2A-small-"), std::string::npos);
    EXPECT_EQ(Export::optionsFromJson(std::string(line).replace(line.find("PW1-h2A-small-"), 14, "PW1-h2B-small-")),
              std::nullopt);
    EXPECT_EQ(Export::optionsFromJson(std::string(line).replace(line.find("PW1-h2A-small-"), 14, "PW9-h2A-small-")),
              std::nullopt);
    EXPECT_EQ(Export::optionsFromJson("not json"), std::nullopt);
}

TEST(FormatRoundTrip, PngIsTheRenderersPictureAtAnyScale)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Building huge = building("605", Generator::BuildingSize::Huge, 2);
    const QImage picture =
        Display::DrawBuilding(huge, 2, Display::TileSet::fromResources()).picture.convertToFormat(QImage::Format_RGB32);
    // The largest picture is far over Qt's default reading limit.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    for (int ppg : {16, 40, 256}) {
        SCOPED_TRACE(ppg);
        const std::string path = pathIn(folder, "plan.png");
        std::string error;
        ASSERT_TRUE(Export::exportBuilding(huge, Format::Png, {2, ppg}, path, error)) << error;
        const QImage read = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(read.size(), picture.size() * ppg / 16);
        if (ppg == 16) {
            EXPECT_TRUE(read == picture);
            continue;
        }
        // Nearest neighbour: every pixel repeats the picture's pixel under it; sampled, with
        // both sides of every cell edge on a few rows.
        const double step = 16.0 / ppg;
        for (int y = 0; y < read.height(); y += (y % ppg < 2 || y % ppg > ppg - 3) ? 1 : 97) {
            for (int x = 0; x < read.width(); x += 89) {
                ASSERT_EQ(read.pixel(x, y), picture.pixel(static_cast<int>(x * step), static_cast<int>(y * step)))
                    << x << ", " << y;
            }
        }
    }
    QImageReader::setAllocationLimit(limit);
}

TEST(FormatRoundTrip, TextNamesTheFloorsAndShowsNoRawControlCharacters)
{
    const Building twoFloors = building("9", Generator::BuildingSize::Small, 2);
    const std::string text = Export::buildingText(twoFloors);
    EXPECT_NE(text.find("Title: Keep \"of\" the\\x09West\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nLevel 2\n"), std::string::npos);
    for (char c : text)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
}

TEST(FormatRoundTrip, PrintableTextShowsWhatATerminalWouldActOn)
{
    struct Case
    {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain words, \u00e9t\u00e9 \u20ac \U0001F600", "plain words, \u00e9t\u00e9 \u20ac \U0001F600"},
        {"a\x1b[2Jb\x7f\n", "a\\x1b[2Jb\\x7f\\x0a"},
        {"back\\slash", "back\\\\slash"},
        // U+009B opens an escape sequence as ESC [ does.
        {"a\xc2\x9b"
         "2Jb \xc2\x80",
         "a\\u009b2Jb \\u0080"},
        // The bidirectional overrides, isolates and marks turn the text after them around.
        {"file\u202egnp.exe", "file\\u202egnp.exe"},
        {"\u202a\u202b\u202c\u202d\u2066\u2067\u2068\u2069\u200e\u200f\u061c",
         "\\u202a\\u202b\\u202c\\u202d\\u2066\\u2067\\u2068\\u2069\\u200e\\u200f\\u061c"},
        {"line\u2028two\u2029", "line\\u2028two\\u2029"},
        // Bytes that are no UTF-8: stray, overlong, a surrogate, cut short at the end.
        {"\xff\x80z", "\\xff\\x80z"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"ok\xe2\x80", "ok\\xe2\\x80"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Export::printableText(c.text), c.shown) << c.text;
}

} // namespace
