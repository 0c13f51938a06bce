// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tablewalls.h"

#include "generator/furnishing.h"
#include "generator/tilecodes.h"
#include "tablefloors.h"

#include <QLinearGradient>

#include <map>

namespace Plotwright::Display {

namespace {

const QColor StonePoche(0x2c, 0x29, 0x27);
const QColor StoneJoint(0x4a, 0x45, 0x40);
const QColor TimberPoche(0x2e, 0x27, 0x21);
const QColor TimberBeam(0x5c, 0x43, 0x2c);
const QColor TimberPost(0x6e, 0x52, 0x37);
const QColor WallEdge(0x12, 0x0f, 0x0d);
constexpr double EdgeWidth = 0.04;
/** How far the walls' shadow reaches over the floor, in squares. */
constexpr double ShadowReach = 0.32;

/** Whether a wall square is built of stone (else of timber framing) in a building of @p kind. */
bool stoneWall(Generator::Kind kind, Generator::TileCode code)
{
    switch (kind) {
    case Generator::Kind::House:
    case Generator::Kind::Inn:
    case Generator::Kind::Shop:
        return false;
    case Generator::Kind::Manor:
        // A manor's outer walls are stone, its partitions timber.
        return code != Generator::tcIntWall;
    case Generator::Kind::None:
    case Generator::Kind::Keep:
    case Generator::Kind::Temple:
        return true;
    }
    return true;
}

bool isWallAt(const Document::LevelMap &map, int x, int y)
{
    return tableCell(map, x, y) == TableCell::Wall;
}

/**
 * A gradient across the square edges every @p vertical (or horizontal) line, darkest on the edge and gone
 * ShadowReach into the square on either side: repeated every square, so one brush serves every strip.
 */
QBrush shadowBrush(bool acrossRows)
{
    QLinearGradient gradient(acrossRows ? QPointF(0, -0.5) : QPointF(-0.5, 0),
                             acrossRows ? QPointF(0, 0.5) : QPointF(0.5, 0));
    gradient.setSpread(QGradient::RepeatSpread);
    const QColor dark(0x0c, 0x08, 0x06, 0xa0);
    QColor half = dark;
    half.setAlpha(0x48);
    QColor faint = dark;
    faint.setAlpha(0x14);
    QColor clear = dark;
    clear.setAlpha(0);
    const double reach = ShadowReach;
    gradient.setColorAt(0.0, clear);
    gradient.setColorAt(0.5 - reach, clear);
    gradient.setColorAt(0.5 - reach * 0.55, faint);
    gradient.setColorAt(0.5 - reach * 0.25, half);
    gradient.setColorAt(0.5, dark);
    gradient.setColorAt(0.5 + reach * 0.25, half);
    gradient.setColorAt(0.5 + reach * 0.55, faint);
    gradient.setColorAt(0.5 + reach, clear);
    gradient.setColorAt(1.0, clear);
    return QBrush(gradient);
}

} // namespace

void addTableWalls(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map)
{
    const int width = building.GridWidth;
    const int height = building.GridHeight;
    const Generator::Kind kind = building.furnishing().kind;

    // The shadow falls on the floors; the ground outside gets the building's own shadow instead.
    auto takesShadow = [&](int x, int y) { return tableCell(map, x, y) == TableCell::Floor; };
    std::map<int, QPainterPath> rowShadows;
    std::map<int, QPainterPath> columnShadows;
    auto band = [](int row) { return row / TableChunkRows; };
    TableShapeGroups edges;
    // Edges across the picture: between the squares above and below each line y.
    for (int y = 0; y <= height; ++y) {
        int x = -1;
        while (x <= width) {
            const bool above = isWallAt(map, x, y - 1);
            const bool below = isWallAt(map, x, y);
            if (above == below) {
                ++x;
                continue;
            }
            const int start = x;
            while (x <= width && isWallAt(map, x, y - 1) == above && isWallAt(map, x, y) == below)
                ++x;
            edges.bar(WallEdge, EdgeWidth, QPointF(start, y), QPointF(x, y));
            // The shadow strip on the open side, broken where that side does not take it.
            const int openRow = above ? y : y - 1;
            int s = start;
            while (s < x) {
                if (!takesShadow(s, openRow)) {
                    ++s;
                    continue;
                }
                const int runStart = s;
                while (s < x && takesShadow(s, openRow))
                    ++s;
                const double top = above ? y : y - ShadowReach;
                QPainterPath &path = rowShadows[band(openRow)];
                path.setFillRule(Qt::WindingFill);
                path.addRect(QRectF(runStart, top, s - runStart, ShadowReach));
            }
        }
    }
    // Edges up and down: between the squares left and right of each line x.
    for (int x = 0; x <= width; ++x) {
        int y = -1;
        while (y <= height) {
            const bool left = isWallAt(map, x - 1, y);
            const bool right = isWallAt(map, x, y);
            if (left == right) {
                ++y;
                continue;
            }
            const int start = y;
            while (y <= height && isWallAt(map, x - 1, y) == left && isWallAt(map, x, y) == right &&
                   (y == start || y % TableChunkRows != 0))
                ++y;
            edges.bar(WallEdge, EdgeWidth, QPointF(x, start), QPointF(x, y));
            const int openColumn = left ? x : x - 1;
            int s = start;
            while (s < y) {
                if (!takesShadow(openColumn, s)) {
                    ++s;
                    continue;
                }
                const int runStart = s;
                while (s < y && takesShadow(openColumn, s))
                    ++s;
                const double from = left ? x : x - ShadowReach;
                QPainterPath &path = columnShadows[band(runStart)];
                path.setFillRule(Qt::WindingFill);
                path.addRect(QRectF(from, runStart, ShadowReach, s - runStart));
            }
        }
    }
    const QBrush acrossRows = shadowBrush(true);
    const QBrush acrossColumns = shadowBrush(false);
    for (const auto &[key, path] : rowShadows)
        scene.add(TableLayer::Shadow, {path, acrossRows, QPen(Qt::NoPen)});
    for (const auto &[key, path] : columnShadows)
        scene.add(TableLayer::Shadow, {path, acrossColumns, QPen(Qt::NoPen)});

    // The masonry: runs of wall along each row, in one path per band and build.
    TableShapeGroups fills;
    TableShapeGroups pattern;
    TableShapeGroups posts;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            if (!isWallAt(map, x, y)) {
                ++x;
                continue;
            }
            const bool stone = stoneWall(kind, map.cells[x][y]);
            const int start = x;
            while (x < width && isWallAt(map, x, y) && stoneWall(kind, map.cells[x][y]) == stone)
                ++x;
            // The last row of a band reaches a hair into the next, so no seam shows between bands.
            const double reach = (y + 1) % TableChunkRows == 0 ? 0.02 : 0.0;
            QPainterPath run;
            run.addRect(QRectF(start, y, x - start, 1 + reach));
            fills.fill(y, stone ? StonePoche : TimberPoche, run);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isWallAt(map, x, y))
                continue;
            const bool stone = stoneWall(kind, map.cells[x][y]);
            bool next[4];
            int count = 0;
            for (int step = 0; step < 4; ++step) {
                const int nx = x + Generator::StepX[step];
                const int ny = y + Generator::StepY[step];
                next[step] = isWallAt(map, nx, ny) && stoneWall(kind, map.cells[nx][ny]) == stone;
                count += next[step];
            }
            const QPointF centre(x + 0.5, y + 0.5);
            const bool alongRow = (next[Generator::StepLeft] || next[Generator::StepRight]) &&
                                  !next[Generator::StepUp] && !next[Generator::StepDown];
            const bool alongColumn = (next[Generator::StepUp] || next[Generator::StepDown]) &&
                                     !next[Generator::StepLeft] && !next[Generator::StepRight];
            const std::uint32_t hash = tableHash(x, y, map.level, 71);
            // The course (or beam) along the wall's middle, joining its neighbours through the square.
            for (int step = 0; step < 4; ++step) {
                if (next[step])
                    pattern.bar(stone ? StoneJoint : TimberBeam, stone ? 0.03 : 0.14, centre,
                                centre + QPointF(0.5 * Generator::StepX[step], 0.5 * Generator::StepY[step]));
            }
            if (stone) {
                // Blocks staggered either side of the course.
                if (alongRow || alongColumn) {
                    const double a = 0.15 + 0.6 * tableUnit(hash);
                    const double b = a + 0.5 > 0.9 ? a - 0.4 : a + 0.5;
                    auto at = [&](double along, double across) {
                        return alongRow ? QPointF(x + along, y + across) : QPointF(x + across, y + along);
                    };
                    pattern.bar(StoneJoint, 0.03, at(a, 0.08), at(a, 0.5));
                    pattern.bar(StoneJoint, 0.03, at(b, 0.5), at(b, 0.92));
                } else if (count == 0) {
                    const QRectF block(x + 0.2, y + 0.2, 0.6, 0.6);
                    pattern.bar(StoneJoint, 0.03, block.topLeft(), block.topRight());
                    pattern.bar(StoneJoint, 0.03, block.bottomLeft(), block.bottomRight());
                    pattern.bar(StoneJoint, 0.03, block.topLeft(), block.bottomLeft());
                    pattern.bar(StoneJoint, 0.03, block.topRight(), block.bottomRight());
                }
            } else if (!(alongRow || alongColumn) || (x + y) % 3 == 0) {
                // Posts where walls meet and every few squares along them.
                QPainterPath square;
                square.addRect(QRectF(x + 0.32, y + 0.32, 0.36, 0.36));
                posts.fill(y, TimberPost, square);
            }
        }
    }
    fills.addTo(scene, TableLayer::Wall);
    pattern.addTo(scene, TableLayer::Wall);
    posts.addTo(scene, TableLayer::Wall);
    edges.addTo(scene, TableLayer::Wall);
}

