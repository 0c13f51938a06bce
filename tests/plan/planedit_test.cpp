// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/doorentry.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "generator/tilecodes.h"
#include "plan/inhabitantedits.h"
#include "plan/planedit.h"
#include "plan/planfile.h"
#include "plan/roomexits.h"
#include "tests/plan/plansquares.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;
using Generator::Cell;
using Generator::GenerationOptions;

using Testing::codeAt;
using Testing::squaresWhere;

namespace {

Plan planOfCode(const char *code)
{
    return makePlan(Generator::parseBuildingCode(code));
}

std::optional<Cell> firstWhere(const Plan &plan, const std::function<bool(Cell)> &pick)
{
    const std::vector<Cell> found = squaresWhere(plan, pick);
    return found.empty() ? std::nullopt : std::optional<Cell>(found.front());
}

/** The plan as its file holds it, checked to read back as the same bytes. */
std::string kept(const Plan &plan)
{
    const std::string text = writePlan(plan);
    std::string again;
    try {
        again = writePlan(readPlan(text));
    } catch (const PlanFileError &error) {
        ADD_FAILURE() << "the reader refuses an edited plan: " << error.what();
        return text;
    }
    EXPECT_EQ(again, text) << "an edited plan does not read back as written";
    return text;
}

/** A one-room piece that stands on the first free floor square of room @p number. */
Generator::PlacedPiece chestIn(const Plan &plan, int number)
{
    const Generator::Room *room = plan.rooms().room(number);
    for (const Cell &cell : room->cells) {
        Generator::PlacedPiece piece{Generator::Piece::Chest, cell, 1, 1, Generator::RoomSide::South};
        if (!Edit::whyNoPiece(plan, room->level, piece))
            return piece;
    }
    ADD_FAILURE() << "room " << number << " has no free square";
    return {};
}

struct CommandCase
{
    const char *name;
    /** The edited plan, from a furnished plan with secret doors. */
    std::function<Plan(const Plan &)> edit;
};

// A manor of two floors with secret doors: every kind of edit has something to work on.
constexpr const char *Manor = "PW1-4242-medium-rectangular-normal-1e-2f-manor-s2";

const std::vector<CommandCase> &commandCases()
{
    static const std::vector<CommandCase> cases = {
        {"rename", [](const Plan &p) { return Edit::renameRoom(p, 3, "The pantry of Old Mag"); }},
        {"notes", [](const Plan &p) { return Edit::setRoomNotes(p, 2, "A rat.\nTwo rats.\n"); }},
        {"purpose from the list", [](const Plan &p) { return Edit::setRoomPurpose(p, 4, "library"); }},
        {"purpose of one's own", [](const Plan &p) { return Edit::setRoomPurpose(p, 4, "wizard's laboratory"); }},
        {"add door",
         [](const Plan &p) {
             const auto at = firstWhere(p, [&](Cell c) { return !Edit::whyNoDoor(p, 1, c); });
             return Edit::addDoor(p, 1, *at).plan;
         }},
        {"remove door",
         [](const Plan &p) {
             const auto at = firstWhere(p, [&](Cell c) { return Generator::isDoor(codeAt(p, 1, c)); });
             return Edit::removeDoor(p, 1, *at).plan;
         }},
        {"move door",
         [](const Plan &p) {
             for (const Cell &from : squaresWhere(p, [&](Cell c) { return Generator::isDoor(codeAt(p, 1, c)); }))
                 for (const Cell to : {Cell{from.x + 1, from.y}, Cell{from.x, from.y + 1}})
                     try {
                         return Edit::moveDoor(p, 1, from, to).plan;
                     } catch (const EditRefused &) {
                     }
             throw std::logic_error("no door can slide");
         }},
        {"secret door",
         [](const Plan &p) {
             const auto at = firstWhere(p, [&](Cell c) {
                 return Generator::isDoor(codeAt(p, 1, c)) &&
                        std::ranges::find(p.furnishing().secretDoors(1), c) == p.furnishing().secretDoors(1).end();
             });
             return Edit::setDoorSecret(p, 1, *at, true);
         }},
        {"move entrance",
         [](const Plan &p) {
             const auto from = firstWhere(p, [&](Cell c) { return codeAt(p, 1, c) == Generator::tcEntrance; });
             for (int d = 2; d < 10; ++d)
                 for (const Cell to : {Cell{from->x + d, from->y}, Cell{from->x - d, from->y},
                                       Cell{from->x, from->y + d}, Cell{from->x, from->y - d}})
                     try {
                         return Edit::moveEntrance(p, *from, to).plan;
                     } catch (const EditRefused &) {
                     }
             throw std::logic_error("the entrance cannot move");
         }},
        {"paint walls",
         [](const Plan &p) {
             const Generator::Room &room = *p.rooms().room(1);
             std::vector<Cell> line;
             for (int x = room.box.left; x < room.box.left + room.box.width; ++x)
                 line.push_back({x, room.box.top + room.box.height / 2});
             return Edit::strokeWalls(p, 1, line, WallStroke::Paint).plan;
         }},
        {"erase walls",
         [](const Plan &p) {
             const auto at = firstWhere(p, [&](Cell c) {
                 return codeAt(p, 1, c) == Generator::tcIntWall && Generator::isFloor(codeAt(p, 1, {c.x - 1, c.y})) &&
                        Generator::isFloor(codeAt(p, 1, {c.x + 1, c.y}));
             });
             const std::vector<Cell> square{*at};
             return Edit::strokeWalls(p, 1, square, WallStroke::Erase).plan;
         }},
        {"add piece", [](const Plan &p) { return Edit::addPiece(p, 1, chestIn(p, 1)); }},
        {"move piece",
         [](const Plan &p) {
             for (const Generator::RoomFurnishing &room : p.furnishing().rooms)
                 for (std::size_t i = 0; i < room.pieces.size(); ++i)
                     for (const Cell &to : p.rooms().room(room.room)->cells)
                         try {
                             return Edit::movePiece(p, room.room, i, to);
                         } catch (const EditRefused &) {
                         }
             throw std::logic_error("no piece can move");
         }},
        {"turn piece",
         [](const Plan &p) {
             for (const Generator::RoomFurnishing &room : p.furnishing().rooms)
                 for (std::size_t i = 0; i < room.pieces.size(); ++i)
                     try {
                         return Edit::turnPiece(p, room.room, i);
                     } catch (const EditRefused &) {
                     }
             throw std::logic_error("no piece can turn");
         }},
        {"remove piece",
         [](const Plan &p) {
             const auto room =
                 std::ranges::find_if(p.furnishing().rooms, [](const auto &r) { return !r.pieces.empty(); });
             return Edit::removePiece(p, room->room, 0);
         }},
        {"add window",
         [](const Plan &p) {
             const auto at = firstWhere(p, [&](Cell c) { return !Edit::whyNoWindow(p, 1, c); });
             return Edit::addWindow(p, 1, *at);
         }},
        {"remove window", [](const Plan &p) { return Edit::removeWindow(p, 1, p.furnishing().windows(1).front().at); }},
        {"renumber",
         [](const Plan &p) {
             // Painting wall across the first room splits it, which numbers the new part out of order.
             const Generator::Room &room = *p.rooms().room(1);
             std::vector<Cell> line;
             for (int y = room.box.top; y < room.box.top + room.box.height; ++y)
                 line.push_back({room.box.left + room.box.width / 2, y});
             const Plan split = Edit::strokeWalls(p, 1, line, WallStroke::Paint).plan;
             return Edit::renumberRooms(split);
         }},
    };
    return cases;
}

class PlanEdits : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(PlanEdits, DoUndoAndRedoGiveTheSameBytes)
{
    const Plan original = planOfCode(Manor);
    const std::string before = kept(original);
    const Plan after = GetParam().edit(original);
    const std::string changed = kept(after);
    ASSERT_NE(changed, before) << "the edit changed nothing";
    EXPECT_TRUE(after.origin.changed);
    EXPECT_NE(changed.find("\"changed\": true"), std::string::npos);

