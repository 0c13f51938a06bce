// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "uvttexport.h"

#include "display/planrenderer.h"
#include "pngstream.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Plotwright::Export {

namespace {

using Tile = Display::TileSet::Tile;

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

    /** Maximal straight runs: across first (top to bottom, left to right), then down (left to right, top to bottom). */
    [[nodiscard]] std::vector<WallRun> runs() const
    {
        std::vector<WallRun> result;
        const auto point = [](int x, int y) { return GridPoint{x / 2.0, y / 2.0}; };
        for (int y = 0; y <= m_rows; ++y)
            for (int x = 0; x < m_columns;) {
                if (!m_across[static_cast<std::size_t>(y * m_columns + x)]) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < m_columns && m_across[static_cast<std::size_t>(y * m_columns + x)])
                    ++x;
                result.push_back({point(start, y), point(x, y)});
            }
        for (int x = 0; x <= m_columns; ++x)
            for (int y = 0; y < m_rows;) {
                if (!m_down[static_cast<std::size_t>(x * m_rows + y)]) {
                    ++y;
                    continue;
                }
                const int start = y;
                while (y < m_rows && m_down[static_cast<std::size_t>(x * m_rows + y)])
                    ++y;
                result.push_back({point(x, start), point(x, y)});
            }
        return result;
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

/**
 * The walls, then the seals at the ends of door bars. A bar that ends on a wall needs none; one
 * that meets the bar of a door beside it in line needs none either. The reach can leave a door
 * opening onto the side of another door: its bar is carried on to that door's bar, so the first
 * door's two sides stay apart while the second still opens onto both. Against anything else open
 * (the stair square, floor, ground) the door cell's end is closed, as if its wall went on.
 */
std::vector<WallRun> sightLines(const PlanTiles &tiles)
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
    for (int y = 0; y < tiles.height(); ++y)
        for (int x = 0; x < tiles.width(); ++x) {
            const Tile door = tiles.at(x, y);
            if (!isDoorTile(door))
                continue;
            const bool upAndDown = door == Tile::IntDoorV;
            for (const int step : {-1, 1}) {
                const int nx = upAndDown ? x : x + step;
                const int ny = upAndDown ? y + step : y;
                const Tile beyond = tiles.at(nx, ny);
                if (tiles.isWall(nx, ny) || beyond == door)
                    continue;
                if (isDoorTile(beyond)) {
                    // From the bar's end at the shared edge to the other door's centre.
                    if (upAndDown)
                        lattice.blockDown(half(x) + 1, step < 0 ? half(y) - 1 : half(y) + 2, 1);
                    else
                        lattice.blockAcross(step < 0 ? half(x) - 1 : half(x) + 2, half(y) + 1, 1);
                } else if (upAndDown) {
                    lattice.blockAcross(half(x), step < 0 ? half(y) : half(y) + 2, 2);
                } else {
                    lattice.blockDown(step < 0 ? half(x) : half(x) + 2, half(y), 2);
                }
            }
        }
    return lattice.runs();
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

} // namespace

std::vector<WallRun> uvttSightLines(const PlanTiles &tiles)
{
    return sightLines(tiles);
}

QJsonArray uvttLights(const std::vector<Document::Light> &lights)
{
    QJsonArray array;
    for (const Document::Light &light : lights)
        array.append(QJsonObject{
            {QStringLiteral("position"), jsonPoint({light.at.x + MarginCells + 0.5, light.at.y + MarginCells + 0.5})},
            {QStringLiteral("range"), static_cast<double>(light.radius)},
            {QStringLiteral("intensity"), light.intensity},
            {QStringLiteral("color"), QStringLiteral("%1").arg(light.colour, 8, 16, QLatin1Char('0'))},
            {QStringLiteral("shadows"), light.shadows},
        });
    return array;
}

QJsonObject uvttDocument(const QImage &picture, const PlanTiles &tiles, int pixelsPerGrid, const PngOverlay &overlay)
{
    return uvttDocument(picture, tiles, pixelsPerGrid, overlay, {});
}

QJsonObject uvttDocument(const QImage &picture, PlanTiles tiles, int pixelsPerGrid, const PngOverlay &overlay,
                         const std::vector<UvttWindow> &windows)
{
    // A window is read as a door in its wall: the walls then end at its sides, and its bar is a portal.
    for (const UvttWindow &window : windows)
        tiles.set(window.x, window.y, window.across ? Tile::IntDoorH : Tile::IntDoorV);
    const auto isWindow = [&windows](const Portal &portal) {
        return std::any_of(windows.begin(), windows.end(), [&portal](const UvttWindow &window) {
            return window.x == portal.cellX && window.y == portal.cellY;
        });
    };
    const int columns = tiles.width() + 2 * MarginCells;
    const int rows = tiles.height() + 2 * MarginCells;

    QJsonArray lineOfSight;
    for (const WallRun &run : sightLines(tiles))
        lineOfSight.append(QJsonArray{jsonPoint(run.from), jsonPoint(run.to)});

    QJsonArray doors;
    for (const Portal &portal : portals(tiles)) {
        doors.append(QJsonObject{
            {QStringLiteral("position"), jsonPoint(portal.centre)},
            {QStringLiteral("bounds"), QJsonArray{jsonPoint(portal.boundsFrom), jsonPoint(portal.boundsTo)}},
            {QStringLiteral("rotation"), portal.rotation},
            {QStringLiteral("closed"), !isWindow(portal)},
            {QStringLiteral("freestanding"), false},
        });
    }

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
         QString::fromLatin1(
             pngBytes(picture, QSize(columns * pixelsPerGrid, rows * pixelsPerGrid), overlay).toBase64())},
    };
}

} // namespace Plotwright::Export
