// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tablestyle.h"

#include "generator/furnishing.h"
#include "generator/tilecodes.h"
#include "tableobjects.h"

#include <QPainter>

namespace Plotwright::Display {

void TableScene::add(TableLayer layer, TableShape shape)
{
    m_layers[static_cast<std::size_t>(layer)].push_back(std::move(shape));
}

std::size_t TableScene::size() const noexcept
{
    std::size_t count = 0;
    for (const auto &shapes : m_layers)
        count += shapes.size();
    return count;
}

void TableScene::draw(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(origin);
    painter.scale(cellSize, cellSize);
    // The visible rectangle in cells, to skip what lies elsewhere.
    const QRectF area = visible.isEmpty()
                            ? QRectF{}
                            : QRectF((visible.left() - origin.x()) / cellSize, (visible.top() - origin.y()) / cellSize,
                                     visible.width() / cellSize, visible.height() / cellSize);
    for (const auto &shapes : m_layers) {
        for (const TableShape &shape : shapes) {
            if (!area.isEmpty() && !shape.path.controlPointRect().intersects(area))
                continue;
            painter.setPen(shape.pen);
            painter.setBrush(shape.brush);
            painter.drawPath(shape.path);
        }
    }
    painter.restore();
}

namespace {

QColor materialColour(Generator::FloorMaterial material)
{
    switch (material) {
    case Generator::FloorMaterial::Boards:
        return QColor(0xa8, 0x7a, 0x4c);
    case Generator::FloorMaterial::Flagstones:
        return QColor(0x9c, 0x96, 0x8a);
    case Generator::FloorMaterial::Tiles:
        return QColor(0xb8, 0x6e, 0x50);
    case Generator::FloorMaterial::Earth:
        return QColor(0x8a, 0x72, 0x55);
    case Generator::FloorMaterial::Straw:
        return QColor(0xc8, 0xb0, 0x6a);
    }
    return QColor(0x9c, 0x96, 0x8a);
}

TableShape square(int x, int y, const QColor &colour)
{
    QPainterPath path;
    path.addRect(QRectF(x, y, 1, 1));
    return {path, QBrush(colour), QPen(Qt::NoPen)};
}

} // namespace

TableScene tableScene(const Generator::Building &building, const Document::LevelMap &map, const TableOptions &options)
{
    const int width = building.GridWidth;
    const int height = building.GridHeight;
    TableScene scene(
        QRectF(-TableMarginCells, -TableMarginCells, width + 2 * TableMarginCells, height + 2 * TableMarginCells));
    QPainterPath ground;
    ground.addRect(scene.bounds());
    scene.add(TableLayer::Ground,
              {ground, QBrush(map.level == 1 ? QColor(0x6f, 0x8a, 0x4a) : QColor(0x7d, 0x93, 0xa8)), QPen(Qt::NoPen)});

    const Generator::Furnishing &furnishing = building.furnishing();
    const Generator::FloorRooms &rooms = building.rooms().floor(map.level);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Generator::TileCode code = map.cells[x][y];
            if (code == Generator::tcExtWall || code == Generator::tcIntWall) {
                scene.add(TableLayer::Wall, square(x, y, QColor(0x3a, 0x34, 0x30)));
            } else if (code != 0 && code != Generator::tcOutside) {
                const int room = rooms.roomAt(x, y);
                std::string_view purpose;
                if (room > 0 && furnishing.furnished())
                    purpose = furnishing.room(room).purpose;
                scene.add(TableLayer::Floor,
                          square(x, y, materialColour(Generator::floorMaterial(furnishing.kind, purpose, map.level))));
            }
        }
    }
    addTableObjects(scene, building, map, options);
    if (options.grid) {
        QPainterPath lines;
        for (int x = 0; x <= width; ++x) {
            lines.moveTo(x, 0);
            lines.lineTo(x, height);
        }
        for (int y = 0; y <= height; ++y) {
            lines.moveTo(0, y);
            lines.lineTo(width, y);
        }
        QPen pen(QColor(0, 0, 0, 90));
        pen.setWidthF(0.02);
        scene.add(TableLayer::Grid, {lines, Qt::NoBrush, pen});
    }
    return scene;
}

} // namespace Plotwright::Display
