// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Universal VTT export: with every door closed no room can see or walk into another, and a door
// opened lets sight through exactly where the building's rooms say it leads. The walls and
// portals of each level are rasterised onto a fine grid and flood-filled.

#include "export/uvttexport.h"
#include "exportsupport.h"
#include "generator/building.h"
#include "generator/rooms.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace Plotwright;
using Generator::GenerationOptions;

namespace {

constexpr int Margin = 2;   // cells of ground around the building
constexpr int SubCells = 4; // raster steps per cell
constexpr int Outside = -1; // the ground around the building, as a "room"

struct Point
{
    double x = 0;
    double y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

struct Segment
{
    Point from;
    Point to;
};

Point toPoint(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object.value(QStringLiteral("x")).toDouble(std::nan("")),
            object.value(QStringLiteral("y")).toDouble(std::nan(""))};
}

/** One level rasterised: which sub-cell edges the walls and the closed portals block. */
class Raster
{
public:
    Raster(int columns, int rows)
        : m_width(columns * SubCells), m_height(rows * SubCells),
          m_across(static_cast<std::size_t>((m_height + 1) * m_width), false),
          m_down(static_cast<std::size_t>((m_width + 1) * m_height), false)
    {
    }

    /** Blocks the segment; false when it is not along the raster's lines. */
    [[nodiscard]] bool block(const Segment &segment)
    {
        bool ok = true;
        forEachPiece(
            segment,
            [&](bool across, int line, int at) {
                if (across)
                    m_across[static_cast<std::size_t>(line * m_width + at)] = true;
                else
                    m_down[static_cast<std::size_t>(line * m_height + at)] = true;
            },
            &ok);
        return ok;
    }

    /** The sub-cells on both sides of every piece of @p segment. */
    [[nodiscard]] std::vector<std::pair<int, int>> flanks(const Segment &segment) const
    {
        std::vector<std::pair<int, int>> cells;
        bool ok = true;
        forEachPiece(
            segment,
            [&](bool across, int line, int at) {
                if (across) {
                    cells.emplace_back(at, line - 1);
                    cells.emplace_back(at, line);
                } else {
                    cells.emplace_back(line - 1, at);
                    cells.emplace_back(line, at);
                }
            },
            &ok);
        return cells;
    }

    /** Labels every sub-cell with its component, through unblocked edges only. */
    void fill()
    {
        m_labels.assign(static_cast<std::size_t>(m_width * m_height), -1);
        std::vector<int> queue;
        int next = 0;
        for (int start = 0; start < m_width * m_height; ++start) {
            if (m_labels[static_cast<std::size_t>(start)] >= 0)
                continue;
            m_labels[static_cast<std::size_t>(start)] = next;
            queue.assign(1, start);
            while (!queue.empty()) {
                const int cell = queue.back();
                queue.pop_back();
                const int x = cell % m_width, y = cell / m_width;
                const auto visit = [&](int nx, int ny, bool blocked) {
                    if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height || blocked)
                        return;
                    int &label = m_labels[static_cast<std::size_t>(ny * m_width + nx)];
                    if (label < 0) {
                        label = next;
                        queue.push_back(ny * m_width + nx);
                    }
                };
                visit(x - 1, y, m_down[static_cast<std::size_t>(x * m_height + y)]);
                visit(x + 1, y, m_down[static_cast<std::size_t>((x + 1) * m_height + y)]);
                visit(x, y - 1, m_across[static_cast<std::size_t>(y * m_width + x)]);
                visit(x, y + 1, m_across[static_cast<std::size_t>((y + 1) * m_width + x)]);
            }
            ++next;
        }
    }

    [[nodiscard]] int label(int subX, int subY) const
    {
        if (subX < 0 || subY < 0 || subX >= m_width || subY >= m_height)
            return -1;
        return m_labels[static_cast<std::size_t>(subY * m_width + subX)];
    }

private:
    template <typename Piece> void forEachPiece(const Segment &segment, Piece piece, bool *ok) const
    {
        const double sx0 = segment.from.x * SubCells, sy0 = segment.from.y * SubCells;
        const double sx1 = segment.to.x * SubCells, sy1 = segment.to.y * SubCells;
        if (sx0 != std::round(sx0) || sy0 != std::round(sy0) || sx1 != std::round(sx1) || sy1 != std::round(sy1) ||
            (sx0 != sx1 && sy0 != sy1)) {
            *ok = false;
            return;
        }
        const int x0 = static_cast<int>(std::min(sx0, sx1)), x1 = static_cast<int>(std::max(sx0, sx1));
        const int y0 = static_cast<int>(std::min(sy0, sy1)), y1 = static_cast<int>(std::max(sy0, sy1));
        if (x0 < 0 || y0 < 0 || x1 > m_width || y1 > m_height) {
            *ok = false;
            return;
        }
        if (y0 == y1)
            for (int x = x0; x < x1; ++x)
                piece(true, y0, x);
        else
            for (int y = y0; y < y1; ++y)
                piece(false, x0, y);
    }

