// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tablefloors.h"

#include "generator/rooms.h"
#include "generator/tilecodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace Plotwright::Display {

using Generator::FloorMaterial;

TableCell tableCell(const Document::LevelMap &map, int x, int y) noexcept
{
    if (!Generator::TileGrid::inBounds(x, y))
        return TableCell::Ground;
    switch (map.cells[x][y]) {
    case Generator::tcExtWall:
    case Generator::tcIntWall:
        return TableCell::Wall;
    case Generator::tcEntrance:
        return map.level == 1 ? TableCell::Floor : TableCell::Wall;
    case 0:
    case Generator::tcOutside:
        return TableCell::Ground;
    default:
        return TableCell::Floor;
    }
}

std::uint32_t tableHash(int a, int b, int c, int d) noexcept
{
    std::uint32_t h = 0x811c9dc5u;
    for (const int value : {a, b, c, d}) {
        h ^= static_cast<std::uint32_t>(value) + 0x9e3779b9u + (h << 6) + (h >> 2);
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
    }
    return h;
}

QColor tableShade(const QColor &base, double amount, int spread)
{
    // Three steps either way: enough to tell boards apart, few enough to share paths.
    const int step = static_cast<int>(std::lround(std::clamp(amount, -1.0, 1.0) * 3.0));
    const QColor hsl = base.toHsl();
    const int lightness = std::clamp(hsl.lightness() + step * spread / 3, 0, 255);
    QColor shaded = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, base.alpha());
    return shaded.toRgb();
}

QPainterPath &TableShapeGroups::path(double row, const QColor &colour)
{
    const int band = static_cast<int>(std::floor(row / TableChunkRows));
    QPainterPath &found = m_paths[{band, colour.rgba()}];
    found.setFillRule(Qt::WindingFill);
    return found;
}

void TableShapeGroups::fill(double row, const QColor &colour, const QPainterPath &shape)
{
    path(row, colour).addPath(shape);
}

void TableShapeGroups::bar(const QColor &colour, double width, QPointF from, QPointF to, bool squareEnds)
{
    const double half = width / 2;
    const double reach = squareEnds ? half : 0.0;
    QRectF rect = QRectF(from, to).normalized();
    if (rect.height() < rect.width())
        rect.adjust(-reach, -half, reach, half);
    else
        rect.adjust(-half, -reach, half, reach);
    path(std::min(from.y(), to.y()), colour).addRect(rect);
}

void TableShapeGroups::addTo(TableScene &scene, TableLayer layer) const
{
    for (const auto &[key, shape] : m_paths)
        scene.add(layer, {shape, QBrush(QColor::fromRgba(key.second)), QPen(Qt::NoPen)});
}

namespace {

// The boards' and tiles' joints lie on odd sixteenths of a square and the flagstones' courses on odd
// eighths, so none runs along a square edge and the floor never reads as a grid.
constexpr double PlankWidth = 3.0 / 8.0;
constexpr double TileSize = 5.0 / 8.0;

// How far each material's pieces range lighter and darker, in steps of lightness.
constexpr int BoardSpread = 18;
constexpr int StoneSpread = 14;
constexpr int TileSpread = 10;
constexpr int EarthSpread = 12;
constexpr int StrawSpread = 22;

const QColor BoardColour(0x9a, 0x6a, 0x3e);
const QColor BoardJoint(0x4e, 0x35, 0x20);
const QColor StoneColour(0x94, 0x90, 0x86);
const QColor StoneWarm(0x96, 0x8d, 0x7f);
const QColor StoneMortar(0x5e, 0x5a, 0x53);
const QColor TileRed(0xb0, 0x4a, 0x32);
const QColor TileCream(0xcc, 0xb4, 0x8e);
const QColor TileGrout(0xe2, 0xd9, 0xc6);
const QColor EarthColour(0x72, 0x5c, 0x44);
const QColor StrawGround(0xa8, 0x92, 0x5a);
const QColor StrawColour(0xd8, 0xbc, 0x66);

/** One stretch of floor drawn in one material: a room, with the doorways and steps given to it. */
struct FloorArea
{
    FloorMaterial material = FloorMaterial::Flagstones;
    int room = 0;
    int left = Generator::GridSize;
    int top = Generator::GridSize;
    int right = -1;
    int bottom = -1;
    int cells = 0;
};

/** Which area each square's floor belongs to, -1 for none. */
class FloorOwners
{
public:
    FloorOwners() { std::ranges::fill(m_owner, -1); }
    [[nodiscard]] int at(int x, int y) const noexcept
    {
        return Generator::TileGrid::inBounds(x, y) ? m_owner[index(x, y)] : -1;
    }
    void set(int x, int y, int area) noexcept { m_owner[index(x, y)] = area; }

