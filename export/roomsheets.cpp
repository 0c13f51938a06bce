// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomsheets.h"

#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/levelmap.h"
#include "printlayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace Plotwright::Export {

using Generator::Cell;

namespace {

/**
 * How deep into its wall square, from the room, a door or a window is kept: past the door's leaf
 * and the window's pane, which lie across the middle of the square, the leaf at most 0.69 deep.
 */
constexpr double ShownDepth = 0.75;
/** How far along the wall past a door the piece reaches where the game master's "S" puts the door's words beside it. */
constexpr double BesideMarkMm = 8.0;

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

/** The rectangle of @p depth cells of the wall square @p at on @p side of a room, from the room's side of it. */
QRectF wallStrip(Cell at, Generator::RoomSide side, double depth)
{
    switch (side) {
    case Generator::RoomSide::North:
        return {double(at.x), at.y + 1 - depth, 1, depth};
    case Generator::RoomSide::South:
        return {double(at.x), double(at.y), 1, depth};
    case Generator::RoomSide::East:
        return {double(at.x), double(at.y), depth, 1};
    case Generator::RoomSide::West:
        return {at.x + 1 - depth, double(at.y), depth, 1};
    }
    return {};
}

/** A piece's shape: its cut line, the rectangles it is made of, and what a split keeps whole. */
struct PieceShape
{
    QPainterPath outline; ///< in cells
    /** Rectangles that cover the outline, in cells (where two rooms meet corner to corner, a little more). */
    std::vector<QRectF> rects;
    QRectF kept; ///< the floor and the ways out of it, in cells
};

/**
 * The piece of @p room, in cells: its floor with a band of @p band cells of the wall around it,
 * every way out of it the audience knows (a door, an entrance, the stairs: the cells of
 * @p passages, and the doors of @p arrows): a door as deep as its leaf, the others and a door
 * that carries the game master's "S" whole; each of its @p windows as deep as its pane, and
 * beside a door with the "S" room for the door's words along the wall, @p besideMark cells each way.
 */
PieceShape pieceShape(const Generator::FloorRooms &floor, const Generator::Room &room,
                      const Generator::TileGrid &passages, const std::vector<Generator::Window> &windows,
                      const std::vector<SheetArrow> &arrows, double band, double besideMark)
{
    PieceShape shape;
    std::set<std::pair<int, int>> ways;
    std::set<std::pair<int, int>> others; // other rooms' floor touching this one corner to corner
    QPainterPath grown;
    grown.setFillRule(Qt::WindingFill); // the squares overlap: their union, not where an odd number of them lie
    for (const Cell &cell : room.cells) {
        const QRectF square(cell.x - band, cell.y - band, 1 + 2 * band, 1 + 2 * band);
        grown.addRect(square);
        shape.rects.push_back(square);
        shape.kept |= QRectF(cell.x, cell.y, 1, 1);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = cell.x + dx;
                const int y = cell.y + dy;
                const int there = floor.roomAt(x, y);
                if (there != 0 && there != room.number)
                    others.insert({x, y});
                if ((dx == 0 || dy == 0) && there == 0 && Generator::TileGrid::inBounds(x, y)) {
                    const Generator::TileCode code = passages[x][y];
                    if (Generator::isDoor(code) || code == Generator::tcEntrance || code == Generator::tcStairs)
                        ways.insert({x, y});
                }
            }
        }
    }
    std::vector<QRectF> whole;
    for (const SheetArrow &arrow : arrows) {
        ways.insert({arrow.door.x, arrow.door.y});
        if (!arrow.marked)
            continue;
        // The wall runs across the way into the room.
        const bool upright = floor.roomAt(arrow.door.x - 1, arrow.door.y) == room.number ||
                             floor.roomAt(arrow.door.x + 1, arrow.door.y) == room.number;
        const QRectF door(arrow.door.x, arrow.door.y, 1, 1);
        for (const int side : {-1, 1}) {
            const Cell next =
                upright ? Cell{arrow.door.x, arrow.door.y + side} : Cell{arrow.door.x + side, arrow.door.y};
            if (floor.roomAt(next.x, next.y) != 0)
                continue;
            whole.push_back(
                upright ? QRectF(door.left(), side < 0 ? door.top() - besideMark : door.bottom(), 1, besideMark)
                        : QRectF(side < 0 ? door.left() - besideMark : door.right(), door.top(), besideMark, 1));
        }
    }
    for (const auto &[x, y] : ways) {
        // A door is kept past its leaf from this side; the stairs, an entrance and a door that carries the
        // game master's "S", which fills the middle of its square, are kept whole.
        QRectF tab(x, y, 1, 1);
        const bool marked = std::any_of(arrows.begin(), arrows.end(), [x, y](const SheetArrow &arrow) {
            return arrow.marked && arrow.door == Cell{x, y};
        });
        if (Generator::isDoor(passages[x][y]) && !marked)
            for (int step = 0; step < 4; ++step)
                if (floor.roomAt(x + Generator::StepX[step], y + Generator::StepY[step]) == room.number)
                    tab = wallStrip({x, y}, Generator::RoomSide((step + 2) % 4), ShownDepth);
        whole.push_back(tab);
        shape.kept |= tab;
    }
    for (const Generator::Window &window : windows)
        if (window.room == room.number)
            whole.push_back(wallStrip(window.at, window.side, ShownDepth));
    shape.outline = grown.simplified();
    if (!others.empty()) {
        QPainterPath taken;
        for (const auto &[x, y] : others)
            taken.addRect(QRectF(x, y, 1, 1));
        shape.outline = shape.outline.subtracted(taken);
    }
    QPainterPath tabs;
    tabs.setFillRule(Qt::WindingFill);
    for (const QRectF &rect : whole) {
        tabs.addRect(rect);
        shape.rects.push_back(rect);
    }
    shape.outline = shape.outline.united(tabs).simplified();
    return shape;
}

