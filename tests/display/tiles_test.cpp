// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The tile pictures and the other artwork, as the program loads them from its resources.
// This executable links the assets through the display library only and never calls
// Q_INIT_RESOURCE: loading anything here proves the resources initialise themselves.

#include "assets/assetpaths.h"
#include "display/tileset.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <set>
#include <vector>

using Plotwright::Display::TileSet;
using Tile = TileSet::Tile;

namespace {

const TileSet &tiles()
{
    static const TileSet set = TileSet::fromResources();
    return set;
}

QRgb pixel(Tile tile, int x, int y)
{
    return tiles().picture(tile).pixel(x, y) & 0xffffffu;
}

/** The bits per pixel that the BMP file of @p path declares in its info header. */
int bmpBitCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return -1;
    return static_cast<uchar>(header[28]) | static_cast<uchar>(header[29]) << 8;
}

std::set<QRgb> coloursOf(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xffffffu);
    return colours;
}

constexpr QRgb rgb(unsigned value)
{
    return value;
}

// ---------------------------------------------------------------------------------------------

struct TileShape
{
    Tile tile;
    const char *name;
    int size;
    int depth; ///< 8 for a palette picture, 24 for true colour
};

const TileShape tileShapes[] = {
    {Tile::ExtWall, "ExtWall", 16, 8},      {Tile::IntWall, "IntWall", 16, 8},   {Tile::IntFloor, "IntFloor", 16, 24},
    {Tile::IntDoor, "IntDoor", 10, 8},      {Tile::FieldS, "FieldS", 16, 8},     {Tile::IntDoorV, "IntDoorV", 16, 24},
    {Tile::IntDoorH, "IntDoorH", 16, 24},   {Tile::IntWallV, "IntWallV", 16, 8}, {Tile::IntWallH, "IntWallH", 16, 8},
    {Tile::IntStairs, "IntStairs", 16, 24}, {Tile::ExtSky, "ExtSky", 16, 24},
};

TEST(TilePictures, EveryTileHasItsNameSizeAndDepth)
{
    static_assert(std::size(tileShapes) == TileSet::Count);
    for (const TileShape &shape : tileShapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(TileSet::name(shape.tile), QLatin1String(shape.name));
        const QString path = Plotwright::Assets::tilePath(QLatin1String(shape.name));
        EXPECT_EQ(path, QStringLiteral(":/tiles/%1.bmp").arg(QLatin1String(shape.name)));
        EXPECT_EQ(bmpBitCount(path), shape.depth);

        const QImage &picture = tiles().picture(shape.tile);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(shape.size, shape.size));
        if (shape.depth == 8) {
            EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
            EXPECT_LE(picture.colorCount(), 256);
        } else {
            EXPECT_EQ(picture.depth(), 32);
            EXPECT_EQ(picture.colorCount(), 0);
        }
    }
}

TEST(TilePictures, ExtWallIsRunningBondBrick)
{
    const QRgb mortar = rgb(0x000000), brick = rgb(0xB9B4B9), dot = rgb(0x878287);
    EXPECT_EQ(coloursOf(tiles().picture(Tile::ExtWall)), (std::set<QRgb>{mortar, brick, dot}));
    int dots = 0;
    for (int y = 0; y < 16; ++y) {
        const bool mortarRow = y % 4 == 3;
        const bool lowestRowOfCourse = y % 4 == 2;
        // Courses above rows 3 and 11 have joints at 3 and 11, those above 7 and 15 at 7 and 15.
        const int course = y / 4;
        const std::set<int> joints = course % 2 == 0 ? std::set<int>{3, 11} : std::set<int>{7, 15};
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
            const QRgb colour = pixel(Tile::ExtWall, x, y);
            if (mortarRow || joints.contains(x)) {
                EXPECT_EQ(colour, mortar);
            } else if (lowestRowOfCourse) {
                EXPECT_NE(colour, mortar);
                dots += colour == dot;
            } else {
                EXPECT_EQ(colour, brick);
            }
        }
    }
    // The darker dots are there in every course, but do not make a solid line.
    EXPECT_GE(dots, 8);
    EXPECT_LE(dots, 40);
}

TEST(TilePictures, IntFloorHasItsFrame)
{
    const QRgb ochre = rgb(0xD2A73A), darkOchre = rgb(0xBA9A4D), line = rgb(0x7E7266);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel(Tile::IntFloor, i, 0), ochre);
        EXPECT_EQ(pixel(Tile::IntFloor, i, 15), ochre);
        if (i >= 1 && i <= 14) {
            EXPECT_EQ(pixel(Tile::IntFloor, 0, i), darkOchre);
            EXPECT_EQ(pixel(Tile::IntFloor, 15, i), darkOchre);
            EXPECT_EQ(pixel(Tile::IntFloor, i, 14), line);
        }
    }
    // Inside the frame: pale pinkish beige with only a faint grain.
    for (int y = 1; y <= 13; ++y) {
        for (int x = 1; x <= 14; ++x) {
            const QRgb colour = pixel(Tile::IntFloor, x, y);
            EXPECT_NEAR(qRed(colour), 0xD7, 6);
            EXPECT_NEAR(qGreen(colour), 0xC9, 6);
            EXPECT_NEAR(qBlue(colour), 0xC4, 6);
        }
    }
}

