// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "generator/rooms.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

namespace Plotwright::Display {

/** The colours of a room label: dark text and a thin dark edge on a light box. */
inline const QColor RoomLabelText{0x1A, 0x1A, 0x1A};
inline const QColor RoomLabelFill{0xFF, 0xFC, 0xEE};
inline const QColor RoomLabelEdge{0x3A, 0x3A, 0x3A};

/**
 * Where and how one room's number is drawn. The digits are strokes of our own (no font, so the
 * label is the same with or without a display and in every format): @p digits is the centre line
 * of each stroke, to be drawn with a round pen @p stroke wide.
 */
struct RoomLabel
{
    int number = 0;
    QRectF box; ///< the light rounded box, inside the label cell (and its row neighbours of the same room)
    qreal radius = 0;
    qreal edge = 0; ///< width of the box's edge line
    QPainterPath digits;
    qreal stroke = 0;
};

/**
 * The labels of the rooms of @p rooms (one level of @p building) on a plan whose cell (0, 0) has
 * its top-left corner at @p origin and whose cells are @p cellSize pixels: each on its room's
 * number square (Generator::numberCell(): off the furniture wherever the room has a free square),
 * the box kept inside that cell, widened over the cells left and right only when both are floor
 * of the same room, not the stairs and free of furniture, so it never covers a wall, a door, the
 * stairs or a piece. A number too wide for its box is drawn smaller. Rooms without a label cell get none.
 */
[[nodiscard]] std::vector<RoomLabel> roomLabels(const Generator::Building &building, const Generator::FloorRooms &rooms,
                                                QPointF origin, qreal cellSize);

/** Draws roomLabels() with @p painter (its state is kept). */
void drawRoomLabels(QPainter &painter, const Generator::Building &building, const Generator::FloorRooms &rooms,
                    QPointF origin, qreal cellSize);

/**
 * Draws the room numbers of @p level of @p building onto @p planPicture, a picture that
 * DrawBuilding() made (16 pixels per cell, 32-pixel margin). Throws std::out_of_range for a level
 * the building does not have.
 */
void drawRoomLabels(QImage &planPicture, const Generator::Building &building, int level);

/** The same with the rooms already found (those of the level the picture shows). */
void drawRoomLabels(QImage &planPicture, const Generator::Building &building, const Generator::FloorRooms &rooms);

} // namespace Plotwright::Display
