// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "uvttexport.h"

#include "display/planrenderer.h"
#include "pngstream.h"
#include "tablepicture.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Plotwright::Export {

namespace {

using Tile = Display::TileSet::Tile;

/** The four ways out of a point of the half-cell lattice, each opposite the one two steps on. */
enum Direction
{
    East,
    South,
    West,
    North
};

constexpr Direction opposite(Direction direction)
{
    return static_cast<Direction>((direction + 2) % 4);
}

/**
 * The lines that block sight and movement, on a lattice of half cells so that a segment can end
 * at a door's bar or a cell's centre: every edge between a wall and an open cell, and the seals
 * that keep a closed door from being walked round.
 */
class SightLattice
{
public:
    explicit SightLattice(const PlanTiles &tiles)
        : m_columns(2 * (tiles.width() + 2 * MarginCells)), m_rows(2 * (tiles.height() + 2 * MarginCells)),
          m_across(static_cast<std::size_t>((m_rows + 1) * m_columns), false),
          m_down(static_cast<std::size_t>((m_columns + 1) * m_rows), false)
    {
    }

    /** Blocks the half-cell pieces from (@p x, @p y) to (@p x + @p length, @p y), in half cells of the map. */
    void blockAcross(int x, int y, int length)
    {
        for (int i = 0; i < length; ++i)
            m_across[static_cast<std::size_t>(y * m_columns + x + i)] = true;
    }
    void blockDown(int x, int y, int length)
    {
        for (int i = 0; i < length; ++i)
            m_down[static_cast<std::size_t>(x * m_rows + y + i)] = true;
    }

