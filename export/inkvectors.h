// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/plantiles.h"

#include <QPointF>
#include <QRectF>

class QPainter;

namespace Plotwright::Export {

/**
 * Draws the ink style of one level as vector shapes, the same shapes the ink tiles hold pixel by
 * pixel, so that the plan stays sharp at any square size: white ground, solid outer walls, the
 * interior walls' hatch, the dotted grid line on each floor cell's top and left edge, the door
 * bars and the stair steps. Cell (0, 0) has its top-left corner at @p origin and cells are
 * @p cellSize wide; only cells touching @p visible (painter coordinates) are drawn. Without @p grid the
 * floor is plain paper.
 */
void drawInkPlan(QPainter &painter, const Display::PlanTiles &tiles, QPointF origin, double cellSize,
                 const QRectF &visible, bool grid = true);

} // namespace Plotwright::Export
