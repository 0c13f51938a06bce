// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The room sheets: each room's piece, how the pieces are packed, and the arrows at their doors.

#include "export/roomsheets.h"
#include "generator/buildinggenerator.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "generator/secretdoors.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <QTransform>

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

using namespace Plotwright;
using namespace Plotwright::Export;

namespace {

// One building to sheet, with the paper to put it on. squareMm is the printed side of a grid
// square and usable the page less its margins, both in millimetres.
struct SheetCase
{
    std::int32_t seed;
    Generator::BuildingSize size;
    Generator::BuildingShape shape;
    int floors;
    double squareMm;
    QSizeF usable; ///< A4 and Letter with 10 mm margins
};

// The cases mix sizes, shapes, floor counts, square sizes and two papers: 210 - 20 = 190 by 297 -
// 20 = 277, and 215.9 - 20 = 195.9 by 279.4 - 20 = 259.4.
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
    // Windows are in grid squares, so the overlap must be too: 6 mm on squares of 25.6 mm is 6 /
    // 25.6 = 0.234. Parts count from 1, and the first column and row have no neighbour before them
    // to share a strip with.
    return piece.window.adjusted(piece.partColumn > 1 ? overlapCells : 0, piece.partRow > 1 ? overlapCells : 0, 0, 0);
}

/** The cut line of @p piece where the packing put it, in millimetres from the usable area's corner. */
QPainterPath onPage(const SheetPiece &piece, double squareMm)
{
    QTransform transform;
    // The window's top-left corner goes to the corner of the laid box it is turned to.
    transform.translate(piece.at.x() + (piece.halfTurned != piece.turned ? piece.sizeMm.width() : 0),
                        piece.at.y() + (piece.halfTurned ? piece.sizeMm.height() : 0));
    transform.rotate((piece.turned ? 90 : 0) + (piece.halfTurned ? 180 : 0));
    transform.scale(squareMm, squareMm);
    transform.translate(-piece.window.left(), -piece.window.top());
    return transform.map(piece.outline);
}

/**
 * The sheets of @p level at @p squareMm on pages @p usable: every floor square on one piece of its
 * room (and outside the strips its part repeats, on one only), each piece on its page within the
 * usable area, turned with its box, and the cut lines PieceGapMm apart. The ways up they were laid go
 * to @p waysUp.
 */
static void expectPiecesApartAndWhole(const Generator::Building &building, int level, double squareMm, QSizeF usable,
                                      std::set<std::pair<bool, bool>> &waysUp)
{
    constexpr double Overlap = 6;
    const Generator::FloorRooms &floor = building.rooms().floor(level);
    const RoomSheets sheets = roomSheets(building, level, squareMm, usable, Overlap, false);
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
                const bool listed =
                    std::find(piece.cells.begin(), piece.cells.end(), Generator::Cell{x, y}) != piece.cells.end();
                if (!listed || !piece.window.contains(centre))
                    continue;
                rooms.insert(piece.room);
                EXPECT_TRUE(piece.outline.contains(centre)) << "cut off its piece: " << x << ", " << y;
                own += ownPart(piece, Overlap / squareMm).contains(centre) ? 1 : 0;
            }
            EXPECT_EQ(rooms, std::set<int>{room}) << "cell " << x << ", " << y;
            EXPECT_EQ(own, 1) << "cell " << x << ", " << y;
        }
    }

    for (const SheetPiece &piece : sheets.pieces) {
        ASSERT_GE(piece.page, 1);
        ASSERT_LE(piece.page, sheets.pageCount);
        const QSizeF drawn = piece.window.size() * squareMm;
        EXPECT_NEAR(piece.sizeMm.width(), piece.turned ? drawn.height() : drawn.width(), 1e-6);
        EXPECT_NEAR(piece.sizeMm.height(), piece.turned ? drawn.width() : drawn.height(), 1e-6);
        const QRectF placed = piece.placed();
        EXPECT_GE(placed.left(), -1e-9);
        EXPECT_GE(placed.top(), -1e-9);
        EXPECT_LE(placed.right(), usable.width() + 1e-9) << "room " << piece.room;
        EXPECT_LE(placed.bottom(), usable.height() + 1e-9) << "room " << piece.room;
    }
    // The cut lines, not the boxes round them, keep the gap: a piece may stand in the bay of another.
    std::vector<QPainterPath> laid;
    for (const SheetPiece &piece : sheets.pieces) {
        laid.push_back(onPage(piece, squareMm));
        // Turned any way, the cut line stays in the box the packing gave it.
        EXPECT_TRUE(piece.placed().adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(laid.back().boundingRect()))
            << "room " << piece.room << " turned " << piece.turned << " and " << piece.halfTurned;
        waysUp.insert({piece.turned, piece.halfTurned});
    }
    for (std::size_t i = 0; i < sheets.pieces.size(); ++i) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * (PieceGapMm - 0.01));
        stroker.setJoinStyle(Qt::MiterJoin);
        const QPainterPath reach = laid[i].united(stroker.createStroke(laid[i]));
        for (std::size_t j = i + 1; j < sheets.pieces.size(); ++j) {
            const SheetPiece &a = sheets.pieces[i];
            const SheetPiece &b = sheets.pieces[j];
            if (a.page != b.page)
                continue;
            EXPECT_FALSE(reach.intersects(laid[j])) << "rooms " << a.room << " and " << b.room << " on page " << a.page;
        }
    }
}

