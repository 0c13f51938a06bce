// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "leveldrawing.h"

#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "generator/rooms.h"
#include "inkvectors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Plotwright::Export {

LevelDrawing::LevelDrawing(const Generator::Building &building, int level, Display::PlanStyle style, bool roomNumbers,
                           Display::Audience audience, std::optional<bool> grid)
    : m_building(building), m_level(level), m_style(style),
      m_map(Document::levelMap(building, level, audience, roomNumbers)),
      m_tiles(Display::PlanTiles::of(building, m_map)), m_grid(grid.value_or(Display::gridByDefault(style)))
{
    // The ink and table styles are drawn as shapes; only the plan style keeps its pictures, pixel for pixel.
    if (style == Display::PlanStyle::Plan)
        m_picture = Display::DrawBuilding(building, level, Display::TileSet::forStyle(style, m_grid), audience).picture;
    // Paper is the game master's or the players' own: the marks go where the map has them.
    if (style == Display::PlanStyle::Table)
        m_scene = Display::tableScene(building, m_map, Display::TableOptions{m_grid, true});
}

void LevelDrawing::draw(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible) const
{
    if (m_style == Display::PlanStyle::Table) {
        // The scene holds the furniture, the marks and the numbers itself.
        m_scene.draw(painter, origin, cellSize, visible);
        return;
    }
    if (m_style == Display::PlanStyle::Ink)
        drawInkPlan(painter, m_tiles, origin, cellSize, visible, m_grid);
    else
        drawPicture(painter, origin, cellSize, visible);
    drawOverPlan(painter, origin, cellSize, visible);
}

void LevelDrawing::drawPicture(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible) const
{
    const double pixel = cellSize / Display::CellPixels;
    const QPointF corner = origin - QPointF(Display::MarginPixels, Display::MarginPixels) * pixel;
    // Whole pixels, so the picture keeps its 16 pixels a cell; the clip trims the part past the page.
    const int left = std::max(0, int(std::floor((visible.left() - corner.x()) / pixel + 1e-9)));
    const int top = std::max(0, int(std::floor((visible.top() - corner.y()) / pixel + 1e-9)));
    const int right = std::min(m_picture.width(), int(std::ceil((visible.right() - corner.x()) / pixel - 1e-9)));
    const int bottom = std::min(m_picture.height(), int(std::ceil((visible.bottom() - corner.y()) / pixel - 1e-9)));
    if (right <= left || bottom <= top)
        return;
    const QRect source(left, top, right - left, bottom - top);
    const QRectF target(corner + QPointF(left, top) * pixel, QSizeF(source.width(), source.height()) * pixel);
    painter.drawImage(target, m_picture, source);
}

void LevelDrawing::drawOverPlan(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible) const
{
    // The furniture and the secret doors' marks as vectors at the page's own scale, the numbers over them.
    if (!m_building.furnishing().empty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        Display::drawShapes(painter, Display::furnishingShapes(m_map, origin, cellSize, m_style), visible);
        painter.restore();
    }
    if (m_map.numbers)
        Display::drawRoomLabels(painter, m_building, m_building.rooms().floor(m_level), origin, cellSize);
}

bool holdsBuilding(const Display::PlanTiles &tiles, const QRectF &cells)
{
    const int left = std::max(0, int(std::floor(cells.left())));
    const int top = std::max(0, int(std::floor(cells.top())));
    const int right = std::min(tiles.width(), int(std::ceil(cells.right())));
    const int bottom = std::min(tiles.height(), int(std::ceil(cells.bottom())));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (tiles.at(x, y) != tiles.ground())
                return true;
    return false;
}

QRectF windowCells(const ScalePageGrid &grid, const QRectF &printed, double squareMm, int column, int row)
{
    const QRectF window = grid.window(column, row);
    return {printed.topLeft() + window.topLeft() / squareMm, window.size() / squareMm};
}

QRectF printedCells(const Generator::Building &building, const std::vector<int> &levels)
{
    int left = building.GridWidth;
    int top = building.GridHeight;
    int right = -1;
    int bottom = -1;
    for (int level : levels) {
        const Display::PlanTiles tiles = Display::PlanTiles::of(building, level);
        for (int y = 0; y < tiles.height(); ++y) {
            for (int x = 0; x < tiles.width(); ++x) {
                if (tiles.at(x, y) == tiles.ground())
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left)
        return QRectF(-0.5, -0.5, building.GridWidth + 1.0, building.GridHeight + 1.0);
    return QRectF(left - 0.5, top - 0.5, right - left + 2.0, bottom - top + 2.0);
}

} // namespace Plotwright::Export