    int m_width;
    int m_height;
    std::vector<bool> m_across; // [line * m_width + x]
    std::vector<bool> m_down;   // [line * m_height + y]
    std::vector<int> m_labels;
};

bool onSegment(const Point &point, const Segment &segment)
{
    const double left = std::min(segment.from.x, segment.to.x), right = std::max(segment.from.x, segment.to.x);
    const double top = std::min(segment.from.y, segment.to.y), bottom = std::max(segment.from.y, segment.to.y);
    return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

/**
 * The first door cell whose way through @p wall stands in: inside the door's square, or across a
 * side it opens to (left and right of a | door, above and below a - door). Sampled at the middle
 * of each raster step of the wall.
 */
std::optional<Generator::Cell> doorInTheWay(const Segment &wall, const Display::PlanTiles &tiles)
{
    using Tile = Display::TileSet::Tile;
    const auto tileAt = [&](double x, double y) {
        const int cellX = static_cast<int>(std::floor(x)) - Margin, cellY = static_cast<int>(std::floor(y)) - Margin;
        return tiles.at(cellX, cellY);
    };
    const double length = std::abs(wall.to.x - wall.from.x) + std::abs(wall.to.y - wall.from.y);
    const int steps = static_cast<int>(std::lround(length * SubCells));
    for (int i = 0; i < steps; ++i) {
        const double t = (i + 0.5) / steps;
        const double x = wall.from.x + (wall.to.x - wall.from.x) * t, y = wall.from.y + (wall.to.y - wall.from.y) * t;
        const bool onColumnLine = x == std::floor(x), onRowLine = y == std::floor(y);
        const auto cell = [&](double cx, double cy) {
            return Generator::Cell{static_cast<int>(std::floor(cx)) - Margin,
                                   static_cast<int>(std::floor(cy)) - Margin};
        };
        if (!onColumnLine && !onRowLine) {
            const Tile tile = tileAt(x, y);
            if (tile == Tile::IntDoorV || tile == Tile::IntDoorH)
                return cell(x, y);
        } else if (onColumnLine) {
            for (const double side : {x - 0.5, x + 0.5})
                if (tileAt(side, y) == Tile::IntDoorV)
                    return cell(side, y);
        } else {
            for (const double side : {y - 0.5, y + 0.5})
                if (tileAt(x, side) == Tile::IntDoorH)
                    return cell(x, side);
        }
    }
    return std::nullopt;
}

struct PortalAt
{
    Segment bar;
    Generator::Cell cell;
    /** Along a cell's edge rather than across its middle: the way from a door's end onto the stairs. */
    bool seal = false;
};

/** Groups of rooms that may see each other with every door closed: those at one open stair square. */
class StairGroups
{
public:
    StairGroups(const Generator::Building &building, const Generator::FloorRooms &rooms)
    {
        for (const Generator::Room &room : rooms.rooms)
            m_group[room.number] = room.number;
        if (building.floorCount() < 2)
            return;
        const Generator::Cell stair = building.stair;
        int first = 0;
        for (const auto &[dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int room = rooms.roomAt(stair.x + dx, stair.y + dy);
            if (room == 0)
                continue;
            if (first == 0)
                first = room;
            m_group[room] = first;
        }
    }

    [[nodiscard]] int of(int room) const { return room == Outside ? Outside : m_group.at(room); }

private:
    std::map<int, int> m_group;
};

/**
 * Checks one level's walls and portals against its rooms: no wall stands in a door's way; closed,
 * every room (or group of rooms at the stair square) is a region of its own, apart from the
 * ground; each portal opened joins the rooms its door leads between; each end of a portal lies on
 * a wall or on another portal.
 */
void expectSealed(const Generator::Building &building, int level)
{
    const Display::PlanTiles tiles = Display::PlanTiles::of(building, level);
    const int columns = tiles.width() + 2 * Margin, rows = tiles.height() + 2 * Margin;
    // The picture plays no part here: one pixel per cell keeps the document small.
    QImage picture(columns, rows, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QJsonObject document = Export::uvttDocument(picture, tiles, 1);

    Raster raster(columns, rows);
    std::vector<Segment> walls;
    // Foundry's importer joins a polyline's last point to any other's first with one more wall,
    // of no length when they meet: no polyline may end where another begins.
    const QJsonArray lines = document.value(QStringLiteral("line_of_sight")).toArray();
    std::multiset<std::pair<double, double>> firsts;
    for (const QJsonValue &line : lines)
        firsts.insert({toPoint(line.toArray().first()).x, toPoint(line.toArray().first()).y});
    for (const QJsonValue &line : lines) {
        const Point first = toPoint(line.toArray().first()), last = toPoint(line.toArray().last());
        const auto others = firsts.count({last.x, last.y}) - (first == last ? 1 : 0);
        EXPECT_EQ(others, 0u) << "a polyline ends at (" << last.x << ", " << last.y << "), where another begins";
    }
    for (const QJsonValue &line : lines) {
        const QJsonArray points = line.toArray();
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            walls.push_back({toPoint(points[i]), toPoint(points[i + 1])});
            ASSERT_TRUE(raster.block(walls.back())) << "a wall off the raster's lines";
            const std::optional<Generator::Cell> door = doorInTheWay(walls.back(), tiles);
            ASSERT_FALSE(door) << "the wall (" << walls.back().from.x << ", " << walls.back().from.y << ")–("
                               << walls.back().to.x << ", " << walls.back().to.y << ") stands in the way of door ["
                               << door->x << ", " << door->y << "]";
        }
    }
    std::vector<PortalAt> portals;
    for (const QJsonValue &value : document.value(QStringLiteral("portals")).toArray()) {
        const QJsonObject portal = value.toObject();
        const QJsonArray bounds = portal.value(QStringLiteral("bounds")).toArray();
        const Point centre = toPoint(portal.value(QStringLiteral("position")));
        const Segment bar{toPoint(bounds.at(0)), toPoint(bounds.at(1))};
        const bool seal = (bar.from.x == bar.to.x && bar.from.x == std::floor(bar.from.x)) ||
                          (bar.from.y == bar.to.y && bar.from.y == std::floor(bar.from.y));
        portals.push_back(
            {bar,
             {static_cast<int>(std::floor(centre.x)) - Margin, static_cast<int>(std::floor(centre.y)) - Margin},
             seal});
        if (seal) {
            // Its cell is the stair square, on one side of it.
            const Generator::Cell stair = building.stair;
            const std::vector<std::pair<int, int>> flanks = raster.flanks(bar);
            const bool besideStairs = std::any_of(flanks.begin(), flanks.end(), [&](const std::pair<int, int> &sub) {
                return sub.first / SubCells - Margin == stair.x && sub.second / SubCells - Margin == stair.y;
            });
            ASSERT_TRUE(besideStairs && building.floorCount() >= 2)
                << "a portal along a cell's edge at (" << centre.x << ", " << centre.y << "), not beside the stairs";
            portals.back().cell = stair;
        }
        ASSERT_TRUE(raster.block(portals.back().bar)) << "a portal off the raster's lines";
    }
    raster.fill();

    const Generator::FloorRooms &rooms = building.rooms().floor(level);
    const StairGroups groups(building, rooms);
    const auto regionOfCell = [&](int x, int y) {
        return raster.label((x + Margin) * SubCells + SubCells / 2, (y + Margin) * SubCells + SubCells / 2);
    };
    const int outsideRegion = raster.label(0, 0);

    // Closed: the regions are the groups, and no room is open to the ground.
    std::map<int, int> groupOfRegion{{outsideRegion, Outside}};
    for (const Generator::Room &room : rooms.rooms) {
        const int region = regionOfCell(room.cells.front().x, room.cells.front().y);
        for (const Generator::Cell &cell : room.cells)
            for (int sy = 0; sy < SubCells; ++sy)
                for (int sx = 0; sx < SubCells; ++sx)
                    ASSERT_EQ(raster.label((cell.x + Margin) * SubCells + sx, (cell.y + Margin) * SubCells + sy),
                              region)
                        << "room " << room.number << " is cut at [" << cell.x << ", " << cell.y << "]";
        const auto [known, added] = groupOfRegion.emplace(region, groups.of(room.number));
        EXPECT_EQ(known->second, groups.of(room.number))
            << "room " << room.number << " sees room " << known->second << " with every door closed";
    }

    // The rooms each door leads between, as the building's rooms list them.
    std::map<std::pair<int, int>, std::set<int>> leadsBetween;
    for (const Generator::Room &room : rooms.rooms) {
        for (const Generator::RoomDoor &door : room.doors) {
            auto &between = leadsBetween[{door.at.x, door.at.y}];
            between.insert(groups.of(room.number));
            if (door.to != 0)
                between.insert(groups.of(door.to));
        }
        for (const Generator::RoomEntrance &entrance : room.entrances)
            leadsBetween[{entrance.at.x, entrance.at.y}] = {groups.of(room.number), Outside};
    }
    const auto isPortalCell = [&](int x, int y) {
        return std::any_of(portals.begin(), portals.end(),
                           [&](const PortalAt &p) { return p.cell.x == x && p.cell.y == y; });
    };

    std::map<int, std::set<int>> runOpened, runLeads; // by the first portal of a run of door cells
    std::vector<int> runOf(portals.size());
    std::vector<std::size_t> runsAtStairs;
    for (std::size_t i = 0; i < portals.size(); ++i) {
        const PortalAt &portal = portals[i];
        SCOPED_TRACE(::testing::Message() << "door [" << portal.cell.x << ", " << portal.cell.y << "]");
        for (const Point &end : {portal.bar.from, portal.bar.to}) {
            const bool onWall =
                std::any_of(walls.begin(), walls.end(), [&](const Segment &wall) { return onSegment(end, wall); });
            const bool onPortal = std::any_of(portals.begin(), portals.end(), [&](const PortalAt &other) {
                return &other != &portal && onSegment(end, other.bar);
            });
            EXPECT_TRUE(onWall || onPortal) << "an end at (" << end.x << ", " << end.y << ") on nothing";
        }
        std::set<int> opened;
        for (const auto &[sx, sy] : raster.flanks(portal.bar)) {
            const auto group = groupOfRegion.find(raster.label(sx, sy));
            if (group != groupOfRegion.end())
                opened.insert(group->second);
        }
        const std::set<int> &leads = leadsBetween[{portal.cell.x, portal.cell.y}];
        const bool inRun =
            isPortalCell(portal.cell.x - 1, portal.cell.y) || isPortalCell(portal.cell.x + 1, portal.cell.y) ||
            isPortalCell(portal.cell.x, portal.cell.y - 1) || isPortalCell(portal.cell.x, portal.cell.y + 1);
        // The rooms count a door hidden under the stair square as part of a run with the doors beside it.
        const bool atStairs =
            building.floorCount() >= 2 &&
            (portal.seal ||
             std::abs(portal.cell.x - building.stair.x) + std::abs(portal.cell.y - building.stair.y) == 1);
        if (!inRun && !atStairs) {
            EXPECT_EQ(opened, leads) << "a lone door opens onto other rooms than it leads to";
            continue;
        }
        // In a run of door cells each door opens onto the rooms on its own two sides and perhaps
        // others the run leads to; the run opened whole opens onto all of them (but for what lies
        // beyond the stair square).
        const bool acrossBar = portal.bar.from.x == portal.bar.to.x;
        for (const int step : {-1, 1}) {
            const int x = portal.cell.x + (acrossBar ? step : 0), y = portal.cell.y + (acrossBar ? 0 : step);
            const bool ground = x < 0 || y < 0 || x >= building.GridWidth || y >= building.GridHeight;
            if (const int room = rooms.roomAt(x, y); room != 0 || ground) {
                EXPECT_TRUE(opened.contains(ground ? Outside : groups.of(room))) << "a side it does not open onto";
            }
        }
        // A seal leads between the door beside the stairs and the stair square, which no room lists.
        EXPECT_TRUE(portal.seal || std::includes(leads.begin(), leads.end(), opened.begin(), opened.end()))
            << "a door in a run opens onto a room the run does not lead to";
        runOf[i] = static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j) {
            const Generator::Cell other = portals[j].cell;
            if (std::abs(other.x - portal.cell.x) + std::abs(other.y - portal.cell.y) == 1 && runOf[j] != runOf[i]) {
                // Join the two runs under the lower first portal.
                const int from = std::max(runOf[i], runOf[j]), into = std::min(runOf[i], runOf[j]);
                for (std::size_t k = 0; k <= i; ++k)
                    if (runOf[k] == from)
                        runOf[k] = into;
                runOpened[into].insert(runOpened[from].begin(), runOpened[from].end());
                runLeads[into].insert(runLeads[from].begin(), runLeads[from].end());
                runOpened.erase(from);
                runLeads.erase(from);
            }
        }
        runOpened[runOf[i]].insert(opened.begin(), opened.end());
        runLeads[runOf[i]].insert(leads.begin(), leads.end());
        if (atStairs)
            runsAtStairs.push_back(i);
    }
    for (const std::size_t i : runsAtStairs) {
        runOpened.erase(runOf[i]);
        runLeads.erase(runOf[i]);
    }
    EXPECT_EQ(runOpened, runLeads) << "a run of doors opened whole does not join the rooms it leads to";
}

GenerationOptions optionsOf(Generator::BuildingSize size, Generator::BuildingShape shape, Generator::WallAmount walls,
                            int entrances, int floors)
{
    GenerationOptions options;
    options.SizeClass = size;
    options.Shape = shape;
    options.WallDensity = walls;
    options.EntranceCount = entrances;
    options.FloorCount = floors;
    return options;
}

TEST(UvttSeal, ClosedDoorsSealEveryRoomOfASweepOfBuildings)
{
    using enum Generator::BuildingSize;
    using enum Generator::BuildingShape;
    using enum Generator::WallAmount;
    int buildings = 0;
    for (std::int32_t seed = 1; buildings < 2025; ++seed)
        for (const auto size : {Tiny, Small, Medium, Large, Huge})
            for (const auto shape : {Square, Rectangular, Irregular})
                for (const auto walls : {AFew, Normal, Lots}) {
                    const GenerationOptions options = optionsOf(size, shape, walls, 1 + seed % 6, 1 + seed % 5);
                    const Generator::Building building =
                        Generator::takeBuilding(Export::Testing::generated(seed, options));
                    ++buildings;
                    for (int level = 1; level <= options.FloorCount; ++level) {
                        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", size " << static_cast<int>(size)
                                                          << ", shape " << static_cast<int>(shape) << ", walls "
                                                          << static_cast<int>(walls) << ", level " << level);
                        expectSealed(building, level);
                        if (::testing::Test::HasFailure())
                            return;
                    }
                }
}

