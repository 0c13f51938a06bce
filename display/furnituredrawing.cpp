// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "furnituredrawing.h"

#include "generator/tilecodes.h"
#include "planrenderer.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Plotwright::Display {

using Generator::Piece;
using Generator::PlacedPiece;
using Generator::RoomSide;

const FurniturePalette &furniturePalette(PlanStyle style)
{
    // The plan style in warm colours that stand out from its grey and brown floor tiles; the ink
    // style in outline with light fills, so it prints with little ink.
    static const FurniturePalette plan{{0x2B, 0x1D, 0x12}, {0x9C, 0x6B, 0x3C}, {0x6B, 0x43, 0x22}, {0xF1, 0xEA, 0xD8},
                                       {0x3E, 0x6E, 0xA8}, {0xA8, 0xA4, 0x9C}, {0x5C, 0x58, 0x54}, {0x70, 0x76, 0x7E},
                                       {0xF0, 0x7A, 0x22}, {0x9A, 0x2E, 0x3A}, {0xD9, 0xB2, 0x4C}, {0xB8, 0xE2, 0xF5},
                                       {0xFF, 0xFF, 0xF4}};
    static const FurniturePalette ink{{0x22, 0x22, 0x22}, {0xFF, 0xFF, 0xFF}, {0xEE, 0xEE, 0xEE}, {0xFF, 0xFF, 0xFF},
                                      {0xF2, 0xF2, 0xF2}, {0xF4, 0xF4, 0xF4}, {0xDD, 0xDD, 0xDD}, {0xE6, 0xE6, 0xE6},
                                      {0xFF, 0xFF, 0xFF}, {0xF7, 0xF7, 0xF7}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
                                      {0xFF, 0xFF, 0xFF}};
    return style == PlanStyle::Ink ? ink : plan;
}

namespace {

using Palette = FurniturePalette;

/**
 * Builds the shapes of one piece in its own frame, where it is @p width cells across and @p depth
 * deep, its back along y = 0 and its front along y = depth; place() turns and moves them onto the plan.
 */
class Sketch
{
public:
    Sketch(const Palette &colours, qreal lineWidth) : m_colours(colours), m_line(lineWidth) {}

    void rect(qreal x, qreal y, qreal w, qreal h, const QColor &fill, qreal radius = 0)
    {
        QPainterPath path;
        if (radius > 0)
            path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
        else
            path.addRect(QRectF(x, y, w, h));
        add(path, fill);
    }

    void ellipse(qreal cx, qreal cy, qreal rx, qreal ry, const QColor &fill)
    {
        QPainterPath path;
        path.addEllipse(QPointF(cx, cy), rx, ry);
        add(path, fill);
    }

    /** A line; @p weight below 1 draws a finer one, for seams and grain that must not outweigh the outline. */
    void line(qreal x1, qreal y1, qreal x2, qreal y2, qreal weight = 1)
    {
        QPainterPath path;
        path.moveTo(x1, y1);
        path.lineTo(x2, y2);
        add(path, Qt::transparent, weight);
    }

    void shape(const QPainterPath &path, const QColor &fill) { add(path, fill); }

    void polygon(const QPolygonF &points, const QColor &fill)
    {
        QPainterPath path;
        path.addPolygon(points);
        path.closeSubpath();
        add(path, fill);
    }

    /** The shapes mapped by @p transform, with their lines @p scale times as wide. */
    std::vector<FurnitureShape> place(const QTransform &transform, qreal scale) const
    {
        std::vector<FurnitureShape> placed;
        placed.reserve(m_shapes.size());
        for (const FurnitureShape &shape : m_shapes)
            placed.push_back({transform.map(shape.path), shape.fill, shape.stroke, shape.width * scale});
        return placed;
    }

private:
    void add(const QPainterPath &path, const QColor &fill, qreal weight = 1)
    {
        m_shapes.push_back({path, fill, m_colours.line, m_line * weight});
    }

