// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Universal VTT export: the files of `plotwright-cli --format uvtt`, read back and checked against
// the building's own cells and the renderer's picture.

#include "display/planrenderer.h"
#include "display/tileset.h"
#include "export/uvttcheck.h"
#include "export/uvttexport.h"
#include "exportsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Export::Testing;
using Generator::BuildingGenerator;
using Generator::GenerationOptions;

namespace Plotwright::Export {
void PrintTo(const GridPoint &point, std::ostream *out)
{
    *out << "(" << point.x << ", " << point.y << ")";
}
} // namespace Plotwright::Export

namespace {

using Export::GridPoint;

constexpr int Margin = 2; // cells of ground around the building

GridPoint toPoint(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object.value(QStringLiteral("x")).toDouble(std::nan("")),
            object.value(QStringLiteral("y")).toDouble(std::nan(""))};
}

bool isWholeOrHalf(double value)
{
    return std::isfinite(value) && value * 2 == std::floor(value * 2);
}

/** Whether cell (@p x, @p y) of @p level, in picture cells, is drawn as a door or an entrance. */
bool isDoorCell(const BuildingGenerator &generator, int level, int x, int y)
{
    x -= Margin;
    y -= Margin;
    if (x < 0 || y < 0 || x >= generator.GridWidth || y >= generator.GridHeight)
        return false;
    if (generator.Options.FloorCount >= 2 && x == generator.StairX && y == generator.StairY)
        return false;
    const Generator::TileCode code = generator.FloorGrids[level].at(x, y);
    return code == Generator::tcDoorV || code == Generator::tcDoorH || (code == Generator::tcEntrance && level == 1);
}

/**
 * Rasterises the line-of-sight polylines of a .dd2vtt back onto the half-cell lines of the whole
 * picture and checks them against @p level of @p generator: every edge between a wall cell and
 * an open cell is covered exactly once; anything else covered is a seal at a door, on the edge of
 * a door cell or inside one; nothing is covered twice, and no two segments on one line meet end to
 * end (the runs are maximal).
 */
void expectWallsCoverExactly(const QJsonArray &lineOfSight, const BuildingGenerator &generator, int level)
{
    // In half cells: across[y][x] is the piece on the horizontal half line y under half column x.
    const int columns = 2 * (generator.GridWidth + 2 * Margin);
    const int rows = 2 * (generator.GridHeight + 2 * Margin);
    std::vector<std::vector<int>> across(rows + 1, std::vector<int>(columns, 0));
    std::vector<std::vector<int>> down(columns + 1, std::vector<int>(rows, 0));
    std::map<std::tuple<bool, int>, std::vector<std::pair<int, int>>> spans;

    for (const QJsonValue &polyline : lineOfSight) {
        const QJsonArray points = polyline.toArray();
        ASSERT_GE(points.size(), 2);
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const GridPoint a = toPoint(points[i]);
            const GridPoint b = toPoint(points[i + 1]);
            ASSERT_TRUE(isWholeOrHalf(a.x) && isWholeOrHalf(a.y) && isWholeOrHalf(b.x) && isWholeOrHalf(b.y));
            ASSERT_TRUE(a.x == b.x || a.y == b.y) << "not along a line of the grid";
            ASSERT_FALSE(a == b) << "empty segment";
            const int x0 = static_cast<int>(2 * std::min(a.x, b.x)), x1 = static_cast<int>(2 * std::max(a.x, b.x));
            const int y0 = static_cast<int>(2 * std::min(a.y, b.y)), y1 = static_cast<int>(2 * std::max(a.y, b.y));
            ASSERT_TRUE(x0 >= 0 && x1 <= columns && y0 >= 0 && y1 <= rows) << "outside the map";
            if (y0 == y1) {
                for (int x = x0; x < x1; ++x)
                    ++across[y0][x];
                spans[{true, y0}].push_back({x0, x1});
            } else {
                for (int y = y0; y < y1; ++y)
                    ++down[x0][y];
                spans[{false, x0}].push_back({y0, y1});
            }
        }
    }

    const auto wall = [&](int gridX, int gridY) {
        return blocksSight(generator, level, gridX - Margin, gridY - Margin);
    };
    const auto door = [&](int gridX, int gridY) { return isDoorCell(generator, level, gridX, gridY); };
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int cellX = x / 2;
            if (y % 2 == 0) {
                const bool boundary = wall(cellX, y / 2 - 1) != wall(cellX, y / 2);
                const bool seal = door(cellX, y / 2 - 1) || door(cellX, y / 2);
                EXPECT_EQ(across[y][x], boundary ? 1 : (seal ? std::min(across[y][x], 1) : 0))
                    << "half edge under cell (" << cellX << ", " << y / 2 - 1 << ") of the picture, level " << level;
            } else {
                EXPECT_EQ(across[y][x], door(cellX, y / 2) ? std::min(across[y][x], 1) : 0)
                    << "half line through cell (" << cellX << ", " << y / 2 << ") of the picture, level " << level;
            }
        }
    for (int x = 0; x <= columns; ++x)
        for (int y = 0; y < rows; ++y) {
            const int cellY = y / 2;
            if (x % 2 == 0) {
                const bool boundary = wall(x / 2 - 1, cellY) != wall(x / 2, cellY);
                const bool seal = door(x / 2 - 1, cellY) || door(x / 2, cellY);
                EXPECT_EQ(down[x][y], boundary ? 1 : (seal ? std::min(down[x][y], 1) : 0))
                    << "half edge right of cell (" << x / 2 - 1 << ", " << cellY << ") of the picture, level " << level;
            } else {
                EXPECT_EQ(down[x][y], door(x / 2, cellY) ? std::min(down[x][y], 1) : 0)
                    << "half line through cell (" << x / 2 << ", " << cellY << ") of the picture, level " << level;
            }
        }

    for (auto &[line, ends] : spans) {
        std::sort(ends.begin(), ends.end());
        for (std::size_t i = 0; i + 1 < ends.size(); ++i)
            EXPECT_NE(ends[i].second, ends[i + 1].first) << "two runs meet end to end on one line";
    }
}