    const PlanChange change = planChange(original, after);
    Plan plan = original;
    applyChange(plan, change, true);
    EXPECT_EQ(writePlan(plan), changed) << "redo";
    applyChange(plan, change, false);
    EXPECT_EQ(writePlan(plan), before) << "undo";
    EXPECT_TRUE(plan == original);
    applyChange(plan, change, true);
    EXPECT_EQ(writePlan(plan), changed) << "redo after undo";
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, PlanEdits, ::testing::ValuesIn(commandCases()), [](const auto &info) {
    std::string name = info.param.name;
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(PlanEdit, RefusedEditsSayWhyAndChangeNothing)
{
    const Plan plan = planOfCode(Manor);
    const auto outline = firstWhere(plan, [&](Cell c) { return codeAt(plan, 1, c) == Generator::tcExtWall; });
    const auto floor = firstWhere(plan, [&](Cell c) { return Generator::isFloor(codeAt(plan, 1, c)); });
    const auto door = firstWhere(plan, [&](Cell c) { return Generator::isDoor(codeAt(plan, 1, c)); });
    const auto entrance = firstWhere(plan, [&](Cell c) { return codeAt(plan, 1, c) == Generator::tcEntrance; });
    const Cell stair = plan.building.stair;
    const struct
    {
        const char *what;
        std::function<void()> edit;
        const char *says;
    } cases[] = {
        {"a door in the outline", [&] { (void)Edit::addDoor(plan, 1, *outline).plan; }, "interior wall"},
        {"a door on floor", [&] { (void)Edit::addDoor(plan, 1, *floor).plan; }, "interior wall"},
        {"a door on a door", [&] { (void)Edit::addDoor(plan, 1, *door).plan; }, "already"},
        {"a piece on the stairs",
         [&] {
             (void)Edit::addPiece(plan, 1, {Generator::Piece::Chest, stair, 1, 1, Generator::RoomSide::South});
         },
         "stairs"},
        {"a piece on a door",
         [&] {
             (void)Edit::addPiece(plan, 1, {Generator::Piece::Chest, *door, 1, 1, Generator::RoomSide::South});
         },
         "door"},
        {"a piece on an entrance",
         [&] {
             (void)Edit::addPiece(plan, 1, {Generator::Piece::Chest, *entrance, 1, 1, Generator::RoomSide::South});
         },
         "entrance"},
        {"a window on floor", [&] { (void)Edit::addWindow(plan, 1, *floor); }, "outer wall"},
        {"erasing the outline",
         [&] {
             const std::vector<Cell> squares{*outline};
             (void)Edit::strokeWalls(plan, 1, squares, WallStroke::Erase);
         },
         "interior walls"},
        {"painting the stairs",
         [&] {
             const std::vector<Cell> squares{stair};
             (void)Edit::strokeWalls(plan, 1, squares, WallStroke::Paint);
         },
         "stairs"},
        {"removing no door", [&] { (void)Edit::removeDoor(plan, 1, *floor).plan; }, "no door"},
        {"renaming no room", [&] { (void)Edit::renameRoom(plan, 999, "x"); }, "no room 999"},
        {"renumbering in order", [&] { (void)Edit::renumberRooms(plan); }, "already"},
    };
    const std::string before = writePlan(plan);
    for (const auto &c : cases) {
        try {
            c.edit();
            ADD_FAILURE() << c.what << " was allowed";
        } catch (const EditRefused &refused) {
            EXPECT_NE(std::string(refused.what()).find(c.says), std::string::npos) << c.what << ": " << refused.what();
        }
    }
    EXPECT_EQ(writePlan(plan), before);
}

/** A small plan of one floor with a plain rectangular room, to split and merge by hand. */
struct Splits : public ::testing::Test
{
    Plan plan = planOfCode("PW1-77-small-square-few-1e-1f-house");
    const Generator::Room &largest() const
    {
        // The largest that fills its box and holds neither the stairs nor the square inside the entrance,
        // which a wall stroke passes over: a wall across it parts it in two.
        const auto &rooms = plan.rooms().floor(1).rooms;
        const Cell entry = plan.building.entry.value_or(Cell{-1, -1});
        return *std::ranges::max_element(rooms, {}, [&](const Generator::Room &r) {
            const bool open = std::ranges::find(r.cells, entry) == r.cells.end() && !r.stair;
            return r.fillsBox && open ? r.area() : 0;
        });
    }
    /** The squares of column @p x, or row @p y, across @p room. */
    static std::vector<Cell> columnOf(const Generator::Room &room, int x)
    {
        std::vector<Cell> wall;
        for (int y = room.box.top; y < room.box.top + room.box.height; ++y)
            wall.push_back({x, y});
        return wall;
    }
    static std::vector<Cell> rowOf(const Generator::Room &room, int y)
    {
        std::vector<Cell> wall;
        for (int x = room.box.left; x < room.box.left + room.box.width; ++x)
            wall.push_back({x, y});
        return wall;
    }
};

TEST_F(Splits, NamesNotesAndFurnitureStayWithTheRoomThatKeepsMostOfItsSquares)
{
    const Generator::Room room = largest();
    ASSERT_GE(room.box.width, 5);
    ASSERT_GE(room.box.height, 4);
    plan = Edit::renameRoom(plan, room.number, "Great hall");
    plan = Edit::setRoomNotes(plan, room.number, "Banners.");
    const std::string_view purpose = plan.furnishing().room(room.number).purpose;
    const int left = room.box.left;
    const int top = room.box.top;
    const int right = left + room.box.width - 1;
    const int bottom = top + room.box.height - 1;
    const struct
    {
        const char *name;
        std::vector<Cell> wall;
        Cell keeps;    ///< a square of the part that keeps the room's number and text
        Cell splitOff; ///< a square of the part that becomes a new room
    } cases[] = {
        {"a column one in from the left", columnOf(room, left + 1), {right, top}, {left, top}},
        {"a column one in from the right", columnOf(room, right - 1), {left, top}, {right, top}},
        {"a row one down from the top", rowOf(room, top + 1), {left, bottom}, {left, top}},
        {"a row one up from the bottom", rowOf(room, bottom - 1), {left, top}, {left, bottom}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Edited split = Edit::strokeWalls(plan, 1, c.wall, WallStroke::Paint);
        kept(split.plan);
        const Generator::FloorRooms &floor = split.plan.rooms().floor(1);
        const int big = floor.roomAt(c.keeps.x, c.keeps.y);
        const int small = floor.roomAt(c.splitOff.x, c.splitOff.y);
        ASSERT_NE(small, 0);
        ASSERT_NE(big, small);
        EXPECT_EQ(big, room.number);
        EXPECT_EQ(split.plan.roomText(big).name, "Great hall");
        EXPECT_EQ(split.plan.roomText(big).notes, "Banners.");
        EXPECT_EQ(split.plan.roomText(small), RoomText{});
        EXPECT_EQ(small, plan.rooms().largestNumber() + 1) << "a new room takes the next free number";
        EXPECT_EQ(split.plan.furnishing().room(small).purpose, purpose) << "the part split off keeps the purpose";
        // Every other room kept its number.
        for (const Generator::Room &other : plan.rooms().floor(1).rooms)
            if (other.number != room.number) {
                EXPECT_EQ(floor.roomAt(other.cells.front().x, other.cells.front().y), other.number);
            }
        // Erasing the wall again merges them: the number, name and notes of the larger come back.
        const Edited merged = Edit::strokeWalls(split.plan, 1, c.wall, WallStroke::Erase);
        kept(merged.plan);
        EXPECT_EQ(merged.plan.rooms().floor(1).roomAt(c.splitOff.x, c.splitOff.y), room.number);
        EXPECT_EQ(merged.plan.roomText(room.number).name, "Great hall");
        EXPECT_EQ(merged.plan.rooms().room(small), nullptr) << "the merged room's number is free again";
    }
}

TEST_F(Splits, AMergedRoomsNotesFollowTheRoomItJoins)
{
    const Generator::Room room = largest();
    // Split, write notes on both parts, then merge: neither part's notes are lost.
    const std::vector<Cell> wall = columnOf(room, room.box.left + 1);
    Plan split = Edit::strokeWalls(plan, 1, wall, WallStroke::Paint).plan;
    const int small = split.rooms().floor(1).roomAt(room.box.left, room.box.top);
    split = Edit::setRoomNotes(split, room.number, "North door is stuck.");
    split = Edit::setRoomNotes(split, small, "A loose flagstone.");
    split = Edit::renameRoom(split, small, "Nook");
    const Plan merged = Edit::strokeWalls(split, 1, wall, WallStroke::Erase).plan;
    kept(merged);
    EXPECT_EQ(merged.roomText(room.number).notes, "North door is stuck.\n\nA loose flagstone.");
    EXPECT_EQ(merged.roomText(room.number).name, "");
}

TEST_F(Splits, PiecesOnAPaintedSquareAreDroppedAndSaidSo)
{
    const Generator::Room room = largest();
    const auto &pieces = plan.furnishing().room(room.number).pieces;
    ASSERT_FALSE(pieces.empty());
    std::vector<Cell> under;
    for (const Generator::PlacedPiece &piece : pieces)
        if (!Generator::isWalkable(piece.piece))
            under.push_back(piece.at);
    ASSERT_GE(under.size(), 2u);
    under.resize(2);
    if (under[0] == under[1])
        GTEST_SKIP();
    const Edited painted = Edit::strokeWalls(plan, 1, under, WallStroke::Paint);
    EXPECT_EQ(painted.note, "2 pieces removed");
    kept(painted.plan);
}

TEST_F(Splits, FurnishingAgainFromTheSeedFollowsTheNumbersEditsKept)
{
    // Numbers out of the doors' order and a gap where a room was walled over: furnishing as another
    // kind must still fit every room under its kept number.
    const Generator::Room room = largest();
    Plan edited = Edit::strokeWalls(plan, 1, columnOf(room, room.box.left + 1), WallStroke::Paint).plan;
    const auto &rooms = edited.rooms().floor(1).rooms;
    const auto small = std::ranges::find_if(rooms, [&](const Generator::Room &r) {
        return r.number != 1 && r.number != room.number && !r.stair && r.number < edited.rooms().largestNumber();
    });
    ASSERT_NE(small, rooms.end());
    const int gap = small->number;
    edited = Edit::strokeWalls(edited, 1, std::vector<Cell>(small->cells), WallStroke::Paint).plan;
    ASSERT_EQ(edited.rooms().room(gap), nullptr);
    ASSERT_TRUE(edited.building.hasKeptRoomNumbers());
    edited.building.options.FurnishAs = Generator::Kind::Temple;
    const Generator::Furnishing &again = edited.building.furnishing();
    ASSERT_EQ(again.kind, Generator::Kind::Temple);
    ASSERT_EQ(again.rooms.size(), static_cast<std::size_t>(edited.rooms().largestNumber()));
    for (const Generator::FloorRooms &floor : edited.rooms().floors)
        for (const Generator::Room &each : floor.rooms) {
            EXPECT_EQ(again.room(each.number).room, each.number);
            EXPECT_FALSE(again.room(each.number).purpose.empty()) << "room " << each.number;
            for (const Generator::PlacedPiece &piece : again.room(each.number).pieces)
                EXPECT_EQ(floor.roomAt(piece.at.x, piece.at.y), each.number);
        }
    for (const Generator::Window &window : again.windows(1))
        EXPECT_NE(edited.rooms().room(window.room), nullptr);
    edited.building.setFurnishing(Generator::Furnishing(again));
    kept(edited);
}

TEST(PlanEdit, ReRollingARoomsFurnishingLeavesEveryOtherRoomAsItWas)
{
    const Plan plan = planOfCode(Manor);
    // The largest room of level 1: room enough for its furniture to fall differently.
    const auto &rooms = plan.rooms().floor(1).rooms;
    const Generator::Room room = *std::ranges::max_element(rooms, {}, &Generator::Room::area);
    const Generator::Furnishing &before = plan.furnishing();
    int differed = 0;
    for (std::int32_t draw = 1; draw <= 4; ++draw) {
        Generator::OverlayRandom random(draw * 7919, before.kind);
        Generator::RoomRefurnishing again = Generator::refurnishRoom(plan.building, before, room.number, random);
        for (const Generator::Window &window : again.windows)
            EXPECT_EQ(window.room, room.number);
        const Plan rerolled = Edit::refurnishRoom(plan, room.number, std::move(again.pieces), std::move(again.windows));
        kept(rerolled);
        const Generator::Furnishing &after = rerolled.furnishing();
        EXPECT_EQ(after.room(room.number).purpose, before.room(room.number).purpose);
        EXPECT_FALSE(after.room(room.number).pieces.empty());
        differed += after.room(room.number) != before.room(room.number) ? 1 : 0;
        for (const Generator::FloorRooms &floor : plan.rooms().floors)
            for (const Generator::Room &other : floor.rooms)
                if (other.number != room.number) {
                    EXPECT_EQ(after.room(other.number), before.room(other.number)) << "room " << other.number;
                }
        for (int level = 1; level <= plan.floorCount(); ++level)
            for (const Generator::Window &window : before.windows(level))
                if (window.room != room.number) {
                    EXPECT_NE(std::ranges::find(after.windows(level), window), after.windows(level).end());
                }
    }
    EXPECT_GE(differed, 3) << "each re-roll is a new draw";
}

TEST(PlanEdit, ARoomNothingLeadsIntoIsKeptAndSaid)
{
    Plan plan = planOfCode(Manor);
    // Wall up every door of the room with the fewest.
    const auto &rooms = plan.rooms().floor(1).rooms;
    const Generator::Room room = *std::ranges::min_element(
        rooms, {}, [](const Generator::Room &r) { return r.entrances.empty() && !r.stair ? r.doors.size() : 100; });
    for (const Generator::RoomDoor &door : room.doors)
        if (Generator::isDoor(codeAt(plan, 1, door.at)))
            plan = Edit::removeDoor(plan, 1, door.at).plan;
    const Generator::Room *walled = plan.rooms().room(room.number);
    ASSERT_NE(walled, nullptr);
    EXPECT_TRUE(hasNoWayIn(*walled));
    EXPECT_TRUE(roomExits(plan, room.number).ends_with("no way in")) << roomExits(plan, room.number);
    kept(plan);
}

/** The two squares the door at @p at of level 1 opens to. */
std::array<Cell, 2> doorSidesOf(const Plan &plan, Cell at)
{
    return Generator::doorSides(at, codeAt(plan, 1, at));
}

// The hearth of an inn and of a keep may share a square: the inn's light must not stay behind on the keep's.
TEST(PlanEdit, AnUnchangedPlanFurnishedAnewIsThePlanItsNewCodeMakes)
{
    using Generator::Kind;
    using Generator::SecretDoorAmount;
    const struct
    {
        const char *code;
        Kind kind;
        SecretDoorAmount secrets;
        const char *made;
    } cases[] = {
        {"PW1-31-tiny-square-normal-1e-1f-inn", Kind::Keep, SecretDoorAmount::None,
         "PW1-31-tiny-square-normal-1e-1f-keep"},
        {"PW1-32-small-rectangular-normal-1e-2f-house", Kind::None, SecretDoorAmount::None,
         "PW1-32-small-rectangular-normal-1e-2f"},
        {"PW1-35-small-square-normal-1e-2f-temple", Kind::Temple, SecretDoorAmount::Some,
         "PW1-35-small-square-normal-1e-2f-temple-s2"},
        {"PW1-36-small-square-normal-1e-1f-s1", Kind::Shop, SecretDoorAmount::None,
         "PW1-36-small-square-normal-1e-1f-shop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const Plan furnished = Edit::furnishAs(planOfCode(c.code), c.kind, c.secrets);
        EXPECT_FALSE(furnished.origin.changed);
        EXPECT_EQ(furnished.origin.code, c.made);
        EXPECT_EQ(writePlan(furnished), writePlan(planOfCode(c.made)));
        // Read back, it is still its code's building and so still unchanged.
        EXPECT_FALSE(readPlan(writePlan(furnished)).origin.changed);
    }
    EXPECT_THROW(
        (void)Edit::furnishAs(planOfCode("PW1-31-tiny-square-normal-1e-1f-inn"), Kind::Inn, SecretDoorAmount::None),
        EditRefused);
}

TEST(PlanEdit, UndoAndRedoOfFurnishingAsAnotherKindOrSecretDoorsGiveTheSamePlanAndBytes)
{
    using Generator::Kind;
    using Generator::SecretDoorAmount;
    const struct
    {
        const char *name;
        const char *code;
        bool edited; ///< a room renamed first, so that the plan is a changed one
        Kind kind;
        SecretDoorAmount secrets;
    } cases[] = {
        {"an inn as a keep", "PW1-31-tiny-square-normal-1e-1f-inn", false, Kind::Keep, SecretDoorAmount::None},
        {"a house as none", "PW1-32-small-rectangular-normal-1e-2f-house", false, Kind::None, SecretDoorAmount::None},
        {"none as a house", "PW1-33-small-rectangular-normal-1e-2f", false, Kind::House, SecretDoorAmount::None},
        {"secret doors to none", "PW1-34-medium-irregular-lots-2e-2f-manor-s2", false, Kind::Manor,
         SecretDoorAmount::None},
        {"secret doors from none", "PW1-35-small-square-normal-1e-2f-temple", false, Kind::Temple,
         SecretDoorAmount::Some},
        {"secret doors of a bare plan to none", "PW1-36-small-square-normal-1e-1f-s1", false, Kind::None,
         SecretDoorAmount::None},
        {"a bare plan with secret doors as a shop", "PW1-37-small-square-normal-1e-1f-s1", false, Kind::Shop,
         SecretDoorAmount::Few},
        {"an edited inn as a keep", "PW1-31-tiny-square-normal-1e-1f-inn", true, Kind::Keep, SecretDoorAmount::None},
        {"an edited house as none", "PW1-32-small-rectangular-normal-1e-2f-house", true, Kind::None,
         SecretDoorAmount::None},
        {"an edited bare plan as a house with secret doors", "PW1-33-small-rectangular-normal-1e-2f", true, Kind::House,
         SecretDoorAmount::Some},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Plan before = planOfCode(c.code);
        if (c.edited)
            before = Edit::renameRoom(before, 1, "The front room");
        const Plan after = Edit::furnishAs(before, c.kind, c.secrets);
        ASSERT_FALSE(after == before);
        const std::string beforeBytes = kept(before);
        const std::string afterBytes = kept(after);
        ASSERT_NE(afterBytes, beforeBytes);

        const PlanChange change = planChange(before, after);
        Plan plan = before;
        for (int round = 0; round < 2; ++round) {
            applyChange(plan, change, true);
            EXPECT_TRUE(plan == after) << "redo, round " << round;
            EXPECT_EQ(writePlan(plan), afterBytes) << "redo, round " << round;
            EXPECT_EQ(plan.building.options, after.building.options);
            applyChange(plan, change, false);
            EXPECT_TRUE(plan == before) << "undo, round " << round;
            EXPECT_EQ(writePlan(plan), beforeBytes) << "undo, round " << round;
            EXPECT_EQ(plan.building.options, before.building.options);
        }
        // The plan undone to can be edited on and changed again, as the desktop goes on with it.
        applyChange(plan, change, true);
        const Plan again =
            Edit::furnishAs(plan, before.building.options.FurnishAs, before.building.options.SecretDoors);
        EXPECT_EQ(writePlan(again), beforeBytes) << "furnishing back as it was gives the plan it was";
    }
}

TEST(PlanEdit, UndoOfSecretDoorsToNoneGivesBackEveryFloorAsItWas)
{
    // A bare plan of two floors whose secret door is on the first only: furnished as none, the
    // second floor's empty furnishing must come back as the second's, not as another first.
    Plan before = planOfCode("PW1-38-small-square-normal-1e-2f-s2");
    for (const Cell &at : std::vector<Cell>(before.furnishing().secretDoors(2)))
        before = Edit::setDoorSecret(before, 2, at, false);
    ASSERT_TRUE(before.furnishing().secretDoors(2).empty());
    ASSERT_FALSE(before.furnishing().secretDoors(1).empty());
    const Plan after = Edit::furnishAs(before, Generator::Kind::None, Generator::SecretDoorAmount::None);
    Plan plan = after;
    applyChange(plan, planChange(before, after), false);
    EXPECT_TRUE(plan == before);
    ASSERT_EQ(plan.furnishing().floors.size(), 2u);
    EXPECT_EQ(plan.furnishing().floors[1].level, 2);
}

TEST(PlanEdit, ABarePlanWhoseLastSecretDoorIsUnmadeEqualsTheOneItsFileGives)
{
    const Plan plan = planOfCode("PW1-39-small-square-normal-1e-1f");
    const auto door = firstWhere(plan, [&](Cell c) { return Generator::isDoor(codeAt(plan, 1, c)); });
    ASSERT_TRUE(door);
    const Plan secret = Edit::setDoorSecret(plan, 1, *door, true);
    const Plan unmade = Edit::setDoorSecret(secret, 1, *door, false);
    EXPECT_TRUE(readPlan(writePlan(unmade)) == unmade);
    // And so when a stroke takes the secret door out with its mark.
    const std::array<Cell, 2> sides = doorSidesOf(secret, *door);
    const Edited painted = Edit::strokeWalls(secret, 1, sides, WallStroke::Paint);
    ASSERT_NE(painted.note.find("door removed"), std::string::npos) << painted.note;
    EXPECT_TRUE(readPlan(writePlan(painted.plan)) == painted.plan);
}

/** Every door of @p plan leads from one room to another: both its sides floor (or a door beside it) of two rooms. */
void expectEveryDoorJoinsTwoRooms(const Plan &plan)
{
    for (int level = 1; level <= plan.floorCount(); ++level) {
        const Generator::FloorRooms &rooms = plan.rooms().floor(level);
        for (const Cell &at : squaresWhere(plan, [&](Cell c) { return Generator::isDoor(codeAt(plan, level, c)); })) {
            const bool upDown = codeAt(plan, level, at) == Generator::tcDoorV;
            const Cell a = upDown ? Cell{at.x - 1, at.y} : Cell{at.x, at.y - 1};
            const Cell b = upDown ? Cell{at.x + 1, at.y} : Cell{at.x, at.y + 1};
            const auto open = [&](Cell c) {
                const Generator::TileCode code = codeAt(plan, level, c);
                return Generator::isFloor(code) || Generator::isDoor(code);
            };
            EXPECT_TRUE(open(a) && open(b))
                << "level " << level << ": the door at " << at.x << ", " << at.y << " opens onto wall";
            if (Generator::isFloor(codeAt(plan, level, a)) && Generator::isFloor(codeAt(plan, level, b))) {
                EXPECT_NE(rooms.roomAt(a.x, a.y), rooms.roomAt(b.x, b.y))
                    << "level " << level << ": the door at " << at.x << ", " << at.y << " has one room on both sides";
            }
        }
        for (const Generator::Room &room : rooms.rooms)
            for (const Generator::RoomDoor &door : room.doors)
                EXPECT_NE(door.to, 0) << "room " << room.number << " has a door to no room";
    }
}

/** A door of level 1 standing alone in a plain wall, and its sides. */
struct LoneDoor
{
    Cell at;
    Cell sideA; ///< the square it opens to left of it or above it
    Cell sideB;
    Cell along; ///< the wall square beside it, with floor of the same two rooms either side
};

std::optional<LoneDoor> loneDoor(const Plan &plan)
{
    const auto code = [&](Cell c) { return codeAt(plan, 1, c); };
    for (const Cell &at : squaresWhere(plan, [&](Cell c) { return Generator::isDoor(code(c)); })) {
        const bool upDown = code(at) == Generator::tcDoorV;
        const Cell across{upDown ? 1 : 0, upDown ? 0 : 1};
        const Cell sideA{at.x - across.x, at.y - across.y};
        const Cell sideB{at.x + across.x, at.y + across.y};
        // Beside it along the wall, on either hand: a wall square with floor across it.
        for (const int hand : {-1, 1}) {
            const Cell along{at.x + hand * across.y, at.y + hand * across.x};
            const Cell alongA{along.x - across.x, along.y - across.y};
            const Cell alongB{along.x + across.x, along.y + across.y};
            const bool plain = code(along) == Generator::tcIntWall && Generator::isFloor(code(alongA)) &&
                               Generator::isFloor(code(alongB)) && Generator::isFloor(code(sideA)) &&
                               Generator::isFloor(code(sideB)) && at != plan.building.stair;
            // No other door touches its sides, so that the stroke takes this one alone.
            bool alone = true;
            for (const Cell &side : {sideA, sideB})
                for (int step = 0; step < 4; ++step) {
                    const Cell next{side.x + Generator::StepX[step], side.y + Generator::StepY[step]};
                    alone = alone && (next == at || !Generator::isDoor(code(next)));
                }
            if (plain && alone && sideA != plan.building.stair && sideB != plan.building.stair &&
                plan.building.entry != sideA && plan.building.entry != sideB)
                return LoneDoor{at, sideA, sideB, along};
        }
    }
    return std::nullopt;
}

// Generated floors have doors that open into the square of another door; taking that one out leaves
// the first opening onto wall, so it goes too, and the status bar must hear of it.
TEST(PlanEdit, RemovingOneDoorOfARunTakesOutTheDoorItLeavesOpeningOntoWallAndSaysSo)
{
    for (int seed = 1; seed < 400; ++seed) {
        GenerationOptions options;
        options.SeedText = std::to_string(seed);
        options.SizeClass = Generator::BuildingSize::Tiny;
        options.WallDensity = Generator::WallAmount::Lots;
        const Plan plan = makePlan(options);
        for (const Cell &at : squaresWhere(plan, [&](Cell c) { return Generator::isDoor(codeAt(plan, 1, c)); })) {
            const std::array<Cell, 2> sides = doorSidesOf(plan, at);
            const auto next =
                std::ranges::find_if(sides, [&](Cell c) { return Generator::isDoor(codeAt(plan, 1, c)); });
            if (next == sides.end())
                continue;
            SCOPED_TRACE("seed " + std::to_string(seed));
            // The door it opens into goes: this one then opens onto wall.
            const Edited edited = Edit::removeDoor(plan, 1, *next);
            EXPECT_EQ(codeAt(edited.plan, 1, at), Generator::tcIntWall);
            EXPECT_EQ(edited.note, "1 door removed");
            EXPECT_EQ(edited.plan.building.floor(1).doors.size() + 2, plan.building.floor(1).doors.size());
            expectEveryDoorJoinsTwoRooms(edited.plan);
            kept(edited.plan);
            return;
        }
    }
    FAIL() << "no floor of the seeds tried has a door opening into another";
}

TEST(PlanEdit, AWallStrokeThatLeavesADoorWithoutTwoRoomsTakesTheDoorOutAndSaysSo)
{
    // A small inn with secret doors: the door is made secret first, so that its mark must go with it.
    const Plan original = planOfCode("PW1-41-small-rectangular-normal-1e-1f-inn-s1");
    const std::optional<LoneDoor> door = loneDoor(original);
    ASSERT_TRUE(door);
    Plan plan = original;
    if (std::ranges::find(plan.furnishing().secretDoors(1), door->at) == plan.furnishing().secretDoors(1).end())
        plan = Edit::setDoorSecret(plan, 1, door->at, true);
    const struct
    {
        const char *name;
        std::vector<Cell> squares;
        WallStroke stroke;
    } cases[] = {
        {"erasing the wall beside it merges its two rooms", {door->along}, WallStroke::Erase},
        {"painting the square it opens to on one side", {door->sideA}, WallStroke::Paint},
        {"painting the square it opens to on the other side", {door->sideB}, WallStroke::Paint},
        {"painting a stroke through it", {door->sideA, door->at, door->sideB}, WallStroke::Paint},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Edited edited = Edit::strokeWalls(plan, 1, c.squares, c.stroke);
        EXPECT_EQ(codeAt(edited.plan, 1, door->at), Generator::tcIntWall);
        for (const std::string &line : edited.plan.building.floor(1).doors) {
            const Generator::DoorEntryCell entry = Generator::readDoorEntry(line);
            EXPECT_FALSE(entry.x == door->at.x && entry.y == door->at.y) << "its door line stays";
        }
        EXPECT_EQ(std::ranges::find(edited.plan.furnishing().secretDoors(1), door->at),
                  edited.plan.furnishing().secretDoors(1).end())
            << "its secret mark stays";
        EXPECT_EQ(edited.plan.building.floor(1).doors.size() + 1, plan.building.floor(1).doors.size());
        EXPECT_EQ(edited.note, "1 door removed");
        expectEveryDoorJoinsTwoRooms(edited.plan);
        const std::string bytes = kept(edited.plan);
        // Undone, the door comes back with its mark.
        Plan undone = edited.plan;
        applyChange(undone, planChange(plan, edited.plan), false);
        EXPECT_EQ(writePlan(undone), writePlan(plan));
        applyChange(undone, planChange(plan, edited.plan), true);
        EXPECT_EQ(writePlan(undone), bytes);
    }
    // A door cannot go back into the wall of the room the rooms merged into.
    const Plan merged = Edit::strokeWalls(plan, 1, std::vector<Cell>{door->along}, WallStroke::Erase).plan;
    const std::optional<std::string> why = Edit::whyNoDoor(merged, 1, door->at);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("two rooms"), std::string::npos) << *why;
}

TEST(PlanEdit, ErasingTheWallBesideTheDoorOfRooms92And94TakesTheDoorOut)
{
    // The huge keep where the rooms merged and the door was left with room 92 on both sides.
    const Plan plan = planOfCode("PW1-4242-huge-irregular-lots-3e-3f-keep-s2");
    const Generator::Room *room = plan.rooms().room(92);
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->level, 3);
    const auto door = std::ranges::find(room->doors, 94, &Generator::RoomDoor::to);
    ASSERT_NE(door, room->doors.end());
    const Cell at = door->at;
    const bool upDown = codeAt(plan, 3, at) == Generator::tcDoorV;
    // The wall squares along the door's wall, on either hand, that part the two rooms.
    int merged = 0;
    for (const int hand : {-1, 1}) {
        const Cell along = upDown ? Cell{at.x, at.y + hand} : Cell{at.x + hand, at.y};
        if (codeAt(plan, 3, along) != Generator::tcIntWall)
            continue;
        SCOPED_TRACE(hand);
        const Edited edited = Edit::strokeWalls(plan, 3, std::vector<Cell>{along}, WallStroke::Erase);
        const Generator::FloorRooms &floor = edited.plan.rooms().floor(3);
        const Cell a = upDown ? Cell{at.x - 1, at.y} : Cell{at.x, at.y - 1};
        const Cell b = upDown ? Cell{at.x + 1, at.y} : Cell{at.x, at.y + 1};
        if (floor.roomAt(a.x, a.y) != floor.roomAt(b.x, b.y))
            continue; // the wall there did not part these two
        ++merged;
        EXPECT_EQ(codeAt(edited.plan, 3, at), Generator::tcIntWall);
        EXPECT_NE(edited.note.find("1 door removed"), std::string::npos) << edited.note;
        expectEveryDoorJoinsTwoRooms(edited.plan);
        kept(edited.plan);
    }
    EXPECT_GT(merged, 0) << "no wall square beside the door parts rooms 92 and 94";
}

TEST(PlanEdit, PiecesAndDoorsTakenOutByOneStrokeAreCountedTogether)
{
    const Plan plan = planOfCode("PW1-41-small-rectangular-normal-1e-1f-inn-s1");
    const std::optional<LoneDoor> door = loneDoor(plan);
    ASSERT_TRUE(door);
    // A square under exactly one piece, away from the door.
    std::optional<Cell> under;
    for (const Generator::RoomFurnishing &room : plan.furnishing().rooms)
        for (const Generator::PlacedPiece &piece : room.pieces) {
            const int covering =
                static_cast<int>(std::ranges::count_if(room.pieces, [&](const Generator::PlacedPiece &other) {
                    return other.covers(piece.at.x, piece.at.y);
                }));
            const Cell at = piece.at;
            if (!under && covering == 1 && plan.rooms().floor(1).roomAt(at.x, at.y) != 0 &&
                std::abs(at.x - door->at.x) + std::abs(at.y - door->at.y) > 2)
                under = at;
        }
    ASSERT_TRUE(under);
    const std::vector<Cell> stroke{door->sideA, *under};
    const Edited edited = Edit::strokeWalls(plan, 1, stroke, WallStroke::Paint);
    EXPECT_EQ(edited.note, "1 piece removed, 1 door removed");
    expectEveryDoorJoinsTwoRooms(edited.plan);
    kept(edited.plan);
}

TEST(PlanEdit, APieceIsRefusedBeforeADoorAnEntranceOrTheStairsAsTheFurnishingKeepsThemFree)
{
    // Three entrances, two floors: one of each way in stands clear of the others.
    const Plan plan = planOfCode("PW1-14-medium-rectangular-normal-3e-2f-keep-s2");
    const auto code = [&](Cell c) { return codeAt(plan, 1, c); };
    const auto floorBeside = [&](const std::function<bool(Cell)> &what) -> std::optional<Cell> {
        for (const Cell &at : squaresWhere(plan, what))
            for (int step = 0; step < 4; ++step) {
                const Cell next{at.x + Generator::StepX[step], at.y + Generator::StepY[step]};
                if (!Generator::isFloor(code(next)) || next == plan.building.stair || pieceAt(plan, 1, next))
                    continue;
                // Before this alone, so that the reason is this one's.
                int ways = 0;
                for (int around = 0; around < 4; ++around) {
                    const Cell c{next.x + Generator::StepX[around], next.y + Generator::StepY[around]};
                    ways += Generator::isDoor(code(c)) || code(c) == Generator::tcEntrance || c == plan.building.stair;
                }
                if (ways == 1)
                    return next;
            }
        return std::nullopt;
    };
    const auto beforeDoor = floorBeside([&](Cell c) { return Generator::isDoor(code(c)); });
    const auto beforeEntrance = floorBeside([&](Cell c) { return code(c) == Generator::tcEntrance; });
    const auto beforeStairs = floorBeside([&](Cell c) { return c == plan.building.stair; });
    ASSERT_TRUE(beforeDoor && beforeEntrance && beforeStairs);
    const auto rug = std::ranges::find_if(Generator::allPieces(), Generator::isWalkable);
    ASSERT_NE(rug, Generator::allPieces().end());
    const struct
    {
        const char *name;
        Cell at;
        const char *says;
    } cases[] = {
        {"before a door", *beforeDoor, "in front of a door"},
        {"before an entrance", *beforeEntrance, "in front of an entrance"},
        {"before the stairs", *beforeStairs, "in front of the stairs"},
    };
    for (const auto &c : cases)
        for (const Generator::Piece piece : {Generator::Piece::Chest, *rug}) {
            SCOPED_TRACE(std::string(c.name) + (piece == *rug ? ", a rug" : ", a chest"));
            const std::optional<std::string> why =
                Edit::whyNoPiece(plan, 1, {piece, c.at, 1, 1, Generator::RoomSide::South});
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(c.says), std::string::npos) << *why;
            EXPECT_EQ(std::ranges::count(*why, '.'), 1) << "one sentence: " << *why;
            try {
                (void)Edit::addPiece(plan, 1, {piece, c.at, 1, 1, Generator::RoomSide::South});
                ADD_FAILURE() << "the piece was put there";
            } catch (const EditRefused &refused) {
                EXPECT_EQ(std::string(refused.what()), *why);
            }
        }
    // No piece the furnishing placed stands where an edit would refuse it.
    for (const Generator::RoomFurnishing &room : plan.furnishing().rooms)
        for (std::size_t i = 0; i < room.pieces.size(); ++i)
            EXPECT_EQ(Edit::whyNoPiece(plan, plan.rooms().room(room.room)->level, room.pieces[i], room.room, i),
                      std::nullopt)
                << "room " << room.room << ", piece " << i;
}

/** One random edit of @p plan, or nothing when the one drawn is refused. */
std::optional<Plan> randomEdit(const Plan &plan, std::mt19937 &random, int &kind)
{
    const auto below = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const int level = 1 + below(plan.floorCount());
    const Cell at{below(plan.building.GridWidth), below(plan.building.GridHeight)};
    const int rooms = plan.rooms().largestNumber();
    const int number = 1 + below(rooms);
    const auto piecesOf = [&](int n) {
        return plan.furnishing().furnished() && plan.rooms().room(n) ? plan.furnishing().room(n).pieces.size() : 0u;
    };
    try {
        kind = below(20);
        switch (kind) {
        case 0:
            return Edit::renameRoom(plan, number, "Room " + std::to_string(below(1000)));
        case 1:
            return Edit::setRoomNotes(plan, number, below(2) ? "" : "note\nline " + std::to_string(below(100)));
        case 2:
            return Edit::setRoomPurpose(plan, number, below(2) ? "storeroom" : "odd room " + std::to_string(below(5)));
        case 3:
            return Edit::addDoor(plan, level, at).plan;
        case 4:
            return Edit::removeDoor(plan, level, at).plan;
        case 5: {
            const std::vector<std::string> &doors = plan.building.floor(level).doors;
            if (doors.empty())
                return std::nullopt;
            const Generator::DoorEntryCell door =
                Generator::readDoorEntry(doors[static_cast<std::size_t>(below(static_cast<int>(doors.size())))]);
            return Edit::moveDoor(plan, level, {door.x, door.y}, {door.x + below(5) - 2, door.y + below(5) - 2}).plan;
        }
        case 6: {
            // A door of the level half the time: few squares drawn at random are doors.
            const std::vector<std::string> &doors = plan.building.floor(level).doors;
            Cell square = at;
            if (!doors.empty() && below(2)) {
                const Generator::DoorEntryCell door =
                    Generator::readDoorEntry(doors[static_cast<std::size_t>(below(static_cast<int>(doors.size())))]);
                square = {door.x, door.y};
            }
            return Edit::setDoorSecret(plan, level, square, below(2) == 0);
        }
        case 7: {
            const std::vector<Cell> entrances =
                squaresWhere(plan, [&](Cell c) { return codeAt(plan, 1, c) == Generator::tcEntrance; });
            if (entrances.empty())
                return std::nullopt;
            const Cell from = entrances[static_cast<std::size_t>(below(static_cast<int>(entrances.size())))];
            return Edit::moveEntrance(plan, from, {from.x + below(9) - 4, from.y + below(9) - 4}).plan;
        }
        case 8: {
            std::vector<Cell> line;
            const bool across = below(2) == 0;
            for (int i = 0; i < 1 + below(6); ++i)
                line.push_back(across ? Cell{at.x + i, at.y} : Cell{at.x, at.y + i});
            return Edit::strokeWalls(plan, level, line, below(2) ? WallStroke::Paint : WallStroke::Erase).plan;
        }
        case 9:
            return Edit::addPiece(plan, level,
                                  {Generator::allPieces()[static_cast<std::size_t>(
                                       below(static_cast<int>(Generator::allPieces().size())))],
                                   at, 1 + below(2), 1 + below(2), Generator::RoomSide::South});
        case 10:
            if (piecesOf(number) == 0)
                return std::nullopt;
            return Edit::movePiece(plan, number, static_cast<std::size_t>(below(static_cast<int>(piecesOf(number)))),
                                   at);
        case 11:
            if (piecesOf(number) == 0)
                return std::nullopt;
            return Edit::turnPiece(plan, number, static_cast<std::size_t>(below(static_cast<int>(piecesOf(number)))));
        case 12:
            if (piecesOf(number) == 0)
                return std::nullopt;
            return Edit::removePiece(plan, number, static_cast<std::size_t>(below(static_cast<int>(piecesOf(number)))));
        case 13:
            return below(2) ? Edit::addWindow(plan, level, at) : Edit::removeWindow(plan, level, at);
        case 14:
            return Edit::renumberRooms(plan);
        case 15: {
            // Someone at a square of the room drawn, or at none.
            const Generator::Room *room = plan.rooms().room(number);
            std::optional<Cell> square;
            if (room != nullptr && below(3) > 0)
                square = room->cells[static_cast<std::size_t>(below(static_cast<int>(room->cells.size())))];
            return Edit::addPerson(plan, {"guard", "Ada " + std::to_string(below(100)), number, square, "waiting"});
        }
        case 16: {
            const std::size_t people = plan.inhabitants.people.size();
            if (people == 0)
                return std::nullopt;
            const auto index = static_cast<std::size_t>(below(static_cast<int>(people)));
            if (below(2))
                return Edit::removePerson(plan, index);
            Generator::Person person = plan.inhabitants.people[index];
            person.doing = "looking round " + std::to_string(below(100));
            return Edit::changePerson(plan, index, person);
        }
        case 17: {
            const std::size_t things = plan.inhabitants.things.size();
            if (things > 0 && below(2))
                return Edit::removeThing(plan, static_cast<std::size_t>(below(static_cast<int>(things))));
            return Edit::addThing(plan, {"a key " + std::to_string(below(100)), number, "in a boot", below(2) == 0});
        }
        case 18: {
            const std::vector<Generator::Lock> &locks = plan.inhabitants.locks;
            if (!locks.empty() && below(3) == 0) {
                const Generator::Lock &lock = locks[static_cast<std::size_t>(below(static_cast<int>(locks.size())))];
                return Edit::unlockDoor(plan, lock.level, lock.at);
            }
            const std::vector<std::string> &doors = plan.building.floor(level).doors;
            if (doors.empty())
                return std::nullopt;
            const Generator::DoorEntryCell door =
                Generator::readDoorEntry(doors[static_cast<std::size_t>(below(static_cast<int>(doors.size())))]);
            return Edit::lockDoor(plan, {level, {door.x, door.y}, "the guard", below(2) ? "" : "a bell on a string"});
        }
        default: {
            const std::size_t people = plan.inhabitants.people.size();
            if (below(4) == 0)
                return Edit::setTimeOfDay(plan, static_cast<Generator::TimeOfDay>(below(4)));
            return Edit::addHook(
                plan, {"A hook", number,
                       people > 0 && below(2) ? std::optional<int>(below(static_cast<int>(people))) : std::nullopt});
        }
        }
    } catch (const EditRefused &) {
        return std::nullopt;
    }
}

TEST(PlanEdit, TenThousandRandomEditsAlwaysLeaveAPlanTheReaderTakesAndUndoToTheOriginal)
{
    const char *codes[] = {
        "PW1-11-small-rectangular-normal-1e-2f-inn-s1",
        "PW1-12-medium-irregular-lots-2e-1f-temple",
        "PW1-13-tiny-square-few-1e-3f",
        "PW1-14-medium-rectangular-normal-3e-2f-keep-s2",
        "PW1-15-small-irregular-normal-1e-1f-shop",
    };
    std::mt19937 random(20261217);
    int made = 0;
    std::array<int, 20> madeOfKind{};
    for (const char *code : codes) {
        const Plan original = planOfCode(code);
        const std::string before = writePlan(original);
        Plan plan = original;
        std::vector<PlanChange> history;
        for (int tries = 0; made < 10'000 && history.size() < 2'000 && tries < 20'000; ++tries) {
            int kind = 0;
            const std::optional<Plan> edited = randomEdit(plan, random, kind);
            if (!edited)
                continue;
            ++madeOfKind[static_cast<std::size_t>(kind)];
            history.push_back(planChange(plan, *edited));
            plan = *edited;
            ++made;
            // Every edit leaves a plan the reader takes, which reads back as the same bytes.
            kept(plan);
            if (::testing::Test::HasFailure())
                FAIL() << code << ", after edit " << history.size();
        }
        kept(plan);
        for (auto change = history.rbegin(); change != history.rend(); ++change)
            applyChange(plan, *change, false);
        EXPECT_EQ(writePlan(plan), before) << code << ": undoing every edit";
    }
    EXPECT_EQ(made, 10'000);
    for (std::size_t kind = 0; kind < madeOfKind.size(); ++kind)
        EXPECT_GE(madeOfKind[kind], 20) << "edits of kind " << kind << " were nearly all refused";
}

} // namespace
