// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The room sheets: each room's piece, how the pieces are packed, and the arrows at their doors.

#include "export/roomsheets.h"
#include "generator/buildinggenerator.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "generator/secretdoors.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace Plotwright;
using namespace Plotwright::Export;

namespace {

struct SheetCase
{
    std::int32_t seed;
    Generator::BuildingSize size;
    Generator::BuildingShape shape;
    int floors;
    double squareMm;
    QSizeF usable; ///< A4 and Letter with 10 mm margins
};

const SheetCase Cases[] = {
    {12, Generator::BuildingSize::Medium, Generator::BuildingShape::Irregular, 2, 25.6, {190, 277}},
    {9, Generator::BuildingSize::Small, Generator::BuildingShape::Irregular, 1, 25.4, {195.9, 259.4}},
    {605, Generator::BuildingSize::Huge, Generator::BuildingShape::Irregular, 1, 25.0, {190, 277}},
    {68026724, Generator::BuildingSize::Tiny, Generator::BuildingShape::Rectangular, 3, 25.4, {195.9, 259.4}},
};

Generator::Building makeBuilding(const SheetCase &c)
{
    Generator::GenerationOptions options;
    options.SeedText = std::to_string(c.seed);
    options.SizeClass = c.size;
    options.Shape = c.shape;
    options.FloorCount = c.floors;
    return Generator::makeBuilding(options);
}

/** The part of a piece's window that no other part of its room repeats: less the strips it shares on its left and top.
 */
QRectF ownPart(const SheetPiece &piece, double overlapCells)
{
    return piece.window.adjusted(piece.partColumn > 1 ? overlapCells : 0, piece.partRow > 1 ? overlapCells : 0, 0, 0);
}

TEST(RoomSheets, EveryFloorSquareIsOnOnePieceOfItsRoomAndThePiecesLieApartOnThePage)
{
    constexpr double Overlap = 6;
    for (const SheetCase &c : Cases) {
        const Generator::Building building = makeBuilding(c);
        for (int level = 1; level <= building.floorCount(); ++level) {
            SCOPED_TRACE("seed " + std::to_string(c.seed) + " level " + std::to_string(level));
            const Generator::FloorRooms &floor = building.rooms().floor(level);
            const RoomSheets sheets = roomSheets(building, level, c.squareMm, c.usable, Overlap, false);
            ASSERT_FALSE(sheets.pieces.empty());
            for (int y = 0; y < building.GridHeight; ++y) {
                for (int x = 0; x < building.GridWidth; ++x) {
                    const int room = floor.roomAt(x, y);
                    if (room == 0)
                        continue;
                    const QPointF centre(x + 0.5, y + 0.5);
                    std::set<int> rooms;
                    int own = 0;
                    for (const SheetPiece &piece : sheets.pieces) {
                        const bool listed = std::find(piece.cells.begin(), piece.cells.end(), Generator::Cell{x, y}) !=
                                            piece.cells.end();
                        if (!listed || !piece.window.contains(centre))
                            continue;
                        rooms.insert(piece.room);
                        EXPECT_TRUE(piece.outline.contains(centre)) << "cut off its piece: " << x << ", " << y;
                        own += ownPart(piece, Overlap / c.squareMm).contains(centre) ? 1 : 0;
                    }
                    EXPECT_EQ(rooms, std::set<int>{room}) << "cell " << x << ", " << y;
                    EXPECT_EQ(own, 1) << "cell " << x << ", " << y;
                }
            }

            for (const SheetPiece &piece : sheets.pieces) {
                ASSERT_GE(piece.page, 1);
                ASSERT_LE(piece.page, sheets.pageCount);
                const QSizeF drawn = piece.window.size() * c.squareMm;
                EXPECT_NEAR(piece.sizeMm.width(), piece.turned ? drawn.height() : drawn.width(), 1e-6);
                EXPECT_NEAR(piece.sizeMm.height(), piece.turned ? drawn.width() : drawn.height(), 1e-6);
                const QRectF placed = piece.placed();
                EXPECT_GE(placed.left(), -1e-9);
                EXPECT_GE(placed.top(), -1e-9);
                EXPECT_LE(placed.right(), c.usable.width() + 1e-9) << "room " << piece.room;
                EXPECT_LE(placed.bottom(), c.usable.height() + 1e-9) << "room " << piece.room;
            }
            for (std::size_t i = 0; i < sheets.pieces.size(); ++i) {
                for (std::size_t j = i + 1; j < sheets.pieces.size(); ++j) {
                    const SheetPiece &a = sheets.pieces[i];
                    const SheetPiece &b = sheets.pieces[j];
                    if (a.page != b.page)
                        continue;
                    const double apart = PieceGapMm - 1e-9;
                    EXPECT_FALSE(a.placed().adjusted(0, 0, apart, apart).intersects(b.placed()) &&
                                 b.placed().adjusted(0, 0, apart, apart).intersects(a.placed()))
                        << "rooms " << a.room << " and " << b.room << " on page " << a.page;
                }
            }
        }
    }
}

TEST(RoomSheets, EachDoorsArrowsOnItsTwoPiecesNameEachOther)
{
    for (const SheetCase &c : Cases) {
        const Generator::Building building = makeBuilding(c);
        for (int level = 1; level <= building.floorCount(); ++level) {
            SCOPED_TRACE("seed " + std::to_string(c.seed) + " level " + std::to_string(level));
            const Generator::FloorRooms &floor = building.rooms().floor(level);
            for (const bool players : {false, true}) {
                SCOPED_TRACE(players ? "players" : "game master");
                const RoomSheets sheets = roomSheets(building, level, c.squareMm, c.usable, 6, players);
                // What each room's pieces say at their doors: the rooms or letters behind each door cell.
                std::map<int, std::map<std::pair<int, int>, QStringList>> said;
                for (const SheetPiece &piece : sheets.pieces)
                    for (const SheetArrow &arrow : piece.arrows)
                        said[piece.room][{arrow.door.x, arrow.door.y}] = arrow.text.mid(2).split(QStringLiteral(", "));
                const auto names = [&said](int room, const QString &what) {
                    for (const auto &[cell, list] : said[room])
                        if (list.contains(what))
                            return true;
                    return false;
                };
                std::set<QString> letters;
                int doors = 0;
                for (const Generator::Room &room : floor.rooms) {
                    for (const Generator::RoomDoor &door : room.doors) {
                        if (door.to == 0)
                            continue;
                        ++doors;
                        const QStringList &here = said[room.number][{door.at.x, door.at.y}];
                        ASSERT_FALSE(here.isEmpty())
                            << "no arrow at door " << door.at.x << ", " << door.at.y << " of room " << room.number;
                        if (players) {
                            // The way's letter: the one the room behind shows at its door back.
                            bool matched = false;
                            for (const QString &letter : here) {
                                EXPECT_FALSE(letter.contains(QRegularExpression(QStringLiteral("[0-9]"))));
                                matched = matched || names(door.to, letter);
                                letters.insert(letter);
                            }
                            EXPECT_TRUE(matched) << "rooms " << room.number << " and " << door.to;
                        } else {
                            EXPECT_TRUE(here.contains(QString::number(door.to)))
                                << "door " << door.at.x << ", " << door.at.y << ": "
                                << here.join(QLatin1Char(' ')).toStdString();
                            EXPECT_TRUE(names(door.to, QString::number(room.number)))
                                << "room " << door.to << " has no arrow back to " << room.number;
                        }
                    }
                }
                EXPECT_GT(doors, 0);
                if (players) {
                    // One letter for each pair of rooms a door joins, and no two pairs share one.
                    std::set<std::pair<int, int>> pairs;
                    for (const Generator::Room &room : floor.rooms)
                        for (const Generator::RoomDoor &door : room.doors)
                            if (door.to != 0)
                                pairs.insert(std::minmax(room.number, door.to));
                    EXPECT_EQ(letters.size(), pairs.size());
                }
            }
        }
    }
}

TEST(RoomSheets, DoorLettersRunLikeSpreadsheetColumns)
{
    const std::pair<int, const char *> cases[] = {{0, "A"},   {1, "B"},   {25, "Z"},   {26, "AA"},
                                                  {27, "AB"}, {51, "AZ"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto &[index, letters] : cases)
        EXPECT_EQ(doorLetters(index), QLatin1String(letters)) << index;
}

} // namespace

// A players' piece shows no way through a secret door, and the letters still run A, B, … without a
// gap that would give one away; the game master's pieces show every door.
TEST(RoomSheets, ThePlayersPiecesHideTheSecretDoors)
{
    Generator::GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = Generator::BuildingSize::Huge;
    options.Shape = Generator::BuildingShape::Irregular;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    const Generator::Building building = Generator::makeBuilding(options);
    const std::vector<Generator::Cell> &secret = building.furnishing().secretDoors(1);
    ASSERT_FALSE(secret.empty());
    const auto arrowCells = [&](bool players) {
        std::set<std::pair<int, int>> cells;
        std::set<QString> letters;
        for (const SheetPiece &piece : roomSheets(building, 1, 25.6, {190, 277}, 6, players).pieces)
            for (const SheetArrow &arrow : piece.arrows) {
                cells.insert({arrow.door.x, arrow.door.y});
                for (const QString &letter : arrow.text.mid(2).split(QStringLiteral(", ")))
                    letters.insert(letter);
            }
        return std::pair{cells, letters};
    };
    const auto [master, masterLetters] = arrowCells(false);
    const auto [players, playerLetters] = arrowCells(true);
    for (const Generator::Cell &door : secret) {
        EXPECT_TRUE(master.contains({door.x, door.y}));
        EXPECT_FALSE(players.contains({door.x, door.y}));
    }
    EXPECT_EQ(master.size(), players.size() + secret.size());
    std::set<QString> run;
    for (int i = 0; i < static_cast<int>(playerLetters.size()); ++i)
        run.insert(doorLetters(i));
    EXPECT_EQ(playerLetters, run) << "the letters run on without a gap";
}

TEST(RoomSheets, ThePlayersGetNoPieceOfARoomOnlyASecretDoorLeadsInto)
{
    Generator::GenerationOptions options;
    options.SeedText = "4242";
    options.SizeClass = Generator::BuildingSize::Medium;
    options.FloorCount = 2;
    options.FurnishAs = Generator::Kind::Keep;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    const Generator::Building building = Generator::makeBuilding(options);
    int hiddenTotal = 0;
    for (int level = 1; level <= building.floorCount(); ++level) {
        const std::vector<int> hidden = Generator::hiddenRooms(building, building.furnishing(), level);
        hiddenTotal += static_cast<int>(hidden.size());
        const auto roomsOf = [&](bool players) {
            std::set<int> rooms;
            std::set<QString> letters;
            for (const SheetPiece &piece : roomSheets(building, level, 25.6, {190, 277}, 6, players).pieces) {
                rooms.insert(piece.room);
                for (const SheetArrow &arrow : piece.arrows)
                    for (const QString &letter : arrow.text.mid(2).split(QStringLiteral(", ")))
                        letters.insert(letter);
            }
            return std::pair{rooms, letters};
        };
        const auto [master, masterLetters] = roomsOf(false);
        const auto [players, letters] = roomsOf(true);
        std::set<int> expected = master;
        for (int room : hidden) {
            EXPECT_TRUE(master.contains(room)) << "level " << level << " room " << room;
            expected.erase(room);
        }
        EXPECT_EQ(players, expected) << "level " << level;
        std::set<QString> run;
        for (int i = 0; i < static_cast<int>(letters.size()); ++i)
            run.insert(doorLetters(i));
        EXPECT_EQ(letters, run) << "level " << level << ": the letters run on without a gap";
    }
    EXPECT_GT(hiddenTotal, 0);
}