struct ExpectedPortal
{
    GridPoint position;
    GridPoint from;
    GridPoint to;
    double rotation;
};

ExpectedPortal readPortal(const QJsonObject &portal)
{
    const QJsonArray bounds = portal.value(QStringLiteral("bounds")).toArray();
    EXPECT_EQ(bounds.size(), 2);
    EXPECT_EQ(portal.value(QStringLiteral("closed")), QJsonValue(true));
    EXPECT_EQ(portal.value(QStringLiteral("freestanding")), QJsonValue(false));
    return {toPoint(portal.value(QStringLiteral("position"))), toPoint(bounds.at(0)), toPoint(bounds.at(1)),
            portal.value(QStringLiteral("rotation")).toDouble(std::nan(""))};
}

/**
 * The portals a level must have, worked out from its cells: doors, and the entrances of level 1.
 * A bar whose end meets the side of a door across it (a door of the other way, not the stair
 * square) reaches on to that door's bar, half a cell further, its centre in the middle.
 */
std::vector<ExpectedPortal> portalsFromCells(const BuildingGenerator &generator, int level)
{
    const auto &floor = generator.FloorGrids[level];
    // 0: no door; 1: a bar up and down (opens left and right); 2: a bar across.
    const auto doorWay = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= generator.GridWidth || y >= generator.GridHeight)
            return 0;
        if (generator.Options.FloorCount >= 2 && x == generator.StairX && y == generator.StairY)
            return 0; // drawn as stairs
        const Generator::TileCode code = floor.at(x, y);
        const bool entrance = code == Generator::tcEntrance && level == 1;
        if (code != Generator::tcDoorV && code != Generator::tcDoorH && !entrance)
            return 0;
        return (entrance ? (x == 0 || x == generator.GridWidth - 1) : code == Generator::tcDoorV) ? 1 : 2;
    };
    std::vector<ExpectedPortal> expected;
    for (int y = 0; y < generator.GridHeight; ++y) {
        for (int x = 0; x < generator.GridWidth; ++x) {
            const int way = doorWay(x, y);
            if (way == 0)
                continue;
            const bool upAndDown = way == 1;
            const double cx = x + Margin + 0.5, cy = y + Margin + 0.5;
            const auto across = [&](int nx, int ny) { return doorWay(nx, ny) != 0 && doorWay(nx, ny) != way; };
            const double before = (upAndDown ? across(x, y - 1) : across(x - 1, y)) ? 1.0 : 0.5;
            const double after = (upAndDown ? across(x, y + 1) : across(x + 1, y)) ? 1.0 : 0.5;
            const double middle = (after - before) / 2;
            if (upAndDown)
                expected.push_back({{cx, cy + middle}, {cx, cy - before}, {cx, cy + after}, std::numbers::pi / 2});
            else
                expected.push_back({{cx + middle, cy}, {cx - before, cy}, {cx + after, cy}, 0});
        }
    }
    return expected;
}