/** The part of @p outline inside @p window. */
QPainterPath outlineOf(const QPainterPath &outline, const QRectF &window)
{
    QPainterPath frame;
    frame.addRect(window);
    return outline.intersected(frame).simplified();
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

/** The packing's raster: a millimetre, fine enough to lose little paper, coarse enough to pack a level at once. */
constexpr double RasterMm = 1.0;

/** A shape on the raster: for each row, the runs [first, last) of cells it covers. */
struct Raster
{
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::pair<int, int>>> rows;
    std::vector<int> longest; ///< each row's longest run
    std::int64_t area = 0;
};

/** One way up of a piece on the page: its size, its raster, the raster grown by the gap, its furthest place. */
struct LayingWay
{
    int quarters = 0; ///< turned that many quarters clockwise
    QSizeF size;
    Raster shape;
    Raster grown;
    int mostX = 0;
    int mostY = 0;
};

/** A piece with what its packing needs: the ways up it fits the page, rasterised once for every packing tried. */
struct Laying
{
    SheetPiece piece;
    std::vector<LayingWay> ways;
};

/** The raster cells along one side that a length from @p from to @p to touches. */
std::pair<int, int> cellsOf(double from, double to)
{
    return {int(std::floor(from / RasterMm + 1e-6)), int(std::ceil(to / RasterMm - 1e-6))};
}

/**
 * The raster of @p shape (millimetres, upright in a window @p size big), turned a quarter clockwise
 * when @p turned, every cell it touches taken, grown by @p grow cells each way (and moved by as many).
 */
Raster rasterOf(const std::vector<QRectF> &shape, QSizeF size, int quarters, int grow)
{
    const QSizeF laid = quarters % 2 != 0 ? size.transposed() : size;
    const int width = cellsOf(0, laid.width()).second;
    const int height = cellsOf(0, laid.height()).second;
    std::vector<std::uint8_t> cells(std::size_t(width) * std::size_t(height), 0);
    for (const QRectF &upright : shape) {
        // Turned as the page draws it, a quarter clockwise: the window's left edge along the top, its top edge
        // down the right.
        const double w = size.width();
        const double h = size.height();
        QRectF rect = upright;
        if (quarters == 1)
            rect = QRectF(QPointF(h - upright.bottom(), upright.left()), QPointF(h - upright.top(), upright.right()));
        else if (quarters == 2)
            rect = QRectF(QPointF(w - upright.right(), h - upright.bottom()),
                          QPointF(w - upright.left(), h - upright.top()));
        else if (quarters == 3)
            rect = QRectF(QPointF(upright.top(), w - upright.right()), QPointF(upright.bottom(), w - upright.left()));
        const auto [left, right] = cellsOf(rect.left(), rect.right());
        const auto [top, bottom] = cellsOf(rect.top(), rect.bottom());
        for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(width, right); ++x)
                cells[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
    }
    Raster raster;
    raster.width = width + 2 * grow;
    raster.height = height + 2 * grow;
    raster.rows.resize(std::size_t(raster.height));
    // Each row's runs grown sideways, then each grown row spread over the rows within reach of it.
    std::vector<std::vector<std::pair<int, int>>> wide(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (cells[std::size_t(y) * std::size_t(width) + std::size_t(x)] == 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && cells[std::size_t(y) * std::size_t(width) + std::size_t(end)] != 0)
                ++end;
            auto &runs = wide[std::size_t(y)];
            if (!runs.empty() && runs.back().second >= x)
                runs.back().second = end + 2 * grow;
            else
                runs.push_back({x, end + 2 * grow});
            x = end;
        }
    }
    for (int y = 0; y < raster.height; ++y) {
        std::vector<std::pair<int, int>> runs;
        for (int from = std::max(0, y - 2 * grow); from <= std::min(height - 1, y); ++from)
            runs.insert(runs.end(), wide[std::size_t(from)].begin(), wide[std::size_t(from)].end());
        std::sort(runs.begin(), runs.end());
        auto &merged = raster.rows[std::size_t(y)];
        for (const auto &run : runs) {
            if (!merged.empty() && merged.back().second >= run.first)
                merged.back().second = std::max(merged.back().second, run.second);
            else
                merged.push_back(run);
        }
        raster.longest.push_back(0);
        for (const auto &[first, last] : merged) {
            raster.area += last - first;
            raster.longest.back() = std::max(raster.longest.back(), last - first);
        }
    }
    return raster;
}

/** How many of the latest pages a piece may still go onto: every page of any level but the largest. */
constexpr std::size_t OpenPages = 40;
/** The most packings tried for the ways of cutting the rooms larger than a page. */
constexpr std::size_t MostTrials = 80;
/** The pieces all the packings tried may lay together: a level of 60 pieces is packed 40 times more, one of 2,400 once.
 */
constexpr std::size_t PiecePackings = 2400;
/** How many times each room larger than a page has its ways of cutting tried again, the others as then chosen. */
constexpr int TrialRounds = 3;
/** The most packings tried at random after that, and the pieces, on the square, they may lay together. */
constexpr std::size_t MostSearches = 400;
constexpr std::size_t SearchWork = 200000;

/** The raster cells a piece keeps clear round it. */
const int GapCells = int(std::ceil(PieceGapMm / RasterMm - 1e-6));

/** @p piece ready for the packing on pages of @p usable millimetres: @p shape its outline as rectangles (mm, upright).
 */
Laying layingOf(SheetPiece piece, const std::vector<QRectF> &shape, QSizeF usable)
{
    Laying laying{std::move(piece), {}};
    const QSizeF upright = laying.piece.sizeMm;
    for (const int quarters : {0, 1, 2, 3}) {
        const QSizeF size = quarters % 2 != 0 ? upright.transposed() : upright;
        if (size.width() > usable.width() + 1e-9 || size.height() > usable.height() + 1e-9)
            continue;
        laying.ways.push_back({quarters, size, rasterOf(shape, upright, quarters, 0),
                               rasterOf(shape, upright, quarters, GapCells),
                               std::max(0, int(std::floor((usable.width() - size.width()) / RasterMm + 1e-6))),
                               std::max(0, int(std::floor((usable.height() - size.height()) / RasterMm + 1e-6)))});
    }
    return laying;
}

/** One page of the packing: which raster cells its pieces take, and how far each cell's free run goes right. */
class PackedPage
{
public:
    PackedPage(int width, int height)
        : m_width(width), m_height(height), m_taken(std::size_t(width) * std::size_t(height), 0),
          m_free(m_taken.size()), m_widest(std::size_t(height), width)
    {
        for (int y = 0; y < height; ++y)
            freeRow(y);
    }

    /** The raster cells the page's pieces take. */
    [[nodiscard]] std::int64_t takenArea() const { return m_takenArea; }

    /** Whether no piece is on the page yet. */
    [[nodiscard]] bool empty() const { return m_takenArea == 0; }

    /** The raster cells no piece takes. */
    [[nodiscard]] std::int64_t freeArea() const { return std::int64_t(m_width) * m_height - m_takenArea; }

    /**
     * The first place in reading order, top-left corner at most (@p mostX, @p mostY), where @p grown
     * (a shape grown by @p grow cells) covers no taken cell; the page's edges stop only the shape itself.
     */
    [[nodiscard]] std::optional<QPoint> firstPlace(const Raster &grown, int grow, int mostX, int mostY) const
    {
        int hint = 0; // the row that blocked last, which most often blocks the next place too
        for (int y = 0; y <= mostY; ++y) {
            if (!roomyEnough(grown, grow, y))
                continue;
            for (int x = 0; x <= mostX;) {
                const int next = blockedUntil(grown, grow, x, y, hint);
                if (next < 0)
                    return QPoint(x, y);
                x = next;
            }
        }
        return std::nullopt;
    }

    /** Marks the cells of @p shape (not grown) with its top-left corner at @p at. */
    void take(const Raster &shape, QPoint at)
    {
        for (int row = 0; row < shape.height; ++row) {
            const int y = at.y() + row;
            if (y < 0 || y >= m_height)
                continue;
            for (const auto &[first, last] : shape.rows[std::size_t(row)])
                for (int x = std::max(0, at.x() + first); x < std::min(m_width, at.x() + last); ++x) {
                    std::uint8_t &cell = m_taken[index(x, y)];
                    m_takenArea += cell == 0 ? 1 : 0;
                    cell = 1;
                }
            freeRow(y);
        }
    }

private:
    [[nodiscard]] std::size_t index(int x, int y) const
    {
        return std::size_t(y) * std::size_t(m_width) + std::size_t(x);
    }

    void freeRow(int y)
    {
        int run = 0;
        int widest = 0;
        for (int x = m_width - 1; x >= 0; --x) {
            run = m_taken[index(x, y)] != 0 ? 0 : run + 1;
            m_free[index(x, y)] = run;
            widest = std::max(widest, run);
        }
        m_widest[std::size_t(y)] = widest;
    }

    /**
     * Whether each row that @p grown (grown by @p grow cells) covers from row @p y on has a free run
     * as long as the shape's own there, which any place on that row needs.
     */
    [[nodiscard]] bool roomyEnough(const Raster &grown, int grow, int y) const
    {
        for (int row = 0; row < grown.height; ++row) {
            const int onPage = y - grow + row;
            if (onPage >= 0 && onPage < m_height &&
                m_widest[std::size_t(onPage)] < std::min(m_width, grown.longest[std::size_t(row)] - 2 * grow))
                return false;
        }
        return true;
    }