TEST(RoomSheets, EveryFloorSquareIsOnOnePieceOfItsRoomAndThePiecesLieApartOnThePage)
{
    std::set<std::pair<bool, bool>> waysUp; // (turned, halfTurned) of the pieces laid
    for (const SheetCase &c : Cases) {
        const Generator::Building building = makeBuilding(c);
        for (int level = 1; level <= building.floorCount(); ++level) {
            SCOPED_TRACE("seed " + std::to_string(c.seed) + " level " + std::to_string(level));
            expectPiecesApartAndWhole(building, level, c.squareMm, c.usable, waysUp);
        }
    }
    // Each of the four ways up was laid somewhere, so that each way's drawing was held to its box above.
    EXPECT_EQ(waysUp.size(), 4U);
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
                // An arrow's text is the arrow sign, a space and the names behind the door, so
                // mid(2) leaves the names: "→ 12, 14" becomes 12 and 14. When a door shows on two
                // parts of a split room, the later arrow replaces the earlier.
                for (const SheetPiece &piece : sheets.pieces)
                    for (const SheetArrow &arrow : piece.arrows)
                        said[piece.room][{arrow.door.x, arrow.door.y}] = arrow.text.mid(2).split(QStringLiteral(", "));
                // said[room] adds an empty entry for a room without arrows, which then simply
                // names nothing. Adding entries leaves references to other elements of a std::map
                // valid, so the list held as here below survives the call.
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
                        // A door to 0 leads to no room, so there is no second piece to name this
                        // one back.
                        if (door.to == 0)
                            continue;
                        ++doors;
                        const QStringList &here = said[room.number][{door.at.x, door.at.y}];
                        ASSERT_FALSE(here.isEmpty())
                            << "no arrow at door " << door.at.x << ", " << door.at.y << " of room " << room.number;
                        if (players) {
                            // The way's letter: the one the room behind shows at its door back.
                            bool matched = false;
                            // Several letters can stand at one door, so it is enough that one of
                            // them also shows at a door of the room behind. Digits are ruled out:
                            // the players get letters in place of room numbers.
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
                    // A door between rooms 3 and 7 is met from both sides, and two rooms can share
                    // several doors. minmax puts the lower number first, so 3 to 7 and 7 to 3 land
                    // in the set as the same pair.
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
    // There is no letter for zero, so this is not plain base 26: the 26 one-letter names take 0 to
    // 25, the 26 × 26 = 676 two-letter names take 26 to 701, and 702 starts the three-letter ones.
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
    // With no secret door the two packs would show the same doors and the test would prove
    // nothing.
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
    // The counts show that the players lose the secret doors and no other: a further door dropped
    // would make the difference larger than the number of secret cells.
    EXPECT_EQ(master.size(), players.size() + secret.size());
    // The letters a gapless run of this length must have: three letters in use must be A, B and C,
    // so A, B and D would show that something was left out.
    std::set<QString> run;
    for (int i = 0; i < static_cast<int>(playerLetters.size()); ++i)
        run.insert(doorLetters(i));
    EXPECT_EQ(playerLetters, run) << "the letters run on without a gap";
}

/** A keep of two floors with some secret doors: rooms the players must not get, and split rooms. */
static Generator::Building keepWithSecretDoors()
{
    // Both tests that use this keep check that it has hidden rooms, so new options or another seed
    // must still give some.
    Generator::GenerationOptions options;
    options.SeedText = "4242";
    options.SizeClass = Generator::BuildingSize::Medium;
    options.FloorCount = 2;
    options.FurnishAs = Generator::Kind::Keep;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    return Generator::makeBuilding(options);
}

TEST(RoomSheets, ThePlayersGetNoPieceOfARoomOnlyASecretDoorLeadsInto)
{
    const Generator::Building building = keepWithSecretDoors();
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
            // Checked before the erase, which would pass silently over a room the game master's
            // pack lacks.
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

TEST(RoomSheets, ARoomLargerThanAPageIsCutIntoEqualPartsThatEachHoldFloor)
{
    // Walls of 25.6 mm around the floor; pages 190 mm long repeating 6 mm.
    const struct
    {
        // Millimetres along one axis: the length of the room with its walls, then where its floor
        // begins and ends in it. windows lists the expected start and end of the parts.
        double size, floorStart, floorEnd;
        std::vector<std::pair<double, double>> windows;
    } cases[] = {
        {100, 25.6, 74.4, {{0, 100}}},                          // fits
        {200, 25.6, 174.4, {{5, 195}}},                         // only the walls overflow: cut, centred on the floor
        {400, 25.6, 374.4, {{13, 203}, {197, 387}}},            // the walls would take a third part
        {300, 25.6, 274.4, {{0, 153}, {147, 300}}},             // two parts of one length, not 190 and a sliver
        {380, 25.6, 354.4, {{3, 193}, {187, 377}}},             // the walls cut 3 mm each
        {560, 25.6, 534.4, {{1, 191}, {185, 375}, {369, 559}}}, // and by 1 mm: three pages, not four
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        // Full parts of 190 sharing 6 cover 374 in twos and 558 in threes. Size 400 has 374.4 -
        // 25.6 = 348.8 of floor, so two do; centred on 200 they start at 200 - 187 = 13, and the
        // second at 13 + 190 - 6 = 197. Size 300 fits in two with room to spare, so they shrink to
        // (300 + 6) / 2 = 153.
        const auto windows = partsAlong(c.size, c.floorStart, c.floorEnd, 190, 6);
        ASSERT_EQ(windows.size(), c.windows.size());
        for (std::size_t i = 0; i < windows.size(); ++i) {
            EXPECT_NEAR(windows[i].first, c.windows[i].first, 1e-9) << i;
            EXPECT_NEAR(windows[i].second, c.windows[i].second, 1e-9) << i;
        }
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto [from, to] = windows[i];
            EXPECT_LE(to - from, 190 + 1e-9);
            EXPECT_GE(from, -1e-9);
            EXPECT_LE(to, c.size + 1e-9);
            // Past the strip it repeats, each part holds floor.
            const double own = i == 0 ? from : from + 6;
            // A part must not consist of wall alone: in size 400 the second part's own share
            // starts at 197 + 6 = 203, well before the floor ends at 374.4.
            EXPECT_LT(own, c.floorEnd);
            EXPECT_GT(to, c.floorStart);
            if (i > 0) {
                EXPECT_NEAR(windows[i - 1].second - from, 6, 1e-9) << "parts repeat the overlap exactly";
            }
        }
        EXPECT_LE(windows.front().first, c.floorStart);
        EXPECT_GE(windows.back().second, c.floorEnd);
    }
}

TEST(RoomSheets, NoPartIsWallAloneAndNoDoorIsCutOff)
{
    // Narrow pages split most rooms; each part's own share holds floor of its room, each door is on a part.
    for (const SheetCase &c : Cases) {
        const Generator::Building building = makeBuilding(c);
        for (const QSizeF usable : {QSizeF(120, 150), QSizeF(60, 200)}) {
            SCOPED_TRACE("seed " + std::to_string(c.seed) + " on " + std::to_string(usable.width()));
            const Generator::FloorRooms &floor = building.rooms().floor(1);
            const RoomSheets sheets = roomSheets(building, 1, c.squareMm, usable, 6, false);
            // At 25.6 mm a square, 60 mm holds 2.3 squares and 120 mm holds 4.7, so larger rooms
            // must split; the count proves that some did.
            int split = 0;
            std::set<std::pair<int, int>> doorsShown;
            for (const SheetPiece &piece : sheets.pieces) {
                split += piece.partsAcross * piece.partsDown > 1 ? 1 : 0;
                const QRectF own = ownPart(piece, 6 / c.squareMm);
                const Generator::Room &room = floor.rooms[std::size_t(
                    std::find_if(floor.rooms.begin(), floor.rooms.end(),
                                 [&piece](const Generator::Room &r) { return r.number == piece.room; }) -
                    floor.rooms.begin())];
                EXPECT_TRUE(std::any_of(room.cells.begin(), room.cells.end(),
                                        [&own](const Generator::Cell &cell) {
                                            // isValid asks for a width and height above zero, so a
                                            // floor square that merely touches the edge of the
                                            // piece's share does not count as floor on it.
                                            return own.intersected(QRectF(cell.x, cell.y, 1, 1)).isValid();
                                        }))
                    << pieceName(piece).toStdString() << " of room " << piece.room << " is wall alone";
                for (const SheetArrow &arrow : piece.arrows)
                    doorsShown.insert({arrow.door.x, arrow.door.y});
            }
            EXPECT_GT(split, 0);
            for (const Generator::Room &room : floor.rooms)
                for (const Generator::RoomDoor &door : room.doors)
                    if (door.to != 0) {
                        // The set gathers the doors of all pieces together, so it is enough that
                        // one piece shows an arrow there.
                        EXPECT_TRUE(doorsShown.contains({door.at.x, door.at.y})) << door.at.x << ", " << door.at.y;
                    }
        }
    }
}

TEST(RoomSheets, BothPacksNameEachPieceAlikeAndThePlayersNumbersLeaveNoGap)
{
    const Generator::Building building = keepWithSecretDoors();
    int hiddenTotal = 0;
    for (int level = 1; level <= building.floorCount(); ++level) {
        SCOPED_TRACE(level);
        const QSizeF letter(195.9, 259.4);
        std::map<int, std::set<QString>> master; // room → the names of its pieces
        std::set<int> masterNumbers;
        for (const SheetPiece &piece : roomSheets(building, level, 25.4, letter, 6, false).pieces) {
            master[piece.room].insert(pieceName(piece));
            masterNumbers.insert(piece.number);
        }
        std::map<int, std::set<QString>> players;
        std::set<int> numbers;
        for (const SheetPiece &piece : roomSheets(building, level, 25.4, letter, 6, true).pieces) {
            EXPECT_TRUE(pieceName(piece).startsWith(QStringLiteral("P%1").arg(piece.number)));
            players[piece.room].insert(pieceName(piece));
            numbers.insert(piece.number);
        }
        // Equal name sets mean that leaving rooms out changes neither the numbers nor the part
        // labels of the rest, so both packs can be talked about by the same names. A room absent
        // from the game master's pack would get an empty set from master[room] and fail.
        for (const auto &[room, names] : players)
            EXPECT_EQ(names, master[room]) << "room " << room;
        // 1 to n for the players, whatever the game master has besides: no gap tells of a hidden room.
        std::set<int> run;
        for (int n = 1; n <= int(numbers.size()); ++n)
            run.insert(n);
        EXPECT_EQ(numbers, run);
        EXPECT_EQ(numbers.size(), players.size()) << "one number a room";
        EXPECT_EQ(masterNumbers.size(), master.size());
        for (const auto &[room, names] : master) {
            if (players.contains(room))
                continue;
            ++hiddenTotal;
            // Cuts the number out of the name: "P12 · 1:2 of 1 × 3" loses its P, and the part up
            // to the first space is 12. Hidden rooms are numbered after the players' last number,
            // so leaving them out opens no gap.
            for (const QString &name : names)
                EXPECT_GT(name.mid(1).section(QLatin1Char(' '), 0, 0).toInt(), int(numbers.size())) << room;
        }
    }
    EXPECT_GT(hiddenTotal, 0);
    // A piece made by hand fixes the pattern of the name: number, then column:row, then parts
    // across × parts down.
    EXPECT_EQ(pieceName([] {
                  SheetPiece piece;
                  piece.number = 12;
                  piece.partColumn = 1;
                  piece.partRow = 2;
                  piece.partsAcross = 1;
                  piece.partsDown = 3;
                  return piece;
              }()),
              QStringLiteral("P12 \u00B7 1:2 of 1 \u00D7 3"));
}

TEST(RoomSheets, ALabelGoesWhereItFitsInsideThePieceClearOfTheArrows)
{
    // An L: a bar 10 × 2 along the top, a leg 2 × 8 down the left.
    QPainterPath outline;
    outline.addRect(0, 0, 10, 2);
    outline.addRect(0, 2, 2, 6);
    // The two rectangles share the edge at y = 2. simplified() joins them into one shape without
    // that inner edge, so a label that crosses from the bar into the leg counts as inside.
    outline = outline.simplified();
    const struct
    {
        QSizeF size;
        std::vector<QRectF> avoid;
        std::optional<QPointF> at;
    } cases[] = {
        {{3, 1}, {}, QPointF(0.5, 0.5)},                      // the first corner
        {{3, 1}, {QRectF(0, 0, 4, 1.6)}, QPointF(4, 0.5)},    // past an arrow, along the bar
        {{1, 3}, {QRectF(0, 0, 4, 1.6)}, QPointF(0.5, 1.75)}, // tall: down the leg
        {{1, 3}, {QRectF(0, 0, 2, 8)}, std::nullopt},         // the leg taken, the bar too low for it
        {{12, 1}, {}, std::nullopt},                          // longer than the piece
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + " × " + std::to_string(c.size.height()));
        // The expected places keep 0.5 from the edges and go on in steps of 0.25. In the third
        // case the arrow ends at y = 1.6: 0.5 + 4 × 0.25 = 1.5 still meets it, 0.5 + 5 × 0.25 =
        // 1.75 is clear.
        const std::optional<QRectF> place = placeInside(outline, c.size, 0.5, 0.25, c.avoid);
        ASSERT_EQ(place.has_value(), c.at.has_value());
        if (!place)
            continue;
        EXPECT_NEAR(place->left(), c.at->x(), 1e-9);
        EXPECT_NEAR(place->top(), c.at->y(), 1e-9);
        EXPECT_EQ(place->size(), c.size);
        // The margin is tried at 0.49 and not 0.5, as a label in the corner with its full margin
        // would lie exactly on the outline, where rounding could decide.
        EXPECT_TRUE(outline.contains(place->adjusted(-0.49, -0.49, 0.49, 0.49)));
        // Touching is allowed: in the second case the label starts at x = 4, where the arrow's
        // rectangle ends, and intersects() is false for a shared edge.
        for (const QRectF &taken : c.avoid)
            EXPECT_FALSE(taken.intersects(*place));
    }
}

