// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The plan renderer: picture geometry, which tile each cell and the margin show, the stair
// mark, the caption, and a golden picture of a whole building.

#include "display/planrenderer.h"
#include "display/tileset.h"
#include "generator/buildinggenerator.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;
using Display::DrawBuilding;
using Display::TileSet;
using Generator::BuildingGenerator;
using Generator::GenerationOptions;
using Generator::TileCode;
using Tile = TileSet::Tile;

namespace {

// The one tile set shared by the tests in this file, both for drawing and for recognising what was
// drawn.
const TileSet &tiles()
{
    // Loaded on the first call and kept until the program ends, so the resources are read once,
    // and only when a test first needs them.
    static const TileSet set = TileSet::fromResources();
    return set;
}

/** @p tile as it must appear in the plan picture. */
QImage expectedTile(Tile tile)
{
    // QImage counts two images of different formats as unequal even when their colours agree, so
    // the tile is brought to the picture's format before any comparison.
    return tiles().picture(tile).convertToFormat(QImage::Format_RGB32);
}

/** The 16 × 16 pixels of the picture whose top-left corner is (@p px, @p py). */
QImage square(const QImage &picture, int px, int py)
{
    // QImage fills whatever part of the copy lies beyond the picture with zero pixels instead of
    // failing, so a wrong position shows up as a mismatch, not as a crash.
    return picture.copy(px, py, Display::CellPixels, Display::CellPixels);
}

/** Which tile the 16 × 16 square at (@p px, @p py) shows, or "none" when it is no tile. */
std::string tileAt(const QImage &picture, int px, int py)
{
    const QImage shown = square(picture, px, py);
    // The match is exact, pixel for pixel, and the first match in allTiles order wins. Comparing
    // sizes first spares the conversion for a tile that could not match anyway.
    for (Tile tile : TileSet::allTiles)
        if (tiles().picture(tile).size() == shown.size() && expectedTile(tile) == shown)
            return TileSet::name(tile).toStdString();
    return "none";
}

// The tile shown at cell (@p x, @p y), counted in cells and not pixels: cell (4, 5) is read from
// the square at (96, 112), past the 32-pixel margin.
std::string cellTileAt(const QImage &picture, int x, int y)
{
    const QPoint origin = Display::cellOrigin(x, y);
    return tileAt(picture, origin.x(), origin.y());
}

// The name in the form tileAt() returns, so that a failed comparison prints two tile names instead
// of two images.
std::string nameOf(Tile tile)
{
    return TileSet::name(tile).toStdString();
}

/**
 * A generator holding a plain building of @p width × @p height cells by hand: exterior wall
 * round the edge, floor inside, on level @p level, with the stair cell at (2, 2).
 */
BuildingGenerator plainBuilding(int width, int height, int level = 1)
{
    BuildingGenerator generator;
    generator.GridWidth = width;
    generator.GridHeight = height;
    // Columns come first in Grid, so a cell is Grid[x][y] throughout. Width and height are not
    // checked here and must fit the array.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            generator.Grid[x][y] =
                (x == 0 || y == 0 || x == width - 1 || y == height - 1) ? Generator::tcExtWall : Generator::tcFloor;
    generator.StairX = 2;
    generator.StairY = 2;
    // asBuilding() takes the slot to fill from CurrentLevel and draw() the level to show, so this
    // one value decides which storey the picture is of.
    generator.CurrentLevel = level;
    return generator;
}

// Options for @p count floors with the other settings at their defaults; an empty title gives the
// "Untitled" caption.
GenerationOptions floors(int count, std::string title = {})
{
    GenerationOptions options;
    options.FloorCount = count;
    options.Title = std::move(title);
    return options;
}

/** The floor in @p generator's Grid as level CurrentLevel of a building made with @p options. */
Generator::Building asBuilding(const BuildingGenerator &generator, const GenerationOptions &options)
{
    Generator::Building building;
    building.options = options;
    building.GridWidth = generator.GridWidth;
    building.GridHeight = generator.GridHeight;
    building.stair = {generator.StairX, generator.StairY};
    // There must be a slot for the current level even when the options ask for fewer floors: level
    // 5 with floors(1) stores five floors, of which the first four keep their default contents.
    // That lets a test draw an upper level without the stair mark that several floors would bring.
    std::vector<Generator::BuildingFloor> stored(
        static_cast<std::size_t>(std::max(options.FloorCount, generator.CurrentLevel)));
    // Levels count from 1 and the stored floors from 0, so level 3 goes into slot 2.
    stored[static_cast<std::size_t>(generator.CurrentLevel - 1)].cells = generator.Grid;
    building.setFloors(std::move(stored));
    return building;
}

/** Draws the level in @p generator's Grid. */
Display::PlanRender draw(const BuildingGenerator &generator, const GenerationOptions &options)
{
    return DrawBuilding(asBuilding(generator, options), generator.CurrentLevel, tiles());
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(PlanGeometry, PictureSizeAndCellPositions)
{
    // Width and height are in cells, the expected size in pixels.
    struct Case
    {
        int width, height;
        QSize size;
    };
    // Each side is 16 pixels a cell plus a 32-pixel margin at both ends: 28 cells give 28 × 16 +
    // 64 = 512, and 38 give 672. The unequal pairs would reveal swapped width and height.
    const Case cases[] = {{28, 38, {512, 672}}, {10, 10, {224, 224}}, {58, 58, {992, 992}}, {10, 58, {224, 992}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        BuildingGenerator generator = plainBuilding(c.width, c.height);
        const QImage picture = draw(generator, floors(1)).picture;
        EXPECT_EQ(picture.size(), c.size);
        // planPictureSize() must agree with what is really drawn, since it can be asked for the
        // size without drawing anything.
        EXPECT_EQ(Display::planPictureSize(c.width, c.height), c.size);
        // True colour, so the 8-bit and 24-bit tiles all keep their own colours.
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    }
    EXPECT_EQ(Display::cellOrigin(0, 0), QPoint(32, 32));
    // The last cell of a 28 × 38 building: 32 + 27 × 16 = 464 and 32 + 37 × 16 = 624.
    EXPECT_EQ(Display::cellOrigin(27, 37), QPoint(464, 624));
}

TEST(PlanGeometry, CellsSitAtTheirPixels)
{
    // Distinct tiles in the four corners and next to them show which cell lands where.
    BuildingGenerator generator = plainBuilding(28, 38);
    generator.Grid[0][0] = Generator::tcIntWall;
    // The cells right of and below the corner hold different doors, so a picture drawn with x and
    // y swapped would show them exchanged.
    generator.Grid[1][0] = Generator::tcDoorV;
    generator.Grid[0][1] = Generator::tcDoorH;
    generator.Grid[27][37] = Generator::tcStairs;
    generator.Grid[26][37] = Generator::tcIntWall;
    generator.Grid[27][0] = Generator::tcDoorV;
    generator.Grid[0][37] = Generator::tcDoorH;
    const QImage picture = draw(generator, floors(1)).picture;
    EXPECT_EQ(tileAt(picture, 32, 32), "IntWall");
    EXPECT_EQ(tileAt(picture, 48, 32), "IntDoorV");
    EXPECT_EQ(tileAt(picture, 32, 48), "IntDoorH");
    EXPECT_EQ(tileAt(picture, 464, 624), "IntStairs");
    EXPECT_EQ(tileAt(picture, 448, 624), "IntWall");
    EXPECT_EQ(tileAt(picture, 464, 32), "IntDoorV");
    EXPECT_EQ(tileAt(picture, 32, 624), "IntDoorH");
    // Cell (1, 1) was left alone and is the first floor cell inside the wall.
    EXPECT_EQ(tileAt(picture, 48, 48), "IntFloor");
}

// ---------------------------------------------------------------------------------------------
// Ground, cells and entrances

TEST(PlanGround, MarginAndCutAwayCellsShowTheGroundOfTheLevel)
{
    struct Case
    {
        int level;
        Tile ground;
    };
    // Level 1 stands on the field; the levels above it have sky around them.
    for (const Case c : {Case{1, Tile::FieldS}, Case{2, Tile::ExtSky}, Case{3, Tile::ExtSky}, Case{5, Tile::ExtSky}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        BuildingGenerator generator = plainBuilding(12, 10, c.level);
        // A notch of cut-away ground in the top-left corner.
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 2; ++y)
                generator.Grid[x][y] = Generator::tcOutside;
        const QImage picture = draw(generator, floors(1)).picture;
        EXPECT_EQ(Display::groundTile(c.level), c.ground);
        const QImage ground = expectedTile(c.ground);
        // The margin is exactly two squares wide, so steps of 16 from the picture's edge meet the
        // cells squarely and visit the whole picture.
        for (int py = 0; py < picture.height(); py += 16) {
            for (int px = 0; px < picture.width(); px += 16) {
                const bool margin = px < 32 || py < 32 || px >= picture.width() - 32 || py >= picture.height() - 32;
                // The three columns and two rows cut away above, in pixels: 32 to 79 across and 32
                // to 63 down.
                const bool notch = px >= 32 && px < 32 + 3 * 16 && py >= 32 && py < 32 + 2 * 16;
                // The other branch matters as much: the remaining squares are wall or floor, and
                // ground showing there would mean it had spread into the building.
                if (margin || notch)
                    EXPECT_EQ(square(picture, px, py), ground) << "square at " << px << ", " << py;
                else
                    EXPECT_NE(square(picture, px, py), ground) << "square at " << px << ", " << py;
            }
        }
    }
}

TEST(PlanCells, EveryCodeHasItsTileOnEachLevel)
{
    // The tile expected on level 1 and the one expected on any level above it; they differ only
    // for the ground and for entrances.
    struct Case
    {
        TileCode code;
        Tile level1;
        Tile upper;
    };
    const Case cases[] = {
        {Generator::tcExtWall, Tile::ExtWall, Tile::ExtWall},
        {Generator::tcReached, Tile::ExtWall, Tile::ExtWall},
        {Generator::tcFloor, Tile::IntFloor, Tile::IntFloor},
        {Generator::tcIntWall, Tile::IntWall, Tile::IntWall},
        {Generator::tcDoorV, Tile::IntDoorV, Tile::IntDoorV},
        {Generator::tcDoorH, Tile::IntDoorH, Tile::IntDoorH},
        {Generator::tcStairs, Tile::IntStairs, Tile::IntStairs},
        {Generator::tcOutside, Tile::FieldS, Tile::ExtSky},
        // An entrance inside the building is in neither side wall: across bar on level 1.
        {Generator::tcEntrance, Tile::IntDoorH, Tile::ExtWall},
    };
    for (const Case &c : cases) {
        for (int level : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << ", level " << level);
            BuildingGenerator generator = plainBuilding(10, 10, level);
            // An inside cell with floor around it, away from both side walls, so the column rule
            // for entrances does not give the upright bar here.
            generator.Grid[4][5] = c.code;
            const QImage picture = draw(generator, floors(1)).picture;
            EXPECT_EQ(cellTileAt(picture, 4, 5), nameOf(level == 1 ? c.level1 : c.upper));
            // The neighbour is drawn straight after the changed cell and must still show its own
            // tile.
            EXPECT_EQ(cellTileAt(picture, 5, 5), "IntFloor");
        }
    }
}

TEST(PlanCells, EntrancesAreDoorsByColumnOnLevel1AndWallAbove)
{
    struct Case
    {
        int x, y;
        Tile level1;
    };
    // Width and height differ so that a rule testing the row, or the wrong one of the two sizes,
    // would fail.
    constexpr int W = 14, H = 11;
    // Columns 0 and 13 get the upright bar and the columns between them the bar across. Columns 1
    // and 12 are included to show that the rule stops right beside the side walls.
    const Case cases[] = {
        {0, 5, Tile::IntDoorV},
        {W - 1, 5, Tile::IntDoorV},
        {6, 0, Tile::IntDoorH},
        {6, H - 1, Tile::IntDoorH},
        {1, 0, Tile::IntDoorH},
        {W - 2, H - 1, Tile::IntDoorH},
        // The rule looks at the column alone, so even a corner of a side wall gets the upright bar.
        {0, 0, Tile::IntDoorV},
        {W - 1, H - 1, Tile::IntDoorV},
    };
    for (const Case &c : cases) {
        for (int level : {1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "entrance at " << c.x << ", " << c.y << " on level " << level);
            BuildingGenerator generator = plainBuilding(W, H, level);
            generator.Grid[c.x][c.y] = Generator::tcEntrance;
            const QImage picture = draw(generator, floors(1)).picture;
            EXPECT_EQ(cellTileAt(picture, c.x, c.y), nameOf(level == 1 ? c.level1 : Tile::ExtWall));
        }
    }
}

// A code without a tile is no error: the drawing keeps the last tile it used and draws it again,
// so the result depends on the order of the scan.
TEST(PlanCells, UnknownCodeRepeatsThePictureDrawnBeforeIt)
{
    for (TileCode unknown : {0, 4, 9, 100, -2, 98}) {
        SCOPED_TRACE(testing::Message() << "code " << unknown);
        for (int level : {1, 2}) {
            BuildingGenerator generator = plainBuilding(10, 10, level);
            // The first cell of the scan repeats the ground.
            generator.Grid[0][0] = unknown;
            // Within a row: the cell to the left.
            generator.Grid[3][4] = Generator::tcDoorH;
            generator.Grid[4][4] = unknown;
            // Two unknown codes in a row show that the repeated tile is carried on: this cell
            // repeats its left neighbour, which itself repeats the door at (3, 4).
            generator.Grid[5][4] = unknown;
            // Rows are scanned top to bottom, each left to right: the first cell of a row repeats
            // the last cell of the row above.
            generator.Grid[9][6] = Generator::tcStairs;
            // With ten columns, (9, 6) is the last cell of its row and (0, 7) the next one
            // scanned, so the stairs are repeated at the opposite side of the picture.
            generator.Grid[0][7] = unknown;
            const QImage picture = draw(generator, floors(1)).picture;
            EXPECT_EQ(cellTileAt(picture, 0, 0), nameOf(Display::groundTile(level)));
            // A known code ends the repetition at once, here and at (6, 4).
            EXPECT_EQ(cellTileAt(picture, 1, 0), "ExtWall");
            EXPECT_EQ(cellTileAt(picture, 4, 4), "IntDoorH");
            EXPECT_EQ(cellTileAt(picture, 5, 4), "IntDoorH");
            EXPECT_EQ(cellTileAt(picture, 6, 4), "IntFloor");
            EXPECT_EQ(cellTileAt(picture, 0, 7), "IntStairs");
            // Looked up by itself, an unknown code has no tile; the repetition belongs to the
            // drawing of the whole grid, not to cellTile().
            EXPECT_EQ(Display::cellTile(unknown, 4, 10, level), std::nullopt);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The stair mark

TEST(PlanStairs, OneFloorLeavesTheStairCellAsItIs)
{
    BuildingGenerator generator = plainBuilding(12, 12);
    generator.StairX = 4;
    generator.StairY = 7;
    const Generator::TileGrid before = generator.Grid;
    const QImage picture = draw(generator, floors(1)).picture;
    EXPECT_EQ(generator.Grid, before);
    EXPECT_EQ(cellTileAt(picture, 4, 7), "IntFloor");
    // The whole floor is searched, so a mark set at a wrong cell is found as well as one at the
    // stair cell.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_NE(cellTileAt(picture, x, y), "IntStairs") << x << ", " << y;
}

TEST(PlanStairs, SeveralFloorsMarkTheStairCellInThePictureOnly)
{
    for (int floorCount : {2, 3, 5}) {
        // The mark replaces whatever the cell shows, be it floor, wall or door.
        for (TileCode held : {Generator::tcFloor, Generator::tcIntWall, Generator::tcDoorV}) {
            SCOPED_TRACE(testing::Message() << floorCount << " floors, stair cell holding " << held);
            BuildingGenerator generator = plainBuilding(12, 12, 2);
            generator.StairX = 4;
            generator.StairY = 7;
            generator.Grid[4][7] = held;
            // The destination comes first. FloorGrids is indexed by the level itself, so slot 2 is
            // level 2, unlike the floors of a Building, which start at 0.
            BuildingGenerator::CopyGrid(generator.FloorGrids[2], generator.Grid);
            const Generator::TileGrid before = generator.Grid;

            const QImage picture = draw(generator, floors(floorCount)).picture;
            EXPECT_EQ(generator.Grid, before);
            EXPECT_EQ(generator.FloorGrids[2][4][7], held);
            EXPECT_EQ(cellTileAt(picture, 4, 7), "IntStairs");
        }
    }
}

// The mark exists in the picture alone. Were it written back to a grid, the cell's own code would
// be lost and later drawings would start from the changed floor.
TEST(PlanStairs, NoStoreEverHoldsTheStairMark)
{
    GenerationOptions options = floors(3);
    options.SizeClass = Generator::BuildingSize::Small;
    BuildingGenerator generator;
    // A fixed seed makes the generated building the same in each run, so a failure can be
    // repeated.
    generator.seed(4242);
    generator.GenerateBuilding(options);
    // Captures the generator by reference, so each call searches the grids as they are at that
    // moment, including the slots above the three floors asked for.
    const auto storesHoldStairs = [&] {
        for (int level = 1; level <= 5; ++level)
            for (const auto &column : generator.FloorGrids[level])
                for (TileCode code : column)
                    if (code == Generator::tcStairs)
                        return true;
        return false;
    };
    // Levels 1 and 3 are visited again after others were drawn, so a mark left behind by an
    // earlier visit would come back with the loaded level.
    for (int level : {1, 2, 3, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Must come before draw(), which shows whatever Grid and CurrentLevel hold.
        generator.loadLevel(level);
        const QImage picture = draw(generator, options).picture;
        EXPECT_EQ(cellTileAt(picture, generator.StairX, generator.StairY), "IntStairs");
        EXPECT_NE(generator.Grid[generator.StairX][generator.StairY], Generator::tcStairs);
        EXPECT_FALSE(storesHoldStairs());
    }
}

TEST(PlanStairs, StairCellOutsideTheGridIsAnErrorOnlyWhenMarked)
{
    BuildingGenerator generator = plainBuilding(10, 10);
    // Column 61 lies outside the ten-column building and beyond the columns the grid can hold.
    generator.StairX = 61;
    // With one floor there is nothing to mark, so the stair position is not looked at and the bad
    // column does no harm.
    EXPECT_NO_THROW((void)draw(generator, floors(1)));
    EXPECT_THROW((void)draw(generator, floors(2)), std::out_of_range);
    // A width of 62 makes column 61 part of the building, so now drawing the cells reaches it and
    // throws even without a stair mark.
    generator.GridWidth = 62;
    EXPECT_THROW((void)draw(generator, floors(1)), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------
// Caption

TEST(PlanCaption, NamesTheLevelAndTheTitle)
{
    struct Case
    {
        int level;
        std::string title;
        const char *caption;
    };
    const Case cases[] = {
        {1, "", "Plotwright - Level 1 - Untitled"},
        {2, "", "Plotwright - Level 2 - Untitled"},
        // Only an empty title is untitled: blanks are a title.
        {1, " ", "Plotwright - Level 1 -  "},
        {3, "  ", "Plotwright - Level 3 -   "},
        {5, "The Drowned Abbey", "Plotwright - Level 5 - The Drowned Abbey"},
        {1, "Château d'If", "Plotwright - Level 1 - Château d'If"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        BuildingGenerator generator = plainBuilding(10, 10, c.level);
        // The expected text is UTF-8 and is decoded as such, which matters for the accented title.
        EXPECT_EQ(draw(generator, floors(1, c.title)).caption, QString::fromUtf8(c.caption));
    }
}

// ---------------------------------------------------------------------------------------------
// Whole buildings

TEST(PlanBuilding, SameLevelTwiceAndBackAgainGiveTheSamePicture)
{
    const Generator::Building building = Generator::makeBuilding(floors(2, "Twice"));
    const Display::PlanRender first = DrawBuilding(building, 1, tiles());
    const Display::PlanRender again = DrawBuilding(building, 1, tiles());
    EXPECT_EQ(again.picture, first.picture);
    EXPECT_EQ(again.caption, first.caption);

    // Another level is drawn in between, so anything one drawing left behind for the next would
    // show in the second picture of level 1.
    const Display::PlanRender upper = DrawBuilding(building, 2, tiles());
    EXPECT_NE(upper.picture, first.picture);
    EXPECT_EQ(upper.caption, QStringLiteral("Plotwright - Level 2 - Twice"));

    const Display::PlanRender back = DrawBuilding(building, 1, tiles());
    EXPECT_EQ(back.picture, first.picture);
    EXPECT_EQ(back.caption, QStringLiteral("Plotwright - Level 1 - Twice"));
}

TEST(PlanBuilding, TinyBuildingMatchesItsGoldenPicture)
{
    // The golden picture belongs to exactly these options. Changing one of them, or the way
    // buildings are generated or tiles drawn, calls for a new golden.
    GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Tiny;
    options.Shape = Generator::BuildingShape::Rectangular;
    options.WallDensity = Generator::WallAmount::AFew;
    options.EntranceCount = 1;
    options.FloorCount = 1;
    const QImage picture = DrawBuilding(Generator::makeBuilding(options), 1, tiles()).picture;

    const QString goldenPath = QStringLiteral(PLAN_GOLDEN_DIR "/tiny-68026724.png");
    // A golden that is absent or unreadable loads as a null image, which differs from any drawn
    // picture, so the test fails and saves its render instead of passing unnoticed.
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    if (golden != picture) {
        // Leave the picture beside the test for review; it becomes the golden only by hand.
        const QString actualPath = QDir::current().absoluteFilePath(QStringLiteral("tiny-68026724.actual.png"));
        picture.save(actualPath);
        FAIL() << "the picture differs from " << goldenPath.toStdString() << "; this render is in "
               << actualPath.toStdString();
    }
}

} // namespace

TEST(PlanBuilding, LargePicturesAreOrdinaryPicturesThatOutliveTheRenderAndCopyOnWrite)
{
    // Pictures of 2 MB and more get memory of their own; they must behave as any QImage does.
    for (const int side : {20, 58}) {
        SCOPED_TRACE(side);
        const BuildingGenerator generator = plainBuilding(side, side);
        QImage picture;
        {
            // The render ends with this block, so from here on the picture has to keep its pixels
            // alive by itself.
            const Display::PlanRender render = draw(generator, floors(1));
            picture = render.picture;
        }
        ASSERT_EQ(picture.format(), QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), Display::planPictureSize(side, side));
        // Shares its pixels with the picture until setPixel() below makes the picture take a copy
        // of its own.
        const QImage untouched = picture;
        const QRgb before = picture.pixel(40, 40);
        picture.setPixel(40, 40, qRgb(1, 2, 3));
        EXPECT_EQ(untouched.pixel(40, 40), before) << "a copy keeps its pixels when the original is drawn on";
        EXPECT_EQ(picture.pixel(40, 40), qRgb(1, 2, 3));
        EXPECT_EQ(untouched, draw(generator, floors(1)).picture);
    }

    // The memory of a picture given back serves the next one, never one still held.
    const QImage first = draw(plainBuilding(58, 58), floors(1)).picture;
    // A deep copy, since a plain assignment would share the pixels and change along with them if
    // the memory of the first picture were reused too early.
    const QImage kept = first.copy();
    BuildingGenerator walled = plainBuilding(58, 58);
    // The extra wall makes this picture differ from the first, so that drawing over the first
    // one's memory could not go unseen.
    for (int y = 1; y < 57; ++y)
        walled.Grid[20][y] = Generator::tcIntWall;
    // Each round's picture is released before the next is drawn, which gives its memory the chance
    // to be used again while the first picture is still held.
    for (int round = 0; round < 3; ++round) {
        const QImage other = draw(walled, floors(1)).picture;
        EXPECT_NE(other, kept);
        EXPECT_EQ(first, kept) << "round " << round;
    }
}
