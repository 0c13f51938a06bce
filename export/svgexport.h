// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/furnituredrawing.h"
#include "display/roomlabels.h"
#include "planvectors.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

class QXmlStreamWriter;

namespace Plotwright::Export {

/**
 * The flat colour that stands for @p tile in the vector plan: the main colour of its picture in
 * @p style (for the ink style's floor and interior wall, the colour under their grid line or hatch).
 */
[[nodiscard]] QColor tileColour(Display::TileSet::Tile tile, Display::PlanStyle style = Display::PlanStyle::Plan);

/**
 * The plan of one level as SVG, in the plan picture's own pixels (16 per cell, a 32-pixel margin
 * of ground), so it lines up with the PNG at any scale. The group "cells" holds one rectangle per
 * run of like cells, which together cover the building rectangle once; the door bars and the
 * stair steps are drawn over them in the groups "doors" and "stairs". @p caption becomes its title.
 * In the ink style the floor runs are filled with the pattern "floor" (the grid line on each
 * cell's top and left edge) and the interior walls with "hatch", as the ink tiles draw them.
 * The room numbers @p labels, when given, are drawn last in the group "rooms": per room a group
 * with a rounded rectangle and the digits' strokes, the same shapes as on the picture.
 * The windows and furniture @p furniture, when given, are drawn under the numbers in the group
 * "furniture", one path per shape.
 * Without @p grid the ink style's floor is plain paper (no pattern "floor"); the plan style's flat
 * colours have no grid to leave out.
 */
/** Begins an SVG document of @p size pixels on @p xml: the root element with its namespace, size and view box. */
void startSvgDocument(QXmlStreamWriter &xml, QSize size);

[[nodiscard]] QByteArray planSvg(const PlanTiles &tiles, const QString &caption,
                                 Display::PlanStyle style = Display::PlanStyle::Plan,
                                 const std::vector<Display::RoomLabel> &labels = {},
                                 const std::vector<Display::FurnitureShape> &furniture = {}, bool grid = true);

} // namespace Plotwright::Export