TEST(RoomSheets, AnArrowStandsBesideTheSecretDoorsMarkAndOnItsPiece)
{
    Generator::GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = Generator::BuildingSize::Huge;
    options.Shape = Generator::BuildingShape::Irregular;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    const Generator::Building building = Generator::makeBuilding(options);
    const std::vector<Generator::Cell> &secret = building.furnishing().secretDoors(1);
    ASSERT_FALSE(secret.empty());
    const Generator::FloorRooms &floor = building.rooms().floor(1);
    int marked = 0;
    for (const bool players : {false, true}) {
        for (const SheetPiece &piece : roomSheets(building, 1, 25.6, {190, 277}, 6, players).pieces) {
            for (const SheetArrow &arrow : piece.arrows) {
                const bool isSecret = std::find(secret.begin(), secret.end(), arrow.door) != secret.end();
                // A mark belongs to the game master's pack alone: even a secret door's arrow would
                // have to be unmarked for the players.
                EXPECT_EQ(arrow.marked, isSecret && !players);
                // Points from the room through the door: if the room lies at step (-1, 0) from the
                // door, outward is (1, 0). It is found from the plan, not taken from the arrow.
                QPointF outward;
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                    if (floor.roomAt(arrow.door.x + step.x(), arrow.door.y + step.y()) == piece.room)
                        outward = -QPointF(step);
                // "→ 12" at 7 points on 25.6 mm squares: about 9 × 3 mm.
                const QRectF box = arrowBox(piece, arrow, outward, QSizeF(0.35, 0.12), 0.02);
                const QRectF mark(arrow.door.x + 0.14, arrow.door.y + 0.14, 0.72, 0.72); // the S and its halo
                // An unmarked arrow reaches into the middle of the door's square and so overlaps
                // that space; beside a mark the arrow has to stand clear of it. Comparing with
                // !marked tests both at once.
                EXPECT_EQ(box.intersects(mark), !arrow.marked) << arrow.door.x << ", " << arrow.door.y;
                if (arrow.marked) {
                    ++marked;
                    // An arrow moved off its mark could slip off the piece, so the outline is
                    // checked for these.
                    EXPECT_TRUE(piece.outline.contains(box)) << arrow.door.x << ", " << arrow.door.y;
                }
            }
        }
    }
    EXPECT_GT(marked, 0);
}