    const Palette &m_colours;
    qreal m_line;
    std::vector<FurnitureShape> m_shapes;
};

void sketchPiece(Sketch &s, const Palette &c, Piece piece, qreal w, qreal d)
{
    switch (piece) {
    case Piece::Bed:
        s.rect(0.08, 0.05, w - 0.16, d - 0.1, c.linen, 0.06);
        s.rect(0.2, 0.13, w - 0.4, 0.3, c.paper, 0.08);
        s.rect(0.08, d * 0.45, w - 0.16, d * 0.55 - 0.05, c.cloth, 0.06);
        break;
    case Piece::Table:
        // A board top with its planks running the long way: broad and square-cornered beside the narrow seats.
        s.rect(0.1, 0.1, w - 0.2, d - 0.2, c.wood, 0.05);
        if (w >= d) {
            for (int i = 1; i < 3; ++i)
                s.line(0.1, 0.1 + (d - 0.2) * i / 3, w - 0.1, 0.1 + (d - 0.2) * i / 3, 0.5);
        } else {
            for (int i = 1; i < 3; ++i)
                s.line(0.1 + (w - 0.2) * i / 3, 0.1, 0.1 + (w - 0.2) * i / 3, d - 0.1, 0.5);
        }
        break;
    case Piece::Chair:
        s.rect(0.25, 0.35, 0.5, 0.42, c.wood, 0.05);
        s.rect(0.2, 0.15, 0.6, 0.14, c.darkWood);
        break;
    case Piece::Bench:
        // A narrow plank on two trestle feet that stand out beyond it at both ends: |===|.
        s.rect(0.1, 0.38, w - 0.2, 0.24, c.wood);
        s.rect(0.12, 0.26, 0.12, 0.48, c.darkWood);
        s.rect(w - 0.24, 0.26, 0.12, 0.48, c.darkWood);
        break;
    case Piece::Hearth: {
        // A stone chimney breast on the wall, its fire box splayed open to the room, and a hearthstone in front.
        const qreal x = w / 2;
        const qreal open = std::min<qreal>(0.6, x - 0.12); // half the fire box's mouth
        const qreal f = open / 0.6;
        s.rect(0.04, 0.02, w - 0.08, 0.6, c.stone);
        s.polygon(QPolygonF({{x - 0.38 * f, 0.1}, {x + 0.38 * f, 0.1}, {x + open, 0.62}, {x - open, 0.62}}),
                  c.darkStone);
        const qreal apron = std::min<qreal>(0.7, x - 0.06);
        s.rect(x - apron, 0.62, 2 * apron, d - 0.7, c.stone, 0.04);
        s.polygon(QPolygonF({{x - 0.3 * f, 0.58},
                             {x - 0.22 * f, 0.3},
                             {x - 0.1 * f, 0.44},
                             {x, 0.18},
                             {x + 0.1 * f, 0.44},
                             {x + 0.22 * f, 0.3},
                             {x + 0.3 * f, 0.58}}),
                  c.fire);
        break;
    }
    case Piece::Barrel: {
        // Its head seen from above: an iron hoop round a lid of boards, with the bung in one board.
        const qreal cx = w / 2;
        const qreal cy = d / 2;
        QPainterPath hoop;
        hoop.addEllipse(QPointF(cx, cy), 0.38, 0.38);
        hoop.addEllipse(QPointF(cx, cy), 0.3, 0.3);
        s.shape(hoop, c.metal);
        s.ellipse(cx, cy, 0.3, 0.3, c.wood);
        for (const qreal dx : {-0.1, 0.1}) {
            const qreal half = std::sqrt(0.3 * 0.3 - dx * dx);
            s.line(cx + dx, cy - half, cx + dx, cy + half, 0.6);
        }
        s.ellipse(cx + 0.19, cy, 0.045, 0.045, c.darkWood);
        break;
    }
    case Piece::Crate:
        s.rect(0.14, 0.14, w - 0.28, d - 0.28, c.wood);
        s.line(0.14, 0.14, w - 0.14, d - 0.14);
        s.line(w - 0.14, 0.14, 0.14, d - 0.14);
        break;
    case Piece::Shelf:
        s.rect(0.04, 0.04, w - 0.08, 0.36, c.wood);
        for (qreal x = 0.5; x < w - 0.1; x += 0.5)
            s.line(x, 0.04, x, 0.4);
        break;
    case Piece::Bookcase: {
        s.rect(0.04, 0.04, w - 0.08, 0.42, c.darkWood);
        const QColor books[] = {c.rug, c.cloth, c.trim, c.linen};
        int i = 0;
        for (qreal x = 0.12; x + 0.16 < w - 0.08; x += 0.2)
            s.rect(x, 0.1, 0.14, 0.3, books[i++ % 4]);
        break;
    }
    case Piece::Chest:
        s.rect(0.15, 0.22, w - 0.3, d - 0.42, c.wood, 0.04);
        s.line(0.15, 0.45, w - 0.15, 0.45);
        s.rect(w / 2 - 0.07, 0.4, 0.14, 0.12, c.trim);
        break;
    case Piece::Desk:
        s.rect(0.06, 0.08, w - 0.12, 0.62, c.wood, 0.04);
        s.rect(w / 2 - 0.2, 0.2, 0.34, 0.26, c.paper);
        break;
    case Piece::Counter:
        // An L: the long board with a flap at one end that turns towards the customers' side.
        s.polygon(
            QPolygonF(
                {{0.04, 0.08}, {w - 0.04, 0.08}, {w - 0.04, 0.92}, {w - 0.46, 0.92}, {w - 0.46, 0.52}, {0.04, 0.52}}),
            c.darkWood);
        s.line(0.04, 0.22, w - 0.18, 0.22, 0.5);
        s.line(w - 0.18, 0.22, w - 0.18, 0.92, 0.5);
        break;
    case Piece::Altar:
        s.rect(0.1, 0.08, w - 0.2, 0.58, c.stone);
        s.rect(w / 2 - 0.22, 0.08, 0.44, 0.58, c.trim);
        s.ellipse(0.28, 0.3, 0.06, 0.06, c.paper);
        s.ellipse(w - 0.28, 0.3, 0.06, 0.06, c.paper);
        break;
    case Piece::Pew:
        // A bench with a back and an arm at each end that stands out past the seat: a shallow U.
        s.rect(0.05, 0.14, w - 0.1, 0.16, c.darkWood);
        s.rect(0.17, 0.3, w - 0.34, 0.34, c.wood);
        s.rect(0.05, 0.14, 0.12, 0.66, c.darkWood);
        s.rect(w - 0.17, 0.14, 0.12, 0.66, c.darkWood);
        break;
    case Piece::Oven:
        // A round domed oven with its square mouth towards the room, glowing: a keyhole.
        s.ellipse(w / 2, d / 2 - 0.1, 0.36, 0.36, c.darkStone);
        s.ellipse(w / 2, d / 2 - 0.1, 0.2, 0.2, Qt::transparent);
        s.rect(w / 2 - 0.16, d / 2 + 0.16, 0.32, d / 2 - 0.2, c.fire);
        break;
    case Piece::Wardrobe:
        s.rect(0.05, 0.04, w - 0.1, 0.58, c.darkWood);
        s.line(w / 2, 0.04, w / 2, 0.62);
        s.ellipse(w / 2 - 0.1, 0.5, 0.04, 0.04, c.trim);
        s.ellipse(w / 2 + 0.1, 0.5, 0.04, 0.04, c.trim);
        break;
    case Piece::WeaponRack:
        s.rect(0.05, 0.04, w - 0.1, 0.22, c.darkWood);
        for (qreal x = 0.2; x + 0.2 <= w - 0.05; x += 0.3) {
            s.line(x, 0.1, x + 0.12, 0.62);
            s.polygon(QPolygonF({{x + 0.08, 0.56}, {x + 0.2, 0.56}, {x + 0.15, 0.72}}), c.metal);
        }
        break;
    case Piece::Rug:
        s.rect(0.1, 0.1, w - 0.2, d - 0.2, c.rug, 0.05);
        s.rect(0.22, 0.22, w - 0.44, d - 0.44, Qt::transparent);
        break;
    case Piece::Statue: {
        // A figure seen from above on an eight-sided plinth: its shoulders towards the back, the head
        // forward of them, and a spear held upright at its side.
        const qreal cx = w / 2;
        const qreal cy = d / 2;
        const qreal r = 0.42;
        const qreal k = r * 0.41;
        s.polygon(QPolygonF({{cx - k, cy - r},
                             {cx + k, cy - r},
                             {cx + r, cy - k},
                             {cx + r, cy + k},
                             {cx + k, cy + r},
                             {cx - k, cy + r},
                             {cx - r, cy + k},
                             {cx - r, cy - k}}),
                  c.stone);
        s.rect(cx - 0.24, cy - 0.2, 0.46, 0.24, c.paper, 0.1);
        s.ellipse(cx - 0.01, cy + 0.09, 0.11, 0.11, c.paper);
        s.line(cx + 0.27, cy - 0.26, cx + 0.27, cy + 0.14);
        s.polygon(QPolygonF({{cx + 0.27, cy + 0.29}, {cx + 0.225, cy + 0.14}, {cx + 0.315, cy + 0.14}}), c.metal);
        break;
    }
    case Piece::Throne:
        s.rect(0.14, 0.08, w - 0.28, 0.24, c.trim);
        s.rect(0.2, 0.3, w - 0.4, 0.52, c.rug, 0.04);
        s.rect(0.12, 0.3, 0.1, 0.48, c.trim);
        s.rect(w - 0.22, 0.3, 0.1, 0.48, c.trim);
        break;
    case Piece::PrivySeat: {
        // A seat board rounded at the front, its hole towards the front, before the box of the lid on the wall.
        const qreal r = std::min<qreal>(0.34, w / 2 - 0.12);
        QPainterPath seat;
        seat.moveTo(w / 2 - r, 0.2);
        seat.lineTo(w / 2 - r, 0.52);
        seat.arcTo(QRectF(w / 2 - r, 0.52 - r, 2 * r, 2 * r), 180, 180);
        seat.lineTo(w / 2 + r, 0.2);
        seat.closeSubpath();
        s.shape(seat, c.wood);
        s.rect(0.06, 0.02, w - 0.12, 0.22, c.darkWood);
        s.ellipse(w / 2, 0.56, r * 0.5, r * 0.56, c.darkStone);
        break;
    }
    case Piece::Workbench:
        // A heavy top with a vice that juts out at one end and a hammer lying across it.
        s.rect(0.05, 0.06, w - 0.1, 0.6, c.wood);
        s.rect(0.14, 0.5, 0.3, 0.34, c.metal);
        s.line(0.1, 0.78, 0.48, 0.78);
        s.line(w - 0.95, 0.52, w - 0.45, 0.2);
        s.polygon(QPolygonF({{w - 0.52, 0.08}, {w - 0.36, 0.34}, {w - 0.28, 0.29}, {w - 0.44, 0.03}}), c.metal);
        break;
    case Piece::Anvil:
        s.polygon(QPolygonF({{0.22, 0.3}, {0.72, 0.3}, {0.9, 0.5}, {0.72, 0.58}, {0.22, 0.58}}), c.metal);
        s.rect(0.34, 0.58, 0.3, 0.18, c.darkStone);
        break;
    case Piece::Brazier:
        // An iron bowl on three feet, full of glowing coals.
        for (const QPointF foot : {QPointF(w / 2, 0.12), QPointF(w / 2 - 0.33, 0.7), QPointF(w / 2 + 0.33, 0.7)})
            s.ellipse(foot.x(), foot.y(), 0.07, 0.07, c.darkStone);
        s.ellipse(w / 2, d / 2, 0.32, 0.32, c.metal);
        s.ellipse(w / 2, d / 2, 0.2, 0.2, c.fire);
        break;
    case Piece::CandleStand: {
        // An iron stand of three arms from its stem, a lit candle at the end of each: a three-pointed star.
        const qreal cx = w / 2;
        const qreal cy = d / 2;
        constexpr qreal Reach = 0.31;
        for (const qreal degrees : {-90.0, 30.0, 150.0}) {
            const qreal a = qDegreesToRadians(degrees);
            const QPointF tip(cx + Reach * std::cos(a), cy + Reach * std::sin(a));
            const QPointF side(-0.045 * std::sin(a), 0.045 * std::cos(a));
            s.polygon(QPolygonF({QPointF(cx, cy) + side, tip + side, tip - side, QPointF(cx, cy) - side}), c.metal);
        }
        s.ellipse(cx, cy, 0.09, 0.09, c.metal);
        for (const qreal degrees : {-90.0, 30.0, 150.0}) {
            const qreal a = qDegreesToRadians(degrees);
            const QPointF tip(cx + Reach * std::cos(a), cy + Reach * std::sin(a));
            s.ellipse(tip.x(), tip.y(), 0.12, 0.12, c.paper);
            s.ellipse(tip.x(), tip.y(), 0.055, 0.055, c.fire);
        }
        break;
    }
    case Piece::WallSconce:
        // A plate on the wall, an arm out from it and a torch burning in its cup.
        s.rect(w / 2 - 0.2, 0.02, 0.4, 0.1, c.metal);
        s.line(w / 2, 0.12, w / 2, 0.3);
        s.ellipse(w / 2, 0.38, 0.11, 0.11, c.darkWood);
        s.ellipse(w / 2, 0.38, 0.06, 0.06, c.fire);
        break;
    case Piece::AltarCandles:
        // A stone step against the wall with three candles on it, each lit.
        s.rect(0.1, 0.06, w - 0.2, 0.34, c.stone);
        for (const qreal x : {0.26, w / 2, w - 0.26}) {
            s.ellipse(x, 0.23, 0.07, 0.07, c.paper);
            s.ellipse(x, 0.23, 0.03, 0.03, c.fire);
        }
        break;
    }
}

/** Maps a piece's own frame (back along y = 0) onto its footprint for the way it faces. */
QTransform facingTransform(RoomSide facing, qreal width, qreal depth)
{
    switch (facing) {
    case RoomSide::South:
        return {};
    case RoomSide::North:
        return {-1, 0, 0, -1, width, depth};
    case RoomSide::East:
        return {0, -1, 1, 0, 0, width};
    case RoomSide::West:
        return {0, 1, -1, 0, depth, 0};
    }
    return {};
}

qreal lineWidthFor(qreal cellSize)
{
    return std::max<qreal>(0.7, cellSize * 0.05);
}

std::vector<FurnitureShape> windowShapes(const Generator::Window &window, QPointF topLeft, qreal cellSize,
                                         PlanStyle style)
{
    const Palette &c = furniturePalette(style);
    const bool across = window.side == RoomSide::North || window.side == RoomSide::South;
    const qreal thick = cellSize * 0.3;
    const qreal inset = cellSize * 0.08;
    QRectF pane = across
                      ? QRectF(topLeft.x() + inset, topLeft.y() + (cellSize - thick) / 2, cellSize - 2 * inset, thick)
                      : QRectF(topLeft.x() + (cellSize - thick) / 2, topLeft.y() + inset, thick, cellSize - 2 * inset);
    QPainterPath frame;
    frame.addRect(pane);
    QPainterPath glass;
    if (across) {
        glass.moveTo(pane.left(), pane.center().y());
        glass.lineTo(pane.right(), pane.center().y());
    } else {
        glass.moveTo(pane.center().x(), pane.top());
        glass.lineTo(pane.center().x(), pane.bottom());
    }
    const qreal width = lineWidthFor(cellSize);
    return {{frame, c.glass, c.line, width}, {glass, Qt::transparent, c.line, width * 0.6}};
}

} // namespace

