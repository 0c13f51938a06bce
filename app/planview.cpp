// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planview.h"

#include "display/planrenderer.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace Plotwright::App {

namespace {

constexpr std::array<int, 7> Steps{50, 100, 200, 300, 400, 600, 800};

} // namespace

std::span<const int> zoomSteps()
{
    return Steps;
}

int nearestZoomStep(int percent)
{
    int nearest = Steps.front();
    for (const int step : Steps) {
        if (std::abs(step - percent) <= std::abs(nearest - percent))
            nearest = step;
    }
    return nearest;
}

PlanView::PlanView(OverTiles overTiles, QWidget *parent) : QWidget(parent), m_overTiles(std::move(overTiles))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PlanView::~PlanView() = default;

void PlanView::setTiles(const QImage &tiles)
{
    m_tiles = tiles;
    m_floor = {};
    m_size = tiles.size();
    setZoom(m_zoom);
}

void PlanView::setFloor(QSize size, FloorPainter floor)
{
    m_tiles = QImage();
    m_floor = std::move(floor);
    m_size = size;
    setZoom(m_zoom);
}

void PlanView::setZoom(int percent)
{
    m_zoom = nearestZoomStep(percent);
    // Below the picture's own size every other pixel is kept: nearest neighbour, and no blending.
    m_painted = m_zoom < 100 && !m_tiles.isNull()
                    ? m_tiles.scaled(m_tiles.size() * m_zoom / 100, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    : m_tiles;
    resize(zoomedSize());
    update();
}

QSize PlanView::zoomedSize() const
{
    return m_size * m_zoom / 100;
}

void PlanView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, palette().window());
    if (m_floor) {
        m_floor(painter, exposed, m_zoom);
        paintOver(painter, exposed);
        return;
    }
    if (m_painted.isNull())
        return;

    // Whole source pixels that cover the exposed part, each painted as a square of whole pixels.
    const int factor = std::max(m_zoom / 100, 1);
    const QRect source = QRect(QPoint(exposed.left() / factor, exposed.top() / factor),
                               QPoint(exposed.right() / factor, exposed.bottom() / factor)) &
                         m_painted.rect();
    if (!source.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(source.topLeft() * factor, source.size() * factor), m_painted, source);
    }

    paintOver(painter, exposed);
}

void PlanView::paintOver(QPainter &painter, const QRect &exposed)
{
    if (m_overTiles) {
        const qreal scale = m_zoom / 100.0;
        painter.setClipRect(exposed);
        m_overTiles(painter, QPointF(Display::cellOrigin(0, 0)) * scale, Display::CellPixels * scale);
    }
}

QPoint PlanView::cellAt(QPoint point) const
{
    // Back to the picture's own pixels, then to cells; floor, so the margin left of and above the grid is negative.
    const double scale = m_zoom / 100.0;
    const QPointF inPicture = QPointF(point) / scale - QPointF(Display::cellOrigin(0, 0));
    return {static_cast<int>(std::floor(inPicture.x() / Display::CellPixels)),
            static_cast<int>(std::floor(inPicture.y() / Display::CellPixels))};
}

QRect PlanView::cellRect(int x, int y) const
{
    const double scale = m_zoom / 100.0;
    const QPointF topLeft = QPointF(Display::cellOrigin(x, y)) * scale;
    const QPointF bottomRight = QPointF(Display::cellOrigin(x + 1, y + 1)) * scale;
    return QRectF(topLeft, bottomRight).toAlignedRect();
}

bool PlanView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto *help = static_cast<QHelpEvent *>(event);
    const QPoint cell = cellAt(help->pos());
    const QString text = m_cellTip ? m_cellTip(cell.x(), cell.y()) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Plain text, whatever the notes hold: markup in them is shown, not obeyed. The tip goes once the
    // pointer leaves the cell, so that the next cell's room gets its own.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), this,
                       cellRect(cell.x(), cell.y()));
    return true;
}

} // namespace Plotwright::App