namespace {

/** The buildings of the golden keys, one of each kind. */
std::vector<Generator::Building> goldenBuildings()
{
    using Generator::BuildingSize;
    using Generator::Kind;
    const struct
    {
        Kind kind;
        const char *seed;
        BuildingSize size;
        int floors;
    } cases[] = {
        {Kind::House, "1207", BuildingSize::Small, 2},  {Kind::Inn, "4417", BuildingSize::Medium, 2},
        {Kind::Temple, "812", BuildingSize::Medium, 1}, {Kind::Keep, "3301", BuildingSize::Medium, 3},
        {Kind::Shop, "77", BuildingSize::Small, 2},     {Kind::Manor, "605", BuildingSize::Large, 2},
    };
    std::vector<Generator::Building> buildings;
    for (const auto &c : cases) {
        Generator::GenerationOptions options;
        options.SeedText = c.seed;
        options.SizeClass = c.size;
        options.FloorCount = c.floors;
        options.FurnishAs = c.kind;
        buildings.push_back(Generator::makeBuilding(options));
    }
    return buildings;
}

/** The pages the floor squares of @p level's rooms would fill alone on pages of @p usable mm, squares @p squareMm. */
double floorPages(const Generator::Building &building, int level, double squareMm, QSizeF usable)
{
    int squares = 0;
    for (const Generator::Room &room : building.rooms().floor(level).rooms)
        squares += room.area();
    return squares * squareMm * squareMm / (usable.width() * usable.height());
}

} // namespace

