// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The SVG plan of `plotwright-cli --format svg`, and the JSON line that makes a building again.

#include "display/planrenderer.h"
#include "export/formats.h"
#include "export/foundryscene.h"
#include "export/pdfinformation.h"
#include "export/roomkey.h"
#include "export/svgexport.h"
#include "exportsupport.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <sstream>
#include <string_view>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Export::Testing;
using Generator::BuildingGenerator;
using Generator::GenerationOptions;
using Tile = Display::TileSet::Tile;

namespace {

struct SvgRect
{
    QString group;
    int x = 0, y = 0, width = 0, height = 0;
    QString fill, className, id;
};

struct SvgPlan
{
    int width = 0, height = 0;
    QString viewBox, title;
    std::vector<SvgRect> rects;
};

/** Reads the SVG file at @p path; a failure of the XML parser fails the test. */
SvgPlan readSvg(const QString &path)
{
    SvgPlan plan;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QStringList groups;
    const auto number = [&](const char *name) { return xml.attributes().value(QString::fromLatin1(name)).toInt(); };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
            if (xml.name() == QStringLiteral("svg")) {
                plan.width = number("width");
                plan.height = number("height");
                plan.viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
            } else if (xml.name() == QStringLiteral("g")) {
                groups.append(xml.attributes().value(QStringLiteral("id")).toString());
            } else if (xml.name() == QStringLiteral("title")) {
                plan.title = xml.readElementText();
            } else if (xml.name() == QStringLiteral("rect")) {
                const QXmlStreamAttributes a = xml.attributes();
                plan.rects.push_back({groups.isEmpty() ? QString() : groups.last(), number("x"), number("y"),
                                      number("width"), number("height"), a.value(QStringLiteral("fill")).toString(),
                                      a.value(QStringLiteral("class")).toString(),
                                      a.value(QStringLiteral("id")).toString()});
            }
        } else if (xml.isEndElement() && xml.name() == QStringLiteral("g")) {
            groups.removeLast();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return plan;
}

/** The tile each cell of @p level shows, as the renderer chooses it. */
std::vector<Tile> expectedTiles(BuildingGenerator &generator, const GenerationOptions &options, int level)
{
    generator.loadLevel(level);
    if (options.FloorCount >= 2)
        generator.Grid.at(generator.StairX, generator.StairY) = Generator::tcStairs;
    std::vector<Tile> tiles;
    for (int y = 0; y < generator.GridHeight; ++y)
        for (int x = 0; x < generator.GridWidth; ++x)
            tiles.push_back(Display::cellTile(generator.Grid.at(x, y), x, generator.GridWidth, level).value());
    return tiles;
}

/**
 * Checks the SVG of @p level: the picture's size, the ground, and that the rectangles of the
 * group "cells" cover every cell of the building exactly once, each in its tile's colour, as
 * maximal runs along the rows; one door bar per door cell.
 */
void expectPlan(const SvgPlan &plan, std::int32_t seed, const GenerationOptions &options, int level)
{
    BuildingGenerator generator = generated(seed, options);
    const QSize size = Display::planPictureSize(generator.GridWidth, generator.GridHeight);
    EXPECT_EQ(plan.width, size.width());
    EXPECT_EQ(plan.height, size.height());
    EXPECT_EQ(plan.viewBox, QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
    EXPECT_EQ(plan.title, Display::planCaption(level, options.Title));

    const std::vector<Tile> tiles = expectedTiles(generator, options, level);
    const int width = generator.GridWidth;
    std::vector<int> covered(tiles.size(), 0);
    int doorCells = 0;
    for (const Tile tile : tiles)
        doorCells += tile == Tile::IntDoorV || tile == Tile::IntDoorH;
    int groundRects = 0, doorBars = 0;
    const SvgRect *previous = nullptr;
    for (const SvgRect &rect : plan.rects) {
        if (rect.id == QStringLiteral("ground")) {
            ++groundRects;
            EXPECT_EQ(QRect(rect.x, rect.y, rect.width, rect.height), QRect(QPoint(0, 0), size));
            EXPECT_EQ(rect.fill, Export::tileColour(Display::groundTile(level)).name());
        } else if (rect.group == QStringLiteral("cells")) {
            // Whole cells inside the 32-pixel margin, one row high.
            ASSERT_EQ((rect.x - 32) % 16, 0);
            ASSERT_EQ((rect.y - 32) % 16, 0);
            ASSERT_EQ(rect.width % 16, 0);
            ASSERT_GT(rect.width, 0);
            ASSERT_EQ(rect.height, 16);
            const int cellX = (rect.x - 32) / 16, cellY = (rect.y - 32) / 16, length = rect.width / 16;
            ASSERT_TRUE(cellX >= 0 && cellY >= 0 && cellX + length <= width && cellY < generator.GridHeight);
            for (int x = cellX; x < cellX + length; ++x) {
                const std::size_t index = static_cast<std::size_t>(cellY * width + x);
                ++covered[index];
                EXPECT_EQ(rect.className, Display::TileSet::name(tiles[index])) << x << ", " << cellY;
                EXPECT_EQ(rect.fill, Export::tileColour(tiles[index]).name()) << x << ", " << cellY;
            }
            if (previous && previous->y == rect.y && previous->x + previous->width == rect.x) {
                EXPECT_NE(previous->className, rect.className) << "a run of like cells is split at " << rect.x;
            }
            previous = &rect;
        } else if (rect.group == QStringLiteral("doors")) {
            ++doorBars;
            const int cellX = (rect.x - 32) / 16, cellY = (rect.y - 32) / 16;
            const Tile tile = tiles[static_cast<std::size_t>(cellY * width + cellX)];
            EXPECT_TRUE(tile == Tile::IntDoorV || tile == Tile::IntDoorH) << cellX << ", " << cellY;
            // The bar runs the way the tile picture has it: up and down for IntDoorV.
            EXPECT_EQ(rect.height > rect.width, tile == Tile::IntDoorV);
        }
    }
    EXPECT_EQ(groundRects, 1);
    EXPECT_EQ(doorBars, doorCells);
    for (std::size_t i = 0; i < covered.size(); ++i)
        EXPECT_EQ(covered[i], 1) << "cell " << i % width << ", " << i / width;
}

TEST(SvgExport, RectanglesCoverEveryCellOnceInTheTileColours)
{
    struct Case
    {
        std::int32_t seed;
        Generator::BuildingSize size;
        Generator::BuildingShape shape;
        int floors, level;
    };
    const Case cases[] = {
        {68026724, Generator::BuildingSize::Tiny, Generator::BuildingShape::Rectangular, 1, 1},
        {2024, Generator::BuildingSize::Huge, Generator::BuildingShape::Irregular, 3, 1},
        {2024, Generator::BuildingSize::Huge, Generator::BuildingShape::Irregular, 3, 3},
    };
    static const char *sizes[] = {"tiny", "small", "medium", "large", "huge"};
    static const char *shapes[] = {"square", "rectangular", "irregular"};
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << ", level " << c.level);
        GenerationOptions options = tinyOptions();
        options.SizeClass = c.size;
        options.Shape = c.shape;
        options.FloorCount = c.floors;
        options.Title = "Keep & <Tower>";
        const QString path = folder.filePath(QStringLiteral("plan-%1-%2.svg").arg(c.seed).arg(c.level));
        const CliRun run = runCli({QStringLiteral("--seed"), QString::number(c.seed), QStringLiteral("--size"),
                                   QString::fromLatin1(sizes[static_cast<int>(c.size)]), QStringLiteral("--shape"),
                                   QString::fromLatin1(shapes[static_cast<int>(c.shape)]), QStringLiteral("--walls"),
                                   QStringLiteral("few"), QStringLiteral("--floors"), QString::number(c.floors),
                                   QStringLiteral("--title"), QString::fromStdString(options.Title),
                                   QStringLiteral("--format"), QStringLiteral("svg"), QStringLiteral("--level"),
                                   QString::number(c.level), QStringLiteral("--output"), path});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        expectPlan(readSvg(path), c.seed, options, c.level);
    }
}