void expectPortals(const QJsonArray &portals, const std::vector<ExpectedPortal> &expected)
{
    ASSERT_EQ(portals.size(), static_cast<qsizetype>(expected.size()));
    std::vector<ExpectedPortal> actual;
    for (const QJsonValue &portal : portals)
        actual.push_back(readPortal(portal.toObject()));
    for (const ExpectedPortal &want : expected) {
        const auto found = std::find_if(actual.begin(), actual.end(),
                                        [&](const ExpectedPortal &p) { return p.position == want.position; });
        ASSERT_NE(found, actual.end()) << ::testing::PrintToString(want.position);
        EXPECT_EQ(found->from, want.from) << ::testing::PrintToString(want.position);
        EXPECT_EQ(found->to, want.to) << ::testing::PrintToString(want.position);
        EXPECT_DOUBLE_EQ(found->rotation, want.rotation) << ::testing::PrintToString(want.position);
    }
}

void expectFixedFields(const QJsonObject &document)
{
    EXPECT_EQ(document.value(QStringLiteral("format")).toDouble(), 0.3);
    const QJsonObject resolution = document.value(QStringLiteral("resolution")).toObject();
    EXPECT_EQ(toPoint(resolution.value(QStringLiteral("map_origin"))), (GridPoint{0, 0}));
    EXPECT_EQ(document.value(QStringLiteral("objects_line_of_sight")), QJsonValue(QJsonArray{}));
    EXPECT_EQ(document.value(QStringLiteral("lights")), QJsonValue(QJsonArray{}));
    const QJsonObject environment = document.value(QStringLiteral("environment")).toObject();
    EXPECT_EQ(environment.value(QStringLiteral("baked_lighting")), QJsonValue(false));
    EXPECT_EQ(environment.value(QStringLiteral("ambient_light")).toString(), QStringLiteral("ffffffff"));
}

QImage documentImage(const QJsonObject &document)
{
    const QByteArray png = QByteArray::fromBase64(document.value(QStringLiteral("image")).toString().toLatin1());
    return QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32);
}

GridPoint mapSize(const QJsonObject &document)
{
    return toPoint(document.value(QStringLiteral("resolution")).toObject().value(QStringLiteral("map_size")));
}

int pixelsPerGrid(const QJsonObject &document)
{
    return document.value(QStringLiteral("resolution")).toObject().value(QStringLiteral("pixels_per_grid")).toInt();
}

QStringList optionArguments(const GenerationOptions &options)
{
    static const char *sizes[] = {"tiny", "small", "medium", "large", "huge"};
    static const char *shapes[] = {"square", "rectangular", "irregular"};
    static const char *walls[] = {"few", "normal", "lots"};
    return {QStringLiteral("--size"),      QString::fromLatin1(sizes[static_cast<int>(options.SizeClass)]),
            QStringLiteral("--shape"),     QString::fromLatin1(shapes[static_cast<int>(options.Shape)]),
            QStringLiteral("--walls"),     QString::fromLatin1(walls[static_cast<int>(options.WallDensity)]),
            QStringLiteral("--entrances"), QString::number(options.EntranceCount),
            QStringLiteral("--floors"),    QString::number(options.FloorCount)};
}

/** Runs plotwright-cli --format uvtt for @p seed and @p options into @p folder; the files written, sorted. */
QStringList exportWithCli(const QTemporaryDir &folder, std::int32_t seed, const GenerationOptions &options,
                          const QStringList &extra = {})
{
    const CliRun run = runCli(QStringList{QStringLiteral("--seed"), QString::number(seed)} + optionArguments(options) +
                              QStringList{QStringLiteral("--format"), QStringLiteral("uvtt"),
                                          QStringLiteral("--output"), folder.filePath(QStringLiteral("plan"))} +
                              extra);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
}

