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

QString pieceName(const SheetPiece &piece)
{
    QString name = QStringLiteral("P%1").arg(piece.number);
    if (piece.partsAcross * piece.partsDown > 1)
        name += QStringLiteral(" \u00B7 %1:%2 of %3 \u00D7 %4")
                    .arg(piece.partColumn)
                    .arg(piece.partRow)
                    .arg(piece.partsAcross)
                    .arg(piece.partsDown);
    return name;
}

std::vector<std::pair<double, double>> partsAlong(double size, double floorStart, double floorEnd, double usable,
                                                  double overlap)
{
    if (size <= usable)
        return {{0.0, size}};
    std::int64_t parts = pagesAlong(size, usable, overlap);
    double start = 0;
    double length = size;
    const double floor = floorEnd - floorStart;
    const std::int64_t floorParts = pagesAlong(floor, usable, overlap);
    if (floorParts < parts) {
        // The walls alone would take a part more: cut them to the pages the floor needs, centred on the floor.
        parts = floorParts;
        length = usable + double(parts - 1) * (usable - overlap);
        start = std::clamp(floorStart - (length - floor) / 2, 0.0, size - length);
    }
    // Parts of one length, so that none is a sliver of what the others leave over.
    const double part = std::min(usable, (length + double(parts - 1) * overlap) / double(parts));
    std::vector<std::pair<double, double>> windows;
    for (std::int64_t i = 0; i < parts; ++i) {
        const double from = start + double(i) * (part - overlap);
        windows.push_back({from, i + 1 == parts ? start + length : from + part});
    }
    return windows;
}

std::optional<QRectF> placeInside(const QPainterPath &outline, QSizeF size, double inset, double step,
                                  const std::vector<QRectF> &avoid)
{
    const QRectF bounds = outline.boundingRect().adjusted(inset, inset, -inset, -inset);
    if (step <= 0 || size.width() > bounds.width() || size.height() > bounds.height())
        return std::nullopt;
    for (double y = bounds.top(); y + size.height() <= bounds.bottom() + 1e-9; y += step) {
        for (double x = bounds.left(); x + size.width() <= bounds.right() + 1e-9; x += step) {
            const QRectF place(QPointF(x, y), size);
            // A hair inside the inset, so that a label right at it counts as inside.
            const double clear = inset * (1 - 1e-6);
            if (!outline.contains(place.adjusted(-clear, -clear, clear, clear)))
                continue;
            if (std::none_of(avoid.begin(), avoid.end(), [&place](const QRectF &a) { return a.intersects(place); }))
                return place;
        }
    }
    return std::nullopt;
}

QRectF arrowBox(const SheetPiece &piece, const SheetArrow &arrow, QPointF outward, QSizeF textCells, double gapCells)
{
    const QPointF centre(arrow.door.x + 0.5, arrow.door.y + 0.5);
    const bool across = outward.x() != 0; // the words run along the way out
    const QSizeF size = across ? textCells : textCells.transposed();
    const QRectF onDoor(centre - QPointF(size.width(), size.height()) / 2, size);
    if (!arrow.marked)
        return onDoor;
    // The mark and its halo fill the middle of the door's square: the words go to the next square along the wall.
    const QPointF along = across ? QPointF(0, 1) : QPointF(1, 0);
    const double away = 0.5 + (across ? size.height() : size.width()) / 2 + gapCells;
    for (const double side : {1.0, -1.0}) {
        const QRectF beside = onDoor.translated(along * away * side);
        if (piece.outline.contains(beside))
            return beside;
    }
    return onDoor.translated(along * away);
}

RoomSheets roomSheets(const Generator::Building &building, int level, double squareMm, QSizeF usableMm,
                      double overlapMm, bool players)
{
    const Generator::FloorRooms &floor = building.rooms().floor(level);
    const Document::LevelMap map = Document::levelMap(
        building, level, players ? Document::Audience::Players : Document::Audience::GameMaster, false);
    const Unseen unseen{map.hiddenDoors, map.hiddenRooms};
    // The players' map decides the pieces' numbers for both packs, so the two can be matched at the table.
    const Document::LevelMap seen =
        players ? map : Document::levelMap(building, level, Document::Audience::Players, false);
    const auto hidden = [&seen](int room) {
        return std::binary_search(seen.hiddenRooms.begin(), seen.hiddenRooms.end(), room);
    };
    std::vector<std::tuple<bool, int, int, int>> order; // (hidden, first square's row and column, room)
    for (const Generator::Room &room : floor.rooms)
        if (!room.cells.empty())
            order.push_back({hidden(room.number), room.cells.front().y, room.cells.front().x, room.number});
    std::sort(order.begin(), order.end());
    std::map<int, int> numbers;
    for (const auto &entry : order)
        numbers[std::get<3>(entry)] = int(numbers.size()) + 1;

    const std::map<std::pair<int, int>, QString> letters = doorLetterMap(floor, unseen);
    RoomSheets sheets;
    for (const Generator::Room &room : floor.rooms) {
        // A sheet of its own would tell the players of the room they are to find.
        if (unseen.room(room.number))
            continue;
        SheetPiece whole;
        whole.room = room.number;
        whole.level = level;
        whole.number = numbers[room.number];
        whole.cells = pieceCells(floor, room);
        QRect box;
        for (const Cell &cell : whole.cells)
            box |= QRect(cell.x, cell.y, 1, 1);
        whole.box = QRectF(box);
        whole.arrows = arrowsOf(room, letters, players, unseen);
        for (SheetArrow &arrow : whole.arrows)
            arrow.marked =
                std::find(map.secretMarks.begin(), map.secretMarks.end(), arrow.door) != map.secretMarks.end();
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
        // Larger than a page: parts of a page at most, each holding floor.
        // The floor and the doors out of it are kept whole; only plain wall is cut.
        QRect floorBox;
        for (const Cell &cell : room.cells)
            floorBox |= QRect(cell.x, cell.y, 1, 1);
        for (const SheetArrow &arrow : whole.arrows)
            floorBox |= QRect(arrow.door.x, arrow.door.y, 1, 1);
        const QRectF floorMm((QRectF(floorBox).topLeft() - whole.box.topLeft()) * squareMm,
                             QRectF(floorBox).size() * squareMm);
        const auto across = partsAlong(size.width(), floorMm.left(), floorMm.right(), usableMm.width(), overlapMm);
        const auto down = partsAlong(size.height(), floorMm.top(), floorMm.bottom(), usableMm.height(), overlapMm);
        for (std::size_t row = 0; row < down.size(); ++row) {
            for (std::size_t column = 0; column < across.size(); ++column) {
                SheetPiece part = whole;
                const QRectF window(QPointF(across[column].first, down[row].first),
                                    QPointF(across[column].second, down[row].second));
                part.window = QRectF(whole.box.topLeft() + window.topLeft() / squareMm, window.size() / squareMm);
                // What no other part repeats must hold floor, or the part is only wall.
                const QRectF own = part.window.adjusted(column > 0 ? overlapMm / squareMm : 0,
                                                        row > 0 ? overlapMm / squareMm : 0, 0, 0);
                const bool holdsFloor = std::any_of(room.cells.begin(), room.cells.end(), [&own](const Cell &cell) {
                    return own.intersected(QRectF(cell.x, cell.y, 1, 1)).isValid();
                });
                if (!holdsFloor)
                    continue;
                part.outline = outlineOf(part.cells, part.window);
                part.partColumn = int(column) + 1;
                part.partRow = int(row) + 1;
                part.partsAcross = int(across.size());
                part.partsDown = int(down.size());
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
