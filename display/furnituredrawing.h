// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "audience.h"
#include "generator/building.h"
#include "generator/furnishing.h"
#include "tileset.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class QImage;
class QPainter;

namespace Plotwright::Display {

/**
 * One filled and outlined shape of the furnishing, in the output's own pixels: every format draws
 * these (the painter formats with QPainter, SVG as paths), so furniture is sharp at any scale.
 */
struct FurnitureShape
{
    QPainterPath path;
    QColor fill;   ///< transparent for none
    QColor stroke; ///< transparent for none
    qreal width = 0;
};

/** The colours of one look: what each material of the furniture is filled with, and the line around it. */
struct FurniturePalette
{
    QColor line;
    QColor wood;
    QColor darkWood;
    QColor linen;
    QColor cloth;
    QColor stone;
    QColor darkStone;
    QColor metal;
    QColor fire;
    QColor rug;
    QColor trim;
    QColor glass;
    QColor paper;
};

/** The furniture's colours in @p style (PlanStyle::Table takes the plan style's; its scene has colours of its own). */
[[nodiscard]] const FurniturePalette &furniturePalette(PlanStyle style);

/**
 * The shapes of the windows and furniture of @p level of @p building (as its options' kind
 * furnishes it) on a plan whose cell (0, 0) has its top-left corner at @p origin and whose cells
 * are @p cellSize pixels, in the colours of @p style: windows first, then each room's rugs and
 * pieces in the order they were placed, then for the game master an "S" across each secret door.
 * No furniture for a building furnished as None; no marks for the players, and nothing of a room
 * that only a secret door leads into (hiddenRooms()).
 */
[[nodiscard]] std::vector<FurnitureShape> furnishingShapes(const Generator::Building &building, int level,
                                                           QPointF origin, qreal cellSize, PlanStyle style,
                                                           Audience audience);

/**
 * The same shapes of what @p map shows: its windows, its pieces, the way its stairs go (stairMark(), where
 * the level has windows, pieces or marks), then its secret door marks.
 */
[[nodiscard]] std::vector<FurnitureShape> furnishingShapes(const Document::LevelMap &map, QPointF origin,
                                                           qreal cellSize, PlanStyle style);

/** The "S" across a secret door whose cell has its top-left corner at @p topLeft: a light halo, then the letter. */
[[nodiscard]] std::vector<FurnitureShape> secretDoorMark(QPointF topLeft, qreal cellSize, PlanStyle style);

/** The shapes of one piece with its top-left corner at @p topLeft, @p cellSize pixels per cell. */
[[nodiscard]] std::vector<FurnitureShape> pieceShapes(const Generator::PlacedPiece &piece, QPointF topLeft,
                                                      qreal cellSize, PlanStyle style);

/** The same in the colours @p colours, its lines @p lineWidth wide (in the units of @p cellSize). */
[[nodiscard]] std::vector<FurnitureShape> pieceShapes(const Generator::PlacedPiece &piece, QPointF topLeft,
                                                      qreal cellSize, const FurniturePalette &colours, qreal lineWidth);

/** Which way a level's stairs lead: up from the ground floor, down from the top one, both between. */
enum class StairWay
{
    Up,
    Down,
    Both
};

/** The way the stairs of @p level lead in a building of @p floorCount floors; nothing with one floor. */
[[nodiscard]] std::optional<StairWay> stairWay(int level, int floorCount);

/** The stair square @p map shows, if it shows one. */
[[nodiscard]] std::optional<Generator::Cell> stairCell(const Document::LevelMap &map);

/**
 * The mark of the plan and ink styles over the stair square whose top-left corner is at @p topLeft:
 * an arrowhead up, down, or both on a small light disc, over the stair tile, which stays as it is.
 */
[[nodiscard]] std::vector<FurnitureShape> stairMark(StairWay way, QPointF topLeft, qreal cellSize, PlanStyle style);

/**
 * Draws @p shapes with @p painter (its state is kept; smoothing as the painter has it); with @p area, only those
 * that reach into it.
 */
void drawShapes(QPainter &painter, const std::vector<FurnitureShape> &shapes, const QRectF &area = {});

/** Draws the furnishing of @p level onto @p planPicture, a picture DrawBuilding() made (16 pixels per cell). */
void drawFurnishing(QImage &planPicture, const Generator::Building &building, int level, PlanStyle style,
                    Audience audience);

} // namespace Plotwright::Display