TEST(UvttExport, TinyBuildingReadsBackWithItsWallsDoorsAndPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const GenerationOptions options = tinyOptions();
    // At the plan's own scale, so that the picture is the plan picture itself (the default is 100),
    // and at its own shape.
    ASSERT_EQ(exportWithCli(folder, 68026724, options,
                            {QStringLiteral("--ppg"), QStringLiteral("16"), QStringLiteral("--vtt-square"),
                             QStringLiteral("off"), QStringLiteral("--style"), QStringLiteral("plan")}),
              QStringList{QStringLiteral("plan-L1.dd2vtt")});
    const QJsonObject document = readJsonFile(folder.filePath(QStringLiteral("plan-L1.dd2vtt")));
    ASSERT_FALSE(document.isEmpty());
    expectFixedFields(document);

    // 14 × 18 cells and two cells of margin on every side.
    EXPECT_EQ(mapSize(document), (GridPoint{18, 22}));
    EXPECT_EQ(pixelsPerGrid(document), 16);

    // The five doors of the door list and the main entrance at (10, 17), worked out by hand: a
    // door of kind 1 (open left and right) is a bar from the top to the bottom of its cell.
    const double upAndDown = std::numbers::pi / 2;
    expectPortals(document.value(QStringLiteral("portals")).toArray(),
                  {
                      {{10.5, 13.5}, {10, 13.5}, {11, 13.5}, 0},      // 000800110
                      {{11.5, 8.5}, {11.5, 8}, {11.5, 9}, upAndDown}, // 000900061
                      {{6.5, 17.5}, {6.5, 17}, {6.5, 18}, upAndDown}, // 000400151
                      {{3.5, 13.5}, {3, 13.5}, {4, 13.5}, 0},         // 000100110
                      {{6.5, 3.5}, {6.5, 3}, {6.5, 4}, upAndDown},    // 000400011
                      {{12.5, 19.5}, {12, 19.5}, {13, 19.5}, 0},      // the entrance, in the bottom wall
                  });

    const BuildingGenerator generator = generated(68026724, options);
    expectWallsCoverExactly(document.value(QStringLiteral("line_of_sight")).toArray(), generator, 1);

    const QImage image = documentImage(document);
    EXPECT_EQ(image, planPicture(68026724, options, 1));
    EXPECT_EQ(image.size(), QSize(18 * 16, 22 * 16));
}

TEST(UvttExport, FloorsOfOneBuildingStackOnEachOther)
{
    QTemporaryDir folder;
    GenerationOptions options = tinyOptions();
    options.SizeClass = Generator::BuildingSize::Small;
    options.EntranceCount = 3;
    options.FloorCount = 2;
    const std::int32_t seed = 4321;
    ASSERT_EQ(exportWithCli(folder, seed, options,
                            {QStringLiteral("--ppg"), QStringLiteral("16"), QStringLiteral("--vtt-square"),
                             QStringLiteral("off"), QStringLiteral("--style"), QStringLiteral("plan")}),
              (QStringList{QStringLiteral("plan-L1.dd2vtt"), QStringLiteral("plan-L2.dd2vtt")}));
    const QJsonObject first = readJsonFile(folder.filePath(QStringLiteral("plan-L1.dd2vtt")));
    const QJsonObject second = readJsonFile(folder.filePath(QStringLiteral("plan-L2.dd2vtt")));
    EXPECT_EQ(first.value(QStringLiteral("resolution")), second.value(QStringLiteral("resolution")));
    EXPECT_EQ(documentImage(first).size(), documentImage(second).size());

    const BuildingGenerator generator = generated(seed, options);
    for (const auto &[level, document] : {std::pair{1, first}, std::pair{2, second}}) {
        SCOPED_TRACE(level);
        expectFixedFields(document);
        expectPortals(document.value(QStringLiteral("portals")).toArray(), portalsFromCells(generator, level));
        expectWallsCoverExactly(document.value(QStringLiteral("line_of_sight")).toArray(), generator, level);
        EXPECT_EQ(documentImage(document), planPicture(seed, options, level));
    }
    // The three entrances are portals below and wall above.
    const auto portalAt = [](const QJsonObject &document, const GridPoint &centre) {
        for (const QJsonValue &portal : document.value(QStringLiteral("portals")).toArray())
            if (toPoint(portal.toObject().value(QStringLiteral("position"))) == centre)
                return true;
        return false;
    };
    int entrances = 0;
    for (int y = 0; y < generator.GridHeight; ++y) {
        for (int x = 0; x < generator.GridWidth; ++x) {
            if (generator.FloorGrids[1].at(x, y) != Generator::tcEntrance)
                continue;
            ++entrances;
            const GridPoint centre{x + Margin + 0.5, y + Margin + 0.5};
            EXPECT_TRUE(portalAt(first, centre));
            EXPECT_FALSE(portalAt(second, centre));
            EXPECT_TRUE(blocksSight(generator, 2, x, y));
        }
    }
    EXPECT_EQ(entrances, options.EntranceCount);
}