    /** Marks a wall square: a piece may reach under it, since the wall is drawn over it. */
    void setWall(int x, int y) noexcept { m_owner[index(x, y)] = Wall; }

    /** Whether every square @p rect touches belongs to @p area or is a wall, which hides what reaches under it. */
    [[nodiscard]] bool holds(int area, const QRectF &rect) const noexcept
    {
        for (int y = static_cast<int>(std::floor(rect.top())); y < static_cast<int>(std::ceil(rect.bottom())); ++y)
            for (int x = static_cast<int>(std::floor(rect.left())); x < static_cast<int>(std::ceil(rect.right())); ++x)
                if (at(x, y) != area && at(x, y) != Wall)
                    return false;
        return true;
    }

    /** Adds the part of @p rect on @p area's squares to @p groups, as few rectangles as its rows allow. */
    void fillClipped(TableShapeGroups &groups, const QColor &colour, int area, const QRectF &rect) const
    {
        const int left = static_cast<int>(std::floor(rect.left()));
        const int right = static_cast<int>(std::ceil(rect.right()));
        QPainterPath pieces;
        for (int y = static_cast<int>(std::floor(rect.top())); y < static_cast<int>(std::ceil(rect.bottom())); ++y) {
            const double top = std::max(rect.top(), double(y));
            const double bottom = std::min(rect.bottom(), double(y + 1));
            int x = left;
            while (x < right) {
                if (at(x, y) != area) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < right && at(x, y) == area)
                    ++x;
                const double from = std::max(rect.left(), double(start));
                const double to = std::min(rect.right(), double(x));
                if (to > from && bottom > top)
                    pieces.addRect(QRectF(from, top, to - from, bottom - top));
            }
        }
        // Kept in one path, so the piece shows no seam where it crosses a square edge.
        if (!pieces.isEmpty())
            groups.fill(rect.top(), colour, pieces);
    }

private:
    static constexpr int Wall = -2;
    static std::size_t index(int x, int y) noexcept
    {
        return static_cast<std::size_t>(x) * Generator::GridSize + static_cast<std::size_t>(y);
    }
    std::array<int, Generator::GridSize * Generator::GridSize> m_owner{};
};

/** A rectangle given along and across a room's boards: along runs with the room's long side. */
QRectF alongRect(bool across, double u0, double u1, double v0, double v1)
{
    return across ? QRectF(v0, u0, v1 - v0, u1 - u0) : QRectF(u0, v0, u1 - u0, v1 - v0);
}

QPointF alongPoint(bool across, double u, double v)
{
    return across ? QPointF(v, u) : QPointF(u, v);
}

/** @p value moved off a square edge when it lies within @p near of one, so a joint never runs along it. */
double offEdge(double value, double near)
{
    const double fraction = value - std::floor(value);
    if (fraction < near)
        return value + near;
    if (fraction > 1.0 - near)
        return value - near;
    return value;
}

/** Adds every area's squares, in rows, in the colour its pattern leaves showing between the pieces. */
void addBase(TableShapeGroups &groups, const FloorOwners &owners, const std::vector<FloorArea> &areas)
{
    for (int y = 0; y < Generator::GridSize; ++y) {
        int x = 0;
        while (x < Generator::GridSize) {
            const int area = owners.at(x, y);
            if (area < 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < Generator::GridSize && owners.at(x, y) == area)
                ++x;
            QColor colour;
            switch (areas[static_cast<std::size_t>(area)].material) {
            case FloorMaterial::Boards:
                colour = BoardJoint;
                break;
            case FloorMaterial::Flagstones:
                colour = StoneMortar;
                break;
            case FloorMaterial::Tiles:
                colour = TileGrout;
                break;
            case FloorMaterial::Earth:
                colour = EarthColour;
                break;
            case FloorMaterial::Straw:
                colour = StrawGround;
                break;
            }
            // Keyed by the area's first row, so one area's base is one path with no seam between its rows.
            QPainterPath run;
            run.addRect(QRectF(start, y, x - start, 1));
            groups.fill(areas[static_cast<std::size_t>(area)].top, colour, run);
        }
    }
}