    /**
     * −1 when @p grown with its top-left corner at (@p x − @p grow, @p y − @p grow) covers no taken
     * cell, else the next x at which the row that blocks it could be clear; rows are tried from
     * @p hint on, which is left at the blocking row.
     */
    [[nodiscard]] int blockedUntil(const Raster &grown, int grow, int x, int y, int &hint) const
    {
        for (int i = 0; i < grown.height; ++i) {
            const int row = (hint + i) % grown.height;
            const int onPage = y - grow + row;
            if (onPage < 0 || onPage >= m_height)
                continue;
            for (const auto &[first, last] : grown.rows[std::size_t(row)]) {
                const int from = std::max(0, x - grow + first);
                const int to = std::min(m_width, x - grow + last);
                if (to <= from)
                    continue;
                const int run = m_free[index(from, onPage)];
                if (run < to - from) {
                    hint = row;
                    return from + run + grow - first + 1; // past the taken cell that blocks the run
                }
            }
        }
        return -1;
    }

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_taken;
    std::vector<int> m_free;
    std::vector<int> m_widest; ///< each row's longest free run
    std::int64_t m_takenArea = 0;
};

/**
 * @p windows (partsAlong() of one side, on pages @p usable long repeating @p overlap) as parts a
 * whole page long but the last, which takes what is left, so that each page a part fills is
 * filled along that side and the last part leaves room beside it; or, @p fromEnd, but the first.
 * As many parts as before.
 */
std::vector<std::pair<double, double>> pageLongParts(const std::vector<std::pair<double, double>> &windows,
                                                     double usable, double overlap, bool fromEnd)
{
    if (windows.size() < 2)
        return windows;
    const double start = windows.front().first;
    const double end = windows.back().second;
    std::vector<std::pair<double, double>> parts;
    if (fromEnd) {
        for (double to = end; parts.size() + 1 < windows.size(); to -= usable - overlap)
            parts.insert(parts.begin(), {to - usable, to});
        parts.insert(parts.begin(), {start, parts.front().first + overlap});
        return parts;
    }
    for (double from = start; parts.size() + 1 < windows.size(); from += usable - overlap)
        parts.push_back({from, from + usable});
    parts.push_back({parts.back().second - overlap, end});
    return parts;
}

/** Where a piece is laid: on which page (from 0), its raster's top-left corner there, which way up. */
struct Placement
{
    std::size_t page = 0;
    QPoint at;
    std::size_t way = 0;
};

/** The place on @p page that leaves a piece of @p ways lower edge highest, then furthest left, any way up. */
std::optional<Placement> placeOn(const PackedPage &page, const std::vector<LayingWay> &ways)
{
    std::optional<std::tuple<int, int, int, std::size_t>> best; // (lower edge, x, y, way)
    // An empty page holds any piece that fits the usable area, whatever the raster's rounding says.
    if (ways.empty() || (!page.empty() && page.freeArea() < ways.front().shape.area))
        return std::nullopt;
    for (std::size_t way = 0; way < ways.size(); ++way) {
        const std::optional<QPoint> at = page.firstPlace(ways[way].grown, GapCells, ways[way].mostX, ways[way].mostY);
        if (!at)
            continue;
        const std::tuple<int, int, int, std::size_t> place{at->y() + ways[way].shape.height, at->x(), at->y(), way};
        if (!best || place < *best)
            best = place;
    }
    if (!best)
        return std::nullopt;
    return Placement{0, QPoint(std::get<1>(*best), std::get<2>(*best)), std::get<3>(*best)};
}

/** @p laying as @p placement lays it: its page from 1, its corner in millimetres and its turn. */
SheetPiece placedPiece(const Laying &laying, const Placement &placement)
{
    const LayingWay &way = laying.ways[placement.way];
    SheetPiece piece = laying.piece;
    piece.page = int(placement.page) + 1;
    piece.at = QPointF(placement.at.x() * RasterMm, placement.at.y() * RasterMm);
    piece.turned = way.quarters % 2 != 0;
    piece.halfTurned = way.quarters >= 2;
    piece.sizeMm = way.size;
    return piece;
}

/** Pieces in the order they lie: page by page, from the top, then from the left. */
void sortByPlace(std::vector<SheetPiece> &pieces)
{
    std::stable_sort(pieces.begin(), pieces.end(), [](const SheetPiece &a, const SheetPiece &b) {
        return std::make_tuple(a.page, a.at.y(), a.at.x()) < std::make_tuple(b.page, b.at.y(), b.at.x());
    });
}

/**
 * Packs @p layings onto pages of @p usable millimetres in their order: each piece goes, any way
 * up, to the first page where its cut line keeps PieceGapMm clear of the others', at the place
 * that leaves its lower edge highest, then furthest left; a page no piece fits on begins another.
 * The pieces come out in the order laid, page by page from the top. @p evenness, where given, is
 * less the more unevenly the pages are filled (full pages and an empty last), which of as many
 * pages is nearest to saving one. @p pagesOut and @p placements, where given, get the pages' rasters
 * and where each of @p layings went.
 */