std::vector<FurnitureShape> secretDoorMark(QPointF topLeft, qreal cellSize, PlanStyle style)
{
    // An S of two bows drawn with a round pen, on a halo so it reads on the dark stone and the ink's grey alike.
    QPainterPath letter;
    letter.moveTo(0.72, 0.3);
    letter.cubicTo(0.66, 0.14, 0.3, 0.14, 0.3, 0.33);
    letter.cubicTo(0.3, 0.5, 0.7, 0.47, 0.7, 0.66);
    letter.cubicTo(0.7, 0.86, 0.32, 0.86, 0.27, 0.69);
    QTransform place = QTransform::fromScale(cellSize, cellSize);
    place *= QTransform::fromTranslate(topLeft.x(), topLeft.y());
    const QPainterPath path = place.map(letter);
    const QColor halo = style == PlanStyle::Ink ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xFF, 0xF4, 0xD6);
    const QColor ink = style == PlanStyle::Ink ? QColor(0x00, 0x00, 0x00) : QColor(0xB0, 0x10, 0x10);
    return {{path, Qt::transparent, halo, cellSize * 0.26}, {path, Qt::transparent, ink, cellSize * 0.12}};
}

std::optional<StairWay> stairWay(int level, int floorCount)
{
    if (floorCount < 2 || level < 1 || level > floorCount)
        return std::nullopt;
    if (level == 1)
        return StairWay::Up;
    return level == floorCount ? StairWay::Down : StairWay::Both;
}

