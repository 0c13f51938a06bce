// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomsheets.h"

#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/levelmap.h"
#include "printlayout.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace Plotwright::Export {

using Generator::Cell;

namespace {

/** The room's cells and the cells that are no room's floor touching them, side by side or corner to corner. */
std::vector<Cell> pieceCells(const Generator::FloorRooms &floor, const Generator::Room &room)
{
    std::set<std::pair<int, int>> cells;
    for (const Cell &cell : room.cells) {
        cells.insert({cell.y, cell.x});
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (floor.roomAt(cell.x + dx, cell.y + dy) == 0)
                    cells.insert({cell.y + dy, cell.x + dx});
    }
    std::vector<Cell> result;
    for (const auto &[y, x] : cells)
        result.push_back({x, y});
    return result;
}

QPainterPath outlineOf(const std::vector<Cell> &cells, const QRectF &window)
{
    QPainterPath path;
    for (const Cell &cell : cells) {
        const QRectF square(cell.x, cell.y, 1, 1);
        if (square.intersects(window))
            path.addRect(square.intersected(window));
    }
    return path.simplified();
}

/** What the players' sheets leave out: the secret doors, and the rooms that only they lead into. */
struct Unseen
{
    std::vector<Cell> doors;
    std::vector<int> rooms; ///< in order

    [[nodiscard]] bool room(int number) const { return std::binary_search(rooms.begin(), rooms.end(), number); }
    /** Whether @p door of a room is no way through: a secret door, or one to or from a room left out. */
    [[nodiscard]] bool door(const Generator::RoomDoor &door, int from) const
    {
        return door.to == 0 || std::find(doors.begin(), doors.end(), door.at) != doors.end() || room(from) ||
               room(door.to);
    }
};

/** The letters of each pair of rooms a door joins, lower number first, in reading order of their first door. */
std::map<std::pair<int, int>, QString> doorLetterMap(const Generator::FloorRooms &floor, const Unseen &unseen)
{
    std::map<std::pair<int, int>, std::pair<int, int>> firstDoor; // room pair → (y, x) of its first door cell
    for (const Generator::Room &room : floor.rooms) {
        for (const Generator::RoomDoor &door : room.doors) {
            if (unseen.door(door, room.number))
                continue;
            const std::pair<int, int> pair = std::minmax(room.number, door.to);
            const std::pair<int, int> cell{door.at.y, door.at.x};
            const auto found = firstDoor.find(pair);
            if (found == firstDoor.end() || cell < found->second)
                firstDoor[pair] = cell;
        }
    }
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> order; // (cell, pair)
    for (const auto &[pair, cell] : firstDoor)
        order.push_back({cell, pair});
    std::sort(order.begin(), order.end());
    std::map<std::pair<int, int>, QString> letters;
    int index = 0;
    for (const auto &[cell, pair] : order)
        letters[pair] = doorLetters(index++);
    return letters;
}

/** The arrows of @p room: one per door cell, naming every room (or way's letter) behind it. */
std::vector<SheetArrow> arrowsOf(const Generator::Room &room, const std::map<std::pair<int, int>, QString> &letters,
                                 bool players, const Unseen &unseen)
{
    std::vector<SheetArrow> arrows;
    for (const Generator::RoomDoor &door : room.doors) {
        // The players' pieces show no way through a secret door: there the piece is only wall.
        if (unseen.door(door, room.number))
            continue;
        auto same =
            std::find_if(arrows.begin(), arrows.end(), [&door](const SheetArrow &a) { return a.door == door.at; });
        if (same == arrows.end()) {
            arrows.push_back({door.at, {}, QStringLiteral("\u2192 ")});
            same = arrows.end() - 1;
        } else {
            same->text += QStringLiteral(", ");
        }
        same->toRooms.push_back(door.to);
        same->text += players ? letters.at(std::minmax(room.number, door.to)) : QString::number(door.to);
    }
    return arrows;
}

/** One shelf of a page: a row of pieces left to right. */
struct Shelf
{
    int page = 0;
    double top = 0;
    double height = 0;
    double used = 0; ///< width taken, gaps included
};

/**
 * Shelf packing, largest first: each piece goes onto the first shelf it fits in either way,
 * otherwise onto a new shelf below (the lower way up), otherwise onto a new page.
 */
void pack(std::vector<SheetPiece> &pieces, QSizeF usable, int &pageCount)
{
    std::stable_sort(pieces.begin(), pieces.end(), [](const SheetPiece &a, const SheetPiece &b) {
        return a.sizeMm.width() * a.sizeMm.height() > b.sizeMm.width() * b.sizeMm.height();
    });
    std::vector<Shelf> shelves;
    std::vector<double> pageBottom; // the next shelf's top on each page
    pageCount = 0;
    const auto fits = [&usable](QSizeF size) {
        return size.width() <= usable.width() && size.height() <= usable.height();
    };
    for (SheetPiece &piece : pieces) {
        const QSizeF upright = piece.sizeMm;
        const QSizeF turned = upright.transposed();
        bool placed = false;
        // An existing shelf: the taller way first, which fills its height best and takes less of its width.
        for (Shelf &shelf : shelves) {
            for (const bool turn : {turned.height() > upright.height(), turned.height() <= upright.height()}) {
                const QSizeF size = turn ? turned : upright;
                const double left = shelf.used == 0 ? 0 : shelf.used + PieceGapMm;
                if (size.height() <= shelf.height && left + size.width() <= usable.width()) {
                    piece.page = shelf.page;
                    piece.at = QPointF(left, shelf.top);
                    piece.turned = turn;
                    piece.sizeMm = size;
                    shelf.used = left + size.width();
                    placed = true;
                    break;
                }
            }
            if (placed)
                break;
        }
        if (placed)
            continue;
        // A new shelf, lying low: the shorter side up, when it fits across.
        const bool turn = fits(turned) && (!fits(upright) || turned.height() < upright.height());
        const QSizeF size = turn ? turned : upright;
        int page = 0;
        for (int p = 0; p < pageCount; ++p) {
            const double top = pageBottom[std::size_t(p)] + PieceGapMm;
            if (top + size.height() <= usable.height()) {
                page = p + 1;
                break;
            }
        }
        if (page == 0) {
            pageBottom.push_back(-PieceGapMm);
            page = ++pageCount;
        }
        const double top = pageBottom[std::size_t(page - 1)] + PieceGapMm;
        shelves.push_back({page, top, size.height(), size.width()});
        pageBottom[std::size_t(page - 1)] = top + size.height();
        piece.page = page;
        piece.at = QPointF(0, top);
        piece.turned = turn;
        piece.sizeMm = size;
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const SheetPiece &a, const SheetPiece &b) {
        return std::make_tuple(a.page, a.at.y(), a.at.x()) < std::make_tuple(b.page, b.at.y(), b.at.x());
    });
}

} // namespace