std::vector<SheetPiece> pack(const std::vector<const Laying *> &layings, QSizeF usable, int &pageCount,
                             std::int64_t *evenness = nullptr, std::vector<PackedPage> *pagesOut = nullptr,
                             std::vector<Placement> *placements = nullptr)
{
    const int pageWidth = int(std::floor(usable.width() / RasterMm + 1e-6));
    const int pageHeight = int(std::floor(usable.height() / RasterMm + 1e-6));
    std::vector<PackedPage> pages;
    std::vector<SheetPiece> laid;
    for (const Laying *laying : layings) {
        const std::vector<LayingWay> &ways = laying->ways;
        if (ways.empty()) { // larger than the page either way, which the split into parts rules out
            if (placements != nullptr)
                placements->push_back({});
            continue;
        }
        std::optional<Placement> best;
        // The latest pages only, so that a level of thousands of pages is packed in time.
        std::size_t page = pages.size() > OpenPages ? pages.size() - OpenPages : 0;
        while (page < pages.size() && !(best = placeOn(pages[page], ways)))
            ++page;
        if (!best) {
            pages.emplace_back(pageWidth, pageHeight);
            best = placeOn(pages.back(), ways);
        }
        best->page = page;
        pages[page].take(ways[best->way].shape, best->at);
        laid.push_back(placedPiece(*laying, *best));
        if (placements != nullptr)
            placements->push_back(*best);
    }
    pageCount = int(pages.size());
    if (evenness != nullptr) {
        // Minus the sum of the squares of the pages' fill, in thousands of square raster cells.
        double sum = 0;
        for (const PackedPage &page : pages)
            sum += double(page.takenArea()) * double(page.takenArea());
        *evenness = -std::int64_t(sum / 1000.0);
    }
    sortByPlace(laid);
    if (pagesOut != nullptr)
        *pagesOut = std::move(pages);
    return laid;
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
    if (!arrow.marked) {
        // The piece keeps the door only past its leaf: long words move back towards the room to stay on it.
        QRectF box = onDoor;
        for (int step = 0; step < 10 && !piece.outline.contains(box); ++step)
            box.translate(-outward * 0.05);
        return piece.outline.contains(box) ? box : onDoor;
    }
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

namespace {

/** How a room larger than a page was cut: the way tried, and the parts (column, row, across, down) it gave. */
struct Cut
{
    int way = 0;
    std::set<std::tuple<int, int, int, int>> parts;
    /** Where the parts were cut to fill pages: each part's window, in cells, in the order of their numbers. */
    std::vector<QRectF> windows;
};

/** How many more parts a room may be cut into to fill the pages. */
constexpr int MostFillingParts = 8;
/** The pieces, times the pages, that the tries to fill the pages of a level may lay together. */
constexpr std::size_t FillWork = 1600;
/** The least floor a part cut to fill the pages holds along the cut side past the strip it repeats, in squares. */
constexpr double MinPart = 1.0;

/** A piece where the pages are filled: laid, and whether it was cut to fill them. */
struct Filling
{
    Laying laying;
    Placement place;
    bool cut = false;
};

/**
 * A part of a room: its laying for @p window (in cells) and its name's numbers, and unless only its
 * fit is asked (@p fitOnly), its cut line.
 */
using PartMaker =
    std::function<Laying(int room, const QRectF &window, int column, int row, int across, int down, bool fitOnly)>;

/**
 * Lays @p piece (a room's whole piece or one of its parts along one side) on one of @p pages other
 * than @p away: whole where it fits, or else cut across that side into parts that each fit the room
 * left on a page, the longest first, no cut through a door and each part holding floor past the strip
 * it repeats of its neighbour (@p overlap cells). The parts go to @p laid. False where it does not go.
 */
bool layAway(const Generator::FloorRooms &floor, const Filling &piece, std::size_t away, std::vector<PackedPage> &pages,
             std::vector<Filling> &laid, bool mayCut, double overlap, double squareMm, const PartMaker &partOf)
{
    const auto layWhole = [&](const Laying &laying, bool cut) {
        for (std::size_t page = 0; page < pages.size(); ++page) {
            if (page == away)
                continue;
            if (std::optional<Placement> at = placeOn(pages[page], laying.ways)) {
                at->page = page;
                pages[page].take(laying.ways[at->way].shape, at->at);
                laid.push_back({laying, *at, cut});
                return true;
            }
        }
        return false;
    };
    if (layWhole(piece.laying, piece.cut))
        return true;
    const SheetPiece &of = piece.laying.piece;
    if (!mayCut || (of.partsAcross > 1 && of.partsDown > 1))
        return false;
    Laying rest = piece.laying;
    bool restCut = piece.cut;
    for (int cuts = 0; cuts < MostFillingParts; ++cuts) {
        const SheetPiece &left = rest.piece;
        struct Choice
        {
            double area = 0;
            Laying part;
            Laying rest;
            Placement place;
        };
        std::optional<Choice> best;
        for (const bool across : {true, false}) {
            // A room already in parts is cut again only the way it was cut.
            if ((across && left.partsDown > 1) || (!across && left.partsAcross > 1))
                continue;
            const double start = across ? left.window.left() : left.window.top();
            const double end = across ? left.window.right() : left.window.bottom();
            const bool repeats = across ? left.partColumn > 1 : left.partRow > 1;
            const auto windowOf = [&](double from, double to) {
                return across ? QRectF(QPointF(from, left.window.top()), QPointF(to, left.window.bottom()))
                              : QRectF(QPointF(left.window.left(), from), QPointF(left.window.right(), to));
            };
            for (const bool fromEnd : {false, true}) {
                // Where the cut goes for a part @p length cells long, moved back so that it runs through no door.
                const auto cutFor = [&](double length) {
                    double at = fromEnd ? end - length : start + length;
                    for (int tries = 0; tries < 8; ++tries) {
                        bool moved = false;
                        for (const SheetArrow &arrow : of.arrows) {
                            const QRectF door = QRectF(arrow.door.x, arrow.door.y, 1, 1).intersected(of.box);
                            const double d0 = across ? door.left() : door.top();
                            const double d1 = across ? door.right() : door.bottom();
                            if (d1 <= start + 1e-9 || d0 >= end - 1e-9)
                                continue;
                            // The part before the cut ends at it, the part after begins the overlap before it.
                            const double before = fromEnd ? at + overlap : at;
                            const double after = fromEnd ? at : at - overlap;
                            if (d1 <= before + 1e-9 || d0 >= after - 1e-9)
                                continue;
                            at = fromEnd ? d1 - overlap : d0;
                            moved = true;
                        }
                        if (!moved)
                            break;
                    }
                    return at;
                };
                // How far along the cut side the room's floor runs within @p own.
                const auto floorAlong = [&](const QRectF &own) {
                    double from = end;
                    double to = start;
                    for (const Cell &cell : of.cells) {
                        if (floor.roomAt(cell.x, cell.y) != of.room)
                            continue;
                        const QRectF inside = own.intersected(QRectF(cell.x, cell.y, 1, 1));
                        if (inside.width() <= 1e-9 || inside.height() <= 1e-9)
                            continue;
                        from = std::min(from, across ? inside.left() : inside.top());
                        to = std::max(to, across ? inside.right() : inside.bottom());
                    }
                    return to - from;
                };
                // The two windows of a cut at @p at: the part laid now, and the rest.
                const auto windowsAt = [&](double at) {
                    return fromEnd ? std::pair{windowOf(at, end), windowOf(start, at + overlap)}
                                   : std::pair{windowOf(start, at), windowOf(at - overlap, end)};
                };
                const auto valid = [&](double at) {
                    const auto [part, other] = windowsAt(at);
                    const QRectF first = fromEnd ? other : part;
                    const QRectF second = fromEnd ? part : other;
                    const QRectF firstOwn =
                        repeats ? (across ? first.adjusted(overlap, 0, 0, 0) : first.adjusted(0, overlap, 0, 0))
                                : first;
                    const QRectF secondOwn =
                        across ? second.adjusted(overlap, 0, 0, 0) : second.adjusted(0, overlap, 0, 0);
                    // Each part holds a square of floor at least past the strip it repeats: a sliver is no use at
                    // the table.
                    return floorAlong(firstOwn) >= MinPart - 1e-9 && floorAlong(secondOwn) >= MinPart - 1e-9;
                };
                const double length = end - start;
                for (std::size_t page = 0; page < pages.size(); ++page) {
                    if (page == away)
                        continue;
                    // The longest part that fits on the page, to a millimetre.
                    const auto fits = [&](double at, bool full) -> std::optional<std::pair<Laying, Placement>> {
                        const auto [window, other] = windowsAt(at);
                        Laying part = partOf(of.room, window, 1, 1, across ? 2 : 1, across ? 1 : 2, !full);
                        std::optional<Placement> place = placeOn(pages[page], part.ways);
                        if (!place)
                            return std::nullopt;
                        place->page = page;
                        return std::pair{std::move(part), *place};
                    };
                    const double step = RasterMm / squareMm;
                    // From the shortest part to the longest that leave both it and the rest their share of floor;
                    // a page without room for the shortest is passed over at once.
                    const double repeated = repeats ? overlap : 0;
                    const int shortest = int(std::ceil((MinPart + (fromEnd ? overlap : repeated)) / step - 1e-9));
                    const int longest = int(
                        std::floor((fromEnd ? length + overlap - repeated - MinPart : length - MinPart) / step + 1e-9));
                    if (shortest > longest || !fits(fromEnd ? end - shortest * step : start + shortest * step, false))
                        continue;
                    int low = shortest;     // in millimetres: a part this long fits
                    int high = longest + 1; // and one this long does not
                    while (high - low > 1) {
                        const int middle = (low + high) / 2;
                        const double at = fromEnd ? end - middle * step : start + middle * step;
                        if (fits(at, false))
                            low = middle;
                        else
                            high = middle;
                    }
                    const double at = cutFor(low * step);
                    if (!valid(at))
                        continue;
                    auto laid = fits(at, true);
                    if (!laid)
                        continue;
                    const double area = laid->first.piece.sizeMm.width() * laid->first.piece.sizeMm.height();
                    if (best && area <= best->area)
                        continue;
                    const auto [window, other] = windowsAt(at);
                    const bool restRepeats = fromEnd ? repeats : true;
                    Laying next = partOf(of.room, other, across && restRepeats ? 2 : 1, !across && restRepeats ? 2 : 1,
                                         across ? 2 : 1, across ? 1 : 2, false);
                    // The part laid now repeats the rest's strip where it comes after it.
                    laid->first.piece.partColumn = across && (fromEnd || repeats) ? 2 : 1;
                    laid->first.piece.partRow = !across && (fromEnd || repeats) ? 2 : 1;
                    best = Choice{area, std::move(laid->first), std::move(next), laid->second};
                }
            }
        }
        if (!best)
            return false;
        pages[best->place.page].take(best->part.ways[best->place.way].shape, best->place.at);
        laid.push_back({best->part, best->place, true});
        rest = best->rest;
        restCut = true;
        if (layWhole(rest, restCut))
            return true;
    }
    return false;
}

/**
 * Empties the emptiest of @p pages, one after another while there are more than @p enough, onto the
 * others (layAway()), where all of a page's pieces of @p items go; a page emptied is left out and the
 * pages after it move up. Rooms @p mayCut allows are cut with @p partOf.
 */
void fillPages(const Generator::FloorRooms &floor, std::vector<PackedPage> &pages, std::vector<Filling> &items,
               int enough, double overlapMm, double squareMm, const std::function<bool(int)> &mayCut,
               const PartMaker &partOf)
{
    constexpr std::size_t MostPagesTried = 4;
    while (int(pages.size()) > enough) {
        std::vector<std::size_t> byFill(pages.size());
        for (std::size_t i = 0; i < byFill.size(); ++i)
            byFill[i] = i;
        std::stable_sort(byFill.begin(), byFill.end(), [&pages](std::size_t a, std::size_t b) {
            return pages[a].takenArea() < pages[b].takenArea();
        });
        bool emptied = false;
        for (std::size_t tried = 0; tried < std::min(MostPagesTried, byFill.size()) && !emptied; ++tried) {
            const std::size_t away = byFill[tried];
            std::vector<PackedPage> trialPages = pages;
            std::vector<Filling> stay;
            std::vector<const Filling *> moving;
            for (const Filling &item : items) {
                if (item.place.page == away)
                    moving.push_back(&item);
                else
                    stay.push_back(item);
            }
            std::stable_sort(moving.begin(), moving.end(), [](const Filling *a, const Filling *b) {
                return a->laying.piece.sizeMm.width() * a->laying.piece.sizeMm.height() >
                       b->laying.piece.sizeMm.width() * b->laying.piece.sizeMm.height();
            });
            bool all = true;
            for (const Filling *item : moving)
                if (!layAway(floor, *item, away, trialPages, stay, mayCut(item->laying.piece.room),
                             overlapMm / squareMm, squareMm, partOf)) {
                    all = false;
                    break;
                }
            if (!all)
                continue;
            trialPages.erase(trialPages.begin() + std::ptrdiff_t(away));
            for (Filling &item : stay)
                if (item.place.page > away)
                    --item.place.page;
            pages = std::move(trialPages);
            items = std::move(stay);
            emptied = true;
        }
        if (!emptied)
            break;
    }
}

/**
 * Lays @p items afresh onto @p pageCount pages of @p width by @p height raster cells, in their order
 * or, @p stiffFirst, those that cannot be cut first and then largest first: each whole on the first
 * page it fits, or else cut to fill the pages (layAway()). Empty where they do not all go.
 */
std::vector<Filling> fillAfresh(const Generator::FloorRooms &floor, const std::vector<Filling> &items, int pageCount,
                                int width, int height, double overlapMm, double squareMm,
                                const std::function<bool(int)> &mayCut, const PartMaker &partOf, bool stiffFirst,
                                std::vector<PackedPage> &pages)
{
    std::vector<const Filling *> order;
    for (const Filling &item : items)
        order.push_back(&item);
    // A piece that cannot be cut where it is to go first, then those that can, which fill what is left.
    const auto cuttable = [&mayCut](const Filling *item) {
        return mayCut(item->laying.piece.room) &&
               (item->laying.piece.partsAcross == 1 || item->laying.piece.partsDown == 1);
    };
    if (stiffFirst)
        std::stable_sort(order.begin(), order.end(), [&](const Filling *a, const Filling *b) {
            if (cuttable(a) != cuttable(b))
                return !cuttable(a);
            return a->laying.piece.sizeMm.width() * a->laying.piece.sizeMm.height() >
                   b->laying.piece.sizeMm.width() * b->laying.piece.sizeMm.height();
        });
    std::vector<PackedPage> fresh(std::size_t(pageCount), PackedPage(width, height));
    std::vector<Filling> laid;
    for (const Filling *item : order)
        if (!layAway(floor, *item, fresh.size(), fresh, laid, mayCut(item->laying.piece.room), overlapMm / squareMm,
                     squareMm, partOf))
            return {};
    pages = std::move(fresh);
    return laid;
}

/**
 * roomSheets(); the cuts of the rooms larger than a page go to @p cutsOut where given, or where
 * @p cutsIn is given, the rooms it holds are cut as it says, so that both packs cut a room alike.
 */
RoomSheets packedSheets(const Generator::Building &building, int level, double squareMm, QSizeF usableMm,
                        double overlapMm, bool players, const std::map<int, Cut> *cutsIn, std::map<int, Cut> *cutsOut)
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
    // Each room's whole piece and shape, from which parts are cut.
    struct KeptShape
    {
        SheetPiece whole;
        PieceShape shape;
    };
    std::map<int, KeptShape> kept;
    // The part of room @p number that @p window (in cells) shows, named by where it lies among the room's parts.
    const auto partOf = [&kept, squareMm, usableMm](int number, const QRectF &window, int column, int row, int across,
                                                    int down, bool fitOnly) {
        const KeptShape &room = kept.at(number);
        SheetPiece part = room.whole;
        part.window = window;
        if (!fitOnly)
            part.outline = outlineOf(room.shape.outline, window);
        part.partColumn = column;
        part.partRow = row;
        part.partsAcross = across;
        part.partsDown = down;
        part.sizeMm = window.size() * squareMm;
        std::erase_if(part.arrows, [&window](const SheetArrow &arrow) {
            return !window.contains(QPointF(arrow.door.x + 0.5, arrow.door.y + 0.5));
        });
        std::vector<QRectF> mm;
        for (const QRectF &rect : room.shape.rects)
            if (const QRectF inside = rect.intersected(window); !inside.isEmpty())
                mm.push_back(QRectF((inside.topLeft() - window.topLeft()) * squareMm, inside.size() * squareMm));
        return layingOf(part, mm, usableMm);
    };
    std::vector<Laying> layings;                          // the pieces of rooms that fit a page
    std::vector<std::vector<std::vector<Laying>>> splits; // for each room that does not, its ways of cutting it
    std::vector<int> splitRooms;                          // and which room that is
    std::vector<std::vector<Cut>> splitCuts;              // and what each way gives
    for (const Generator::Room &room : floor.rooms) {
        // A sheet of its own would tell the players of the room they are to find.
        if (unseen.room(room.number))
            continue;
        SheetPiece whole;
        whole.room = room.number;
        whole.level = level;
        whole.number = numbers[room.number];
        whole.cells = pieceCells(floor, room);
        whole.arrows = arrowsOf(room, letters, players, unseen);
        for (SheetArrow &arrow : whole.arrows)
            arrow.marked =
                std::find(map.secretMarks.begin(), map.secretMarks.end(), arrow.door) != map.secretMarks.end();
        const PieceShape shape = pieceShape(floor, room, map.passages, map.windows, whole.arrows, WallBandMm / squareMm,
                                            BesideMarkMm / squareMm);
        whole.box = shape.outline.boundingRect();
        // The piece's shape within a window, in millimetres from the window's corner, for the packing.
        const auto shapeIn = [&shape, squareMm](const QRectF &window) {
            std::vector<QRectF> mm;
            for (const QRectF &rect : shape.rects)
                if (const QRectF inside = rect.intersected(window); !inside.isEmpty())
                    mm.push_back(QRectF((inside.topLeft() - window.topLeft()) * squareMm, inside.size() * squareMm));
            return mm;
        };
        kept.emplace(room.number, KeptShape{whole, shape});
        if (cutsIn != nullptr) {
            // A room the players' pack cut to fill its pages, cut alike.
            if (const auto cut = cutsIn->find(room.number); cut != cutsIn->end() && !cut->second.windows.empty()) {
                std::vector<Laying> parts;
                for (std::size_t i = 0; i < cut->second.windows.size(); ++i) {
                    const bool across = cut->second.windows.size() > 1 &&
                                        cut->second.windows[1].left() > cut->second.windows[0].left() + 1e-9;
                    const int at = int(i) + 1;
                    const int all = int(cut->second.windows.size());
                    parts.push_back(partOf(room.number, cut->second.windows[i], across ? at : 1, across ? 1 : at,
                                           across ? all : 1, across ? 1 : all, false));
                }
                splits.push_back({std::move(parts)});
                splitRooms.push_back(room.number);
                splitCuts.push_back({cut->second});
                continue;
            }
        }
        const QSizeF size = whole.box.size() * squareMm;
        const bool fitsPage = (size.width() <= usableMm.width() && size.height() <= usableMm.height()) ||
                              (size.height() <= usableMm.width() && size.width() <= usableMm.height());
        if (fitsPage) {
            whole.window = whole.box;
            whole.outline = shape.outline;
            whole.sizeMm = size;
            layings.push_back(layingOf(whole, shapeIn(whole.window), usableMm));
            continue;
        }
        // Larger than a page: parts of a page at most, each holding floor. The floor and the ways out of it
        // are kept whole; only plain wall is cut. Which way the parts run and how long they are is left to the
        // packing, which tries each.
        const QRectF keptMm((shape.kept.topLeft() - whole.box.topLeft()) * squareMm, shape.kept.size() * squareMm);
        std::vector<std::vector<Laying>> ways;
        std::vector<Cut> cutsOfRoom;
        for (const bool turned : {false, true}) {
            const QSizeF page = turned ? usableMm.transposed() : usableMm;
            // Each side in parts of one length, or a page long from either end.
            for (const int filling : {0, 4, 1, 3, 8, 2, 6, 5, 7}) {
                const auto along = [&](double length, double from, double to, double usable, int mode) {
                    auto windows = partsAlong(length, from, to, usable, overlapMm);
                    return mode == 0 ? windows : pageLongParts(windows, usable, overlapMm, mode == 2);
                };
                const auto across = along(size.width(), keptMm.left(), keptMm.right(), page.width(), filling % 3);
                const auto down = along(size.height(), keptMm.top(), keptMm.bottom(), page.height(), filling / 3);
                std::vector<Laying> parts;
                for (std::size_t row = 0; row < down.size(); ++row) {
                    for (std::size_t column = 0; column < across.size(); ++column) {
                        SheetPiece part = whole;
                        const QRectF window(QPointF(across[column].first, down[row].first),
                                            QPointF(across[column].second, down[row].second));
                        part.window =
                            QRectF(whole.box.topLeft() + window.topLeft() / squareMm, window.size() / squareMm);
                        // What no other part repeats must hold floor, or the part is only wall.
                        const QRectF own = part.window.adjusted(column > 0 ? overlapMm / squareMm : 0,
                                                                row > 0 ? overlapMm / squareMm : 0, 0, 0);
                        const bool holdsFloor =
                            std::any_of(room.cells.begin(), room.cells.end(), [&own](const Cell &cell) {
                                return own.intersected(QRectF(cell.x, cell.y, 1, 1)).isValid();
                            });
                        if (!holdsFloor)
                            continue;
                        part.outline = outlineOf(shape.outline, part.window);
                        part.partColumn = int(column) + 1;
                        part.partRow = int(row) + 1;
                        part.partsAcross = int(across.size());
                        part.partsDown = int(down.size());
                        part.sizeMm = window.size();
                        std::erase_if(part.arrows, [&part](const SheetArrow &arrow) {
                            return !part.window.contains(QPointF(arrow.door.x + 0.5, arrow.door.y + 0.5));
                        });
                        parts.push_back(layingOf(part, shapeIn(part.window), usableMm));
                    }
                }
                const bool same = std::any_of(ways.begin(), ways.end(), [&parts](const std::vector<Laying> &way) {
                    return way.size() == parts.size() &&
                           std::equal(way.begin(), way.end(), parts.begin(), [](const Laying &a, const Laying &b) {
                               return a.piece.window == b.piece.window;
                           });
                });
                // Every door whole on one part at least, so that no cut runs through a door and its words.
                const bool doorsWhole =
                    std::all_of(whole.arrows.begin(), whole.arrows.end(), [&](const SheetArrow &arrow) {
                        const QRectF door = QRectF(arrow.door.x, arrow.door.y, 1, 1).intersected(whole.box);
                        return std::any_of(parts.begin(), parts.end(), [&door](const Laying &part) {
                            return part.piece.window.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(door);
                        });
                    });
                if (!same && (doorsWhole || ways.empty())) {
                    Cut cut{(turned ? 9 : 0) + filling, {}, {}};
                    for (const Laying &part : parts)
                        cut.parts.insert(
                            {part.piece.partColumn, part.piece.partRow, part.piece.partsAcross, part.piece.partsDown});
                    cutsOfRoom.push_back(std::move(cut));
                    ways.push_back(std::move(parts));
                }
            }
        }
        splits.push_back(std::move(ways));
        splitRooms.push_back(room.number);
        splitCuts.push_back(std::move(cutsOfRoom));
    }
    // The pieces are laid largest first, by one of several measures of size: one that packs a level badly
    // is often beaten by another. Each piece's rank in that order is kept apart, so that the search below
    // can swap two pieces' ranks.
    const std::vector<std::function<double(const Laying &)>> sizes = {
        [](const Laying &l) { return l.piece.sizeMm.width() * l.piece.sizeMm.height(); },
        [](const Laying &l) { return std::max(l.piece.sizeMm.width(), l.piece.sizeMm.height()); },
        [](const Laying &l) { return double(l.ways.front().shape.area); },
        [](const Laying &l) { return std::min(l.piece.sizeMm.width(), l.piece.sizeMm.height()); },
        [](const Laying &l) { return l.piece.sizeMm.width() + l.piece.sizeMm.height(); },
    };
    std::map<const Laying *, double> rank;
    const auto rankBy = [&](std::size_t measure) {
        for (const Laying &laying : layings)
            rank[&laying] = sizes[measure](laying);
        for (const auto &split : splits)
            for (const auto &way : split)
                for (const Laying &laying : way)
                    rank[&laying] = sizes[measure](laying);
    };
    // The pieces of a choice of ways to cut the split rooms, in the order of their ranks; @p seenOnly, only of the
    // rooms the players see.
    const auto piecesOf = [&](const std::vector<std::size_t> &choice, bool seenOnly) {
        std::vector<const Laying *> all;
        for (const Laying &laying : layings)
            if (!seenOnly || !hidden(laying.piece.room))
                all.push_back(&laying);
        for (std::size_t i = 0; i < splits.size(); ++i)
            if (!seenOnly || !hidden(splitRooms[i]))
                for (const Laying &laying : splits[i][choice[i]])
                    all.push_back(&laying);
        std::stable_sort(all.begin(), all.end(),
                         [&rank](const Laying *a, const Laying *b) { return rank[a] > rank[b]; });
        return all;
    };
    using Score = std::pair<int, std::int64_t>; // pages, and how evenly they are filled
    const auto scoreOf = [&](const std::vector<std::size_t> &choice, bool seenOnly) {
        Score score;
        pack(piecesOf(choice, seenOnly), usableMm, score.first, &score.second);
        return score;
    };
    std::vector<std::size_t> chosen(splits.size(), 0);
    std::size_t count = 0;
    for (const auto &split : splits)
        count += split.front().size();
    count = std::max<std::size_t>(1, count + layings.size());
    // Packings cost in proportion to the pieces: a level of few pieces can afford more tries.
    const std::size_t most = std::min<std::size_t>(MostTrials, PiecePackings / count);
    std::size_t trials = 0;
    std::size_t ways = 0;
    for (const auto &split : splits)
        ways = std::max(ways, split.size());
    std::uint64_t random = 0x9E3779B97F4A7C15ULL; // a fixed seed: the same building always gives the same sheets
    const auto next = [&random](std::size_t below) {
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        return std::size_t(random % below);
    };
    // The rooms the players see are cut, and their pieces ordered, on the pieces they see, so that both packs cut
    // them alike; then the game master's, on all of them, with only the rooms the players do not see cut anew.
    const auto search = [&](bool seenOnly, std::size_t searches) {
        std::optional<Score> best;
        if (seenOnly || cutsIn != nullptr) {
            std::size_t measure = 0;
            for (std::size_t m = 0; m < sizes.size(); ++m) {
                rankBy(m);
                const Score score = scoreOf(chosen, seenOnly);
                if (!best || score < *best) {
                    best = score;
                    measure = m;
                }
            }
            rankBy(measure);
        } else {
            best = scoreOf(chosen, seenOnly);
        }
        const auto ownRoom = [&](std::size_t i) { return seenOnly != hidden(splitRooms[i]); };
        // Each split room in turn keeps the way of cutting it that takes the fewest pages with the others as they
        // are, way by way over all the rooms, so that where the tries run out each room has had its likeliest.
        for (int round = 0; round < TrialRounds; ++round) {
            for (std::size_t way = 0; way < ways; ++way) {
                for (std::size_t i = 0; i < splits.size() && trials < most; ++i) {
                    if (way >= splits[i].size() || way == chosen[i] || !ownRoom(i))
                        continue;
                    ++trials;
                    std::vector<std::size_t> trial = chosen;
                    trial[i] = way;
                    if (const Score score = scoreOf(trial, seenOnly); score < *best) {
                        best = score;
                        chosen = trial;
                    }
                }
            }
        }
        // Then, while tries are left, at random two pieces swapped in the order or a split room cut another way,
        // kept where that packs no worse, so that the search moves on over packings as good.
        std::vector<std::size_t> own;
        for (std::size_t i = 0; i < splits.size(); ++i)
            if (ownRoom(i))
                own.push_back(i);
        for (std::size_t tried = 0; tried < searches; ++tried) {
            if (!own.empty() && next(4) == 0) {
                const std::size_t i = own[next(own.size())];
                std::vector<std::size_t> trial = chosen;
                trial[i] = next(splits[i].size());
                if (trial[i] == chosen[i])
                    continue;
                if (const Score score = scoreOf(trial, seenOnly); score <= *best) {
                    best = score;
                    chosen = trial;
                }
                continue;
            }
            const std::vector<const Laying *> order = piecesOf(chosen, seenOnly);
            const Laying *a = order[next(order.size())];
            const Laying *b = order[next(order.size())];
            if (a == b || rank[a] == rank[b])
                continue;
            std::swap(rank[a], rank[b]);
            if (const Score score = scoreOf(chosen, seenOnly); score <= *best)
                best = score;
            else
                std::swap(rank[a], rank[b]);
        }
    };
    // A packing costs about as much more as there are pieces and the pages they fill: the search, on the square.
    std::size_t searches = std::min<std::size_t>(MostSearches, SearchWork / (count * count));
    if (cutsIn != nullptr) // most of the search went on the players' pieces already
        searches /= 4;
    if (cutsIn != nullptr) {
        // The rooms the players see as the players' pack cut them: the way of that name, or one of the same parts.
        for (std::size_t i = 0; i < splits.size(); ++i) {
            const auto cut = cutsIn->find(splitRooms[i]);
            if (cut == cutsIn->end())
                continue;
            const auto &cuts = splitCuts[i];
            auto way =
                std::find_if(cuts.begin(), cuts.end(), [&cut](const Cut &c) { return c.way == cut->second.way; });
            if (way == cuts.end() || way->parts != cut->second.parts)
                way = std::find_if(cuts.begin(), cuts.end(),
                                   [&cut](const Cut &c) { return c.parts == cut->second.parts; });
            if (way != cuts.end())
                chosen[i] = std::size_t(way - cuts.begin());
        }
        search(false, searches);
    } else {
        search(true, searches);
    }
    if (cutsOut != nullptr)
        for (std::size_t i = 0; i < splits.size(); ++i)
            (*cutsOut)[splitRooms[i]] = splitCuts[i][chosen[i]];
    int fewest = 0;
    const std::vector<const Laying *> laidOrder = piecesOf(chosen, false);
    std::vector<PackedPage> pages;
    std::vector<Placement> placements;
    sheets.pieces = pack(laidOrder, usableMm, fewest, nullptr, &pages, &placements);
    sheets.pageCount = fewest;
    int squares = 0;
    for (const Generator::Room &room : floor.rooms)
        if (!unseen.room(room.number))
            squares += room.area();
    // Half as many pages again as the floor alone would fill: a level over that has its emptiest pages
    // emptied onto the others, its pieces cut where they fit there only in parts.
    const double floorPages = squares * squareMm * squareMm / (usableMm.width() * usableMm.height());
    const int enough = std::max(1, int(std::floor(1.5 * floorPages + 1e-9)));
    if (fewest <= enough)
        return sheets;
    std::vector<Filling> items;
    for (std::size_t i = 0; i < laidOrder.size(); ++i)
        if (!laidOrder[i]->ways.empty())
            items.push_back({*laidOrder[i], placements[i], false});
    // Only the rooms the players do not see are cut anew in the game master's pack, and in the players' only those
    // whose piece is the same in both packs, with no secret door, so that both cut the others alike.
    std::set<int> secretRooms;
    for (const Generator::Room &room : floor.rooms)
        for (const Generator::RoomDoor &door : room.doors)
            if (std::find(seen.hiddenDoors.begin(), seen.hiddenDoors.end(), door.at) != seen.hiddenDoors.end())
                secretRooms.insert(room.number);
    const auto mayCut = [&](int room) { return cutsIn != nullptr ? hidden(room) : !secretRooms.contains(room); };
    // Laid afresh on as many pages as are enough, or one fewer than the search found, cut where they must be: first
    // with each room larger than a page whose narrow side fits along a page whole, to be cut into parts as long as
    // the room left on the pages takes; then with the search's parts, those of a room cut both ways traded for parts
    // along one side where it has such a way of cutting, so that they can be cut again. Or else the emptiest pages
    // emptied onto the others.
    {
        std::list<Laying> seeds; // rooms larger than a page, whole
        const auto piecesFor = [&](bool wholeRooms) {
            std::vector<std::pair<const Laying *, bool>> pieces; // the pieces, and whether their room is cut anew
            for (const Laying &laying : layings)
                pieces.push_back({&laying, false});
            for (std::size_t i = 0; i < splits.size(); ++i) {
                const int room = splitRooms[i];
                const QSizeF box = kept.at(room).whole.box.size() * squareMm;
                if (wholeRooms && mayCut(room) &&
                    std::min(box.width(), box.height()) <= std::max(usableMm.width(), usableMm.height())) {
                    seeds.push_back(partOf(room, kept.at(room).whole.box, 1, 1, 1, 1, false));
                    // Where the first of its parts came in the search's order.
                    double first = 0;
                    for (const Laying &laying : splits[i][chosen[i]])
                        first = std::max(first, rank[&laying]);
                    rank[&seeds.back()] = first;
                    pieces.push_back({&seeds.back(), true});
                    continue;
                }
                const auto alongOneSide = [](const std::vector<Laying> &parts) {
                    return std::all_of(parts.begin(), parts.end(),
                                       [](const Laying &l) { return l.piece.partsAcross == 1; }) ||
                           std::all_of(parts.begin(), parts.end(),
                                       [](const Laying &l) { return l.piece.partsDown == 1; });
                };
                std::size_t way = chosen[i];
                if (mayCut(room) && !alongOneSide(splits[i][way]))
                    for (std::size_t other = 0; other < splits[i].size(); ++other)
                        if (alongOneSide(splits[i][other])) {
                            way = other;
                            break;
                        }
                for (const Laying &laying : splits[i][way])
                    if (!laying.ways.empty())
                        pieces.push_back({&laying, way != chosen[i]});
            }
            // In the order the search found best.
            std::stable_sort(pieces.begin(), pieces.end(),
                             [&rank](const auto &a, const auto &b) { return rank[a.first] > rank[b.first]; });
            std::vector<Filling> flat;
            for (const auto &[laying, cut] : pieces)
                flat.push_back({*laying, {}, cut});
            return flat;
        };
        const std::vector<Filling> lists[] = {piecesFor(true), piecesFor(false)};
        const bool anyWhole = !seeds.empty();
        std::vector<PackedPage> fresh;
        std::vector<Filling> laid;
        std::vector<int> targets{enough};
        if (fewest - 1 > enough)
            targets.push_back(fewest - 1);
        // Pieces cut to fill pages never fill more than this of them, gaps and repeated strips counted.
        constexpr double MostFill = 0.85;
        double area = 0;
        for (const Filling &item : lists[1])
            area += double(item.laying.ways.front().shape.area) * RasterMm * RasterMm;
        // Each try costs about as much more as there are pieces and pages: a large level gets fewer, or none.
        std::size_t tries = FillWork / std::max<std::size_t>(1, lists[1].size() * std::size_t(fewest));
        for (const int target : targets) {
            if (area > MostFill * target * usableMm.width() * usableMm.height())
                continue;
            for (const std::vector<Filling> &list : lists) {
                if (&list == &lists[0] && !anyWhole)
                    continue; // no room larger than a page went whole: the same pieces as the search's
                for (const bool stiffFirst : {false, true}) {
                    if (tries == 0)
                        break;
                    --tries;
                    laid = fillAfresh(floor, list, target, int(std::floor(usableMm.width() / RasterMm + 1e-6)),
                                      int(std::floor(usableMm.height() / RasterMm + 1e-6)), overlapMm, squareMm, mayCut,
                                      partOf, stiffFirst, fresh);
                    if (!laid.empty())
                        break;
                }
                if (!laid.empty())
                    break;
            }
            if (!laid.empty())
                break;
        }
        if (!laid.empty()) {
            // Pages the pieces left empty are left out.
            std::vector<std::size_t> moved(fresh.size(), 0);
            pages.clear();
            for (std::size_t page = 0; page < fresh.size(); ++page) {
                moved[page] = pages.size();
                if (!fresh[page].empty())
                    pages.push_back(std::move(fresh[page]));
            }
            for (Filling &item : laid)
                item.place.page = moved[item.place.page];
            items = std::move(laid);
        } else if (tries > 0) {
            fillPages(floor, pages, items, enough, overlapMm, squareMm, mayCut, partOf);
        }
    }
    if (int(pages.size()) == fewest)
        return sheets;
    // The parts of each room cut anew, numbered along the way they were cut.
    std::map<int, std::vector<Filling *>> cutRooms;
    for (Filling &item : items)
        if (item.cut)
            cutRooms[item.laying.piece.room].push_back(&item);
    for (auto &[room, parts] : cutRooms) {
        for (Filling &item : items)
            if (item.laying.piece.room == room && !item.cut)
                parts.push_back(&item);
        const bool across =
            parts.front()->laying.piece.partsDown == 1 &&
            std::any_of(parts.begin(), parts.end(), [&parts](const Filling *item) {
                return std::abs(item->laying.piece.window.left() - parts.front()->laying.piece.window.left()) > 1e-9;
            });
        std::sort(parts.begin(), parts.end(), [across](const Filling *a, const Filling *b) {
            return across ? a->laying.piece.window.left() < b->laying.piece.window.left()
                          : a->laying.piece.window.top() < b->laying.piece.window.top();
        });
        Cut cut{-1, {}, {}};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            SheetPiece &piece = parts[i]->laying.piece;
            piece.partColumn = across ? int(i) + 1 : 1;
            piece.partRow = across ? 1 : int(i) + 1;
            piece.partsAcross = across ? int(parts.size()) : 1;
            piece.partsDown = across ? 1 : int(parts.size());
            cut.windows.push_back(piece.window);
        }
        if (cutsOut != nullptr)
            (*cutsOut)[room] = cut;
    }
    sheets.pieces.clear();
    for (const Filling &item : items)
        sheets.pieces.push_back(placedPiece(item.laying, item.place));
    sortByPlace(sheets.pieces);
    sheets.pageCount = int(pages.size());
    return sheets;
}

} // namespace