TEST(UvttSeal, DoorsAgainstDoorsAndTheStairSquare)
{
    using enum Generator::BuildingSize;
    using enum Generator::BuildingShape;
    using enum Generator::WallAmount;
    struct Case
    {
        std::int32_t seed;
        GenerationOptions options;
        int level;
        Generator::Cell door;
    };
    const GenerationOptions keep = optionsOf(Huge, Irregular, Lots, 1, 3);
    const GenerationOptions tower = optionsOf(Small, Square, Lots, 6, 5);
    const Case cases[] = {
        {605, keep, 2, {43, 45}},                                 // a | door above a - door
        {1012, optionsOf(Small, Square, Lots, 1, 3), 2, {2, 13}}, // a - door opening into a | door's square
        {99, tower, 1, {13, 6}},
        {99, tower, 1, {6, 9}},
        {99, tower, 1, {2, 13}},
        {99, tower, 4, {13, 12}}, // against the stair square
        {99, tower, 5, {13, 12}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed << ", level " << c.level << ", door [" << c.door.x
                                          << ", " << c.door.y << "]");
        const Generator::Building building = Generator::takeBuilding(Export::Testing::generated(c.seed, c.options));
        const Generator::TileCode code = Generator::shownCells(building, c.level)[c.door.x][c.door.y];
        ASSERT_TRUE(code == Generator::tcDoorV || code == Generator::tcDoorH);
        expectSealed(building, c.level);
    }
}

