// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// What the table style draws in and over a level: doors, windows and stairs at their own squares,
// the pieces, and the game master's marks and numbers only where the map holds them.

#include "display/tableobjects.h"
#include "generator/generationoptions.h"
#include "generator/secretdoors.h"
#include "generator/tilecodes.h"
#include "plan/levelmap.h"
#include "plan/plan.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Plotwright;
using Display::TableLayer;
using Display::TableScene;
using Generator::Cell;

constexpr int Pixels = 12; // per square: enough to tell a door's leaf from its wall, cheap for a large building

/** A keep of two floors with secret doors, rooms behind them and windows. */
const Document::Plan &keep()
{
    static const Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-4242-medium-rectangular-normal-1e-2f-keep-s2"));
    return plan;
}

/** An inn of three floors: a ground, a middle and a top floor. */
const Document::Plan &tallInn()
{
    static const Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-702-large-irregular-normal-2e-3f-inn"));
    return plan;
}

/** Only @p layer of @p scene, drawn at @p pixels per square on a transparent picture of the scene's bounds. */
QImage drawLayer(const TableScene &scene, TableLayer layer, int pixels = Pixels)
{
    TableScene only(scene.bounds());
    for (const Display::TableShape &shape : scene.layer(layer))
        only.add(layer, shape);
    const QRectF bounds = scene.bounds();
    QImage picture(int(std::lround(bounds.width() * pixels)), int(std::lround(bounds.height() * pixels)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    only.draw(painter, QPointF(-bounds.left() * pixels, -bounds.top() * pixels), pixels);
    painter.end();
    return picture;
}

/**
 * The squares @p picture (of @p scene's bounds) has paint in, and the painted pixels no square of @p allowed
 * holds: a pixel within one pixel of a square's edge counts for both squares, for the smoothing.
 */
struct Painted
{
    std::set<std::pair<int, int>> squares;
    int strays = 0;
    std::pair<int, int> firstStray{-999, -999};
};

Painted painted(const QImage &picture, const TableScene &scene, const std::set<std::pair<int, int>> &allowed,
                int pixels = Pixels)
{
    Painted result;
    const QPointF origin(scene.bounds().left(), scene.bounds().top());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) < 24)
                continue;
            const double cx = (x + 0.5) / pixels + origin.x();
            const double cy = (y + 0.5) / pixels + origin.y();
            const std::pair<int, int> square{int(std::floor(cx)), int(std::floor(cy))};
            result.squares.insert(square);
            bool fits = false;
            const double slack = 1.0 / pixels;
            for (const double dx : {-slack, 0.0, slack})
                for (const double dy : {-slack, 0.0, slack})
                    fits = fits || allowed.contains({int(std::floor(cx + dx)), int(std::floor(cy + dy))});
            if (!fits && result.strays++ == 0)
                result.firstStray = square;
        }
    return result;
}

std::string squareText(std::pair<int, int> square)
{
    return std::to_string(square.first) + ", " + std::to_string(square.second);
}

/** The main entrance's square and the square outside it, where its step and mat lie. */
std::vector<std::pair<int, int>> mainEntranceSquares(const Generator::Building &building, const Document::LevelMap &map)
{
    if (map.level != 1 || !building.entry)
        return {};
    const Cell entry = *building.entry;
    for (int step = 0; step < 4; ++step) {
        const int x = entry.x + Generator::StepX[step];
        const int y = entry.y + Generator::StepY[step];
        if (map.cells[x][y] == Generator::tcEntrance)
            return {{x, y}, {x + Generator::StepX[step], y + Generator::StepY[step]}};
    }
    return {};
}

