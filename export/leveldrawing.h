// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/audience.h"
#include "display/plantiles.h"
#include "display/tablestyle.h"
#include "display/tileset.h"
#include "generator/building.h"
#include "printlayout.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

namespace Plotwright::Export {

/**
 * One level of a building as every PDF page draws it, at any scale: the plan underneath (the
 * tile picture in the plan style, vector shapes in the ink style) and, over it, what belongs on
 * the plan (the furniture and windows of a furnished building, and the room numbers when asked
 * for). Pages, the assembly page, the fitted page and the
 * room sheets all draw through draw(), so whatever is added over the plan appears on each of them.
 */
class LevelDrawing
{
public:
    /**
     * The drawing of @p level of @p building in @p style for @p audience, with its room numbers when
     * @p roomNumbers asks for them and the audience may see them (Document::levelMap()), and the grid
     * when @p grid asks for it (unset: as the style has it, Display::gridByDefault()). The table
     * style is drawn as its scene's shapes at the page's own scale, with the secret doors' marks.
     */
    LevelDrawing(const Generator::Building &building, int level, Display::PlanStyle style, bool roomNumbers,
                 Display::Audience audience = Display::Audience::GameMaster, std::optional<bool> grid = std::nullopt);

    /**
     * Draws the level with the top-left corner of cell (0, 0) at @p origin and cells @p cellSize
     * wide, in the painter's coordinates; the ground margin of the plan picture lies around it.
     * Only what touches @p visible (painter coordinates) is drawn; the caller clips to it.
     */
    void draw(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible) const;

    [[nodiscard]] const Display::PlanTiles &tiles() const noexcept { return m_tiles; }
    [[nodiscard]] int level() const noexcept { return m_level; }

private:
    void drawPicture(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible) const;
    void drawOverPlan(QPainter &painter, QPointF origin, double cellSize, const QRectF &visible) const;

    const Generator::Building &m_building;
    int m_level;
    Display::PlanStyle m_style;
    Document::LevelMap m_map; ///< what the level shows to the audience, numbers included
    Display::PlanTiles m_tiles;
    bool m_grid;
    QImage m_picture;            ///< the plan style's tile picture; empty in the other styles
    Display::TableScene m_scene; ///< the table style's shapes; empty in the other styles
};

/** Whether @p cells (in cells, (0, 0) the top-left of cell (0, 0)) hold a cell of the building, not ground. */
[[nodiscard]] bool holdsBuilding(const Display::PlanTiles &tiles, const QRectF &cells);

/**
 * The part of the plan a scale layout prints, in cells ((0, 0) the top-left of cell (0, 0)): the
 * cells of @p building that are not ground on any of @p levels, plus half a cell on every side.
 * A building with no such cell gives its whole rectangle.
 */
[[nodiscard]] QRectF printedCells(const Generator::Building &building, const std::vector<int> &levels);

/** The cells page (@p column, @p row) of @p grid shows when it prints @p printed (cells) with squares @p squareMm. */
[[nodiscard]] QRectF windowCells(const ScalePageGrid &grid, const QRectF &printed, double squareMm, int column,
                                 int row);

} // namespace Plotwright::Export