/**
 * Checks one level's walls with every portal open: each room reaches every room its doors lead to
 * and, on level 1, the ground through its entrances. Returns how many joins it checked.
 */
int expectJoinedWithDoorsOpen(const Generator::Building &building, int level)
{
    // The game master's file keeps each secret door as a portal under its wall.
    const Display::PlanTiles tiles = Display::PlanTiles::of(building, level, Display::SecretDoorTiles::Door);
    const int columns = tiles.width() + 2 * Margin, rows = tiles.height() + 2 * Margin;
    QImage picture(columns, rows, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QJsonObject document = Export::uvttDocument(picture, tiles, 1);
    Raster raster(columns, rows);
    for (const QJsonValue &line : document.value(QStringLiteral("line_of_sight")).toArray()) {
        const QJsonArray points = line.toArray();
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            EXPECT_TRUE(raster.block({toPoint(points[i]), toPoint(points[i + 1])})) << "a wall off the raster's lines";
        }
    }
    raster.fill();
    const auto regionOf = [&](const Generator::Room &room) {
        const Generator::Cell cell = room.cells.front();
        return raster.label((cell.x + Margin) * SubCells + SubCells / 2, (cell.y + Margin) * SubCells + SubCells / 2);
    };
    const Generator::FloorRooms &rooms = building.rooms().floor(level);
    std::map<int, int> regionOfRoom;
    for (const Generator::Room &room : rooms.rooms)
        regionOfRoom[room.number] = regionOf(room);
    int joins = 0;
    for (const Generator::Room &room : rooms.rooms) {
        for (const Generator::RoomDoor &door : room.doors) {
            if (door.to == 0)
                continue;
            ++joins;
            EXPECT_EQ(regionOfRoom.at(room.number), regionOfRoom.at(door.to))
                << "with every door open, room " << room.number << " does not reach room " << door.to
                << " through its door [" << door.at.x << ", " << door.at.y << "]";
        }
        for (const Generator::RoomEntrance &entrance : room.entrances) {
            ++joins;
            EXPECT_EQ(regionOfRoom.at(room.number), raster.label(0, 0))
                << "with every door open, room " << room.number << " does not reach the ground through ["
                << entrance.at.x << ", " << entrance.at.y << "]";
        }
    }
    return joins;
}