TEST(TableObjects, DoorsWindowsAndStairsAreDrawnAtTheirSquaresAndNowhereElse)
{
    for (const Document::Plan *plan : {&keep(), &tallInn()}) {
        const Generator::Building &building = plan->building;
        for (int level = 1; level <= plan->floorCount(); ++level) {
            for (const auto audience : {Document::Audience::GameMaster, Document::Audience::Players}) {
                const Document::LevelMap map = Document::levelMap(*plan, level, audience, false);
                const TableScene scene = Display::tableScene(building, map, {});
                const std::string where = plan->origin.code + " level " + std::to_string(level) +
                                          (audience == Document::Audience::Players ? " (players)" : " (master)");

                // Every door, every entrance of the ground floor and every window gets its opening drawn.
                std::set<std::pair<int, int>> openings;
                for (int x = 0; x < building.GridWidth; ++x)
                    for (int y = 0; y < building.GridHeight; ++y)
                        if (Generator::isDoor(map.cells[x][y]) ||
                            (level == 1 && map.cells[x][y] == Generator::tcEntrance))
                            openings.insert({x, y});
                for (const Generator::Window &window : map.windows)
                    openings.insert({window.at.x, window.at.y});
                ASSERT_FALSE(openings.empty()) << where;
                std::set<std::pair<int, int>> allowed = openings;
                for (const std::pair<int, int> &square : mainEntranceSquares(building, map))
                    allowed.insert(square);
                const Painted doors = painted(drawLayer(scene, TableLayer::Opening), scene, allowed);
                EXPECT_EQ(doors.strays, 0) << where << ": openings drawn at " << squareText(doors.firstStray);
                for (const std::pair<int, int> &square : openings)
                    EXPECT_TRUE(doors.squares.contains(square))
                        << where << ": nothing drawn in the opening at " << squareText(square);

                // The stairs at the stair square of a building of several floors, nowhere else.
                const Painted stairs =
                    painted(drawLayer(scene, TableLayer::Stairs), scene, {{building.stair.x, building.stair.y}});
                EXPECT_EQ(stairs.strays, 0) << where << ": stairs drawn at " << squareText(stairs.firstStray);
                EXPECT_TRUE(stairs.squares.contains({building.stair.x, building.stair.y})) << where;
            }
        }
    }
}

TEST(TableObjects, ADoorsLeafLiesAlongItsWallAcrossTheOpening)
{
    // A door in a wall running up and down closes the way left to right: its leaf runs up and down.
    const Document::Plan &plan = keep();
    const Document::LevelMap map = Document::levelMap(plan, 1, Document::Audience::GameMaster, false);
    const TableScene scene = Display::tableScene(plan.building, map, {});
    const QImage openings = drawLayer(scene, TableLayer::Opening, 40);
    int doors = 0;
    for (int x = 0; x < plan.building.GridWidth; ++x)
        for (int y = 0; y < plan.building.GridHeight; ++y) {
            const Generator::TileCode code = map.cells[x][y];
            if (!Generator::isDoor(code))
                continue;
            ++doors;
            // The painted pixels' extent inside the door's square.
            const int left = int(std::lround((x - scene.bounds().left()) * 40));
            const int top = int(std::lround((y - scene.bounds().top()) * 40));
            QRect extent;
            for (int py = top + 1; py < top + 39; ++py)
                for (int px = left + 1; px < left + 39; ++px)
                    if (qAlpha(openings.pixel(px, py)) > 128)
                        extent |= QRect(px, py, 1, 1);
            const bool upAndDown = code == Generator::tcDoorV;
            EXPECT_GT(upAndDown ? extent.height() : extent.width(), 2 * (upAndDown ? extent.width() : extent.height()))
                << "the door at " << x << ", " << y;
        }
    EXPECT_GT(doors, 3);
}

TEST(TableObjects, ABuildingOfOneFloorHasNoStairs)
{
    const Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-77-medium-rectangular-normal-1e-1f-house"));
    const Document::LevelMap map = Document::levelMap(plan, 1, Document::Audience::GameMaster, false);
    const TableScene scene = Display::tableScene(plan.building, map, {});
    EXPECT_TRUE(scene.layer(TableLayer::Stairs).empty());
    EXPECT_FALSE(scene.layer(TableLayer::Opening).empty());
    EXPECT_FALSE(scene.layer(TableLayer::Furniture).empty());
}

/** The squares of the rooms of @p level of @p plan that only a secret door leads into. */
std::set<std::pair<int, int>> hiddenSquares(const Document::Plan &plan, int level)
{
    std::set<std::pair<int, int>> squares;
    const std::vector<int> hidden = Generator::hiddenRooms(plan.building, plan.furnishing(), level);
    const Generator::FloorRooms &rooms = plan.rooms().floor(level);
    for (int x = 0; x < plan.building.GridWidth; ++x)
        for (int y = 0; y < plan.building.GridHeight; ++y)
            if (std::ranges::find(hidden, rooms.roomAt(x, y)) != hidden.end())
                squares.insert({x, y});
    return squares;
}