void addBoards(TableShapeGroups &pieces, TableShapeGroups &grain, const FloorOwners &owners, int index,
               const FloorArea &area, int level)
{
    // Boards run along the room's long side; the stretch covered reaches a square past it for the doorways.
    const bool across = area.bottom - area.top > area.right - area.left;
    const double u0 = (across ? area.top : area.left) - 1.0;
    const double u1 = (across ? area.bottom : area.right) + 2.0;
    const double v0 = (across ? area.left : area.top) - 1.0;
    const double v1 = (across ? area.right : area.bottom) + 2.0;
    const double offset = 1.0 / 16.0 + (tableHash(area.room, level, 11) % 8) / 8.0;
    const int first = static_cast<int>(std::floor((v0 - offset) / PlankWidth));
    for (int plank = first; offset + plank * PlankWidth < v1; ++plank) {
        const double top = offset + plank * PlankWidth;
        double u = u0 - 2.5 * tableUnit(tableHash(area.room, level, plank, 1));
        for (int board = 0; u < u1; ++board) {
            const std::uint32_t hash = tableHash(area.room, level, plank, 100 + board);
            const double end = offEdge(u + 1.5 + 1.9 * tableUnit(hash), 0.12);
            const QColor colour = tableShade(BoardColour, tableUnit(hash * 2654435761u) * 2.0 - 1.0, BoardSpread);
            const QRectF rect = alongRect(across, u + 0.012, end - 0.012, top + 0.016, top + PlankWidth - 0.016);
            owners.fillClipped(pieces, colour, index, rect);
            // A fine line of grain along some boards, kept off the square edges like the joints.
            if ((hash >> 3) % 3 != 0 && owners.holds(index, rect)) {
                const double at = offEdge(top + 0.09 + 0.2 * tableUnit(hash, 5), 0.04);
                const double from = u + 0.15 + 0.4 * tableUnit(hash, 7);
                const double to = std::max(from + 0.3, end - 0.2 - 0.5 * tableUnit(hash, 9));
                grain.bar(tableShade(colour, -1.0, 24), 0.012, alongPoint(across, from, at), alongPoint(across, to, at),
                          false);
            }
            u = end;
        }
    }
}

void addFlagstones(TableShapeGroups &pieces, const FloorOwners &owners, int index, const FloorArea &area, int level)
{
    const bool across = area.bottom - area.top > area.right - area.left;
    const double u0 = (across ? area.top : area.left) - 1.0;
    const double u1 = (across ? area.bottom : area.right) + 2.0;
    const double v1 = (across ? area.right : area.bottom) + 2.0;
    // Courses of a half or three quarters of a square, starting on an odd eighth, so every course line
    // lies an eighth or more from a square edge.
    double v = (across ? area.left : area.top) - 2.0 + 1.0 / 8.0;
    const double mortar = 0.03;
    for (int course = 0; v < v1; ++course) {
        const double height = 0.5 + 0.25 * (tableHash(area.room, level, course, 2) % 3);
        double u = u0 - 0.9 * tableUnit(tableHash(area.room, level, course, 3));
        for (int stone = 0; u < u1; ++stone) {
            const std::uint32_t hash = tableHash(area.room, level, course, 1000 + stone);
            const double end = offEdge(u + 0.65 + 0.85 * tableUnit(hash), 0.16);
            const QColor &base = (hash >> 30) != 0 ? StoneColour : StoneWarm;
            const QColor colour = tableShade(base, tableUnit(hash * 2246822519u) * 2.0 - 1.0, StoneSpread);
            const QRectF rect = alongRect(across, u + mortar, end - mortar, v + mortar, v + height - mortar);
            if (owners.holds(index, rect.adjusted(-0.05, -0.05, 0.05, 0.05))) {
                // A stone whole inside the room gets an irregular outline with worn corners.
                auto jitter = [&](int corner) {
                    const std::uint32_t h = tableHash(area.room, level, course * 4096 + stone, corner);
                    return QPointF(0.09 * (tableUnit(h) - 0.5), 0.09 * (tableUnit(h, 4) - 0.5));
                };
                const std::array<QPointF, 4> corners{rect.topLeft() + jitter(0), rect.topRight() + jitter(1),
                                                     rect.bottomRight() + jitter(2), rect.bottomLeft() + jitter(3)};
                QPolygonF outline;
                for (std::size_t i = 0; i < corners.size(); ++i) {
                    const QPointF &from = corners[(i + 3) % 4];
                    const QPointF &at = corners[i];
                    const QPointF &to = corners[(i + 1) % 4];
                    outline << at + (from - at) * 0.09 << at + (to - at) * 0.09;
                }
                QPainterPath path;
                path.addPolygon(outline);
                path.closeSubpath();
                pieces.fill(rect.top(), colour, path);
            } else {
                owners.fillClipped(pieces, colour, index, rect);
            }
            u = end;
        }
        v += height;
    }
}

