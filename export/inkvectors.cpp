// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "inkvectors.h"

#include "display/planrenderer.h"
#include "planvectors.h"
#include "svgexport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Plotwright::Export {

namespace {

using Tile = Display::TileSet::Tile;

// Light enough that a sheet printed at scale takes little toner, dark enough to read on any printer.
const QColor GridLine(0xD8, 0xD8, 0xD8);
const QColor HatchGrey(0x90, 0x90, 0x90);
/** The outer walls' edge, in cell pixels: a black line on each face that borders no other outer wall. */
constexpr double OuterEdge = 1.0;

bool onFloor(Tile tile)
{
    return tile == Tile::IntFloor || tile == Tile::IntDoorV || tile == Tile::IntDoorH || tile == Tile::IntStairs;
}

/** Cell pixels to painter coordinates for one cell size and origin. */
struct PixelMap
{
    QPointF origin;
    double pixel;

    [[nodiscard]] QPointF at(double x, double y) const { return origin + QPointF(x, y) * pixel; }
    [[nodiscard]] QRectF rect(double x, double y, double width, double height) const
    {
        return {at(x, y), QSizeF(width, height) * pixel};
    }
};

/**
 * Diagonal lines inside @p area (cell pixels) through the pixels where x + y is a multiple of
 * @p spacing, @p width pixels wide: the ink tiles' hatch at a spacing of 4 and a width of 1/√2, which
 * inks a quarter of the area as their dark pixels do.
 */
void hatch(QPainter &painter, const PixelMap &map, const QRectF &area, const QColor &colour, double spacing,
           double width)
{
    painter.save();
    painter.setClipRect(map.rect(area.x(), area.y(), area.width(), area.height()), Qt::IntersectClip);
    painter.setPen(QPen(colour, map.pixel * width, Qt::SolidLine, Qt::FlatCap));
    const double first = std::floor((area.left() + area.top()) / spacing) * spacing + 1;
    for (double sum = first; sum <= area.right() + area.bottom() + 1; sum += spacing)
        painter.drawLine(map.at(sum - area.top() + 1, area.top() - 1),
                         map.at(sum - area.bottom() - 1, area.bottom() + 1));
    painter.restore();
}

/** The interior walls' hatch: light grey lines, an eighth of the area, enough to tell wall from floor. */
void interiorHatch(QPainter &painter, const PixelMap &map, const QRectF &area)
{
    hatch(painter, map, area, HatchGrey, 4, 0.5);
}

} // namespace

void drawInkPlan(QPainter &painter, const Display::PlanTiles &tiles, QPointF origin, double cellSize,
                 const QRectF &visible, bool grid)
{
    const PixelMap map{origin, cellSize / Display::CellPixels};
    const int margin = Display::MarginPixels / Display::CellPixels;
    const int left = std::max(-margin, int(std::floor((visible.left() - origin.x()) / cellSize)));
    const int top = std::max(-margin, int(std::floor((visible.top() - origin.y()) / cellSize)));
    const int right = std::min(tiles.width() + margin, int(std::ceil((visible.right() - origin.x()) / cellSize)));
    const int bottom = std::min(tiles.height() + margin, int(std::ceil((visible.bottom() - origin.y()) / cellSize)));
    if (right <= left || bottom <= top)
        return;
    constexpr int C = Display::CellPixels;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The ground, the margin included, is paper.
    painter.fillRect(map.rect(left * C, top * C, (right - left) * C, (bottom - top) * C),
                     tileColour(tiles.ground(), Display::PlanStyle::Ink));

    QPen dotted(GridLine, map.pixel, Qt::CustomDashLine, Qt::FlatCap);
    dotted.setDashPattern({1.0, 1.0});
    for (const CellRun &run : cellRuns(tiles)) {
        if (run.y < top || run.y >= bottom || run.x >= right || run.x + run.length <= left)
            continue;
        const int from = std::max(run.x, left);
        const int to = std::min(run.x + run.length, right);
        const QRectF cells(from * C, run.y * C, (to - from) * C, C);
        switch (run.tile) {
        case Tile::IntWall:
            interiorHatch(painter, map, cells);
            break;
        case Tile::IntWallH:
            interiorHatch(painter, map, cells.adjusted(0, 4, 0, -4));
            break;
        case Tile::IntWallV:
            for (int x = from; x < to; ++x)
                interiorHatch(painter, map, QRectF(x * C + 4, run.y * C, 8, C));
            break;
        case Tile::ExtWall:
            // Outlined and finely hatched in black rather than filled: the heaviest part of a sheet made light.
            hatch(painter, map, cells, Qt::black, 4, 0.4);
            break;
        default:
            if (onFloor(run.tile) && !grid) {
                // Paper, as the ground is.
            } else if (onFloor(run.tile)) {
                // The dotted line on each cell's top and left edge: pixels 0, 2, 4, … of its first row and column.
                painter.setPen(dotted);
                painter.drawLine(map.at(cells.left(), cells.top() + 0.5), map.at(cells.right(), cells.top() + 0.5));
                for (int x = from; x < to; ++x)
                    painter.drawLine(map.at(x * C + 0.5, run.y * C), map.at(x * C + 0.5, run.y * C + C));
            } else if (run.tile != tiles.ground()) {
                painter.fillRect(map.rect(cells.x(), cells.y(), cells.width(), cells.height()),
                                 tileColour(run.tile, Display::PlanStyle::Ink));
            }
            break;
        }
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const auto outer = [&tiles](int x, int y) {
        return x >= 0 && y >= 0 && x < tiles.width() && y < tiles.height() && tiles.at(x, y) == Tile::ExtWall;
    };
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!outer(x, y))
                continue;
            if (!outer(x, y - 1))
                painter.drawRect(map.rect(x * C, y * C, C, OuterEdge));
            if (!outer(x, y + 1))
                painter.drawRect(map.rect(x * C, (y + 1) * C - OuterEdge, C, OuterEdge));
            if (!outer(x - 1, y))
                painter.drawRect(map.rect(x * C, y * C, OuterEdge, C));
            if (!outer(x + 1, y))
                painter.drawRect(map.rect((x + 1) * C - OuterEdge, y * C, OuterEdge, C));
        }
    }
    for (const Portal &portal : portals(tiles)) {
        if (portal.cellX < left || portal.cellX >= right || portal.cellY < top || portal.cellY >= bottom)
            continue;
        const QRect bar = inkDoorBar(tiles.at(portal.cellX, portal.cellY));
        painter.drawRect(map.rect(portal.cellX * C + bar.x(), portal.cellY * C + bar.y(), bar.width(), bar.height()));
    }
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (tiles.at(x, y) != Tile::IntStairs)
                continue;
            for (const auto [row, first, width] : stairSteps()) {
                QPainterPath outline;
                outline.addRect(map.rect(x * C + first, y * C + row, width, 1));
                outline.addRect(map.rect(x * C + first, y * C + row + 1, 1, 1));
                outline.addRect(map.rect(x * C + first + width - 1, y * C + row + 1, 1, 1));
                painter.drawPath(outline.simplified());
            }
        }
    }
    painter.restore();
}

} // namespace Plotwright::Export
