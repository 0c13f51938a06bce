// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>

class QPainter;

namespace Plotwright::App {

/** The zoom steps of the plan window, in percent, smallest first; 100 is the picture's own size. */
[[nodiscard]] std::span<const int> zoomSteps();

/** The step nearest to @p percent (the larger of two as near), for a remembered value from elsewhere. */
[[nodiscard]] int nearestZoomStep(int percent);

/**
 * The plan window's image control: a plan picture at a zoom. The tiles are scaled by whole steps without blending
 * (nearest neighbour; at 50 % every other pixel), and whatever belongs over them is drawn afresh at the zoomed size
 * by a painter function, so that it stays crisp. Only the part that is exposed is painted, so a large plan at 800 %
 * needs no picture of that size.
 */
class PlanView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanView)

public:
    /**
     * Draws over the tiles with @p painter, the plan's cell (0, 0) having its top-left corner at @p origin and every
     * cell @p cellSize pixels wide and high.
     */
    using OverTiles = std::function<void(QPainter &painter, QPointF origin, qreal cellSize)>;

    /** Paints the part @p exposed (view pixels) of a plan drawn at the zoom @p zoom, in place of the tiles. */
    using FloorPainter = std::function<void(QPainter &painter, const QRect &exposed, int zoom)>;

    /** The text a tip shows for the plan's cell (@p x, @p y); empty for none. */
    using CellTip = std::function<QString(int x, int y)>;

    /** An empty view; @p overTiles draws what goes over the tiles. */
    explicit PlanView(OverTiles overTiles, QWidget *parent = nullptr);
    ~PlanView() override;

    /** Shows @p tiles, a plan picture without what goes over it (16 pixels a cell, 32-pixel margin). */
    void setTiles(const QImage &tiles);
    /**
     * Shows a plan of @p size at its own size (as the tiles' picture would be) that @p floor draws at every zoom
     * itself, in place of scaled tiles.
     */
    void setFloor(QSize size, FloorPainter floor);

    /** Sets the zoom to the step @p percent; the widget takes the zoomed size. */
    void setZoom(int percent);
    [[nodiscard]] int zoom() const noexcept { return m_zoom; }

    /** The size of the picture at the zoom. */
    [[nodiscard]] QSize zoomedSize() const;

    [[nodiscard]] QSize sizeHint() const override { return zoomedSize(); }

    /** Resting the pointer on a cell shows what @p tip gives for it. */
    void setCellTip(CellTip tip) { m_cellTip = std::move(tip); }

    /** The plan's cell under @p point of the view at the zoom; outside the grid in the margin. */
    [[nodiscard]] QPoint cellAt(QPoint point) const;

    /** The rectangle of the view that cell (@p x, @p y) covers at the zoom. */
    [[nodiscard]] QRect cellRect(int x, int y) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    /** A tool tip event shows the tip of the cell under the pointer, or none. */
    bool event(QEvent *event) override;

private:
    void paintOver(QPainter &painter, const QRect &exposed);

    OverTiles m_overTiles;
    CellTip m_cellTip;
    QImage m_tiles;
    FloorPainter m_floor;
    /** The plan picture's own size, of the tiles or of the floor drawn. */
    QSize m_size;
    /** The tiles as painted: halved below 100 %, so that every step paints whole pixels. */
    QImage m_painted;
    int m_zoom = 100;
};

} // namespace Plotwright::App