    /**
     * Every blocked piece once, as polylines: a line goes on straight where it can and turns where
     * its run turns, so only a point where one or three runs meet ends a line, and there only one.
     * Lines that end start in reading order of their first point; closed loops follow, each from
     * its first point in reading order.
     */
    [[nodiscard]] std::vector<std::vector<GridPoint>> polylines() const
    {
        std::vector<bool> usedAcross(m_across.size(), false), usedDown(m_down.size(), false);
        const auto piece = [&](int x, int y, Direction direction) -> std::optional<std::size_t> {
            switch (direction) {
            case East:
                return x < m_columns ? std::optional(static_cast<std::size_t>(y * m_columns + x)) : std::nullopt;
            case West:
                return x > 0 ? std::optional(static_cast<std::size_t>(y * m_columns + x - 1)) : std::nullopt;
            case South:
                return y < m_rows ? std::optional(static_cast<std::size_t>(x * m_rows + y)) : std::nullopt;
            case North:
                return y > 0 ? std::optional(static_cast<std::size_t>(x * m_rows + y - 1)) : std::nullopt;
            }
            return std::nullopt;
        };
        const auto isAcross = [](Direction direction) { return direction == East || direction == West; };
        const auto blocked = [&](int x, int y, Direction direction) {
            const auto index = piece(x, y, direction);
            return index && (isAcross(direction) ? m_across[*index] : m_down[*index]);
        };
        const auto free = [&](int x, int y, Direction direction) {
            const auto index = piece(x, y, direction);
            return blocked(x, y, direction) && !(isAcross(direction) ? usedAcross[*index] : usedDown[*index]);
        };
        // The way a line that came in going @p in leaves (x, y): straight on, else round the one corner
        // of a point where only two runs meet; none where it ends.
        const auto onward = [&](int x, int y, Direction in) -> std::optional<Direction> {
            if (blocked(x, y, in))
                return in;
            const Direction left = static_cast<Direction>((in + 3) % 4), right = static_cast<Direction>((in + 1) % 4);
            if (blocked(x, y, left) != blocked(x, y, right))
                return blocked(x, y, left) ? left : right;
            return std::nullopt;
        };
        const auto point = [](int x, int y) { return GridPoint{x / 2.0, y / 2.0}; };
        std::vector<std::vector<GridPoint>> lines;
        const auto trace = [&](int x, int y, Direction direction) {
            std::vector<GridPoint> line{point(x, y)};
            for (;;) {
                const std::size_t index = *piece(x, y, direction);
                (isAcross(direction) ? usedAcross : usedDown)[index] = true;
                x += direction == East ? 1 : direction == West ? -1 : 0;
                y += direction == South ? 1 : direction == North ? -1 : 0;
                const std::optional<Direction> next = onward(x, y, direction);
                if (!next || !free(x, y, *next)) {
                    line.push_back(point(x, y));
                    break;
                }
                if (*next != direction)
                    line.push_back(point(x, y));
                direction = *next;
            }
            lines.push_back(std::move(line));
        };
        // A line ends at a point whose runs cannot all be paired off: one run, or three.
        for (int y = 0; y <= m_rows; ++y)
            for (int x = 0; x <= m_columns; ++x)
                for (const Direction out : {East, South, West, North})
                    if (free(x, y, out) && !onward(x, y, opposite(out)))
                        trace(x, y, out);
        for (int y = 0; y <= m_rows; ++y)
            for (int x = 0; x <= m_columns; ++x)
                for (const Direction out : {East, South})
                    if (free(x, y, out))
                        trace(x, y, out);
        return lines;
    }

private:
    int m_columns; // half cells across the map
    int m_rows;
    std::vector<bool> m_across; // [y * m_columns + x]: the piece under half column x on half line y
    std::vector<bool> m_down;   // [x * m_rows + y]: the piece beside half row y on half line x
};

bool isDoorTile(Tile tile)
{
    return tile == Tile::IntDoorV || tile == Tile::IntDoorH;
}

/** Whether the cell is open ground, floor or stairs: neither wall nor door. */
bool isOpen(const PlanTiles &tiles, int x, int y)
{
    return !tiles.isWall(x, y) && !isDoorTile(tiles.at(x, y));
}

/**
 * The walls, then the seals at the ends of door bars. A bar that ends on a wall needs none; one
 * that meets the bar of a door beside it in line needs none either. The reach can leave a door
 * opening onto the side of another door: its bar is carried on to that door's bar (the portal
 * grows, no wall is added), so the first door's two sides stay apart while the second still opens
 * onto both and nothing stands in its way. Against anything else open (the stair square, floor,
 * ground) the door cell's end is closed, as if its wall went on. The stair square is drawn over
 * whatever the floor has there, a door too: where it reaches neither of the door's two sides round
 * the end, the only way between them is through the door's end, and that seal is a closed portal of
 * its own rather than wall (where wall holds both its ends), so the stairs are walled off from
 * nothing the rooms join.
 */
TabletopWalls sightGeometry(const PlanTiles &tiles)
{
    SightLattice lattice(tiles);
    const auto half = [](int cell) { return 2 * (cell + MarginCells); };
    for (const WallRun &run : wallRuns(tiles)) {
        const int x0 = static_cast<int>(run.from.x) * 2, y0 = static_cast<int>(run.from.y) * 2;
        const int x1 = static_cast<int>(run.to.x) * 2, y1 = static_cast<int>(run.to.y) * 2;
        if (y0 == y1)
            lattice.blockAcross(x0, y0, x1 - x0);
        else
            lattice.blockDown(x0, y0, y1 - y0);
    }
    TabletopWalls result;
    std::vector<TabletopPortal> seals; // after the doors, so the doors keep their order
    for (const Portal &portal : portals(tiles)) {
        const int x = portal.cellX, y = portal.cellY;
        const Tile door = tiles.at(x, y);
        const bool upAndDown = door == Tile::IntDoorV;
        Portal bar = portal;
        for (const int step : {-1, 1}) {
            const int nx = upAndDown ? x : x + step;
            const int ny = upAndDown ? y + step : y;
            const Tile beyond = tiles.at(nx, ny);
            if (tiles.isWall(nx, ny) || beyond == door)
                continue;
            // The door's two sides, and the cells beside the stair square next to them.
            const int sideX = upAndDown ? 1 : 0, sideY = upAndDown ? 0 : 1;
            const bool stairsReachASide =
                (isOpen(tiles, nx - sideX, ny - sideY) && isOpen(tiles, x - sideX, y - sideY)) ||
                (isOpen(tiles, nx + sideX, ny + sideY) && isOpen(tiles, x + sideX, y + sideY));
            // A portal must end on wall at both ends, or sight slips round it.
            const bool sealEndsOnWall = (tiles.isWall(nx - sideX, ny - sideY) || tiles.isWall(x - sideX, y - sideY)) &&
                                        (tiles.isWall(nx + sideX, ny + sideY) || tiles.isWall(x + sideX, y + sideY));
            if (isDoorTile(beyond)) {
                GridPoint &end = step < 0 ? bar.boundsFrom : bar.boundsTo;
                (upAndDown ? end.y : end.x) += step * 0.5;
            } else if (beyond == Tile::IntStairs && !stairsReachASide && sealEndsOnWall) {
                const double left = x + MarginCells, top = y + MarginCells;
                Portal seal;
                seal.cellX = nx;
                seal.cellY = ny;
                if (upAndDown) {
                    const double line = step < 0 ? top : top + 1;
                    seal.boundsFrom = {left, line};
                    seal.boundsTo = {left + 1, line};
                    seal.rotation = 0;
                } else {
                    const double line = step < 0 ? left : left + 1;
                    seal.boundsFrom = {line, top};
                    seal.boundsTo = {line, top + 1};
                    seal.rotation = std::numbers::pi / 2;
                }
                seal.centre = {(seal.boundsFrom.x + seal.boundsTo.x) / 2, (seal.boundsFrom.y + seal.boundsTo.y) / 2};
                seals.push_back({seal, false});
            } else if (upAndDown) {
                lattice.blockAcross(half(x), step < 0 ? half(y) : half(y) + 2, 2);
            } else {
                lattice.blockDown(step < 0 ? half(x) : half(x) + 2, half(y), 2);
            }
        }
        bar.centre = {(bar.boundsFrom.x + bar.boundsTo.x) / 2, (bar.boundsFrom.y + bar.boundsTo.y) / 2};
        result.portals.push_back({bar, false});
    }
    result.portals.insert(result.portals.end(), seals.begin(), seals.end());
    result.lines = lattice.polylines();
    return result;
}

QJsonObject jsonPoint(const GridPoint &point)
{
    return {{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
}

/** The picture at @p size as PNG, encoded band by band so no picture of that size is ever made. */
QByteArray pngBytes(const QImage &picture, QSize size, const PngOverlay &overlay)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (picture.isNull() || !writeScaledPng(buffer, picture, size, &reason, overlay))
        throw std::runtime_error("cannot make a PNG picture of " + std::to_string(size.width()) + " × " +
                                 std::to_string(size.height()) + " pixels: " + reason.toStdString());
    return bytes;
}

/**
 * @p picture of @p columns × @p rows cells in the middle of @p frame: the added cells repeat the
 * picture's top-left cell, which is always ground of the margin, so the square is its own ground.
 */
QImage framed(const QImage &picture, int columns, int rows, const UvttFrame &frame)
{
    if ((frame.columns == columns && frame.rows == rows) || picture.isNull())
        return picture;
    const int cell = picture.width() / columns;
    QImage square(frame.columns * cell, frame.rows * cell, QImage::Format_RGB32);
    if (square.isNull())
        return {};
    const QImage ground = picture.copy(0, 0, cell, cell).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&square);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.columns; ++x)
            if (x < frame.left || y < frame.top || x >= frame.left + columns || y >= frame.top + rows)
                painter.drawImage(x * cell, y * cell, ground);
    painter.drawImage(frame.left * cell, frame.top * cell, picture);
    return square;
}