/** Every point of @p value (a point, or arrays and objects holding points) moved by (@p dx, @p dy). */
QJsonValue movedPoints(const QJsonValue &value, double dx, double dy)
{
    if (value.isArray()) {
        QJsonArray moved;
        for (const QJsonValue &item : value.toArray())
            moved.append(movedPoints(item, dx, dy));
        return moved;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    if (object.contains(QStringLiteral("x")) && object.contains(QStringLiteral("y")) && object.size() == 2)
        return QJsonObject{{QStringLiteral("x"), object.value(QStringLiteral("x")).toDouble() + dx},
                           {QStringLiteral("y"), object.value(QStringLiteral("y")).toDouble() + dy}};
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = movedPoints(it.value(), dx, dy);
    return object;
}

TEST(UvttExport, TheMapIsPaddedWithItsGroundToASquareUnlessAskedNot)
{
    // Taller than wide (ground added left and right), wider than tall (above and below), a
    // furnished one with lights, and upper floors (their ground is the sky).
    struct Case
    {
        std::int32_t seed;
        Generator::BuildingSize size;
        Generator::BuildingShape shape;
        Generator::Kind kind;
        int floors;
        int level;
    };
    using enum Generator::BuildingSize;
    using enum Generator::BuildingShape;
    const Case cases[] = {
        {68026724, Tiny, Irregular, Generator::Kind::None, 1, 1}, {12, Medium, Rectangular, Generator::Kind::Inn, 2, 1},
        {12, Medium, Rectangular, Generator::Kind::Inn, 2, 2},    {31, Large, Irregular, Generator::Kind::House, 1, 1},
        {6, Small, Irregular, Generator::Kind::None, 2, 2},
    };
    int padded = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << " level " << c.level);
        GenerationOptions options = tinyOptions();
        options.SizeClass = c.size;
        options.Shape = c.shape;
        options.FurnishAs = c.kind;
        options.FloorCount = c.floors;
        QTemporaryDir square, own;
        const QString file = QStringLiteral("plan-L%1.dd2vtt").arg(c.level);
        // The plan style's picture, whose ground is its tiles.
        const QStringList extra{QStringLiteral("--ppg"),
                                QStringLiteral("16"),
                                QStringLiteral("--furnish"),
                                QString::fromLatin1(Generator::optionName(c.kind, Generator::Vocabulary::Word)),
                                QStringLiteral("--style"),
                                QStringLiteral("plan")};
        ASSERT_TRUE(exportWithCli(square, c.seed, options, extra).contains(file));
        ASSERT_TRUE(exportWithCli(own, c.seed, options,
                                  extra + QStringList{QStringLiteral("--vtt-square"), QStringLiteral("off")})
                        .contains(file));
        const QJsonObject padded_ = readJsonFile(square.filePath(file));
        const QJsonObject plain = readJsonFile(own.filePath(file));
        const GridPoint size = mapSize(plain);
        const double side = std::max(size.x, size.y);
        EXPECT_EQ(mapSize(padded_), (GridPoint{side, side}));
        const int left = static_cast<int>(side - size.x) / 2, top = static_cast<int>(side - size.y) / 2;
        padded += left + top > 0 ? 1 : 0;

        // The walls, portals and lights move with the picture, and nothing else changes.
        for (const char *key : {"line_of_sight", "portals", "lights", "objects_line_of_sight"})
            EXPECT_EQ(padded_.value(QLatin1String(key)), movedPoints(plain.value(QLatin1String(key)), left, top))
                << key;
        for (const char *key : {"format", "environment"})
            EXPECT_EQ(padded_.value(QLatin1String(key)), plain.value(QLatin1String(key))) << key;
        EXPECT_EQ(pixelsPerGrid(padded_), pixelsPerGrid(plain));
        if (c.kind != Generator::Kind::None) {
            EXPECT_FALSE(plain.value(QStringLiteral("lights")).toArray().isEmpty());
        }

        // The picture is the plain one in the middle of cells of its own ground.
        const QImage big = documentImage(padded_).convertToFormat(QImage::Format_RGB32);
        const QImage small = documentImage(plain).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(big.size(), QSize(static_cast<int>(side) * 16, static_cast<int>(side) * 16));
        // A bare plan's picture is the same pixel for pixel. Furniture is drawn over it in the
        // picture's palette, each colour it makes that the palette lacks written as the nearest
        // palette colour, the first of equals in the order the picture's colours are met: with
        // rows of ground before them a few such pixels may take the other of two equals.
        const QImage middle = big.copy(left * 16, top * 16, small.width(), small.height());
        int differing = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x)
                differing += middle.pixel(x, y) != small.pixel(x, y) ? 1 : 0;
        if (c.kind == Generator::Kind::None) {
            EXPECT_EQ(differing, 0);
        } else {
            EXPECT_LT(differing, small.width() * small.height() / 5000) << "more than a few pixels differ";
        }
        const QImage ground = small.copy(0, 0, 16, 16);
        for (int y = 0; y < static_cast<int>(side); ++y)
            for (int x = 0; x < static_cast<int>(side); ++x) {
                const bool added =
                    x < left || y < top || x >= left + static_cast<int>(size.x) || y >= top + static_cast<int>(size.y);
                if (added) {
                    ASSERT_EQ(big.copy(x * 16, y * 16, 16, 16), ground) << "cell " << x << ", " << y;
                }
            }
        // At 16 pixels per grid the grid warnings come, and nothing else.
        for (const Export::UvttFinding &finding : Export::checkUvtt(QJsonDocument(padded_).toJson()))
            EXPECT_NE(finding.message.find("pixels_per_grid is 16"), std::string::npos) << finding.message;
    }
    EXPECT_EQ(padded, 5) << "a case of the table is square already";
}