std::optional<Generator::Cell> stairCell(const Document::LevelMap &map)
{
    for (int x = 0; x < Generator::GridSize; ++x)
        for (int y = 0; y < Generator::GridSize; ++y)
            if (map.cells[x][y] == Generator::tcStairs)
                return Generator::Cell{x, y};
    return std::nullopt;
}

std::vector<FurnitureShape> stairMark(StairWay way, QPointF topLeft, qreal cellSize, PlanStyle style)
{
    // A light disc in the middle of the square with a dark arrowhead up, down, or one of each, so the
    // steps of the tile still show round it.
    const Palette &c = furniturePalette(style);
    const QPointF centre = topLeft + QPointF(cellSize, cellSize) / 2;
    const qreal r = cellSize * 0.24;
    QPainterPath disc;
    disc.addEllipse(centre, r, r);
    const auto head = [&](qreal tipY, qreal baseY) {
        QPainterPath path;
        path.addPolygon(QPolygonF({centre + QPointF(0, tipY * r), centre + QPointF(0.62 * r, baseY * r),
                                   centre + QPointF(-0.62 * r, baseY * r)}));
        path.closeSubpath();
        return path;
    };
    QPainterPath arrows;
    switch (way) {
    case StairWay::Up:
        arrows = head(-0.7, 0.45);
        break;
    case StairWay::Down:
        arrows = head(0.7, -0.45);
        break;
    case StairWay::Both:
        arrows = head(-0.8, -0.1);
        arrows.addPath(head(0.8, 0.1));
        break;
    }
    const qreal width = lineWidthFor(cellSize) * 0.8;
    return {{disc, c.paper, c.line, width}, {arrows, c.line, Qt::transparent, 0}};
}

