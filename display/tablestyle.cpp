// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tablestyle.h"

#include "tablefloors.h"
#include "tableobjects.h"
#include "tablewalls.h"

#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <exception>

namespace Plotwright::Display {

void drawOnPoolThread(const std::function<void()> &draw)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        draw();
        return;
    }
    QSemaphore drawn;
    std::exception_ptr fault;
    pool->start([&] {
        try {
            draw();
        } catch (...) {
            fault = std::current_exception();
        }
        drawn.release();
    });
    drawn.acquire();
    if (fault)
        std::rethrow_exception(fault);
}

void TableScene::add(TableLayer layer, TableShape shape)
{
    QRectF reach = shape.path.controlPointRect();
    if (shape.pen.style() != Qt::NoPen) {
        // Half the line either side, and as much again for its caps and joins.
        const double margin = std::max(shape.pen.widthF(), 0.01);
        reach.adjust(-margin, -margin, margin, margin);
    }
    const auto index = static_cast<std::size_t>(layer);
    m_reaches[index].push_back(reach);
    m_layers[index].push_back(std::move(shape));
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
    for (std::size_t layer = 0; layer < m_layers.size(); ++layer) {
        const std::vector<TableShape> &shapes = m_layers[layer];
        const std::vector<QRectF> &reaches = m_reaches[layer];
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const TableShape &shape = shapes[i];
            if (!area.isEmpty() && !reaches[i].intersects(area))
                continue;
            painter.setPen(shape.pen);
            painter.setBrush(shape.brush);
            painter.drawPath(shape.path);
        }
    }
    painter.restore();
}

TableScene tableScene(const Generator::Building &building, const Document::LevelMap &map, const TableOptions &options)
{
    TableScene scene(QRectF(-TableMarginCells, -TableMarginCells, building.GridWidth + 2 * TableMarginCells,
                            building.GridHeight + 2 * TableMarginCells));
    addTableGround(scene, building, map);
    addTableFloors(scene, building, map);
    addTableWalls(scene, building, map);
    addTableObjects(scene, building, map, options);
    if (options.grid)
        addTableGrid(scene, building, map);
    return scene;
}

} // namespace Plotwright::Display