/** @p overlay drawn @p dx, @p dy pixels further right and down. */
PngOverlay shifted(const PngOverlay &overlay, int dx, int dy)
{
    if (!overlay || (dx == 0 && dy == 0))
        return overlay;
    return {[draw = overlay.draw, dx, dy](QPainter &painter, const QRect &band) {
                painter.save();
                painter.translate(dx, dy);
                draw(painter, band.translated(-dx, -dy));
                painter.restore();
            },
            overlay.colours};
}

} // namespace

UvttFrame uvttFrame(int columns, int rows, bool square)
{
    if (!square)
        return {columns, rows, 0, 0};
    const int side = std::max(columns, rows);
    return {side, side, (side - columns) / 2, (side - rows) / 2};
}

QJsonArray uvttLights(const std::vector<Document::Light> &lights, const UvttFrame &frame)
{
    QJsonArray array;
    for (const Document::Light &light : lights)
        array.append(QJsonObject{
            {QStringLiteral("position"),
             jsonPoint({light.at.x + MarginCells + frame.left + 0.5, light.at.y + MarginCells + frame.top + 0.5})},
            {QStringLiteral("range"), static_cast<double>(light.radius)},
            {QStringLiteral("intensity"), light.intensity},
            {QStringLiteral("color"), QString::fromStdString(Document::colourText(light.colour))},
            {QStringLiteral("shadows"), light.shadows},
        });
    return array;
}