std::vector<FurnitureShape> pieceShapes(const PlacedPiece &piece, QPointF topLeft, qreal cellSize, PlanStyle style)
{
    return pieceShapes(piece, topLeft, cellSize, furniturePalette(style), lineWidthFor(cellSize));
}

std::vector<FurnitureShape> pieceShapes(const PlacedPiece &piece, QPointF topLeft, qreal cellSize,
                                        const FurniturePalette &colours, qreal lineWidth)
{
    const bool across = piece.facing == RoomSide::North || piece.facing == RoomSide::South;
    const qreal width = across ? piece.width : piece.height;
    const qreal depth = across ? piece.height : piece.width;
    // Lines are drawn in the piece's own frame of one unit per cell, so they are given in cells.
    Sketch sketch(colours, lineWidth / cellSize);
    sketchPiece(sketch, colours, piece.piece, width, depth);
    QTransform transform = facingTransform(piece.facing, width, depth);
    transform *= QTransform::fromScale(cellSize, cellSize);
    transform *= QTransform::fromTranslate(topLeft.x(), topLeft.y());
    return sketch.place(transform, cellSize);
}

std::vector<FurnitureShape> furnishingShapes(const Document::LevelMap &map, QPointF origin, qreal cellSize,
                                             PlanStyle style)
{
    std::vector<FurnitureShape> shapes;
    const auto at = [&](Generator::Cell cell) {
        return QPointF(origin.x() + cell.x * cellSize, origin.y() + cell.y * cellSize);
    };
    const auto add = [&shapes](std::vector<FurnitureShape> more) {
        for (FurnitureShape &shape : more)
            shapes.push_back(std::move(shape));
    };
    for (const Generator::Window &window : map.windows)
        add(windowShapes(window, at(window.at), cellSize, style));
    for (const PlacedPiece &piece : map.pieces)
        add(pieceShapes(piece, at(piece.at), cellSize, style));
    // The way the stairs go belongs with the furniture: drawn where the level has any.
    if (map.hasOverlay())
        if (const std::optional<StairWay> way = stairWay(map.level, map.floorCount))
            if (const std::optional<Generator::Cell> stair = stairCell(map))
                add(stairMark(*way, at(*stair), cellSize, style));
    for (const Generator::Cell &secret : map.secretMarks)
        add(secretDoorMark(at(secret), cellSize, style));
    return shapes;
}

