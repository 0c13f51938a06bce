// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace Plotwright::Export {

/** The least gap between two pieces on a sheet, so that each can be cut out with scissors. */
inline constexpr double PieceGapMm = 4.0;

/**
 * What a piece says at one of its door cells: the rooms behind it ("→ 4", or "→ 4, 9" where a run
 * of doors leads to two), or for the players the letters of those ways through ("→ B").
 */
struct SheetArrow
{
    Generator::Cell door;
    std::vector<int> toRooms;
    QString text;
};

/**
 * One piece of a room sheet: a room's floor and the walls, doors and windows around it, cut out
 * along the outer edge of those walls; or, for a room larger than a page, one part of it.
 */
struct SheetPiece
{
    int room = 0;
    int level = 1;
    /** The cells of the room and the cells of wall, door or stairs touching them (also corner to corner). */
    std::vector<Generator::Cell> cells;
    QRectF box;           ///< the cells' bounding box, in cells
    QRectF window;        ///< the part of the box this piece shows (the whole box unless the room is split)
    QPainterPath outline; ///< the outer edge of the cells within the window, in cells
    int partColumn = 1;   ///< the part, for a room split over several pages
    int partRow = 1;
    int partsAcross = 1;
    int partsDown = 1;
    std::vector<SheetArrow> arrows;

    int page = 0; ///< the sheet page, from 1 for each level
    QPointF at; ///< the top-left corner of the piece as laid on the page, in millimetres from the usable area's corner
    bool turned = false; ///< turned a quarter clockwise
    QSizeF sizeMm;       ///< as laid on the page (turned when turned is set)

    [[nodiscard]] QRectF placed() const { return {at, sizeMm}; }
};

/** The room sheets of one level: its pieces, laid out on pages of a given usable size. */
struct RoomSheets
{
    std::vector<SheetPiece> pieces; ///< in the order laid out
    int pageCount = 0;
};

/** The letters of way through @p index (from 0) of a level for the players: "A" … "Z", "AA", "AB", …. */
[[nodiscard]] QString doorLetters(int index);

/**
 * The pieces of @p level of @p building at @p squareMm a square, packed onto pages whose usable
 * area is @p usableMm, largest first, each turned a quarter where that saves paper, at least
 * PieceGapMm apart; a room larger than a page is split into parts that repeat @p overlapMm of their
 * neighbours, one page each. Arrows name the room behind each door, or for the @p players a letter
 * per pair of rooms joined by a door, which both of their pieces show at their doors to each other;
 * the players get no piece of a room that only a secret door leads into.
 */
[[nodiscard]] RoomSheets roomSheets(const Generator::Building &building, int level, double squareMm, QSizeF usableMm,
                                    double overlapMm, bool players);

} // namespace Plotwright::Export