void addTiles(TableShapeGroups &pieces, const FloorOwners &owners, int index, const FloorArea &area, int level)
{
    const double offset = 1.0 / 16.0 + (tableHash(area.room, level, 21) % 8) / 8.0;
    const double gap = 0.014;
    const int firstColumn = static_cast<int>(std::floor((area.left - 1.0 - offset) / TileSize));
    const int firstRow = static_cast<int>(std::floor((area.top - 1.0 - offset) / TileSize));
    for (int row = firstRow; offset + row * TileSize < area.bottom + 2.0; ++row) {
        for (int column = firstColumn; offset + column * TileSize < area.right + 2.0; ++column) {
            const std::uint32_t hash = tableHash(area.room, level, row, column);
            const QColor &base = ((row + column) & 1) != 0 ? TileRed : TileCream;
            const QColor colour = tableShade(base, tableUnit(hash) * 2.0 - 1.0, TileSpread);
            const double x = offset + column * TileSize;
            const double y = offset + row * TileSize;
            owners.fillClipped(pieces, colour, index, QRectF(x + gap, y + gap, TileSize - 2 * gap, TileSize - 2 * gap));
        }
    }
}

/** An irregular blob of about @p radius around @p centre, from five points of a closed curve. */
QPainterPath blob(QPointF centre, double rx, double ry, std::uint32_t hash)
{
    constexpr int Points = 6;
    std::array<QPointF, Points> points;
    for (int i = 0; i < Points; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / Points;
        const double scale = 0.75 + 0.5 * tableUnit(tableHash(static_cast<int>(hash), i, 7));
        points[static_cast<std::size_t>(i)] =
            centre + QPointF(rx * scale * std::cos(angle), ry * scale * std::sin(angle));
    }
    // The smooth curve through the points' midpoints, taken as a polygon of a few points per curve:
    // lines fill far faster than curves, which are flattened again for every band drawn.
    const auto point = [&](int i) { return points[static_cast<std::size_t>(i % Points)]; };
    const auto mid = [&](int i) { return (point(i) + point(i + 1)) / 2.0; };
    QPolygonF outline;
    for (int i = 0; i < Points; ++i) {
        const QPointF from = mid(i);
        const QPointF control = point(i + 1);
        const QPointF to = mid(i + 1);
        for (const double t : {0.0, 1.0 / 3.0, 2.0 / 3.0})
            outline << (1 - t) * (1 - t) * from + 2 * (1 - t) * t * control + t * t * to;
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

void addEarth(TableShapeGroups &pieces, const FloorOwners &owners, int index, const FloorArea &area, int level,
              bool straw)
{
    for (int y = area.top - 1; y <= area.bottom + 1; ++y) {
        for (int x = area.left - 1; x <= area.right + 1; ++x) {
            if (owners.at(x, y) != index)
                continue;
            const std::uint32_t hash = tableHash(x, y, level, straw ? 31 : 32);
            // A few patches, darker where it is trodden or damp.
            if (tableUnit(hash) < 0.4) {
                const QPointF centre(x + 0.2 + 0.6 * tableUnit(hash, 3), y + 0.2 + 0.6 * tableUnit(hash, 6));
                const double rx = 0.3 + 0.35 * tableUnit(hash, 9);
                const double ry = 0.2 + 0.3 * tableUnit(hash, 12);
                const QRectF box(centre.x() - rx * 1.25, centre.y() - ry * 1.25, rx * 2.5, ry * 2.5);
                if (owners.holds(index, box)) {
                    const QColor base = straw ? StrawGround : EarthColour;
                    QColor colour = tableShade(base, (hash >> 15) % 4 == 0 ? 0.4 : -0.7, EarthSpread);
                    pieces.fill(box.top(), colour, blob(centre, rx, ry, hash));
                }
            }
            if (straw) {
                // Stalks lying every way, in three yellows.
                for (int stalk = 0; stalk < 14; ++stalk) {
                    const std::uint32_t h = tableHash(x, y, level, 40 + stalk);
                    const QPointF centre(x + tableUnit(h), y + tableUnit(h, 4));
                    const double angle = std::numbers::pi * tableUnit(h, 8);
                    const double half = 0.12 + 0.14 * tableUnit(h, 12);
                    const QPointF reach(half * std::cos(angle), half * std::sin(angle));
                    const QRectF box =
                        QRectF(centre - reach, centre + reach).normalized().adjusted(-0.03, -0.03, 0.03, 0.03);
                    if (!owners.holds(index, box))
                        continue;
                    // A stalk as a thin filled sliver, tapered at the ends.
                    const QPointF side(-reach.y() / half * 0.024, reach.x() / half * 0.024);
                    QPainterPath sliver;
                    sliver.addPolygon(QPolygonF{centre - reach, centre + side, centre + reach, centre - side});
                    sliver.closeSubpath();
                    pieces.fill(box.top(), tableShade(StrawColour, (h % 4) / 1.5 - 1.0, StrawSpread), sliver);
                }
            } else if ((hash >> 20) % 3 == 0) {
                // A pebble or two.
                const QPointF at(x + 0.15 + 0.7 * tableUnit(hash, 2), y + 0.15 + 0.7 * tableUnit(hash, 5));
                const double r = 0.025 + 0.025 * tableUnit(hash, 11);
                pieces.fill(at.y(), tableShade(EarthColour, 1.0, 30), blob(at, r * 1.3, r, hash));
            }
        }
    }
}

} // namespace

FloorMaterial tableFloorMaterial(const Generator::Building &building, int room, int level)
{
    const Generator::Furnishing &furnishing = building.furnishing();
    std::string_view purpose;
    if (room > 0 && furnishing.furnished() && static_cast<std::size_t>(room) <= furnishing.rooms.size())
        purpose = furnishing.room(room).purpose;
    const FloorMaterial material = Generator::floorMaterial(furnishing.kind, purpose, level);
    // Beaten earth lies on the ground only: a storeroom upstairs stands on the building's own floor above.
    if (material == FloorMaterial::Earth && level > 1)
        return Generator::floorMaterial(furnishing.kind, {}, level);
    return material;
}

std::vector<QColor> tableFloorPalette(FloorMaterial material)
{
    std::vector<QColor> palette;
    // Every shade a piece may take, and what shows between the pieces.
    auto shades = [&palette](const QColor &colour, int spread) {
        for (int step = -3; step <= 3; ++step)
            palette.push_back(tableShade(colour, step / 3.0, spread));
    };
    switch (material) {
    case FloorMaterial::Boards:
        shades(BoardColour, BoardSpread);
        palette.push_back(BoardJoint);
        break;
    case FloorMaterial::Flagstones:
        shades(StoneColour, StoneSpread);
        shades(StoneWarm, StoneSpread);
        palette.push_back(StoneMortar);
        break;
    case FloorMaterial::Tiles:
        shades(TileRed, TileSpread);
        shades(TileCream, TileSpread);
        palette.push_back(TileGrout);
        break;
    case FloorMaterial::Earth:
        shades(EarthColour, EarthSpread);
        break;
    case FloorMaterial::Straw:
        shades(StrawGround, EarthSpread);
        shades(StrawColour, StrawSpread);
        break;
    }
    return palette;
}

void addTableFloors(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map)
{
    const Generator::FloorRooms &rooms = building.rooms().floor(map.level);
    const int width = building.GridWidth;
    const int height = building.GridHeight;
    FloorOwners owners;
    std::vector<FloorArea> areas;
    std::vector<int> areaOfRoom;
    auto areaFor = [&](int room) {
        const std::size_t slot = static_cast<std::size_t>(std::max(room, 0));
        if (slot >= areaOfRoom.size())
            areaOfRoom.resize(slot + 1, -1);
        if (areaOfRoom[slot] < 0) {
            areaOfRoom[slot] = static_cast<int>(areas.size());
            FloorArea area;
            area.room = room;
            area.material = room > 0 ? tableFloorMaterial(building, room, map.level) : FloorMaterial::Flagstones;
            areas.push_back(area);
        }
        return areaOfRoom[slot];
    };
    auto claim = [&](int x, int y, int area) {
        owners.set(x, y, area);
        FloorArea &a = areas[static_cast<std::size_t>(area)];
        a.left = std::min(a.left, x);
        a.right = std::max(a.right, x);
        a.top = std::min(a.top, y);
        a.bottom = std::max(a.bottom, y);
        ++a.cells;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (tableCell(map, x, y) == TableCell::Wall)
                owners.setWall(x, y);
    // The rooms' own squares first, in reading order so the areas come in a fixed order.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Generator::isFloor(map.cells[x][y]))
                claim(x, y, areaFor(rooms.roomAt(x, y)));
    // Then the doorways, entrances and stairs, in the floor of a room they open on, else in plain stone.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Generator::TileCode code = map.cells[x][y];
            if (Generator::isFloor(code) || tableCell(map, x, y) != TableCell::Floor)
                continue;
            int chosen = -1;
            for (int step = 0; step < 4 && chosen < 0; ++step) {
                if ((code == Generator::tcDoorV && Generator::isUpOrDown(step)) ||
                    (code == Generator::tcDoorH && !Generator::isUpOrDown(step)))
                    continue;
                const int nx = x + Generator::StepX[step];
                const int ny = y + Generator::StepY[step];
                if (Generator::TileGrid::inBounds(nx, ny) && Generator::isFloor(map.cells[nx][ny]))
                    chosen = owners.at(nx, ny);
            }
            claim(x, y, chosen >= 0 ? chosen : areaFor(0));
        }
    }

    TableShapeGroups base;
    addBase(base, owners, areas);
    base.addTo(scene, TableLayer::Floor);
    TableShapeGroups pieces;
    TableShapeGroups grain;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const FloorArea &area = areas[i];
        if (area.cells == 0)
            continue;
        const int index = static_cast<int>(i);
        switch (area.material) {
        case FloorMaterial::Boards:
            addBoards(pieces, grain, owners, index, area, map.level);
            break;
        case FloorMaterial::Flagstones:
            addFlagstones(pieces, owners, index, area, map.level);
            break;
        case FloorMaterial::Tiles:
            addTiles(pieces, owners, index, area, map.level);
            break;
        case FloorMaterial::Earth:
            addEarth(pieces, owners, index, area, map.level, false);
            break;
        case FloorMaterial::Straw:
            addEarth(pieces, owners, index, area, map.level, true);
            break;
        }
    }
    pieces.addTo(scene, TableLayer::Floor);
    grain.addTo(scene, TableLayer::Floor);
}