TabletopWalls tabletopWalls(PlanTiles tiles, const std::vector<UvttWindow> &windows)
{
    // A window is read as a door in its wall: the walls then end at its sides, and its bar is a portal.
    for (const UvttWindow &window : windows)
        tiles.set(window.x, window.y, window.across ? Tile::IntDoorH : Tile::IntDoorV);
    TabletopWalls walls = sightGeometry(tiles);
    for (TabletopPortal &portal : walls.portals)
        portal.window = std::any_of(windows.begin(), windows.end(), [&portal](const UvttWindow &window) {
            return window.x == portal.bar.cellX && window.y == portal.bar.cellY;
        });
    return walls;
}

QJsonObject uvttDocument(const QImage &picture, const PlanTiles &tiles, int pixelsPerGrid, const PngOverlay &overlay)
{
    return uvttDocument(picture, tiles, pixelsPerGrid, overlay, {});
}

namespace {

/**
 * The document of the level drawn as @p tiles, its picture made by @p image for the map's frame (the picture of
 * @p pictureColumns × @p pictureRows cells inside it) and stored as @p mime's base64.
 */
QJsonObject
documentWith(PlanTiles tiles, int pixelsPerGrid, const std::vector<UvttWindow> &windows, bool square,
             const std::function<QByteArray(const UvttFrame &frame, int pictureColumns, int pictureRows)> &image,
             QByteArray *imageApart = nullptr)
{
    const int pictureColumns = tiles.width() + 2 * MarginCells;
    const int pictureRows = tiles.height() + 2 * MarginCells;
    const UvttFrame frame = uvttFrame(pictureColumns, pictureRows, square);
    const int columns = frame.columns;
    const int rows = frame.rows;
    const TabletopWalls walls = tabletopWalls(std::move(tiles), windows);
    const auto moved = [&frame](const GridPoint &point) {
        return jsonPoint({point.x + frame.left, point.y + frame.top});
    };

    QJsonArray lineOfSight;
    for (const std::vector<GridPoint> &line : walls.lines) {
        QJsonArray points;
        for (const GridPoint &point : line)
            points.append(moved(point));
        lineOfSight.append(points);
    }

    QJsonArray doors;
    for (const TabletopPortal &portal : walls.portals) {
        doors.append(QJsonObject{
            {QStringLiteral("position"), moved(portal.bar.centre)},
            {QStringLiteral("bounds"), QJsonArray{moved(portal.bar.boundsFrom), moved(portal.bar.boundsTo)}},
            {QStringLiteral("rotation"), portal.bar.rotation},
            {QStringLiteral("closed"), !portal.window},
            {QStringLiteral("freestanding"), false},
        });
    }

    if (imageApart)
        *imageApart = image(frame, pictureColumns, pictureRows).toBase64();
    return {
        {QStringLiteral("format"), 0.3},
        {QStringLiteral("resolution"),
         QJsonObject{{QStringLiteral("map_origin"), jsonPoint({0, 0})},
                     {QStringLiteral("map_size"), jsonPoint({static_cast<double>(columns), static_cast<double>(rows)})},
                     {QStringLiteral("pixels_per_grid"), pixelsPerGrid}}},
        {QStringLiteral("line_of_sight"), lineOfSight},
        {QStringLiteral("objects_line_of_sight"), QJsonArray{}},
        {QStringLiteral("portals"), doors},
        // The picture carries no shading or glow: the tabletop does the lighting, from the lights.
        {QStringLiteral("environment"), QJsonObject{{QStringLiteral("baked_lighting"), false},
                                                    {QStringLiteral("ambient_light"), QStringLiteral("ffffffff")}}},
        {QStringLiteral("lights"), QJsonArray{}},
        {QStringLiteral("image"),
         imageApart ? QString() : QString::fromLatin1(image(frame, pictureColumns, pictureRows).toBase64())},
    };
}

/** @p write's bytes, or a failure naming the picture of @p size. */
QByteArray pictureBytes(QSize size, const std::function<bool(QIODevice &out, QString &reason)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!write(buffer, reason))
        throw std::runtime_error("cannot make a picture of " + std::to_string(size.width()) + " × " +
                                 std::to_string(size.height()) + " pixels: " + reason.toStdString());
    return bytes;
}

} // namespace