TEST(SvgExport, LevelAboveTheFloorsIsRefused)
{
    QTemporaryDir folder;
    const CliRun run = runCli({QStringLiteral("--floors"), QStringLiteral("2"), QStringLiteral("--format"),
                               QStringLiteral("svg"), QStringLiteral("--level"), QStringLiteral("3"),
                               QStringLiteral("--output"), folder.filePath(QStringLiteral("plan.svg"))});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("--level 3 is above the building's floor count (2)")))
        << run.errors.toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(JsonLine, HoldsEverythingNeededToMakeTheBuildingAgain)
{
    const QStringList first{QStringLiteral("--seed-text"), QStringLiteral("$2A"),
                            QStringLiteral("--size"),      QStringLiteral("large"),
                            QStringLiteral("--shape"),     QStringLiteral("irregular"),
                            QStringLiteral("--walls"),     QStringLiteral("lots"),
                            QStringLiteral("--entrances"), QStringLiteral("4"),
                            QStringLiteral("--floors"),    QStringLiteral("3"),
                            QStringLiteral("--title"),     QStringLiteral("Old \"Mill\" \\ café")};
    const CliRun original = runCli(first);
    ASSERT_EQ(original.exitCode, 0) << original.errors.toStdString();
    const QJsonObject line = QJsonDocument::fromJson(original.out).object();
    ASSERT_FALSE(line.isEmpty());
    EXPECT_EQ(line.value(QStringLiteral("title")).toString(), QStringLiteral("Old \"Mill\" \\ café"));

    // The flags again, taken from the line alone.
    QStringList again{QStringLiteral("--seed"), QString::number(line.value(QStringLiteral("seed")).toInt()),
                      QStringLiteral("--title"), line.value(QStringLiteral("title")).toString()};
    const QJsonObject options = line.value(QStringLiteral("options")).toObject();
    for (const char *key : {"size", "shape", "walls"})
        again << QStringLiteral("--") + QString::fromLatin1(key) << options.value(QString::fromLatin1(key)).toString();
    for (const char *key : {"entrances", "floors"})
        again << QStringLiteral("--") + QString::fromLatin1(key)
              << QString::number(options.value(QString::fromLatin1(key)).toInt(-1));
    const CliRun remade = runCli(again);
    ASSERT_EQ(remade.exitCode, 0) << remade.errors.toStdString();
    // The same building; its code keeps the seed as it was first written, "$2A".
    QJsonObject remadeLine = QJsonDocument::fromJson(remade.out).object();
    EXPECT_EQ(remadeLine.take(QStringLiteral("code")).toString(), QStringLiteral("PW1-42-large-irregular-lots-4e-3f"));
    QJsonObject withoutCode = line;
    EXPECT_EQ(withoutCode.take(QStringLiteral("code")).toString(),
              QStringLiteral("PW1-h2A-large-irregular-lots-4e-3f"));
    EXPECT_EQ(remadeLine, withoutCode);
    EXPECT_EQ(line.value(QStringLiteral("floors")).toArray().size(), 3);

    // The code and the title alone make the same line again, byte for byte.
    const CliRun fromCode = runCli({QStringLiteral("--code"), line.value(QStringLiteral("code")).toString(),
                                    QStringLiteral("--title"), line.value(QStringLiteral("title")).toString()});
    ASSERT_EQ(fromCode.exitCode, 0) << fromCode.errors.toStdString();
    EXPECT_EQ(fromCode.out, original.out);
}

} // namespace