// The whole square of wall round every piece took 1.8 to 3.1 times the pages of the floor on these
// buildings; a band of wall, the packing of the cut lines any way up, the search over orders and cuts
// and, where a level still takes too many pages, rooms cut anew to fill them bring each golden level
// to at most one page more than half as many again as its floor alone, and all of them together
// with the large inn of seed 702 under 1.5 (A4 with 10 mm margins, 25.6 mm squares). The inn's upper
// level, of narrow rooms with doors and windows on most sides, still takes 9 pages for 4.9 of floor:
// it is held to its two levels together under 1.7.
TEST(RoomSheets, ALevelsSheetsSpendLittlePaperOnWall)
{
    const QSizeF a4(190, 277);
    std::vector<Generator::Building> buildings = goldenBuildings();
    Generator::GenerationOptions inn;
    inn.SeedText = "702";
    inn.SizeClass = Generator::BuildingSize::Large;
    inn.FloorCount = 2;
    inn.FurnishAs = Generator::Kind::Inn;
    buildings.push_back(Generator::makeBuilding(inn));
    double pages = 0;
    double floor = 0;
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const Generator::Building &building = buildings[i];
        const bool golden = i + 1 < buildings.size();
        double buildingPages = 0;
        double buildingFloor = 0;
        for (int level = 1; level <= building.floorCount(); ++level) {
            SCOPED_TRACE(building.options.SeedText + " level " + std::to_string(level));
            const RoomSheets sheets = roomSheets(building, level, 25.6, a4, 6, false);
            const double alone = floorPages(building, level, 25.6, a4);
            if (golden) {
                EXPECT_LE(sheets.pageCount, int(std::floor(1.5 * alone)) + 1)
                    << sheets.pageCount << " pages for " << alone << " of floor";
            }
            buildingPages += sheets.pageCount;
            buildingFloor += alone;
        }
        if (!golden) {
            EXPECT_LE(buildingPages, 1.7 * buildingFloor) << buildingPages << " pages for " << buildingFloor;
        }
        pages += buildingPages;
        floor += buildingFloor;
    }
    EXPECT_LE(pages, 1.5 * floor) << pages << " pages for " << floor << " of floor";
}

