// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The SVG plan of `plotwright-cli --format svg`, and the JSON line that makes a building again.

#include "display/planrenderer.h"
#include "export/svgexport.h"
#include "exportsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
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