TEST(TilePictures, DoorBarsCrossTheFloorOverTheirRowsOrColumns)
{
    const QRgb bar = rgb(0x800000);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
            const QRgb floor = pixel(Tile::IntFloor, x, y);
            EXPECT_EQ(pixel(Tile::IntDoorV, x, y), (x >= 6 && x <= 9) ? bar : floor);
            EXPECT_EQ(pixel(Tile::IntDoorH, x, y), (y >= 5 && y <= 8) ? bar : floor);
        }
    }
}

TEST(TilePictures, WithoutTheGridTheFloorTilesKeepTheirGrainAndTheirBarsAndSteps)
{
    const TileSet gridless = TileSet::fromResources(false);
    const std::set<QRgb> grid{rgb(0xD2A73A), rgb(0xBA9A4D), rgb(0x7E7266)};
    const auto at = [&gridless](Tile tile, int x, int y) { return gridless.picture(tile).pixel(x, y) & 0xffffffu; };
    for (const Tile tile : TileSet::allTiles) {
        SCOPED_TRACE(TileSet::name(tile).toStdString());
        const QImage &with = tiles().picture(tile);
        const QImage &without = gridless.picture(tile);
        ASSERT_EQ(with.size(), without.size());
        const bool floor =
            tile == Tile::IntFloor || tile == Tile::IntDoorV || tile == Tile::IntDoorH || tile == Tile::IntStairs;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                const QRgb before = with.pixel(x, y) & 0xffffffu;
                const QRgb after = without.pixel(x, y) & 0xffffffu;
                if (!floor || !grid.contains(before)) {
                    // What is no grid stays as it was: walls, grass, sky, the bars and the steps.
                    EXPECT_EQ(after, before) << x << ", " << y;
                    continue;
                }
                // The grid's pixels take the floor's own pale grain.
                EXPECT_FALSE(grid.contains(after)) << x << ", " << y;
                EXPECT_NEAR(qRed(after), 0xD7, 6);
                EXPECT_NEAR(qGreen(after), 0xC9, 6);
                EXPECT_NEAR(qBlue(after), 0xC4, 6);
            }
        }
    }
    // A door's bar still crosses the whole cell, its ends on the cell's edge.
    EXPECT_EQ(at(Tile::IntDoorV, 7, 0), rgb(0x800000));
    EXPECT_EQ(at(Tile::IntDoorV, 7, 15), rgb(0x800000));
    EXPECT_EQ(at(Tile::IntDoorH, 0, 6), rgb(0x800000));

    // The ink set's floor is plain paper without its dotted line; its other tiles are as they were.
    const TileSet ink = TileSet::ink();
    const TileSet inkGridless = TileSet::ink(false);
    EXPECT_EQ(coloursOf(inkGridless.picture(Tile::IntFloor)), std::set<QRgb>{rgb(0xFFFFFF)});
    EXPECT_TRUE(coloursOf(ink.picture(Tile::IntFloor)).contains(rgb(0xD0D0D0)));
    for (const Tile tile : {Tile::ExtWall, Tile::IntWall, Tile::IntWallV, Tile::FieldS})
        EXPECT_EQ(inkGridless.picture(tile), ink.picture(tile)) << TileSet::name(tile).toStdString();
    EXPECT_FALSE(coloursOf(inkGridless.picture(Tile::IntDoorV)).contains(rgb(0xD0D0D0)));
    EXPECT_TRUE(coloursOf(inkGridless.picture(Tile::IntDoorV)).contains(rgb(0x000000)));
}

TEST(TilePictures, StairsNarrowInFourStepsOverTheFloor)
{
    const QRgb black = rgb(0x000000), olive = rgb(0xB79F01), golden = rgb(0xDCAE35);
    struct Step
    {
        int row, first, last;
    };
    const Step steps[] = {{2, 2, 13}, {5, 3, 12}, {8, 4, 11}, {11, 5, 10}};
    QImage expected = tiles().picture(Tile::IntFloor).convertToFormat(QImage::Format_RGB32);
    for (const Step &step : steps) {
        for (int x = step.first; x <= step.last; ++x) {
            const bool end = x == step.first || x == step.last;
            expected.setPixel(x, step.row, end ? olive : black);
            expected.setPixel(x, step.row + 1, end ? golden : olive);
        }
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(pixel(Tile::IntStairs, x, y), expected.pixel(x, y) & 0xffffffu) << "pixel " << x << ", " << y;
}

TEST(TilePictures, StoneStripsLieOnTheirColumnsOrRows)
{
    const QRgb background = rgb(0xF0FAFF);
    const std::set<QRgb> stones = coloursOf(tiles().picture(Tile::IntWall));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
            const QRgb upright = pixel(Tile::IntWallV, x, y);
            const QRgb level = pixel(Tile::IntWallH, x, y);
            if (x >= 4 && x <= 11)
                EXPECT_EQ(upright, pixel(Tile::IntWall, x, y));
            else
                EXPECT_EQ(upright, background);
            if (y >= 4 && y <= 11)
                EXPECT_EQ(level, pixel(Tile::IntWall, x, y));
            else
                EXPECT_EQ(level, background);
        }
    }
    EXPECT_FALSE(stones.contains(background));
}