TEST(TableObjects, ThePlayersSeeNoSecretDoorNoNumberAndNothingOfAHiddenRoom)
{
    const Document::Plan &plan = keep();
    bool sawHiddenPieces = false;
    for (int level = 1; level <= plan.floorCount(); ++level) {
        const std::vector<Cell> secrets = plan.furnishing().secretDoors(level);
        const std::set<std::pair<int, int>> hidden = hiddenSquares(plan, level);
        const std::string where = "level " + std::to_string(level);
        for (const bool marks : {true, false}) {
            Display::TableOptions options;
            options.secretMarks = marks;
            const Document::LevelMap players = Document::levelMap(plan, level, Document::Audience::Players, true);
            const TableScene seen = Display::tableScene(plan.building, players, options);
            EXPECT_TRUE(seen.layer(TableLayer::Marks).empty()) << where;
            EXPECT_TRUE(seen.layer(TableLayer::Labels).empty()) << where;

            // Nothing of the furniture stands in a hidden room, and no door is drawn in a secret door.
            const Painted furniture = painted(drawLayer(seen, TableLayer::Furniture), seen, {});
            const Painted openings = painted(drawLayer(seen, TableLayer::Opening), seen, {});
            for (const std::pair<int, int> &square : hidden)
                EXPECT_FALSE(furniture.squares.contains(square))
                    << where << ": a piece in a hidden room at " << squareText(square);
            for (const Cell &door : secrets)
                EXPECT_FALSE(openings.squares.contains({door.x, door.y}))
                    << where << ": the secret door at " << door.x << ", " << door.y << " is drawn";

            // The game master's picture has the hidden rooms' pieces, and a mark on each secret door only when asked.
            const Document::LevelMap master = Document::levelMap(plan, level, Document::Audience::GameMaster, true);
            const TableScene full = Display::tableScene(plan.building, master, options);
            EXPECT_FALSE(full.layer(TableLayer::Labels).empty()) << where;
            const Painted pieces = painted(drawLayer(full, TableLayer::Furniture), full, {});
            for (const std::pair<int, int> &square : hidden)
                sawHiddenPieces = sawHiddenPieces || pieces.squares.contains(square);
            const Painted doors = painted(drawLayer(full, TableLayer::Opening), full, {});
            for (const Cell &door : secrets)
                EXPECT_FALSE(doors.squares.contains({door.x, door.y}))
                    << where << ": the secret door at " << door.x << ", " << door.y << " is drawn as a door";
            if (!marks) {
                EXPECT_TRUE(full.layer(TableLayer::Marks).empty()) << where;
                continue;
            }
            std::set<std::pair<int, int>> marked;
            for (const Cell &door : secrets)
                marked.insert({door.x, door.y});
            const Painted chalk = painted(drawLayer(full, TableLayer::Marks), full, marked);
            EXPECT_EQ(chalk.strays, 0) << where << ": a mark at " << squareText(chalk.firstStray);
            for (const std::pair<int, int> &square : marked)
                EXPECT_TRUE(chalk.squares.contains(square))
                    << where << ": no mark on the secret door at " << squareText(square);
        }
    }
    EXPECT_TRUE(sawHiddenPieces) << "the keep's hidden rooms have no furniture to hide";
}

/** The colours of @p picture's painted pixels, each channel in eight steps: the same whichever way the stairs turn. */
std::map<QRgb, int> colourCounts(const QImage &picture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) < 200)
                continue;
            ++counts[qRgb(qRed(pixel) & 0xE0, qGreen(pixel) & 0xE0, qBlue(pixel) & 0xE0)];
        }
    return counts;
}

/** The share of the pixels of two pictures of the same size whose colours differ, from 0 to 1. */
double colourDifference(const std::map<QRgb, int> &a, const std::map<QRgb, int> &b)
{
    std::set<QRgb> colours;
    int total = 0;
    for (const auto &[colour, count] : a) {
        colours.insert(colour);
        total += count;
    }
    for (const auto &[colour, count] : b) {
        colours.insert(colour);
        total += count;
    }
    int differ = 0;
    for (const QRgb colour : colours) {
        const int inA = a.contains(colour) ? a.at(colour) : 0;
        const int inB = b.contains(colour) ? b.at(colour) : 0;
        differ += std::abs(inA - inB);
    }
    return total ? double(differ) / total : 0;
}

TEST(TableObjects, TheStairsDifferBetweenTheGroundMiddleAndTopFloors)
{
    const Document::Plan &plan = tallInn();
    ASSERT_EQ(plan.floorCount(), 3);
    std::vector<std::map<QRgb, int>> stairs;
    for (int level = 1; level <= 3; ++level) {
        const Document::LevelMap map = Document::levelMap(plan, level, Document::Audience::Players, false);
        stairs.push_back(colourCounts(drawLayer(Display::tableScene(plan.building, map, {}), TableLayer::Stairs, 40)));
        EXPECT_FALSE(stairs.back().empty()) << "level " << level;
    }
    const char *names[] = {"ground", "middle", "top"};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GE(colourDifference(stairs[std::size_t(i)], stairs[std::size_t(j)]), 0.3)
                << names[i] << " and " << names[j] << " floors";
}

