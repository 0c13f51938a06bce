// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "leveldrawing.h"

#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "generator/rooms.h"
#include "inkvectors.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Plotwright::Export {

namespace {

/**
 * @p brush with a repeating or reflecting linear gradient made a padded one over @p area (the shape's bounds): PDF
 * shadings only pad. The stops are laid once for each period the area spans, so the shape looks the same. Any
 * other brush is returned as it is.
 */
QBrush paddedBrush(const QBrush &brush, const QRectF &area)
{
    const QGradient *gradient = brush.gradient();
    if (!gradient || gradient->type() != QGradient::LinearGradient || gradient->spread() == QGradient::PadSpread ||
        !brush.transform().isIdentity())
        return brush;
    const auto *linear = static_cast<const QLinearGradient *>(gradient);
    const QPointF start = linear->start();
    const QPointF step = linear->finalStop() - start;
    const double length = QPointF::dotProduct(step, step);
    if (length <= 0)
        return brush;
    // The area's corners along the gradient, in periods from its start.
    double low = 0;
    double high = 0;
    bool first = true;
    for (const QPointF &corner : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        const double along = QPointF::dotProduct(corner - start, step) / length;
        low = first ? along : std::min(low, along);
        high = first ? along : std::max(high, along);
        first = false;
    }
    const int from = int(std::floor(low));
    const int periods = std::clamp(int(std::ceil(high)) - from, 1, 4096);
    QLinearGradient padded(start + step * from, start + step * (from + periods));
    const bool reflect = gradient->spread() == QGradient::ReflectSpread;
    QGradientStops stops;
    for (int period = 0; period < periods; ++period) {
        const bool backwards = reflect && (from + period) % 2 != 0;
        for (const QGradientStop &stop : gradient->stops()) {
            const double offset = backwards ? 1.0 - stop.first : stop.first;
            stops.append({(period + offset) / periods, stop.second});
        }
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    padded.setStops(stops);
    return QBrush(padded);
}

/**
 * A gradient that fades to transparent as @p brush's does, as one colour: the average of its stops over its length.
 * Qt's PDF writer draws such a gradient's transparent stops as solid black; a flat colour keeps its alpha.
 */
QBrush flattenedBrush(const QBrush &brush)
{
    const QGradient *gradient = brush.gradient();
    if (!gradient || gradient->stops().isEmpty())
        return brush;
    const QGradientStops stops = gradient->stops();
    if (std::all_of(stops.begin(), stops.end(), [](const QGradientStop &stop) { return stop.second.alpha() == 255; }))
        return brush;
    // Each stretch between two stops weighs by its length, in premultiplied colour so that a clear stop adds none.
    double red = 0, green = 0, blue = 0, alpha = 0, total = 0;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const double weight = stops[i + 1].first - stops[i].first;
        for (const QColor &colour : {stops[i].second, stops[i + 1].second}) {
            const double a = colour.alphaF() * weight / 2;
            red += colour.redF() * a;
            green += colour.greenF() * a;
            blue += colour.blueF() * a;
            alpha += a;
        }
        total += weight;
    }
    if (total <= 0 || alpha <= 0)
        return QBrush(Qt::NoBrush);
    QColor average;
    average.setRgbF(float(red / alpha), float(green / alpha), float(blue / alpha), float(alpha / total));
    return QBrush(average);
}

/**
 * @p scene for the PDF writer: every repeating gradient padded (paddedBrush()), every fading one flat
 * (flattenedBrush()).
 */
Display::TableScene forPdf(const Display::TableScene &scene)
{
    Display::TableScene result(scene.bounds());
    for (int layer = 0; layer < Display::TableLayerCount; ++layer) {
        const auto which = static_cast<Display::TableLayer>(layer);
        for (Display::TableShape shape : scene.layer(which)) {
            shape.brush = flattenedBrush(paddedBrush(shape.brush, shape.path.boundingRect()));
            result.add(which, std::move(shape));
        }
    }
    return result;
}

} // namespace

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
        m_scene = forPdf(Display::tableScene(building, m_map, Display::TableOptions{m_grid, true}));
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