QJsonObject uvttDocument(const QImage &picture, PlanTiles tiles, int pixelsPerGrid, const PngOverlay &overlay,
                         const std::vector<UvttWindow> &windows, bool square)
{
    return uvttDocument(picture, std::move(tiles), pixelsPerGrid, overlay, windows, square, PictureFormat::Png);
}

QJsonObject uvttDocument(const QImage &picture, PlanTiles tiles, int pixelsPerGrid, const PngOverlay &overlay,
                         const std::vector<UvttWindow> &windows, bool square, PictureFormat format)
{
    return documentWith(std::move(tiles), pixelsPerGrid, windows, square,
                        [&](const UvttFrame &frame, int pictureColumns, int pictureRows) {
                            const QImage whole = framed(picture, pictureColumns, pictureRows, frame);
                            const QSize size(frame.columns * pixelsPerGrid, frame.rows * pixelsPerGrid);
                            const PngOverlay moved =
                                shifted(overlay, frame.left * pixelsPerGrid, frame.top * pixelsPerGrid);
                            if (format == PictureFormat::Png)
                                return pngBytes(whole, size, moved);
                            // WebP takes the picture whole: the tiles scaled as the PNG scales them, the rest
                            // drawn over them.
                            return pictureBytes(size, [&](QIODevice &out, QString &reason) {
                                QImage scaled = whole.isNull()
                                                    ? QImage()
                                                    : whole.convertToFormat(QImage::Format_RGB32)
                                                          .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                                if (scaled.isNull()) {
                                    reason = QStringLiteral("out of memory");
                                    return false;
                                }
                                if (moved) {
                                    QPainter painter(&scaled);
                                    const QRect all(QPoint(0, 0), size);
                                    painter.setClipRect(all);
                                    moved.draw(painter, all);
                                }
                                return writeWebp(out, scaled, true, &reason);
                            });
                        });
}

QJsonObject uvttDocument(const Display::TableScene &scene, PlanTiles tiles, int pixelsPerGrid,
                         const std::vector<UvttWindow> &windows, bool square, PictureFormat format)
{
    UvttParts parts = uvttDocumentParts(scene, std::move(tiles), pixelsPerGrid, windows, square, format);
    parts.document.insert(QStringLiteral("image"), QString::fromLatin1(parts.image));
    return parts.document;
}

UvttParts uvttDocumentParts(const Display::TableScene &scene, PlanTiles tiles, int pixelsPerGrid,
                            const std::vector<UvttWindow> &windows, bool square, PictureFormat format)
{
    UvttParts parts;
    const auto image = [&](const UvttFrame &frame, int, int) {
        const QSize size(frame.columns * pixelsPerGrid, frame.rows * pixelsPerGrid);
        // The scene's cell (0, 0) stands past the frame's added ground and the picture's own margin.
        const QPointF origin =
            QPointF(frame.left - scene.bounds().left(), frame.top - scene.bounds().top()) * double(pixelsPerGrid);
        // The scene is drawn once a band: fewer, taller bands at large scales.
        const PngOverlay paint =
            tablePainter(std::shared_ptr<const Display::TableScene>(&scene, [](const Display::TableScene *) {}), origin,
                         pixelsPerGrid);
        return pictureBytes(size, [&](QIODevice &out, QString &reason) {
            if (format == PictureFormat::Webp)
                return writeWebp(out, paintedPicture(size, paint, true), false, &reason);
            return writePaintedPng(out, size, paint, &reason, 0, tableBandRows(pixelsPerGrid));
        });
    };
    parts.document = documentWith(std::move(tiles), pixelsPerGrid, windows, square, image, &parts.image);
    return parts;
}

QByteArray uvttJson(UvttParts parts)
{
    if (parts.image.isEmpty())
        return QJsonDocument(parts.document).toJson(QJsonDocument::Compact);
    // Base64 needs no escaping in JSON: it goes between the quotes of an empty "image" as it is.
    parts.document.insert(QStringLiteral("image"), QString());
    QByteArray json = QJsonDocument(parts.document).toJson(QJsonDocument::Compact);
    static constexpr char Empty[] = "\"image\":\"\"";
    const qsizetype at = json.indexOf(Empty);
    if (at < 0)
        throw std::runtime_error("cannot place the picture in the Universal VTT document");
    json.insert(at + qsizetype(sizeof(Empty)) - 2, parts.image);
    return json;
}

} // namespace Plotwright::Export