namespace {

/** @p line of a Markdown table cut at its bars, a bar after an odd run of backslashes kept as text. */
std::vector<std::string> markdownCells(const std::string &line)
{
    std::vector<std::string> cells(1);
    int backslashes = 0;
    for (const char c : line) {
        if (c == '|' && backslashes % 2 == 0) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return cells;
}

/** @p text with Markdown's backslash escapes read back, and every markup character it leaves raw. */
std::pair<std::string, std::string> unescapedMarkdown(const std::string &text)
{
    std::string plain, raw;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            plain += text[++i];
            continue;
        }
        if (std::string_view("`*_[]<>#|~&").find(text[i]) != std::string_view::npos)
            raw += text[i];
        plain += text[i];
    }
    return {plain, raw};
}

std::string trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

TEST(HostileTexts, EveryOutputCarriesTheGameMastersTextsAsTextAndNothingMore)
{
    // What a game master might paste into a title, a room's name, purpose or notes.
    const std::string texts[] = {
        "Bar | in the middle",
        "<img src=x onerror=alert(1)>",
        "[click](javascript:alert(1))",
        "**bold** _em_ `code` ~~gone~~ # not a heading",
        "&lt; &amp; \"double\" 'single' back\\slash",
        "</title><script>alert(1)</script>",
        "]]> <!-- --> <?xml?>",
        "Ünïcödé ☃ 火",
    };
    QTemporaryDir folder;
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        GenerationOptions options = tinyOptions();
        options.SeedText = "19";
        options.FurnishAs = Generator::Kind::Inn;
        options.Title = text;
        Document::Plan plan = Document::makePlan(options);
        const int room = plan.rooms().floor(1).rooms.front().number;
        plan = Document::Edit::setRoomPurpose(plan, room, text);
        plan = Document::Edit::renameRoom(plan, room, text);
        plan = Document::Edit::setRoomNotes(plan, room, text + "\n" + text);

        // The Markdown key: every row of a table keeps its five cells, and each of our texts reads
        // back whole from its cell, with no markup character left raw in it.
        const std::string key = Export::roomKeyMarkdown(plan);
        std::istringstream lines(key);
        bool purposeSeen = false, nameSeen = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("# ", 0) == 0) {
                const auto [heading, raw] = unescapedMarkdown(line.substr(2));
                EXPECT_EQ(heading, text);
                EXPECT_EQ(raw, "");
            }
            if (line.empty() || line.front() != '|')
                continue;
            const std::vector<std::string> cells = markdownCells(line);
            ASSERT_EQ(cells.size(), 7u) << line; // the bars before, between and after five cells
            if (trimmed(cells[1]) == std::to_string(room)) {
                const auto [purpose, raw] = unescapedMarkdown(trimmed(cells[2]));
                EXPECT_EQ(purpose.rfind(text, 0), 0u) << purpose;
                EXPECT_EQ(raw, "") << "markup left live in " << cells[2];
                purposeSeen = true;
            }
            if (trimmed(cells[2]).rfind("**", 0) == 0 &&
                line.find(Export::markdownEscaped(text)) != std::string::npos) {
                const std::string cell = trimmed(cells[2]);
                const std::string escaped = Export::markdownEscaped(text);
                EXPECT_EQ(cell, "**" + escaped + "** " + escaped + "<br>" + escaped);
                nameSeen = true;
            }
        }
        EXPECT_TRUE(purposeSeen && nameSeen) << key;

        // The SVG: well-formed XML whose title holds the text as written.
        const std::string svg = QFile::encodeName(folder.filePath(QStringLiteral("plan.svg"))).toStdString();
        std::string error;
        ASSERT_TRUE(Export::exportPlan(plan, Export::Format::Svg, {}, svg, error)) << error;
        QFile svgFile(QString::fromStdString(svg));
        ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svgFile);
        QStringList titles;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"title")
                titles.append(xml.readElementText());
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const QString &title) {
            return title.endsWith(QString::fromStdString(text));
        })) << titles.join(u'\n').toStdString();

        // The JSON of the building and the plan file: valid, and the texts read back as they were.
        const std::string json = QFile::encodeName(folder.filePath(QStringLiteral("plan.json"))).toStdString();
        ASSERT_TRUE(Export::exportPlan(plan, Export::Format::Json, {}, json, error)) << error;
        EXPECT_EQ(readJsonFile(QString::fromStdString(json)).value(u"title").toString().toStdString(), text);
        const std::string file = Document::writePlan(plan);
        const Document::Plan reread = Document::readPlan(file);
        EXPECT_EQ(reread.title(), text);
        EXPECT_EQ(reread.roomText(room).name, text);
        EXPECT_EQ(reread.roomText(room).notes, text + "\n" + text);

        // The Foundry scene: valid JSON, named as written.
        const QByteArray scene = QJsonDocument(Export::foundryScene(plan, {}, "keep")).toJson();
        QJsonParseError parsed{};
        const QJsonDocument sceneDocument = QJsonDocument::fromJson(scene, &parsed);
        EXPECT_EQ(parsed.error, QJsonParseError::NoError);
        EXPECT_EQ(sceneDocument.object().value(u"name").toString().toStdString(), text);

        // The PDF's information: the title as a text string of its own, whatever it holds.
        const QByteArray pdfTitle = Export::Pdf::pdfString(QString::fromStdString(text));
        ASSERT_TRUE(pdfTitle.startsWith("<FEFF") && pdfTitle.endsWith(">")) << pdfTitle.toStdString();
        const QByteArray utf16 = QByteArray::fromHex(pdfTitle.mid(5, pdfTitle.size() - 6));
        QString back;
        for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
            back +=
                QChar(static_cast<char16_t>((static_cast<uchar>(utf16[i]) << 8) | static_cast<uchar>(utf16[i + 1])));
        EXPECT_EQ(back.toStdString(), text);
    }
}