void addTableGrid(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map)
{
    const QRectF bounds = scene.bounds();
    const int left = static_cast<int>(std::floor(bounds.left()));
    const int top = static_cast<int>(std::floor(bounds.top()));
    const int right = static_cast<int>(std::ceil(bounds.right()));
    const int bottom = static_cast<int>(std::ceil(bounds.bottom()));
    (void)building;
    auto open = [&](int x, int y) { return !isWallAt(map, x, y); };
    TableShapeGroups lines;
    const QColor ink(0x14, 0x12, 0x10, 0x70);
    constexpr double Width = 0.02;
    for (int y = top + 1; y < bottom; ++y) {
        int x = left;
        while (x < right) {
            if (!open(x, y - 1) || !open(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < right && open(x, y - 1) && open(x, y))
                ++x;
            lines.bar(ink, Width, QPointF(start, y), QPointF(x, y), false);
        }
    }
    for (int x = left + 1; x < right; ++x) {
        int y = top;
        while (y < bottom) {
            if (!open(x - 1, y) || !open(x, y)) {
                ++y;
                continue;
            }
            const int start = y;
            while (y < bottom && open(x - 1, y) && open(x, y) && (y == start || y % TableChunkRows != 0))
                ++y;
            lines.bar(ink, Width, QPointF(x, start), QPointF(x, y), false);
        }
    }
    lines.addTo(scene, TableLayer::Grid);
}

} // namespace Plotwright::Display
