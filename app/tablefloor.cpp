// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tablefloor.h"

#include "display/planrenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>

namespace Plotwright::App {

namespace {

// Past a change, what may be drawn differently: a wall's shadow, a door's frame, the edge of a floor.
constexpr int Reach = 2;

// The memory kept for pieces before they are all let go (at 4 bytes a pixel, about 64 MB).
constexpr std::size_t MaxPieces = 256;

class Extent
{
public:
    void add(int x, int y, int width = 1, int height = 1)
    {
        const QRect square(x - Reach, y - Reach, width + 2 * Reach, height + 2 * Reach);
        m_rect = m_rect ? m_rect->united(square) : square;
    }
    [[nodiscard]] std::optional<QRect> rect() const { return m_rect; }

private:
    std::optional<QRect> m_rect;
};

template <typename T, typename Key, typename Add>
void addDifferences(const std::vector<T> &before, const std::vector<T> &after, Key key, Add add)
{
    // Whatever is in one and not the other, in any order.
    std::set<decltype(key(std::declval<const T &>()))> kept;
    for (const T &each : after)
        kept.insert(key(each));
    std::set<decltype(key(std::declval<const T &>()))> was;
    for (const T &each : before) {
        was.insert(key(each));
        if (!kept.contains(key(each)))
            add(each);
    }
    for (const T &each : after)
        if (!was.contains(key(each)))
            add(each);
}

} // namespace

std::vector<std::string> roomPurposes(const Document::Plan &plan)
{
    std::vector<std::string> purposes;
    const Generator::Furnishing &furnishing = plan.furnishing();
    if (!furnishing.furnished())
        return purposes;
    purposes.resize(furnishing.rooms.size() + 1);
    for (std::size_t number = 1; number <= furnishing.rooms.size(); ++number)
        purposes[number] = std::string(furnishing.room(static_cast<int>(number)).purpose);
    return purposes;
}

std::optional<QRect> changedSquares(const Document::LevelMap &before, const Document::LevelMap &after,
                                    const std::vector<std::string> &purposesBefore,
                                    const std::vector<std::string> &purposesAfter,
                                    const Generator::FloorRooms &roomsBefore, const Generator::FloorRooms &rooms,
                                    QSize grid)
{
    Extent extent;
    if (before.level != after.level || before.audience != after.audience)
        return QRect(-Reach, -Reach, grid.width() + 2 * Reach, grid.height() + 2 * Reach);
    for (int x = 0; x < grid.width(); ++x)
        for (int y = 0; y < grid.height(); ++y)
            if (before.cells[x][y] != after.cells[x][y] || before.passages[x][y] != after.passages[x][y])
                extent.add(x, y);
    const auto cellKey = [](const Generator::Cell &c) { return std::pair{c.x, c.y}; };
    const auto addCell = [&](const Generator::Cell &c) { extent.add(c.x, c.y); };
    addDifferences(
        before.windows, after.windows,
        [](const Generator::Window &w) {
            return std::tuple{w.at.x, w.at.y, static_cast<int>(w.side)};
        },
        [&](const Generator::Window &w) { extent.add(w.at.x, w.at.y); });
    addDifferences(
        before.pieces, after.pieces,
        [](const Generator::PlacedPiece &p) {
            return std::tuple{static_cast<int>(p.piece), p.at.x, p.at.y, p.width, p.height, static_cast<int>(p.facing)};
        },
        [&](const Generator::PlacedPiece &p) { extent.add(p.at.x, p.at.y, p.width, p.height); });
    addDifferences(before.secretMarks, after.secretMarks, cellKey, addCell);
    addDifferences(before.hiddenDoors, after.hiddenDoors, cellKey, addCell);
    addDifferences(
        before.labels, after.labels,
        [](const Document::MapLabel &l) {
            return std::tuple{l.room, l.at.x, l.at.y};
        },
        [&](const Document::MapLabel &l) { extent.add(l.at.x, l.at.y); });
    // A room's floor is laid over the box of its squares and the doorways it is given, by its number: a room
    // whose squares or number changed, or beside a square that changed (a doorway gone or made), or whose box
    // changed, is drawn again as it was and as it is.
    std::set<int> was;
    std::set<int> is;
    const auto touch = [&](int x, int y) {
        for (const auto &[dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            was.insert(roomsBefore.roomAt(x + dx, y + dy));
            is.insert(rooms.roomAt(x + dx, y + dy));
        }
    };
    for (int x = 0; x < grid.width(); ++x)
        for (int y = 0; y < grid.height(); ++y)
            if (roomsBefore.roomAt(x, y) != rooms.roomAt(x, y) || before.cells[x][y] != after.cells[x][y] ||
                before.passages[x][y] != after.passages[x][y])
                touch(x, y);
    for (const Generator::Room &room : rooms.rooms) {
        const auto old = std::ranges::find(roomsBefore.rooms, room.number, &Generator::Room::number);
        if (old != roomsBefore.rooms.end() && !(old->box == room.box)) {
            was.insert(room.number);
            is.insert(room.number);
        }
    }
    const auto addRooms = [&extent](const Generator::FloorRooms &floor, const std::set<int> &numbers) {
        for (const Generator::Room &room : floor.rooms)
            if (numbers.contains(room.number))
                for (const Generator::Cell &cell : room.cells)
                    extent.add(cell.x, cell.y);
    };
    addRooms(roomsBefore, was);
    addRooms(rooms, is);
    // A room's purpose chooses its floor: a new one redraws the room.
    for (const Generator::Room &room : rooms.rooms) {
        const auto number = static_cast<std::size_t>(room.number);
        const std::string none;
        const std::string &was = number < purposesBefore.size() ? purposesBefore[number] : none;
        const std::string &is = number < purposesAfter.size() ? purposesAfter[number] : none;
        if (was != is)
            for (const Generator::Cell &cell : room.cells)
                extent.add(cell.x, cell.y);
    }
    if (before.numbers != after.numbers || before.hiddenRooms != after.hiddenRooms)
        for (const Generator::Room &room : rooms.rooms)
            for (const Generator::Cell &cell : room.cells)
                extent.add(cell.x, cell.y);
    return extent.rect();
}

void TableFloor::setScene(Display::TableScene scene, std::optional<QRect> changed)
{
    m_scene = std::move(scene);
    m_empty = false;
    // A change over the whole picture is drawn afresh, piece by piece as they are shown.
    if (!changed || QRectF(*changed).contains(m_scene.bounds())) {
        m_pieces.clear();
        return;
    }
    if (m_zoom == 0)
        return;
    // The changed squares in view pixels at the zoom kept, and the pieces over them.
    const double scale = m_zoom / 100.0;
    const QPointF topLeft = QPointF(Display::cellOrigin(changed->left(), changed->top())) * scale;
    const QPointF bottomRight = QPointF(Display::cellOrigin(changed->right() + 1, changed->bottom() + 1)) * scale;
    const QRect pixels = QRectF(topLeft, bottomRight).toAlignedRect();
    // Only the part of each piece over the change is drawn again, when the piece is next shown.
    for (auto &[key, piece] : m_pieces) {
        const QRect area(key.first * PieceSize, key.second * PieceSize, PieceSize, PieceSize);
        const QRect stale = area.intersected(pixels).translated(-area.topLeft());
        if (!stale.isEmpty())
            piece.stale = piece.stale.united(stale);
    }
}

void TableFloor::setBackground(const QColor &colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    m_pieces.clear();
}

void TableFloor::clear()
{
    m_scene = Display::TableScene();
    m_empty = true;
    m_pieces.clear();
}

void TableFloor::drawPiece(QImage &image, QPoint piece, const QRect &part, int zoom) const
{
    // Opaque, as the view under it: the shapes blend with it as they would drawn straight on the view.
    if (part == image.rect())
        image.fill(m_background);
    const double scale = zoom / 100.0;
    const QPointF origin = QPointF(Display::cellOrigin(0, 0)) * scale - QPointF(piece * PieceSize);
    Display::drawOnPoolThread([&] {
        QPainter painter(&image);
        if (part != image.rect()) {
            painter.setClipRect(part);
            painter.fillRect(part, m_background);
        }
        m_scene.draw(painter, origin, Display::CellPixels * scale, QRectF(part));
    });
}

void TableFloor::paint(QPainter &painter, const QRect &exposed, int zoom)
{
    if (m_empty || exposed.isEmpty())
        return;
    if (zoom != m_zoom || m_pieces.size() > MaxPieces) {
        m_pieces.clear();
        m_zoom = zoom;
    }
    const int left = exposed.left() / PieceSize;
    const int top = exposed.top() / PieceSize;
    const int right = exposed.right() / PieceSize;
    const int bottom = exposed.bottom() / PieceSize;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            auto found = m_pieces.find({x, y});
            if (found == m_pieces.end()) {
                Piece made{QImage(PieceSize, PieceSize, QImage::Format_ARGB32_Premultiplied), {}};
                drawPiece(made.image, {x, y}, made.image.rect(), zoom);
                found = m_pieces.emplace(std::pair{x, y}, std::move(made)).first;
                ++m_drawn;
            } else if (!found->second.stale.isEmpty()) {
                drawPiece(found->second.image, {x, y}, found->second.stale, zoom);
                found->second.stale = QRect();
                ++m_drawn;
            }
            painter.drawImage(QPoint(x * PieceSize, y * PieceSize), found->second.image);
        }
    }
}

QImage TableFloor::picture(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_scene.draw(painter, QPointF(Display::cellOrigin(0, 0)), Display::CellPixels);
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace Plotwright::App