namespace {

/** Everything the sheets of a level are made from, as numbers: the same key, the same sheets. */
std::vector<double> sheetsKey(const Generator::Building &building, int level, double squareMm, QSizeF usableMm,
                              double overlapMm, bool players, const Document::LevelMap &map,
                              const Document::LevelMap &seen)
{
    std::vector<double> key{double(level), squareMm, usableMm.width(), usableMm.height(), overlapMm, double(players)};
    const auto cell = [&key](const Cell &c) {
        key.push_back(c.x);
        key.push_back(c.y);
    };
    const auto cells = [&](const std::vector<Cell> &list) {
        key.push_back(-1.0 - double(list.size()));
        for (const Cell &c : list)
            cell(c);
    };
    for (const Generator::Room &room : building.rooms().floor(level).rooms) {
        key.push_back(-1e6 - room.number);
        cells(room.cells);
        for (const Generator::RoomDoor &door : room.doors) {
            cell(door.at);
            key.push_back(door.to);
        }
    }
    for (const Document::LevelMap *m : {&map, &seen}) {
        for (const auto &column : m->passages)
            for (const Generator::TileCode code : column)
                key.push_back(double(code));
        key.push_back(-2);
        for (const int room : m->hiddenRooms)
            key.push_back(room);
        cells(m->hiddenDoors);
        cells(m->secretMarks);
        for (const Generator::Window &window : m->windows) {
            cell(window.at);
            key.push_back(double(window.side));
            key.push_back(window.room);
        }
    }
    return key;
}

/** The last sheets made: a document asks for a level's sheets to count its pages and again to draw them. */
constexpr std::size_t KeptSheets = 8;

} // namespace