struct Palette
{
    Tile tile;
    std::set<QRgb> required; ///< colours that must all be there
    std::set<QRgb> allowed;  ///< colours the picture may use; empty: only the required ones
};

TEST(TilePictures, MainColours)
{
    const std::set<QRgb> greens = {rgb(0x0A5501), rgb(0x156D03), rgb(0x227905),
                                   rgb(0x2E8507), rgb(0x37910B), rgb(0x439C0D)};
    const std::set<QRgb> stones = {rgb(0x464146), rgb(0x5A555A), rgb(0x736E73), rgb(0x735A4B), rgb(0x536464)};
    const Palette cases[] = {
        {Tile::IntWall, stones, {}},
        {Tile::IntDoor, {rgb(0x996666)}, {}},
        {Tile::FieldS, greens, {}},
    };
    for (const Palette &palette : cases) {
        SCOPED_TRACE(TileSet::name(palette.tile).toStdString());
        const std::set<QRgb> used = coloursOf(tiles().picture(palette.tile));
        for (QRgb colour : palette.required)
            EXPECT_TRUE(used.contains(colour)) << std::hex << colour;
        if (palette.tile == Tile::FieldS) {
            // Seven greens, from the darkest to the lightest named.
            EXPECT_EQ(used.size(), 7u);
            for (QRgb colour : used) {
                EXPECT_GE(qGreen(colour), 0x55);
                EXPECT_LE(qGreen(colour), 0x9C);
                EXPECT_GT(qGreen(colour), qRed(colour));
                EXPECT_GT(qGreen(colour), qBlue(colour));
            }
        } else {
            EXPECT_EQ(used, palette.required);
        }
    }
}

TEST(TilePictures, ExtSkyIsPeriwinkleWithinItsShimmer)
{
    const std::set<QRgb> used = coloursOf(tiles().picture(Tile::ExtSky));
    EXPECT_GT(used.size(), 1u);
    for (QRgb colour : used) {
        EXPECT_GE(qRed(colour), 0x7D);
        EXPECT_LE(qRed(colour), 0x80);
        EXPECT_GE(qGreen(colour), 0x7D);
        EXPECT_LE(qGreen(colour), 0x80);
        EXPECT_GE(qBlue(colour), 0xFA);
        EXPECT_LE(qBlue(colour), 0xFF);
    }
}

// ---------------------------------------------------------------------------------------------

TEST(Artwork, AboutPictureIs400By100TrueColour)
{
    const QString path = Plotwright::Assets::aboutPicturePath();
    EXPECT_EQ(path, QStringLiteral(":/artwork/about.bmp"));
    EXPECT_EQ(bmpBitCount(path), 24);
    const QImage about(path);
    ASSERT_FALSE(about.isNull());
    EXPECT_EQ(about.size(), QSize(400, 100));
    // A picture, not a blank: name, plan and ground need many colours.
    EXPECT_GT(coloursOf(about).size(), 50u);
}

TEST(Artwork, IconExistsInTheDesktopSizes)
{
    const QList<int> sizes = Plotwright::Assets::iconSizes();
    for (int needed : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(needed)) << needed;
    for (int size : sizes) {
        SCOPED_TRACE(size);
        const QString path = Plotwright::Assets::iconPath(size);
        EXPECT_EQ(path, QStringLiteral(":/icons/plotwright-%1.png").arg(size));
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        // The rounded corners are (nearly) clear and the middle is solid.
        EXPECT_LT(qAlpha(icon.pixel(0, 0)), 64);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
}

TEST(Artwork, CommittedPicturesAreWhatTheDrawingToolMakes)
{
    // The pictures are committed files drawn by tools/drawassets.cpp; a change of either alone
    // would leave the program showing pictures that nobody can make again.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess tool;
    tool.start(QStringLiteral(PLAN_DRAWASSETS_TOOL), {folder.path()});
    ASSERT_TRUE(tool.waitForFinished(60000)) << tool.errorString().toStdString();
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QStringList compared;
    for (Tile tile : TileSet::allTiles)
        compared << QStringLiteral("tiles/%1.bmp").arg(TileSet::name(tile));
    for (int size : Plotwright::Assets::iconSizes())
        compared << QStringLiteral("icons/plotwright-%1.png").arg(size);
    for (const QString &file : compared) {
        SCOPED_TRACE(file.toStdString());
        QFile drawn(folder.filePath(file));
        QFile committed(QStringLiteral(":/") + file);
        ASSERT_TRUE(drawn.open(QIODevice::ReadOnly));
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
        EXPECT_TRUE(drawn.readAll() == committed.readAll()) << "redraw the assets with the target redraw_assets";
    }
    // The About picture holds text, whose rasterising may differ with the font library: compare its shape only.
    const QImage about(folder.filePath(QStringLiteral("artwork/about.bmp")));
    EXPECT_EQ(about.size(), QSize(400, 100));
}

} // namespace