QString doorLetters(int index)
{
    QString letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

RoomSheets roomSheets(const Generator::Building &building, int level, double squareMm, QSizeF usableMm,
                      double overlapMm, bool players)
{
    const Generator::FloorRooms &floor = building.rooms().floor(level);
    const Document::LevelMap map = Document::levelMap(
        building, level, players ? Document::Audience::Players : Document::Audience::GameMaster, false);
    const Unseen unseen{map.hiddenDoors, map.hiddenRooms};
    const std::map<std::pair<int, int>, QString> letters = doorLetterMap(floor, unseen);
    RoomSheets sheets;
    for (const Generator::Room &room : floor.rooms) {
        // A sheet of its own would tell the players of the room they are to find.
        if (unseen.room(room.number))
            continue;
        SheetPiece whole;
        whole.room = room.number;
        whole.level = level;
        whole.cells = pieceCells(floor, room);
        QRect box;
        for (const Cell &cell : whole.cells)
            box |= QRect(cell.x, cell.y, 1, 1);
        whole.box = QRectF(box);
        whole.arrows = arrowsOf(room, letters, players, unseen);
        const QSizeF size = whole.box.size() * squareMm;
        const bool fitsPage = (size.width() <= usableMm.width() && size.height() <= usableMm.height()) ||
                              (size.height() <= usableMm.width() && size.width() <= usableMm.height());
        if (fitsPage) {
            whole.window = whole.box;
            whole.outline = outlineOf(whole.cells, whole.window);
            whole.sizeMm = size;
            sheets.pieces.push_back(std::move(whole));
            continue;
        }
        // Larger than a page: parts of a page each, as the scale layout cuts a level.
        const ScalePageGrid grid = [&] {
            ScalePageGrid g;
            g.usable = QRectF(QPointF(0, 0), usableMm);
            g.printed = size;
            g.overlap = overlapMm;
            g.across = pagesAlong(size.width(), usableMm.width(), overlapMm);
            g.down = pagesAlong(size.height(), usableMm.height(), overlapMm);
            return g;
        }();
        for (int row = 1; row <= grid.down; ++row) {
            for (int column = 1; column <= grid.across; ++column) {
                SheetPiece part = whole;
                const QRectF window = grid.window(column, row).intersected(QRectF(QPointF(0, 0), size));
                part.window = QRectF(whole.box.topLeft() + window.topLeft() / squareMm, window.size() / squareMm);
                part.outline = outlineOf(part.cells, part.window);
                part.partColumn = column;
                part.partRow = row;
                part.partsAcross = int(grid.across);
                part.partsDown = int(grid.down);
                part.sizeMm = window.size();
                std::erase_if(part.arrows, [&part](const SheetArrow &arrow) {
                    return !part.window.contains(QPointF(arrow.door.x + 0.5, arrow.door.y + 0.5));
                });
                sheets.pieces.push_back(std::move(part));
            }
        }
    }
    pack(sheets.pieces, usableMm, sheets.pageCount);
    return sheets;
}

} // namespace Plotwright::Export