TEST(UvttExport, WallsAndPortalsFollowTheCellsOfEveryShape)
{
    struct Case
    {
        std::int32_t seed;
        Generator::BuildingSize size;
        Generator::BuildingShape shape;
        Generator::WallAmount walls;
        int entrances, floors;
    };
    using enum Generator::BuildingSize;
    using enum Generator::BuildingShape;
    using enum Generator::WallAmount;
    const Case cases[] = {
        {68026724, Huge, Irregular, Normal, 4, 3}, {7, Large, Irregular, Lots, 6, 2},
        {-5, Medium, Square, Lots, 2, 1},          {123456, Small, Irregular, AFew, 1, 5},
        {99, Tiny, Irregular, Normal, 6, 2},
    };
    const Display::TileSet tiles = Display::TileSet::fromResources();
    for (const Case &c : cases) {
        GenerationOptions options;
        options.SizeClass = c.size;
        options.Shape = c.shape;
        options.WallDensity = c.walls;
        options.EntranceCount = c.entrances;
        options.FloorCount = c.floors;
        BuildingGenerator generator = generated(c.seed, options);
        for (int level = 1; level <= c.floors; ++level) {
            SCOPED_TRACE(::testing::Message() << "seed " << c.seed << ", level " << level);
            const Generator::Building building = Generator::takeBuilding(generator);
            const QImage picture = Display::DrawBuilding(building, level, tiles).picture;
            const QJsonObject document = Export::uvttDocument(picture, Display::PlanTiles::of(building, level), 16);
            EXPECT_EQ(mapSize(document), (GridPoint{generator.GridWidth + 4.0, generator.GridHeight + 4.0}));
            expectPortals(document.value(QStringLiteral("portals")).toArray(), portalsFromCells(generator, level));
            expectWallsCoverExactly(document.value(QStringLiteral("line_of_sight")).toArray(), generator, level);
        }
    }
}