namespace {

const QColor Grass(0x62, 0x7c, 0x3e);
const QColor GrassBlade(0x4c, 0x66, 0x2e);
const QColor Cobble(0x8a, 0x84, 0x78);
const QColor CobbleBed(0x5a, 0x55, 0x4b);
const QColor FarBelow(0x4b, 0x57, 0x52);

/** The squares of the main entrance and the way out from it, or nothing when the building has none. */
struct EntranceSide
{
    bool found = false;
    int step = 0; ///< from the building out through the entrance
    int from = 0; ///< the first and last squares of the entrance along its wall
    int to = 0;
    int wall = 0; ///< the wall's line across the step (its column or row)
};

EntranceSide mainEntrance(const Generator::Building &building, const Document::LevelMap &map)
{
    EntranceSide side;
    if (!building.entry || map.level != 1)
        return side;
    const Generator::Cell entry = *building.entry;
    for (int step = 0; step < 4; ++step) {
        const int x = entry.x + Generator::StepX[step];
        const int y = entry.y + Generator::StepY[step];
        if (!Generator::TileGrid::inBounds(x, y) || map.cells[x][y] != Generator::tcEntrance)
            continue;
        side.found = true;
        side.step = step;
        const bool vertical = Generator::isUpOrDown(step);
        side.wall = vertical ? y : x;
        // The entrance squares side by side along the wall.
        const int dx = vertical ? 1 : 0;
        const int dy = vertical ? 0 : 1;
        int a = 0;
        while (Generator::TileGrid::inBounds(x - (a + 1) * dx, y - (a + 1) * dy) &&
               map.cells[x - (a + 1) * dx][y - (a + 1) * dy] == Generator::tcEntrance)
            ++a;
        int b = 0;
        while (Generator::TileGrid::inBounds(x + (b + 1) * dx, y + (b + 1) * dy) &&
               map.cells[x + (b + 1) * dx][y + (b + 1) * dy] == Generator::tcEntrance)
            ++b;
        side.from = (vertical ? x : y) - a;
        side.to = (vertical ? x : y) + b;
        break;
    }
    return side;
}

/** Whether ground square (@p x, @p y) is paved: before the main entrance, and the way from it to the edge. */
bool paved(const EntranceSide &side, int x, int y)
{
    if (!side.found)
        return false;
    const bool vertical = Generator::isUpOrDown(side.step);
    const int along = vertical ? x : y;
    const int out =
        ((vertical ? y : x) - side.wall) * (vertical ? Generator::StepY[side.step] : Generator::StepX[side.step]);
    if (out < 1)
        return false;
    if (out <= 2 && along >= side.from - 2 && along <= side.to + 2)
        return true;
    return along >= side.from && along <= side.to;
}

} // namespace