/**
 * Whether the stair square of @p level stands on a door of the floor with a door beside it, so that
 * a door's bar ends against stairs that lead on only through the floor's hidden door.
 */
bool stairsOverADoorBesideADoor(const Generator::Building &building, int level)
{
    const Generator::TileGrid &cells = building.floor(level).cells;
    const Generator::Cell stair = building.stair;
    const auto isDoor = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= building.GridWidth || y >= building.GridHeight)
            return false;
        const Generator::TileCode code = cells[x][y];
        return code == Generator::tcDoorV || code == Generator::tcDoorH;
    };
    if (building.floorCount() < 2 || !isDoor(stair.x, stair.y))
        return false;
    return isDoor(stair.x - 1, stair.y) || isDoor(stair.x + 1, stair.y) || isDoor(stair.x, stair.y - 1) ||
           isDoor(stair.x, stair.y + 1);
}

TEST(UvttSeal, OpenDoorsJoinWhatTheRoomsJoinWhereTheStairsStandOnADoor)
{
    using enum Generator::BuildingSize;
    using enum Generator::BuildingShape;
    using enum Generator::WallAmount;
    // The floors found first: the door's end against the stairs closed off the stair room.
    struct Fixture
    {
        std::int32_t seed;
        GenerationOptions options;
        int level;
    };
    GenerationOptions lots = optionsOf(Tiny, Square, Lots, 6, 5);
    lots.SecretDoors = Generator::SecretDoorAmount::Some;
    const Fixture fixtures[] = {{5115, lots, 3}, {20077, optionsOf(Tiny, Square, AFew, 3, 5), 4}};
    for (const Fixture &fixture : fixtures) {
        SCOPED_TRACE(::testing::Message() << "seed " << fixture.seed << ", level " << fixture.level);
        const Generator::Building building =
            Generator::takeBuilding(Export::Testing::generated(fixture.seed, fixture.options));
        ASSERT_TRUE(stairsOverADoorBesideADoor(building, fixture.level));
        EXPECT_GT(expectJoinedWithDoorsOpen(building, fixture.level), 0);
        expectSealed(building, fixture.level);
    }

    // A sweep of small towers with many entrances, where such floors come often enough to find.
    int found = 0;
    for (std::int32_t seed = 1; seed <= 300; ++seed)
        for (const auto size : {Tiny, Small})
            for (const auto walls : {AFew, Lots}) {
                const GenerationOptions options = optionsOf(size, Square, walls, 3 + seed % 4, 5);
                const Generator::Building building = Generator::takeBuilding(Export::Testing::generated(seed, options));
                for (int level = 1; level <= options.FloorCount; ++level) {
                    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", size " << static_cast<int>(size)
                                                      << ", walls " << static_cast<int>(walls) << ", level " << level);
                    if (stairsOverADoorBesideADoor(building, level)) {
                        ++found;
                        expectSealed(building, level);
                    }
                    expectJoinedWithDoorsOpen(building, level);
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
    std::cout << "floors with the stairs on a door beside a door: " << found << "\n";
    EXPECT_GT(found, 0) << "the sweep holds no floor of the kind it is for";
}

} // namespace