// The players' sheets of level 1 of the large inn of seed 11 with some secret doors take more pages than half as many
// again as its floor unless its rooms are cut anew to fill the pages the others leave room on, some
// of them rooms that would fit a page whole. Cut so, each room in parts along one side has them
// numbered in order, each repeating exactly the overlap of the one before, each holding floor past
// that strip (and a room cut only to fill the pages a square of it at least), each door whole on one
// of them, and the pieces keep every rule of the packing.
TEST(RoomSheets, ALevelCutToFillItsPagesKeepsTheRulesOfParts)
{
    const QSizeF a4(190, 277);
    constexpr double Overlap = 6;
    Generator::GenerationOptions options;
    options.SeedText = "11";
    options.SizeClass = Generator::BuildingSize::Large;
    options.FloorCount = 2;
    options.FurnishAs = Generator::Kind::Inn;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    const Generator::Building inn = Generator::makeBuilding(options);
    double floorSquares = 0;
    for (const Generator::Room &room : inn.rooms().floor(1).rooms)
        floorSquares += room.area();
    const struct
    {
        Generator::Building building;
        int level;
        int pages; ///< at most
    } cases[] = {{inn, 1, int(1.5 * floorSquares * 25.6 * 25.6 / (a4.width() * a4.height()))}};
    int cutThoughItFits = 0; // rooms whose piece would fit a page whole, yet are in parts
    for (const auto &[building, level, most] : cases) {
        SCOPED_TRACE(building.options.SeedText);
        std::set<std::pair<bool, bool>> waysUp;
        expectPiecesApartAndWhole(building, level, 25.6, a4, waysUp);
        const RoomSheets sheets = roomSheets(building, level, 25.6, a4, Overlap, true);
        EXPECT_LE(sheets.pageCount, most);
        std::map<int, std::vector<const SheetPiece *>> parts;
        for (const SheetPiece &piece : sheets.pieces)
            parts[piece.room].push_back(&piece);
        int alongOneSide = 0;
        for (auto &[room, list] : parts) {
            SCOPED_TRACE("room " + std::to_string(room));
            const SheetPiece &first = *list.front();
            if (list.size() == 1) {
                EXPECT_EQ(first.partsAcross * first.partsDown, 1);
                continue;
            }
            if (first.partsAcross > 1 && first.partsDown > 1)
                continue;
            ++alongOneSide;
            const QSizeF whole = first.box.size() * 25.6;
            const bool fits = (whole.width() <= a4.width() && whole.height() <= a4.height()) ||
                              (whole.height() <= a4.width() && whole.width() <= a4.height());
            cutThoughItFits += fits ? 1 : 0;
            const bool across = first.partsAcross > 1;
            ASSERT_EQ(list.size(), std::size_t(across ? first.partsAcross : first.partsDown));
            std::sort(list.begin(), list.end(), [across](const SheetPiece *a, const SheetPiece *b) {
                return across ? a->partColumn < b->partColumn : a->partRow < b->partRow;
            });
            const Generator::Room &of = *building.rooms().room(room);
            for (std::size_t i = 0; i < list.size(); ++i) {
                const SheetPiece &part = *list[i];
                EXPECT_EQ(across ? part.partColumn : part.partRow, int(i) + 1);
                EXPECT_EQ(across ? part.partRow : part.partColumn, 1);
                if (i > 0) {
                    const SheetPiece &before = *list[i - 1];
                    const double repeated = across ? before.window.right() - part.window.left()
                                                   : before.window.bottom() - part.window.top();
                    EXPECT_NEAR(repeated, Overlap / 25.6, 1e-9) << pieceName(part).toStdString();
                }
                const QRectF own = ownPart(part, Overlap / 25.6);
                if (fits) {
                    double from = 1e9;
                    double to = -1e9;
                    for (const Generator::Cell &cell : of.cells) {
                        const QRectF inside = own.intersected(QRectF(cell.x, cell.y, 1, 1));
                        if (inside.width() > 1e-9 && inside.height() > 1e-9) {
                            from = std::min(from, across ? inside.left() : inside.top());
                            to = std::max(to, across ? inside.right() : inside.bottom());
                        }
                    }
                    EXPECT_GE(to - from, 1 - 1e-9) << pieceName(part).toStdString() << " holds a sliver of floor";
                }
                EXPECT_TRUE(std::any_of(of.cells.begin(), of.cells.end(),
                                        [&own](const Generator::Cell &cell) {
                                            return own.intersected(QRectF(cell.x, cell.y, 1, 1)).isValid();
                                        }))
                    << pieceName(part).toStdString() << " is wall alone";
            }
            const std::vector<Generator::Cell> &secret = building.furnishing().secretDoors(level);
            for (const Generator::RoomDoor &door : of.doors) {
                // The players' sheets show a secret door as the wall they see.
                if (door.to == 0 || std::find(secret.begin(), secret.end(), door.at) != secret.end())
                    continue;
                const QRectF square = QRectF(door.at.x, door.at.y, 1, 1).intersected(first.box);
                EXPECT_TRUE(
                    std::any_of(list.begin(), list.end(),
                                [&](const SheetPiece *part) {
                                    const bool named =
                                        std::any_of(part->arrows.begin(), part->arrows.end(),
                                                    [&door](const SheetArrow &arrow) { return arrow.door == door.at; });
                                    return named && part->window.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(square);
                                }))
                    << "the door at " << door.at.x << ", " << door.at.y << " is cut";
            }
        }
        EXPECT_GT(alongOneSide, 0);
    }
    EXPECT_GT(cutThoughItFits, 0);
}

