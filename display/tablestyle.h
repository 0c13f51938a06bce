// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "plan/levelmap.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <array>
#include <functional>
#include <vector>

class QPainter;

namespace Plotwright::Display {

/**
 * The layers of a table-style picture, drawn in this order: the ground and the floors, the shadows the
 * walls cast on them, the walls, the doors and windows in their openings, the stairs, the furniture,
 * the grid, the game master's marks and the room numbers.
 */
enum class TableLayer
{
    Ground,
    Floor,
    Shadow,
    Wall,
    Opening,
    Stairs,
    Furniture,
    Grid,
    Marks,
    Labels
};
inline constexpr int TableLayerCount = 10;

/**
 * One shape of a table-style picture, in cells: (0, 0) is the top-left corner of cell (0, 0) of the
 * building rectangle, so the ground margin lies at negative coordinates. The brush may be a gradient
 * (its coordinates in cells too); the pen's width is in cells. Every output draws these same
 * shapes: the painter formats through TableScene::draw(), SVG as paths.
 */
struct TableShape
{
    QPainterPath path;
    QBrush brush;
    QPen pen = QPen(Qt::NoPen);
};

/**
 * Everything a table-style picture of one level draws, drawn at the output's own resolution, so it is
 * as sharp at 256 pixels per square as at 16. Deterministic: the same plan gives the same shapes.
 */
class TableScene
{
public:
    /** The rectangle the picture covers, in cells: the building rectangle and its margin of ground. */
    explicit TableScene(const QRectF &bounds = {}) : m_bounds(bounds) {}

    [[nodiscard]] const QRectF &bounds() const noexcept { return m_bounds; }

    void add(TableLayer layer, TableShape shape);
    [[nodiscard]] const std::vector<TableShape> &layer(TableLayer layer) const
    {
        return m_layers[static_cast<std::size_t>(layer)];
    }
    /** The number of shapes in every layer. */
    [[nodiscard]] std::size_t size() const noexcept;

    /**
     * Draws the scene with cell (0, 0)'s top-left corner at @p origin and @p cellSize pixels per cell, in
     * the painter's coordinates, with smoothing; only shapes that reach into @p visible (painter
     * coordinates; empty for everything) are drawn. The painter's state is kept.
     */
    void draw(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible = {}) const;

private:
    QRectF m_bounds;
    std::array<std::vector<TableShape>, TableLayerCount> m_layers;
    /** Each shape's reach, its line included, kept so a band of the picture skips the others cheaply. */
    std::array<std::vector<QRectF>, TableLayerCount> m_reaches;
};

/**
 * Runs @p draw on a thread of Qt's global thread pool while the calling thread waits (or here, when this is one
 * already), and throws what it throws. Qt splits every large fill of a picture over that pool unless it is drawn on
 * one of the pool's threads, and for the many fills of a table-style picture handing each over costs more than it
 * gains.
 */
void drawOnPoolThread(const std::function<void()> &draw);

/** What the table style draws besides what the map shows. */
struct TableOptions
{
    bool grid = false; ///< thin lines along the square edges
    /**
     * A discreet mark on each secret door the map marks (the game master's screen and paper); never on a
     * picture a tabletop shows, where the players see it too.
     */
    bool secretMarks = true;
};

/** The margin of ground around the building rectangle of a table-style picture, in cells, as the plan picture's. */
inline constexpr double TableMarginCells = 2.0;

/**
 * The table-style picture of the level @p map shows of @p building: floors by the rooms' materials,
 * walls as masonry with their shadows, doors, windows, stairs, furniture, and for the game master the
 * marks and numbers the map holds. For the players nothing the map hides is drawn.
 */
[[nodiscard]] TableScene tableScene(const Generator::Building &building, const Document::LevelMap &map,
                                    const TableOptions &options = {});

} // namespace Plotwright::Display
