// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The pieces a reader must tell apart by their outline alone: drawn in black lines on white,
// whatever their colours, each must differ from every other in the same footprint.

#include "display/furnituredrawing.h"
#include "generator/generationoptions.h"
#include "plan/levelmap.h"
#include "plan/plan.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Plotwright;
using Generator::Piece;

/** The pieces that were once told apart by colour alone: the hearths, the seats and the long wooden boards. */
const std::vector<Piece> Alike{Piece::Statue, Piece::PrivySeat, Piece::Hearth,  Piece::Oven,     Piece::Table,
                               Piece::Bench,  Piece::Pew,       Piece::Counter, Piece::Workbench};

constexpr QRgb Floor = 0xFF8080FF;
constexpr int Grid = 32;

enum class Ink : unsigned char
{
    Floor,
    Fill,
    Line
};

/**
 * @p piece in a @p width × 1 footprint facing south at @p cellSize pixels a square, with every fill
 * white and every line black, read back as floor, fill or line on a Grid × Grid sampling of its bounds.
 */
std::vector<Ink> outline(Piece piece, int width, int cellSize, Display::PlanStyle style)
{
    const Generator::PlacedPiece placed{piece, {0, 0}, width, 1, Generator::RoomSide::South};
    std::vector<Display::FurnitureShape> shapes = Display::pieceShapes(placed, QPointF(0, 0), cellSize, style);
    for (Display::FurnitureShape &shape : shapes) {
        if (shape.fill.alpha() != 0)
            shape.fill = Qt::white;
        if (shape.stroke.alpha() != 0)
            shape.stroke = Qt::black;
    }
    QImage picture(width * cellSize, cellSize, QImage::Format_RGB32);
    picture.fill(Floor);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    Display::drawShapes(painter, shapes);
    painter.end();
    // Read back over the piece's own bounds, stretched to a fixed grid: alike is alike in shape, whatever the size.
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != Floor)
                bounds |= QRect(x, y, 1, 1);
    std::vector<Ink> pixels;
    for (int v = 0; v < Grid; ++v)
        for (int u = 0; u < Grid; ++u) {
            const QColor c = picture.pixelColor(bounds.left() + (u * bounds.width() + bounds.width() / 2) / Grid,
                                                bounds.top() + (v * bounds.height() + bounds.height() / 2) / Grid);
            pixels.push_back(c.blue() > c.red() + 0x30 ? Ink::Floor : c.lightness() < 0x90 ? Ink::Line : Ink::Fill);
        }
    return pixels;
}

/** The share of the samples either piece covers where the two are not drawn alike, from 0 to 1. */
double difference(const std::vector<Ink> &a, const std::vector<Ink> &b)
{
    int covered = 0;
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == Ink::Floor && b[i] == Ink::Floor)
            continue;
        ++covered;
        differ += a[i] != b[i];
    }
    return covered ? static_cast<double>(differ) / covered : 0;
}

struct Scale
{
    Display::PlanStyle style;
    int cellSize;
    const char *name;
};

TEST(FurnitureDrawing, PiecesOnceToldApartByColourDifferInOutline)
{
    // The plan window at 100 %, and the pictures and pages from 48 pixels a square up, in both styles.
    const std::vector<Scale> scales{{Display::PlanStyle::Plan, 16, "plan 16"},
                                    {Display::PlanStyle::Plan, 48, "plan 48"},
                                    {Display::PlanStyle::Ink, 48, "ink 48"},
                                    {Display::PlanStyle::Plan, 96, "plan 96"},
                                    {Display::PlanStyle::Ink, 96, "ink 96"}};
    for (const Scale &scale : scales)
        for (int width : {1, 2}) {
            std::vector<std::vector<Ink>> outlines;
            for (Piece piece : Alike)
                outlines.push_back(outline(piece, width, scale.cellSize, scale.style));
            for (std::size_t i = 0; i < Alike.size(); ++i)
                for (std::size_t j = i + 1; j < Alike.size(); ++j) {
                    EXPECT_GE(difference(outlines[i], outlines[j]), 0.25)
                        << scale.name << " px, " << width << " wide: " << Generator::pieceName(Alike[i]) << " and "
                        << Generator::pieceName(Alike[j]);
                }
        }
}

TEST(FurnitureDrawing, EveryPieceStaysInsideItsFootprint)
{
    // A piece drawn past its squares would cover the door or the wall beside it.
    for (Piece piece : Generator::allPieces())
        for (auto [width, height] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 1}})
            for (auto facing : {Generator::RoomSide::North, Generator::RoomSide::East, Generator::RoomSide::South,
                                Generator::RoomSide::West}) {
                const Generator::PlacedPiece placed{piece, {0, 0}, width, height, facing};
                QRectF bounds;
                for (const Display::FurnitureShape &shape :
                     Display::pieceShapes(placed, QPointF(0, 0), 48, Display::PlanStyle::Plan))
                    bounds |= shape.path.boundingRect();
                EXPECT_TRUE(QRectF(-0.01, -0.01, width * 48 + 0.02, height * 48 + 0.02).contains(bounds))
                    << Generator::pieceName(piece) << ' ' << width << " × " << height << " facing "
                    << Generator::sideLetter(facing) << ": " << bounds.x() << ", " << bounds.y() << ", "
                    << bounds.width() << " × " << bounds.height();
            }
}