// Level 1 of the large inn of seed 11 with some secret doors is cut anew to fill the players'
// pages; the game master's pack, whose pieces differ where it shows the secret doors and the rooms
// behind them, cuts every room the players see as theirs does: the same names, and where the room
// has no secret door, the same windows.
TEST(RoomSheets, BothPacksCutARoomCutToFillThePagesAlike)
{
    const QSizeF a4(190, 277);
    Generator::GenerationOptions options;
    options.SeedText = "11";
    options.SizeClass = Generator::BuildingSize::Large;
    options.FloorCount = 2;
    options.FurnishAs = Generator::Kind::Inn;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    const Generator::Building building = Generator::makeBuilding(options);
    const int level = 1;
    const std::vector<Generator::Cell> &secret = building.furnishing().secretDoors(level);
    ASSERT_FALSE(secret.empty());
    std::set<int> besideSecret;
    for (const Generator::Room &room : building.rooms().floor(level).rooms)
        for (const Generator::RoomDoor &door : room.doors)
            if (std::find(secret.begin(), secret.end(), door.at) != secret.end())
                besideSecret.insert(room.number);
    using Part = std::tuple<QString, double, double, double, double>;
    const auto partsOf = [&](bool players) {
        std::map<int, std::set<Part>> parts;
        for (const SheetPiece &piece : roomSheets(building, level, 25.6, a4, 6, players).pieces)
            parts[piece.room].insert({pieceName(piece), piece.window.left(), piece.window.top(), piece.window.width(),
                                      piece.window.height()});
        return parts;
    };
    const std::map<int, std::set<Part>> players = partsOf(true);
    std::map<int, std::set<Part>> master = partsOf(false);
    int cutThoughItFits = 0;
    for (const auto &[room, parts] : players) {
        SCOPED_TRACE("room " + std::to_string(room));
        std::set<QString> names;
        std::set<QString> masterNames;
        for (const Part &part : parts)
            names.insert(std::get<0>(part));
        for (const Part &part : master[room])
            masterNames.insert(std::get<0>(part));
        EXPECT_EQ(names, masterNames);
        if (!besideSecret.contains(room)) {
            EXPECT_EQ(parts, master[room]);
        }
    }
    for (const SheetPiece &piece : roomSheets(building, level, 25.6, a4, 6, true).pieces) {
        const QSizeF whole = piece.box.size() * 25.6;
        const bool fits = (whole.width() <= a4.width() && whole.height() <= a4.height()) ||
                          (whole.height() <= a4.width() && whole.width() <= a4.height());
        cutThoughItFits += fits && piece.partsAcross * piece.partsDown > 1 ? 1 : 0;
    }
    EXPECT_GT(cutThoughItFits, 0) << "the players' pages were not filled by cutting";
}

