// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace Plotwright::Export {

/** The least gap between two pieces on a sheet, so that each can be cut out with scissors. */
inline constexpr double PieceGapMm = 3.0;

/**
 * How much of the wall round its floor a piece keeps where no door, stairs or window needs more:
 * enough to read as wall and to cut along, not the whole square of it.
 */
inline constexpr double WallBandMm = 3.0;

/**
 * What a piece says at one of its door cells: the rooms behind it ("→ 4", or "→ 4, 9" where a run
 * of doors leads to two), or for the players the letters of those ways through ("→ B").
 */
struct SheetArrow
{
    Generator::Cell door;
    std::vector<int> toRooms;
    QString text;
    bool marked = false; ///< the door carries the game master's "S" of a secret door
};

/**
 * One piece of a room sheet: a room's floor with a band of WallBandMm of the wall around it, its
 * doors kept past their leaves, its windows past their panes and the stairs and entrances whole,
 * cut out along the edge of that; or, for a room larger than a page, one part of it.
 */
struct SheetPiece
{
    int room = 0;
    int level = 1;
    /**
     * The piece's number on its level, the same in the game master's pack and the players': the
     * rooms the players see numbered in reading order of their first square, then the rooms only
     * the game master has. It says nothing of the room's own number.
     */
    int number = 0;
    /** The cells of the room and the cells of wall, door or stairs touching them (also corner to corner). */
    std::vector<Generator::Cell> cells;
    QRectF box;           ///< the outline's bounding box, in cells
    QRectF window;        ///< the part of the box this piece shows (the whole box unless the room is split)
    QPainterPath outline; ///< the cut line within the window, in cells
    int partColumn = 1;   ///< the part, for a room split over several pages; parts of wall alone are left out
    int partRow = 1;
    int partsAcross = 1;
    int partsDown = 1;
    std::vector<SheetArrow> arrows;

    int page = 0; ///< the sheet page, from 1 for each level
    QPointF at; ///< the top-left corner of the piece as laid on the page, in millimetres from the usable area's corner
    bool turned = false;     ///< turned a quarter clockwise
    bool halfTurned = false; ///< turned half round, after the quarter where turned is set too
    QSizeF sizeMm;           ///< as laid on the page (turned when turned is set)

    [[nodiscard]] QRectF placed() const { return {at, sizeMm}; }
};

/** The room sheets of one level: its pieces, laid out on pages of a given usable size. */
struct RoomSheets
{
    std::vector<SheetPiece> pieces; ///< in the order laid out
    int pageCount = 0;
};

/** The name a piece carries on both packs: "P12", or for a part of a split room "P12 · 1:2 of 1 × 3". */
[[nodiscard]] QString pieceName(const SheetPiece &piece);

/**
 * The windows along one side of a room larger than a page, in millimetres from the side's start:
 * a room @p size long whose floor runs from @p floorStart to @p floorEnd, on pages @p usable long
 * that repeat @p overlap of each other. As few parts as the floor needs, of equal length, each
 * holding floor past the strip it repeats; where the walls would take a part more, their outer
 * edge is cut to what fits. A room that fits gives one window of its whole length.
 */
[[nodiscard]] std::vector<std::pair<double, double>> partsAlong(double size, double floorStart, double floorEnd,
                                                                double usable, double overlap);

/**
 * Where a label @p size big goes inside @p outline (both in one unit): the first place in reading
 * order, tried every @p step, where the label stands @p inset clear of the outline's edge and
 * covers none of @p avoid. Empty when there is none.
 */
[[nodiscard]] std::optional<QRectF> placeInside(const QPainterPath &outline, QSizeF size, double inset, double step,
                                                const std::vector<QRectF> &avoid = {});

/**
 * Where the words of @p arrow of @p piece stand, in cells, for words @p textCells long (along
 * @p outward, the way out through the door) and high: centred on the door, moved back towards the
 * room as far as half a square where the piece would not hold them there, or where the door
 * carries the game master's "S", beside it along the wall, @p gapCells clear of the mark, on the
 * side that stays on the piece.
 */
[[nodiscard]] QRectF arrowBox(const SheetPiece &piece, const SheetArrow &arrow, QPointF outward, QSizeF textCells,
                              double gapCells);

/** The letters of way through @p index (from 0) of a level for the players: "A" … "Z", "AA", "AB", …. */
[[nodiscard]] QString doorLetters(int index);

/**
 * The pieces of @p level of @p building at @p squareMm a square, packed onto pages whose usable
 * area is @p usableMm, each turned a quarter, half round or three quarters where that saves paper,
 * their cut lines at least PieceGapMm apart (a piece may stand in the bay of another), in the order
 * of several tried, largest first by some measure then pieces swapped, that takes fewest pages;
 * a room larger than a page is split into parts (partsAlong(), or parts a whole page long from
 * either end but the one at the other, upright or turned, whichever takes fewest pages, no cut
 * through a door) that repeat @p overlapMm of their neighbours, one page at most each, and a part
 * that would hold no floor is left out. Both packs cut a room the players see alike. Arrows name
 * the room behind each door, or for the @p players a letter per pair of rooms joined by a door,
 * which both of their pieces show at their doors to each other; the players get no piece of a
 * room that only a secret door leads into. The same inputs give the same sheets, the last few
 * kept to be given again.
 */
[[nodiscard]] RoomSheets roomSheets(const Generator::Building &building, int level, double squareMm, QSizeF usableMm,
                                    double overlapMm, bool players);

} // namespace Plotwright::Export