/** One piece alone on a bare scene, its furniture drawn at @p pixels per square, as grey levels. */
std::vector<int> tablePiece(Generator::Piece piece, int pixels)
{
    Document::LevelMap map;
    map.pieces.push_back({piece, {0, 0}, 1, 1, Generator::RoomSide::South});
    TableScene scene(QRectF(0, 0, 1, 1));
    Display::addTableObjects(scene, Generator::Building{}, map, {});
    const QImage picture = drawLayer(scene, TableLayer::Furniture, pixels);
    std::vector<int> grey;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            grey.push_back(qAlpha(pixel) < 128 ? -1 : qGray(pixel));
        }
    return grey;
}

TEST(TableObjects, BarrelCandleStandStatueAndBrazierLookUnlikeEachOther)
{
    using Generator::Piece;
    const std::array<Piece, 4> pieces{Piece::Barrel, Piece::CandleStand, Piece::Statue, Piece::Brazier};
    for (const int pixels : {50, 100}) {
        std::vector<std::vector<int>> drawn;
        for (const Piece piece : pieces)
            drawn.push_back(tablePiece(piece, pixels));
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                int covered = 0;
                int differ = 0;
                for (std::size_t k = 0; k < drawn[i].size(); ++k) {
                    const int a = drawn[i][k];
                    const int b = drawn[j][k];
                    if (a < 0 && b < 0)
                        continue;
                    ++covered;
                    differ += a < 0 || b < 0 || std::abs(a - b) > 40;
                }
                EXPECT_GE(double(differ) / covered, 0.3) << pixels << " px: " << Generator::pieceName(pieces[i])
                                                         << " and " << Generator::pieceName(pieces[j]);
            }
    }
}

TEST(TableObjects, TheSamePlanGivesTheSamePicture)
{
    const Document::Plan &plan = keep();
    const Document::LevelMap map = Document::levelMap(plan, 1, Document::Audience::GameMaster, true);
    const auto picture = [&] {
        const TableScene scene = Display::tableScene(plan.building, map, {});
        QImage image(int(scene.bounds().width() * 20), int(scene.bounds().height() * 20), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.draw(painter, QPointF(-scene.bounds().left() * 20, -scene.bounds().top() * 20), 20);
        return image;
    };
    EXPECT_EQ(picture(), picture());
}

} // namespace

namespace {

TEST(TableObjects, entrancesStopTheFloorAtTheirDoorWithASill)
{
    // Outside an entrance's leaf the opening is covered to the wall's outer face, so no room floor shows
    // there beside the ground; inside it the floor reaches the leaf. An inn with entrances on several sides.
    constexpr int Size = 40;
    for (const Document::Plan *plan : {&tallInn(), &keep()}) {
        const Document::LevelMap map = Document::levelMap(*plan, 1, Document::Audience::Players, false);
        const TableScene scene = Display::tableScene(plan->building, map, {});
        const QImage openings = drawLayer(scene, TableLayer::Opening, Size);
        const QPointF origin(-scene.bounds().left() * Size, -scene.bounds().top() * Size);
        int tried = 0;
        for (int x = 0; x < plan->building.GridWidth; ++x)
            for (int y = 0; y < plan->building.GridHeight; ++y) {
                if (map.cells[x][y] != Generator::tcEntrance)
                    continue;
                for (int s = 0; s < 4; ++s) {
                    const int ix = x + Generator::StepX[s];
                    const int iy = y + Generator::StepY[s];
                    if (!Generator::TileGrid::inBounds(ix, iy) || !Generator::isFloor(map.cells[ix][iy]))
                        continue;
                    ++tried;
                    // A tenth of a square in from the outer face, and from the inner face, in the middle.
                    const auto at = [&](double across) {
                        const double cx = x + 0.5 - Generator::StepX[s] * across;
                        const double cy = y + 0.5 - Generator::StepY[s] * across;
                        return QPoint(int(origin.x() + cx * Size), int(origin.y() + cy * Size));
                    };
                    EXPECT_EQ(qAlpha(openings.pixel(at(0.4))), 255)
                        << plan->origin.code << " entrance " << x << "," << y << ": floor shows outside its door";
                    EXPECT_EQ(qAlpha(openings.pixel(at(-0.4))), 0)
                        << plan->origin.code << " entrance " << x << "," << y << ": covered on the room's side";
                    break;
                }
            }
        EXPECT_GE(tried, 1) << plan->origin.code;
    }
}

} // namespace
