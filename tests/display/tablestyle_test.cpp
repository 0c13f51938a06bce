// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The table style's floors, walls, shadows and grid: the same plan draws the same pixels, each room
// shows its material, the floor never reads as a grid unless the grid is asked for, walls are dark
// with a shadow beside them, and nothing is drawn outside the picture.

#include "display/tablefloors.h"
#include "display/tablestyle.h"
#include "generator/generationoptions.h"
#include "generator/rooms.h"
#include "plan/levelmap.h"
#include "plan/plan.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Plotwright;
using Generator::FloorMaterial;

const Document::Plan &plan(const std::string &code)
{
    static std::map<std::string, Document::Plan> plans;
    auto found = plans.find(code);
    if (found == plans.end())
        found = plans.emplace(code, Document::makePlan(Generator::parseBuildingCode(code))).first;
    return found->second;
}

Document::LevelMap playersMap(const Document::Plan &p, int level)
{
    return Document::levelMap(p, level, Document::Audience::Players, false);
}

/** @p scene drawn whole at @p cellSize pixels per square, over a background no shape uses. */
QImage picture(const Display::TableScene &scene, int cellSize, QRgb background = 0xFFFF00FF)
{
    const QRectF bounds = scene.bounds();
    QImage image(static_cast<int>(std::lround(bounds.width() * cellSize)),
                 static_cast<int>(std::lround(bounds.height() * cellSize)), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    scene.draw(painter, QPointF(-bounds.left() * cellSize, -bounds.top() * cellSize), cellSize);
    painter.end();
    return image;
}

/** The pixel column and row of cell (@p x, @p y)'s top-left corner in a picture() of @p scene. */
QPoint corner(const Display::TableScene &scene, int cellSize, int x, int y)
{
    return {static_cast<int>(std::lround((x - scene.bounds().left()) * cellSize)),
            static_cast<int>(std::lround((y - scene.bounds().top()) * cellSize))};
}

double luminance(QRgb pixel)
{
    return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
}

/** Nothing stands on square (@p x, @p y) or beside it, and it is no stair. */
bool clearOfPieces(const Document::Plan &p, const Document::LevelMap &map, int x, int y)
{
    if (x == p.building.stair.x && y == p.building.stair.y)
        return false;
    for (const Generator::PlacedPiece &piece : map.pieces)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (piece.covers(x + dx, y + dy))
                    return false;
    return true;
}

const std::vector<std::string> Buildings{
    "PW1-4242-small-rectangular-normal-1e-1f-inn",    "PW1-4242-medium-rectangular-normal-1e-2f-keep-s2",
    "PW1-32-small-rectangular-normal-1e-2f-house",    "PW1-35-small-square-normal-1e-2f-temple",
    "PW1-4242-small-rectangular-normal-1e-2f",        "PW1-77-small-irregular-lots-3e-3f-inn-s1",
    "PW1-605-medium-rectangular-normal-1e-1f-inn",    "PW1-1-medium-rectangular-normal-1e-1f-house",
    "PW1-14-medium-rectangular-normal-3e-2f-keep-s2",
};

TEST(TableStyle, samePlanDrawsTheSamePixels)
{
    for (const std::string code :
         {"PW1-4242-medium-rectangular-normal-1e-2f-keep-s2", "PW1-4242-small-rectangular-normal-1e-2f"}) {
        SCOPED_TRACE(code);
        // Two plans made apart, so nothing is shared between the two scenes.
        const Document::Plan first = Document::makePlan(Generator::parseBuildingCode(code));
        const Document::Plan second = Document::makePlan(Generator::parseBuildingCode(code));
        for (int level = 1; level <= first.floorCount(); ++level) {
            const Display::TableScene a = Display::tableScene(first.building, playersMap(first, level), {true});
            const Display::TableScene b = Display::tableScene(second.building, playersMap(second, level), {true});
            ASSERT_EQ(a.size(), b.size());
            EXPECT_EQ(picture(a, 24), picture(b, 24)) << "level " << level;
        }
    }
}

TEST(TableStyle, everyRoomShowsItsMaterial)
{
    // Each room's clear middle square, averaged, is nearest its own material's colour of the five.
    constexpr int CellSize = 32;
    std::set<FloorMaterial> seen;
    const std::vector<FloorMaterial> materials{FloorMaterial::Boards, FloorMaterial::Flagstones, FloorMaterial::Tiles,
                                               FloorMaterial::Earth, FloorMaterial::Straw};
    for (const std::string &code : Buildings) {
        const Document::Plan &p = plan(code);
        for (int level = 1; level <= p.floorCount(); ++level) {
            const Document::LevelMap map = playersMap(p, level);
            const Display::TableScene scene = Display::tableScene(p.building, map);
            const QImage image = picture(scene, CellSize);
            for (const Generator::Room &room : p.rooms().floor(level).rooms) {
                std::string_view purpose;
                if (p.furnishing().furnished())
                    purpose = p.furnishing().room(room.number).purpose;
                const FloorMaterial material = Display::tableFloorMaterial(p.building, room.number, level);
                // Earth lies on the ground floor only.
                if (level > 1) {
                    EXPECT_NE(material, FloorMaterial::Earth) << code << " level " << level << " room " << room.number;
                }
                for (const Generator::Cell &cell : room.cells) {
                    // A room the players must not see is wall on their map.
                    if (!Generator::isFloor(map.cells[cell.x][cell.y]) || !clearOfPieces(p, map, cell.x, cell.y))
                        continue;
                    // Each pixel of the square's middle goes to the material with the nearest colour.
                    const QPoint at = corner(scene, CellSize, cell.x, cell.y);
                    std::map<FloorMaterial, int> votes;
                    for (int y = at.y() + CellSize / 3; y < at.y() + 2 * CellSize / 3; ++y)
                        for (int x = at.x() + CellSize / 3; x < at.x() + 2 * CellSize / 3; ++x) {
                            const QRgb pixel = image.pixel(x, y);
                            FloorMaterial nearest = materials.front();
                            double best = 1e9;
                            for (FloorMaterial m : materials)
                                for (const QColor &c : Display::tableFloorPalette(m)) {
                                    const double d = std::hypot(c.red() - qRed(pixel), c.green() - qGreen(pixel),
                                                                c.blue() - qBlue(pixel));
                                    if (d < best) {
                                        best = d;
                                        nearest = m;
                                    }
                                }
                            ++votes[nearest];
                        }
                    const auto winner = std::ranges::max_element(
                        votes, [](const auto &a, const auto &b) { return a.second < b.second; });
                    EXPECT_EQ(winner->first, material)
                        << code << " level " << level << " room " << room.number << " (" << purpose << ") at " << cell.x
                        << "," << cell.y << " middle "
                        << QColor(image.pixel(at + QPoint(CellSize / 2, CellSize / 2))).name().toStdString();
                    seen.insert(material);
                    break;
                }
            }
        }
    }
    for (FloorMaterial m : materials)
        EXPECT_TRUE(seen.contains(m)) << "no room of material " << static_cast<int>(m) << " was sampled";
}

TEST(TableStyle, earthFloorsOnlyOnTheGround)
{
    // Storerooms and the like take beaten earth on the ground; upstairs they stand on the building's own
    // floor, and every other room keeps its purpose's material on every floor.
    int upstairsEarth = 0;
    for (const std::string code :
         {"PW1-77-medium-rectangular-normal-1e-3f-house", "PW1-77-medium-rectangular-normal-1e-3f-keep"}) {
        const Document::Plan &p = plan(code);
        for (int level = 1; level <= p.floorCount(); ++level)
            for (const Generator::Room &room : p.rooms().floor(level).rooms) {
                const std::string_view purpose = p.furnishing().room(room.number).purpose;
                const FloorMaterial own = Generator::floorMaterial(p.furnishing().kind, purpose, level);
                const FloorMaterial drawn = Display::tableFloorMaterial(p.building, room.number, level);
                if (own == FloorMaterial::Earth && level > 1) {
                    ++upstairsEarth;
                    EXPECT_EQ(drawn, Generator::floorMaterial(p.furnishing().kind, {}, level))
                        << code << " level " << level << " room " << room.number << " (" << purpose << ")";
                } else {
                    EXPECT_EQ(drawn, own) << code << " level " << level << " room " << room.number;
                }
            }
    }
    EXPECT_GT(upstairsEarth, 0) << "no upstairs room of an earth purpose was tried";
}

/** Only @p layer of @p scene. */
Display::TableScene onlyLayer(const Display::TableScene &scene, Display::TableLayer layer)
{
    Display::TableScene copy(scene.bounds());
    for (const Display::TableShape &shape : scene.layer(layer))
        copy.add(layer, shape);
    return copy;
}

TEST(TableStyle, floorsCoverDoorwaysEntrancesAndStairsAndStayIndoors)
{
    // The floor layer alone, over a colour no shape uses: every open square of the building is
    // covered, doorways, entrances and the stairs' square included, and no square of ground is.
    constexpr int CellSize = 20;
    constexpr QRgb Sentinel = 0xFFFF00FF;
    int openings = 0;
    for (const std::string &code : Buildings) {
        const Document::Plan &p = plan(code);
        for (int level = 1; level <= p.floorCount(); ++level) {
            SCOPED_TRACE(code + " level " + std::to_string(level));
            const Document::LevelMap map = playersMap(p, level);
            const Display::TableScene scene = Display::tableScene(p.building, map);
            const QImage image = picture(onlyLayer(scene, Display::TableLayer::Floor), CellSize, Sentinel);
            for (int y = 0; y < p.building.GridHeight; ++y) {
                for (int x = 0; x < p.building.GridWidth; ++x) {
                    const Display::TableCell cell = Display::tableCell(map, x, y);
                    if (cell == Display::TableCell::Wall)
                        continue;
                    const QPoint at = corner(scene, CellSize, x, y);
                    int bare = 0;
                    for (int py = at.y() + 1; py < at.y() + CellSize - 1; ++py)
                        for (int px = at.x() + 1; px < at.x() + CellSize - 1; ++px)
                            bare += image.pixel(px, py) == Sentinel;
                    const int inside = (CellSize - 2) * (CellSize - 2);
                    if (cell == Display::TableCell::Floor) {
                        EXPECT_EQ(bare, 0) << "square " << x << "," << y << " code " << map.cells[x][y];
                        openings += !Generator::isFloor(map.cells[x][y]);
                    } else {
                        EXPECT_EQ(bare, inside) << "ground square " << x << "," << y;
                    }
                }
            }
        }
    }
    EXPECT_GT(openings, 20) << "too few doorways, entrances and stairs were checked";
}

/** The same scene without its shadow layer, to see what the shadows alone darken. */
Display::TableScene withoutShadows(const Display::TableScene &scene)
{
    Display::TableScene copy(scene.bounds());
    for (int layer = 0; layer < Display::TableLayerCount; ++layer) {
        if (static_cast<Display::TableLayer>(layer) == Display::TableLayer::Shadow)
            continue;
        for (const Display::TableShape &shape : scene.layer(static_cast<Display::TableLayer>(layer)))
            copy.add(static_cast<Display::TableLayer>(layer), shape);
    }
    return copy;
}

/** The mean luminance of the pixels of @p rect of @p image. */
double meanLuminance(const QImage &image, const QRect &rect)
{
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += luminance(image.pixel(x, y));
    return sum / (rect.width() * rect.height());
}

/** A line across a room along square edges: @p length edges from (@p x, @p y), across the rows or up and down. */
struct EdgeLine
{
    int x = 0;
    int y = 0;
    int length = 0;
    bool acrossRows = true; ///< along row edge y (else along column edge x)
    int room = 0;
};

/** The square edges inside rooms with clear floor on both sides, in lines of three or more edges. */
std::vector<EdgeLine> floorEdgeLines(const Document::Plan &p, const Document::LevelMap &map)
{
    const Generator::FloorRooms &rooms = p.rooms().floor(map.level);
    std::vector<EdgeLine> lines;
    // Open floor of the room with no piece on it (a piece's own edges lie on square edges).
    auto clear = [&](int x, int y, int room) {
        if (!Generator::TileGrid::inBounds(x, y) || !Generator::isFloor(map.cells[x][y]) || rooms.roomAt(x, y) != room)
            return false;
        if (x == p.building.stair.x && y == p.building.stair.y)
            return false;
        return std::ranges::none_of(map.pieces, [&](const auto &piece) { return piece.covers(x, y); });
    };
    for (int across = 0; across < 2; ++across) {
        for (int a = 1; a < Generator::GridSize - 1; ++a) {
            int b = 0;
            while (b < Generator::GridSize) {
                // Edge between (b, a - 1) and (b, a) across the rows, or between (a - 1, b) and (a, b).
                const int x0 = across ? b : a - 1, y0 = across ? a - 1 : b;
                const int x1 = across ? b : a, y1 = across ? a : b;
                const int room = rooms.roomAt(x1, y1);
                if (room == 0 || !clear(x0, y0, room) || !clear(x1, y1, room)) {
                    ++b;
                    continue;
                }
                const int start = b;
                while (b < Generator::GridSize && clear(across ? b : a - 1, across ? a - 1 : b, room) &&
                       clear(across ? b : a, across ? a : b, room))
                    ++b;
                if (b - start >= 3)
                    lines.push_back({across ? start : a, across ? a : start, b - start, across != 0, room});
            }
        }
    }
    return lines;
}

/**
 * How much the pixels on @p line stand out from those a few pixels either side: the mean difference of
 * luminance between the two pixel rows (or columns) on the edge and the two just inside the squares. A
 * line is darker (or lighter) all along; a texture's ups and downs cancel out.
 */
double lineContrast(const QImage &image, const Display::TableScene &scene, int cellSize, const EdgeLine &line)
{
    const QPoint at = corner(scene, cellSize, line.x, line.y);
    double sum = 0;
    int count = 0;
    for (int i = 0; i < line.length * cellSize; ++i) {
        if (i % cellSize < 8 || i % cellSize >= cellSize - 8)
            continue; // keep clear of where the square's corners meet the lines across
        auto pixel = [&](int offset) {
            return luminance(line.acrossRows ? image.pixel(at.x() + i, at.y() + offset)
                                             : image.pixel(at.x() + offset, at.y() + i));
        };
        sum += (pixel(-1) + pixel(0)) / 2 - (pixel(-4) + pixel(3)) / 2;
        ++count;
    }
    return std::abs(sum / count);
}

const std::vector<std::string> GridBuildings{
    "PW1-4242-small-rectangular-normal-1e-1f-inn", "PW1-4242-medium-rectangular-normal-1e-2f-keep-s2",
    "PW1-32-small-rectangular-normal-1e-2f-house", "PW1-1-medium-rectangular-normal-1e-1f-house"};

TEST(TableStyle, floorsReadAsAGridOnlyWhenAsked)
{
    // At 100 pixels a square the grid's line is two pixels wide on the edge; the floor's own joints
    // stay at least six pixels off every edge.
    constexpr int CellSize = 100;
    std::set<FloorMaterial> seen;
    for (const std::string &code : GridBuildings) {
        const Document::Plan &p = plan(code);
        for (int level = 1; level <= p.floorCount(); ++level) {
            const Document::LevelMap map = playersMap(p, level);
            const Display::TableScene gridless = Display::tableScene(p.building, map, {false});
            const Display::TableScene gridded = Display::tableScene(p.building, map, {true});
            const QImage off = picture(gridless, CellSize);
            const QImage on = picture(gridded, CellSize);
            for (const EdgeLine &line : floorEdgeLines(p, map)) {
                std::string_view purpose;
                if (p.furnishing().furnished())
                    purpose = p.furnishing().room(line.room).purpose;
                seen.insert(Generator::floorMaterial(p.furnishing().kind, purpose, level));
                SCOPED_TRACE(code + " level " + std::to_string(level) + " room " + std::to_string(line.room) +
                             (line.acrossRows ? " row edge " : " column edge ") + std::to_string(line.x) + "," +
                             std::to_string(line.y) + " (" + std::string(purpose) + ")");
                EXPECT_LT(lineContrast(off, gridless, CellSize, line), 6.0);
                EXPECT_GT(lineContrast(on, gridded, CellSize, line), 25.0);
            }
        }
    }
    EXPECT_GE(seen.size(), 3u) << "the lines crossed too few materials";
}

TEST(TableStyle, gridLinesLieOnSquareEdgesOffTheWalls)
{
    constexpr int CellSize = 50;
    for (const std::string &code : GridBuildings) {
        SCOPED_TRACE(code);
        const Document::Plan &p = plan(code);
        const Document::LevelMap map = playersMap(p, 1);
        const Display::TableScene gridless = Display::tableScene(p.building, map, {false});
        const Display::TableScene gridded = Display::tableScene(p.building, map, {true});
        const QImage off = picture(gridless, CellSize);
        const QImage on = picture(gridded, CellSize);
        // Every pixel the grid changes is within two pixels of a square edge.
        const QPoint origin = corner(gridless, CellSize, 0, 0);
        auto nearEdge = [&](int pixel, int base) {
            const int offset = ((pixel - base) % CellSize + CellSize) % CellSize;
            return offset <= 2 || offset >= CellSize - 2;
        };
        int changed = 0;
        int stray = 0;
        for (int y = 0; y < on.height(); ++y)
            for (int x = 0; x < on.width(); ++x)
                if (on.pixel(x, y) != off.pixel(x, y)) {
                    ++changed;
                    stray += !nearEdge(x, origin.x()) && !nearEdge(y, origin.y());
                }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(stray, 0) << "of " << changed << " pixels the grid changed";
        // No line along an edge between two wall squares.
        int overWalls = 0;
        for (int y = 0; y < p.building.GridHeight; ++y) {
            for (int x = 0; x + 1 < p.building.GridWidth; ++x) {
                if (!Generator::isWall(map.cells[x][y]) || !Generator::isWall(map.cells[x + 1][y]))
                    continue;
                const QPoint at = corner(gridless, CellSize, x + 1, y);
                for (int i = 5; i < CellSize - 5; ++i)
                    for (int d = -1; d <= 0; ++d)
                        overWalls += on.pixel(at.x() + d, at.y() + i) != off.pixel(at.x() + d, at.y() + i);
            }
        }
        EXPECT_EQ(overWalls, 0);
    }
}

TEST(TableStyle, wallsAreDarkAndShadeTheFloorBesideThem)
{
    constexpr int CellSize = 100;
    int checked = 0;
    for (const std::string &code : GridBuildings) {
        const Document::Plan &p = plan(code);
        const Document::LevelMap map = playersMap(p, 1);
        const Generator::FloorRooms &rooms = p.rooms().floor(1);
        const Display::TableScene scene = Display::tableScene(p.building, map);
        const QImage with = picture(scene, CellSize);
        const QImage without = picture(withoutShadows(scene), CellSize);
        auto open = [&](int x, int y, int room) {
            if (!Generator::isFloor(map.cells[x][y]) || rooms.roomAt(x, y) != room)
                return false;
            for (const Generator::PlacedPiece &piece : map.pieces)
                if (piece.covers(x, y))
                    return false;
            return !(x == p.building.stair.x && y == p.building.stair.y);
        };
        // A floor square below a straight stretch of wall, with open floor left, right and below it.
        for (int y = 2; y + 2 < p.building.GridHeight; ++y) {
            for (int x = 2; x + 2 < p.building.GridWidth; ++x) {
                const int room = rooms.roomAt(x, y);
                if (room == 0 || !open(x, y, room) || !open(x - 1, y, room) || !open(x + 1, y, room) ||
                    !open(x, y + 1, room))
                    continue;
                if (!Generator::isWall(map.cells[x][y - 1]) || !Generator::isWall(map.cells[x - 1][y - 1]) ||
                    !Generator::isWall(map.cells[x + 1][y - 1]))
                    continue;
                // A window in the wall is glazing, not masonry.
                if (std::ranges::any_of(map.windows, [&](const Generator::Window &window) {
                        return std::abs(window.at.x - x) <= 1 && window.at.y >= y - 2 && window.at.y <= y;
                    }))
                    continue;
                SCOPED_TRACE(code + " square " + std::to_string(x) + "," + std::to_string(y));
                const QPoint at = corner(scene, CellSize, x, y);
                const double wall = meanLuminance(with, QRect(at.x() + 20, at.y() - 80, 60, 60));
                const double floor = meanLuminance(with, QRect(at.x() + 20, at.y() + 50, 60, 40));
                EXPECT_LT(wall, 70.0);
                EXPECT_GT(floor, wall + 40.0);
                // The shadow is darkest at the wall and fades out within a third of the square.
                std::vector<double> darkening;
                for (const int depth : {3, 10, 18, 26, 45}) {
                    const QRect rows(at.x() + 20, at.y() + depth, 60, 4);
                    darkening.push_back(meanLuminance(without, rows) - meanLuminance(with, rows));
                }
                EXPECT_GT(darkening[0], 15.0);
                for (std::size_t i = 1; i < darkening.size(); ++i)
                    EXPECT_LT(darkening[i], darkening[i - 1] + 0.5) << "at depth " << i;
                EXPECT_LT(darkening.back(), 0.5);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 3);
}

TEST(TableStyle, coversItsBoundsAndNothingOutside)
{
    constexpr int CellSize = 16;
    constexpr QRgb Sentinel = 0xFFFF00FF;
    for (const std::string &code : Buildings) {
        const Document::Plan &p = plan(code);
        for (int level = 1; level <= p.floorCount(); ++level) {
            SCOPED_TRACE(code + " level " + std::to_string(level));
            for (const bool grid : {false, true}) {
                const Display::TableScene scene = Display::tableScene(p.building, playersMap(p, level), {grid});
                // A square of margin past the bounds on every side.
                const QRectF bounds = scene.bounds();
                QImage image(static_cast<int>((bounds.width() + 2) * CellSize),
                             static_cast<int>((bounds.height() + 2) * CellSize), QImage::Format_RGB32);
                image.fill(Sentinel);
                QPainter painter(&image);
                scene.draw(painter, QPointF((1 - bounds.left()) * CellSize, (1 - bounds.top()) * CellSize), CellSize);
                painter.end();
                const QRect inside(CellSize, CellSize, static_cast<int>(bounds.width() * CellSize),
                                   static_cast<int>(bounds.height() * CellSize));
                int outside = 0;
                int holes = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const bool untouched = image.pixel(x, y) == Sentinel;
                        if (inside.contains(x, y))
                            holes += untouched;
                        else
                            outside += !untouched;
                    }
                EXPECT_EQ(outside, 0);
                EXPECT_EQ(holes, 0);
            }
        }
    }
}

TEST(TableStyle, bandsSkipOnlyWhatLiesOutsideThem)
{
    // A band drawn given its own rows, so shapes elsewhere are skipped, matches one drawn with every shape.
    constexpr int CellSize = 40;
    const Document::Plan &p = plan("PW1-4242-medium-rectangular-normal-1e-2f-keep-s2");
    for (int level = 1; level <= p.floorCount(); ++level) {
        const Display::TableScene scene = Display::tableScene(p.building, playersMap(p, level), {true});
        const int width = static_cast<int>(scene.bounds().width() * CellSize);
        const int height = static_cast<int>(scene.bounds().height() * CellSize);
        const QPointF origin(-scene.bounds().left() * CellSize, -scene.bounds().top() * CellSize);
        for (int top = 0; top < height; top += 97) {
            const int rows = std::min(97, height - top);
            auto band = [&](const QRectF &visible) {
                QImage image(width, rows, QImage::Format_RGB32);
                image.fill(0xFFFF00FF);
                QPainter painter(&image);
                scene.draw(painter, origin - QPointF(0, top), CellSize, visible);
                return image;
            };
            EXPECT_EQ(band(QRectF(0, 0, width, rows)), band(QRectF())) << "level " << level << " band at " << top;
        }
    }
}

} // namespace

namespace {

TEST(TableStyle, aPageOfItStaysSmallInADocument)
{
    // Drawn into a PDF page the scene stays vectors of its own size: a fill a document's writer spells out
    // over the whole page for every piece (a finely repeating gradient) made one page hundreds of megabytes.
    const Document::Plan &p = plan("PW1-4242-medium-rectangular-normal-1e-2f-keep-s2");
    const Display::TableScene scene = Display::tableScene(p.building, playersMap(p, 1));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200); // a printer's resolution: the page's fills are spelled out in its dots
        QPainter painter(&writer);
        const double cell = std::min(painter.viewport().width() / scene.bounds().width(),
                                     painter.viewport().height() / scene.bounds().height());
        scene.draw(painter, QPointF(-scene.bounds().left() * cell, -scene.bounds().top() * cell), cell);
    }
    EXPECT_GT(buffer.size(), 10'000);
    EXPECT_LT(buffer.size(), 8'000'000) << "a page of " << scene.size() << " shapes";
}

} // namespace