std::vector<FurnitureShape> furnishingShapes(const Generator::Building &building, int level, QPointF origin,
                                             qreal cellSize, PlanStyle style, Audience audience)
{
    if (building.furnishing().empty())
        return {};
    return furnishingShapes(Document::levelMap(building, level, audience, false), origin, cellSize, style);
}

void drawShapes(QPainter &painter, const std::vector<FurnitureShape> &shapes, const QRectF &area)
{
    painter.save();
    for (const FurnitureShape &shape : shapes) {
        if (!area.isNull() && !shape.path.controlPointRect()
                                   .adjusted(-shape.width, -shape.width, shape.width, shape.width)
                                   .intersects(area))
            continue;
        painter.setBrush(shape.fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(shape.fill));
        painter.setPen(shape.stroke.alpha() == 0
                           ? QPen(Qt::NoPen)
                           : QPen(shape.stroke, shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shape.path);
    }
    painter.restore();
}

void drawFurnishing(QImage &planPicture, const Generator::Building &building, int level, PlanStyle style,
                    Audience audience)
{
    const std::vector<FurnitureShape> shapes =
        furnishingShapes(building, level, QPointF(cellOrigin(0, 0)), CellPixels, style, audience);
    if (shapes.empty())
        return;
    QPainter painter(&planPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawShapes(painter, shapes);
}

} // namespace Plotwright::Display