TEST(UvttExport, PixelsPerGridScalesThePictureWithoutBlending)
{
    const GenerationOptions options = tinyOptions();
    BuildingGenerator generator = generated(68026724, options);
    const QImage picture = planPicture(68026724, options, 1);
    QSet<QRgb> pictureColours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            pictureColours.insert(picture.pixel(x, y));

    for (int ppg : {32, 40, 71, 256}) {
        SCOPED_TRACE(ppg);
        const QJsonObject document =
            Export::uvttDocument(picture, Display::PlanTiles::of(Generator::takeBuilding(generator), 1), ppg);
        EXPECT_EQ(pixelsPerGrid(document), ppg);
        const QImage image = documentImage(document);
        const GridPoint size = mapSize(document);
        ASSERT_EQ(image.size(), QSize(static_cast<int>(size.x) * ppg, static_cast<int>(size.y) * ppg));
        // Nearest-neighbour scaling makes no colour that the picture does not have.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                ASSERT_TRUE(pictureColours.contains(image.pixel(x, y))) << x << ", " << y;
        if (ppg == 32) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(image.pixel(x, y), picture.pixel(x / 2, y / 2)) << x << ", " << y;
        }
        // Walls and doors do not depend on the picture's scale.
        const QJsonObject plain =
            Export::uvttDocument(picture, Display::PlanTiles::of(Generator::takeBuilding(generator), 1), 16);
        EXPECT_EQ(document.value(QStringLiteral("line_of_sight")), plain.value(QStringLiteral("line_of_sight")));
        EXPECT_EQ(document.value(QStringLiteral("portals")), plain.value(QStringLiteral("portals")));
    }
}

TEST(UvttCommandLine, SeriesAndScaleFromTheCommandLine)
{
    QTemporaryDir folder;
    const QStringList files =
        exportWithCli(folder, 500, tinyOptions(),
                      {QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--ppg"), QStringLiteral("24")});
    EXPECT_EQ(files, (QStringList{QStringLiteral("plan-500-L1.dd2vtt"), QStringLiteral("plan-501-L1.dd2vtt")}));
    for (const QString &file : files) {
        const QJsonObject document = readJsonFile(folder.filePath(file));
        EXPECT_EQ(pixelsPerGrid(document), 24) << file.toStdString();
        const GridPoint size = mapSize(document);
        EXPECT_EQ(documentImage(document).size(), QSize(static_cast<int>(size.x) * 24, static_cast<int>(size.y) * 24));
    }
}

TEST(UvttCommandLine, RefusesWhatItCannotDo)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("plan"));
    const QString unwritable = folder.filePath(QStringLiteral("no-such-folder/plan"));
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    const QString uvtt = QStringLiteral("uvtt");
    const Case cases[] = {
        {{QStringLiteral("--format"), uvtt}, 2, "--format uvtt needs --output PREFIX"},
        {{QStringLiteral("--format"), uvtt, QStringLiteral("--output"), prefix, QStringLiteral("--ppg"),
          QStringLiteral("15")},
         2,
         "--ppg takes a whole number from 16 to 256"},
        {{QStringLiteral("--format"), uvtt, QStringLiteral("--output"), prefix, QStringLiteral("--ppg"),
          QStringLiteral("257")},
         2,
         "--ppg takes a whole number from 16 to 256"},
        {{QStringLiteral("--format"), uvtt, QStringLiteral("--output"), prefix, QStringLiteral("--level"),
          QStringLiteral("1")},
         2,
         "--level goes with --format png, svg or pdf"},
        {{QStringLiteral("--format"), QStringLiteral("svg"), QStringLiteral("--output"), prefix,
          QStringLiteral("--ppg"), QStringLiteral("32")},
         2,
         "--ppg goes with --format png, uvtt or foundry"},
        {{QStringLiteral("--format"), uvtt, QStringLiteral("--output"), unwritable}, 1, "cannot write "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(QStringList{QStringLiteral("--size"), QStringLiteral("tiny")} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << run.errors.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "a refused command wrote a file";
}

} // namespace