RoomSheets roomSheets(const Generator::Building &building, int level, double squareMm, QSizeF usableMm,
                      double overlapMm, bool players)
{
    const Document::LevelMap map = Document::levelMap(
        building, level, players ? Document::Audience::Players : Document::Audience::GameMaster, false);
    const Document::LevelMap seen =
        players ? map : Document::levelMap(building, level, Document::Audience::Players, false);
    const std::vector<double> key = sheetsKey(building, level, squareMm, usableMm, overlapMm, players, map, seen);
    static std::mutex keptLock;
    static std::list<std::pair<std::vector<double>, RoomSheets>> kept; // latest first
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        const auto found =
            std::find_if(kept.begin(), kept.end(), [&key](const auto &entry) { return entry.first == key; });
        if (found != kept.end()) {
            kept.splice(kept.begin(), kept, found);
            return found->second;
        }
    }
    RoomSheets sheets;
    if (!players && (!seen.hiddenRooms.empty() || !seen.hiddenDoors.empty())) {
        // Where the players' pieces differ, the game master's cut the rooms they share as the players' do.
        std::map<int, Cut> cuts;
        packedSheets(building, level, squareMm, usableMm, overlapMm, true, nullptr, &cuts);
        sheets = packedSheets(building, level, squareMm, usableMm, overlapMm, false, &cuts, nullptr);
    } else {
        sheets = packedSheets(building, level, squareMm, usableMm, overlapMm, players, nullptr, nullptr);
    }
    const std::lock_guard<std::mutex> lock(keptLock);
    kept.emplace_front(key, sheets);
    if (kept.size() > KeptSheets)
        kept.pop_back();
    return sheets;
}

} // namespace Plotwright::Export