// Each piece shows its floor with a band of wall, only a band where the wall is plain, and at each
// door the door's leaf whole with the words that name the room behind it.
TEST(RoomSheets, APieceShowsABandOfWallAndEachDoorWithTheRoomBehindIt)
{
    const Generator::Building building = keepWithSecretDoors();
    int markedTotal = 0;
    for (int level = 1; level <= building.floorCount(); ++level) {
        const Generator::FloorRooms &floor = building.rooms().floor(level);
        const Generator::TileGrid cells = Generator::shownCells(building, level);
        for (const bool players : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (players ? " players" : " game master"));
            const double squareMm = 25.6;
            const double band = WallBandMm / squareMm;
            int doors = 0;
            int plain = 0;
            int marked = 0;
            for (const SheetPiece &piece : roomSheets(building, level, squareMm, {190, 277}, 6, players).pieces) {
                // A hair inside the window, which cuts the outline of a part.
                const QRectF window = piece.window.adjusted(1e-9, 1e-9, -1e-9, -1e-9);
                const auto shows = [&](const QRectF &rect) {
                    const QRectF inside = rect.intersected(window);
                    return inside.isEmpty() || piece.outline.contains(inside);
                };
                const Generator::Room &room = *building.rooms().room(piece.room);
                for (const Generator::Cell &cell : room.cells) {
                    const QRectF square(cell.x, cell.y, 1, 1);
                    EXPECT_TRUE(shows(square.adjusted(-0.98 * band, -0.98 * band, 0.98 * band, 0.98 * band)))
                        << "the band round " << cell.x << ", " << cell.y;
                    for (int step = 0; step < 4; ++step) {
                        const int x = cell.x + Generator::StepX[step];
                        const int y = cell.y + Generator::StepY[step];
                        if (floor.roomAt(x, y) != 0 || !Generator::isWall(cells[x][y]))
                            continue;
                        // A plain wall square beside the floor: past the band it is cut away, unless a
                        // door's words or a window beside it reach into it.
                        const QPointF deep = QPointF(cell.x + 0.5, cell.y + 0.5) +
                                             QPointF(Generator::StepX[step], Generator::StepY[step]) * (0.5 + 2 * band);
                        const bool besideWay =
                            std::any_of(piece.arrows.begin(), piece.arrows.end(), [x, y](const SheetArrow &arrow) {
                                return std::abs(arrow.door.x - x) + std::abs(arrow.door.y - y) == 1;
                            });
                        const bool window =
                            std::any_of(building.furnishing().windows(level).begin(),
                                        building.furnishing().windows(level).end(), [x, y](const Generator::Window &w) {
                                            return w.at == Generator::Cell{x, y};
                                        });
                        if (besideWay || window || !piece.window.contains(deep))
                            continue;
                        ++plain;
                        EXPECT_FALSE(piece.outline.contains(deep)) << "the wall at " << x << ", " << y << " is whole";
                    }
                }
                for (const SheetArrow &arrow : piece.arrows) {
                    QPoint outward;
                    for (int step = 0; step < 4; ++step)
                        if (floor.roomAt(arrow.door.x - Generator::StepX[step],
                                         arrow.door.y - Generator::StepY[step]) == piece.room)
                            outward = QPoint(Generator::StepX[step], Generator::StepY[step]);
                    ASSERT_NE(outward, QPoint()) << arrow.door.x << ", " << arrow.door.y;
                    // The leaf lies across the door square up to 0.69 of it from either side.
                    const QRectF square(arrow.door.x, arrow.door.y, 1, 1);
                    const QRectF leaf =
                        outward.x() != 0 ? QRectF(outward.x() > 0 ? square.left() : square.right() - 0.69,
                                                  square.top() + 0.02, 0.69, 0.96)
                                         : QRectF(square.left() + 0.02,
                                                  outward.y() > 0 ? square.top() : square.bottom() - 0.69, 0.96, 0.69);
                    EXPECT_TRUE(shows(leaf)) << "the door at " << arrow.door.x << ", " << arrow.door.y;
                    // The game master's "S" fills the middle of the square: that door is kept whole.
                    if (arrow.marked) {
                        ++marked;
                        EXPECT_TRUE(shows(square)) << "the S at " << arrow.door.x << ", " << arrow.door.y;
                    }
                    // "→ 12, 14" at 7 points on 25.6 mm squares: about 17 × 3 mm.
                    const QRectF words = arrowBox(piece, arrow, QPointF(outward), QSizeF(0.66, 0.12), 0.02);
                    EXPECT_TRUE(shows(words)) << "the words at " << arrow.door.x << ", " << arrow.door.y;
                    // Straight across lies the room behind, or where the door opens into another door's
                    // square, the rooms that run of doors leads to, which the words name all.
                    const int behind = floor.roomAt(arrow.door.x + outward.x(), arrow.door.y + outward.y());
                    ASSERT_FALSE(arrow.toRooms.empty());
                    if (behind != 0) {
                        EXPECT_NE(std::find(arrow.toRooms.begin(), arrow.toRooms.end(), behind), arrow.toRooms.end())
                            << arrow.text.toStdString() << " names not room " << behind;
                    }
                    ++doors;
                }
            }
            EXPECT_GT(doors, 0);
            EXPECT_GT(plain, 0);
            markedTotal += marked;
        }
    }
    EXPECT_GT(markedTotal, 0);
}