void addTableGround(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map)
{
    const QRectF bounds = scene.bounds();
    const int left = static_cast<int>(std::floor(bounds.left()));
    const int top = static_cast<int>(std::floor(bounds.top()));
    const int right = static_cast<int>(std::ceil(bounds.right()));
    const int bottom = static_cast<int>(std::ceil(bounds.bottom()));
    const bool ground = map.level == 1;
    QPainterPath whole;
    whole.addRect(QRectF(left, top, right - left, bottom - top));
    scene.add(TableLayer::Ground, {whole, QBrush(ground ? Grass : FarBelow), QPen(Qt::NoPen)});

    // Whether a blob of these radii (its points reach out a quarter more) stays inside the picture.
    auto fits = [&bounds](QPointF centre, double rx, double ry) {
        return bounds.contains(QRectF(centre.x() - rx * 1.3, centre.y() - ry * 1.3, rx * 2.6, ry * 2.6));
    };
    TableShapeGroups patches;
    if (ground) {
        const EntranceSide side = mainEntrance(building, map);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (tableCell(map, x, y) != TableCell::Ground)
                    continue;
                const std::uint32_t hash = tableHash(x, y, 51, 0);
                if (paved(side, x, y)) {
                    QPainterPath bed;
                    bed.addRect(QRectF(x, y, 1, 1));
                    patches.fill(top, CobbleBed, bed);
                    continue;
                }
                // Grass a little uneven: lighter and darker tufts, and a few blades.
                if (tableUnit(hash) < 0.45) {
                    const QPointF centre(x + tableUnit(hash, 3), y + tableUnit(hash, 6));
                    const double r = 0.5 + 0.7 * tableUnit(hash, 9);
                    if (fits(centre, r, r))
                        patches.fill(centre.y() - r, tableShade(Grass, (hash >> 13) % 2 != 0 ? 0.4 : -0.4, 12),
                                     blob(centre, r, r * (0.6 + 0.4 * tableUnit(hash, 15)), hash));
                }
                for (int blade = 0; blade < 3; ++blade) {
                    const std::uint32_t h = tableHash(x, y, 52, blade);
                    if (tableUnit(h) < 0.4)
                        continue;
                    const QPointF foot(x + tableUnit(h, 2), y + tableUnit(h, 5));
                    if (!fits(foot, 0.15, 0.15))
                        continue;
                    // Two blades, each a thin filled wedge: far cheaper to draw than a stroke.
                    QPainterPath tuft;
                    tuft.addPolygon(
                        QPolygonF{foot + QPointF(-0.015, 0), foot + QPointF(-0.07, -0.11), foot + QPointF(0.015, 0)});
                    tuft.closeSubpath();
                    tuft.addPolygon(
                        QPolygonF{foot + QPointF(-0.015, 0), foot + QPointF(0.06, -0.13), foot + QPointF(0.015, 0)});
                    tuft.closeSubpath();
                    patches.fill(foot.y() - 0.13, tableShade(GrassBlade, (h >> 9) % 2 != 0 ? 0.0 : -1.0, 14), tuft);
                }
            }
        }
        // Cobbles laid in their own courses across the paved squares, a few spilling over its edge.
        if (side.found) {
            const double course = 0.29;
            for (int row = static_cast<int>(top / course) - 1; row * course < bottom; ++row) {
                const double y = row * course + 0.05;
                const double shift = (row & 1) != 0 ? 0.16 : 0.0;
                for (int column = static_cast<int>(left / 0.32) - 1; column * 0.32 < right; ++column) {
                    const double x = column * 0.32 + shift;
                    const std::uint32_t h = tableHash(row, column, 53, 0);
                    const QPointF centre(x + 0.16 + 0.05 * (tableUnit(h) - 0.5),
                                         y + 0.145 + 0.05 * (tableUnit(h, 4) - 0.5));
                    if (!paved(side, static_cast<int>(std::floor(centre.x())),
                               static_cast<int>(std::floor(centre.y()))) ||
                        tableCell(map, static_cast<int>(std::floor(centre.x())),
                                  static_cast<int>(std::floor(centre.y()))) != TableCell::Ground)
                        continue;
                    const double rx = 0.12 + 0.03 * tableUnit(h, 8);
                    const double ry = 0.1 + 0.03 * tableUnit(h, 12);
                    if (fits(centre, rx, ry))
                        patches.fill(centre.y() - ry, tableShade(Cobble, tableUnit(h, 16) * 2.0 - 1.0, 16),
                                     blob(centre, rx, ry, h));
                }
            }
        }
    } else {
        // Far below: fields and roofs lost in haze, and the building's own shadow falling on them.
        // Only where the ground shows: under the building they would cost time and never be seen.
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const std::uint32_t hash = tableHash(x, y, 61, map.level);
                if (tableCell(map, x, y) != TableCell::Ground || tableUnit(hash, 1) < 0.5)
                    continue;
                const QPointF centre(x + tableUnit(hash), y + tableUnit(hash, 4));
                const double r = 0.5 + 0.6 * tableUnit(hash, 8);
                if (fits(centre, r, r))
                    patches.fill(centre.y() - r, tableShade(FarBelow, (hash >> 12) % 2 != 0 ? 0.4 : -0.4, 10),
                                 blob(centre, r, r * 0.7, hash));
            }
        }
    }
    // The building's shadow on the ground: short on the grass beside it, long and soft far below an upper floor.
    const QColor shadow = ground ? QColor(0x14, 0x1a, 0x0c, 0x58) : QColor(0x10, 0x14, 0x12, 0x70);
    const QPointF drop = ground ? QPointF(0.18, 0.24) : QPointF(0.45, 0.6);
    TableShapeGroups shade;
    for (int y = 0; y < building.GridHeight; ++y) {
        int x = 0;
        while (x < building.GridWidth) {
            if (tableCell(map, x, y) == TableCell::Ground) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < building.GridWidth && tableCell(map, x, y) != TableCell::Ground)
                ++x;
            QPainterPath run;
            run.addRect(QRectF(QPointF(start, y) + drop, QSizeF(x - start, 1)));
            shade.fill(top, shadow, run);
        }
    }
    patches.addTo(scene, TableLayer::Ground);
    shade.addTo(scene, TableLayer::Ground);
}

} // namespace Plotwright::Display