TEST(FurnitureDrawing, BarrelCandleStandStatueAndBrazierDifferInOutlineInBothStyles)
{
    // The round pieces: once a barrel and a candle stand were the same disc and ring.
    const std::vector<Piece> round{Piece::Barrel, Piece::CandleStand, Piece::Statue, Piece::Brazier};
    const std::vector<Scale> scales{
        {Display::PlanStyle::Plan, 16, "plan 16"},   {Display::PlanStyle::Ink, 16, "ink 16"},
        {Display::PlanStyle::Plan, 50, "plan 50"},   {Display::PlanStyle::Ink, 50, "ink 50"},
        {Display::PlanStyle::Plan, 100, "plan 100"}, {Display::PlanStyle::Ink, 100, "ink 100"}};
    for (const Scale &scale : scales) {
        std::vector<std::vector<Ink>> outlines;
        for (Piece piece : round)
            outlines.push_back(outline(piece, 1, scale.cellSize, scale.style));
        for (std::size_t i = 0; i < round.size(); ++i)
            for (std::size_t j = i + 1; j < round.size(); ++j)
                EXPECT_GE(difference(outlines[i], outlines[j]), 0.25)
                    << scale.name << " px: " << Generator::pieceName(round[i]) << " and "
                    << Generator::pieceName(round[j]);
    }
}

TEST(FurnitureDrawing, TheStairsLeadUpFromTheGroundDownFromTheTopAndBothBetween)
{
    using Display::StairWay;
    struct Case
    {
        int level;
        int floors;
        std::optional<StairWay> way;
    };
    const std::vector<Case> cases{{1, 1, std::nullopt},   {1, 2, StairWay::Up},   {2, 2, StairWay::Down},
                                  {1, 3, StairWay::Up},   {2, 3, StairWay::Both}, {3, 3, StairWay::Down},
                                  {4, 5, StairWay::Both}, {6, 5, std::nullopt},   {0, 3, std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(Display::stairWay(c.level, c.floors), c.way) << "level " << c.level << " of " << c.floors;
}

/** @p shapes drawn on a white square of @p cellSize pixels, as they are. */
QImage drawn(const std::vector<Display::FurnitureShape> &shapes, int cellSize)
{
    QImage picture(cellSize, cellSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    Display::drawShapes(painter, shapes);
    painter.end();
    return picture;
}

TEST(FurnitureDrawing, TheStairMarkShowsWhichWayInEveryStyleAndStaysOnItsSquare)
{
    using Display::StairWay;
    for (const auto style : {Display::PlanStyle::Plan, Display::PlanStyle::Ink}) {
        std::vector<QImage> marks;
        for (const StairWay way : {StairWay::Up, StairWay::Down, StairWay::Both}) {
            const std::vector<Display::FurnitureShape> shapes = Display::stairMark(way, QPointF(0, 0), 48, style);
            QRectF bounds;
            for (const Display::FurnitureShape &shape : shapes)
                bounds |= shape.path.boundingRect();
            EXPECT_TRUE(QRectF(0, 0, 48, 48).contains(bounds));
            marks.push_back(drawn(shapes, 48));
        }
        for (std::size_t i = 0; i < marks.size(); ++i)
            for (std::size_t j = i + 1; j < marks.size(); ++j) {
                // Of the pixels either mark covers, the share drawn in another shade: an arrowhead turned
                // round changes about a fifth of the disc.
                int covered = 0;
                int differ = 0;
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x) {
                        const int a = qGray(marks[i].pixel(x, y));
                        const int b = qGray(marks[j].pixel(x, y));
                        covered += a < 250 || b < 250;
                        differ += a / 64 != b / 64;
                    }
                ASSERT_GT(covered, 0);
                EXPECT_GE(double(differ) / covered, 0.12) << "ways " << i << " and " << j;
            }
    }
}

TEST(FurnitureDrawing, AFurnishedLevelMarksItsStairsAndOnlyThem)
{
    const Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-702-large-irregular-normal-2e-3f-inn"));
    const Generator::Cell stair = plan.building.stair;
    for (int level = 1; level <= plan.floorCount(); ++level) {
        const Document::LevelMap map = Document::levelMap(plan, level, Document::Audience::Players, false);
        ASSERT_EQ(Display::stairCell(map), stair);
        const std::vector<Display::FurnitureShape> all =
            Display::furnishingShapes(map, QPointF(0, 0), 16, Display::PlanStyle::Plan);
        const std::vector<Display::FurnitureShape> mark = Display::stairMark(
            *Display::stairWay(level, 3), QPointF(stair.x * 16, stair.y * 16), 16, Display::PlanStyle::Plan);
        const auto found = std::search(all.begin(), all.end(), mark.begin(), mark.end(),
                                       [](const Display::FurnitureShape &a, const Display::FurnitureShape &b) {
                                           return a.path == b.path && a.fill == b.fill && a.stroke == b.stroke;
                                       });
        EXPECT_NE(found, all.end()) << "level " << level;
    }
    // One floor: no stairs to mark.
    const Document::Plan low =
        Document::makePlan(Generator::parseBuildingCode("PW1-702-large-irregular-normal-2e-1f-inn"));
    const Document::LevelMap map = Document::levelMap(low, 1, Document::Audience::GameMaster, false);
    EXPECT_FALSE(Display::stairCell(map));
    // Only the windows' (two shapes each) and the pieces' shapes: nothing over the stairs it does not have.
    std::size_t expected = 2 * map.windows.size() + 2 * map.secretMarks.size();
    for (const Generator::PlacedPiece &piece : map.pieces)
        expected += Display::pieceShapes(piece, QPointF(0, 0), 16, Display::PlanStyle::Plan).size();
    ASSERT_FALSE(map.pieces.empty());
    EXPECT_EQ(Display::furnishingShapes(map, QPointF(0, 0), 16, Display::PlanStyle::Plan).size(), expected);
}

} // namespace
