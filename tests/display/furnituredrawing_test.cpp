// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The pieces a reader must tell apart by their outline alone: drawn in black lines on white,
// whatever their colours, each must differ from every other in the same footprint.

#include "display/furnituredrawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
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

} // namespace
