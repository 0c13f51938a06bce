// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "generator/rooms.h"
#include "plan/planchange.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;
using Generator::Cell;

namespace {

constexpr const char *Manor = "PW1-4242-medium-rectangular-normal-1e-2f-manor-s2";

Plan manor()
{
    return makePlan(Generator::parseBuildingCode(Manor));
}

std::string_view purposeOf(const Plan &plan, int number)
{
    return plan.furnishing().room(number).purpose;
}

/** Whether room @p number's purpose is a view into a text @p plan holds itself. */
bool holdsItsPurpose(const Plan &plan, int number)
{
    return plan.ownPurposes.holding(purposeOf(plan, number)) != nullptr;
}

/** A straight line of interior wall across the middle of room @p number, top to bottom. */
std::vector<Cell> lineAcross(const Plan &plan, int number)
{
    const Generator::Room &room = *plan.rooms().room(number);
    std::vector<Cell> line;
    for (int y = room.box.top; y < room.box.top + room.box.height; ++y)
        line.push_back({room.box.left + room.box.width / 2, y});
    return line;
}

} // namespace

TEST(PlanChange, BetweenEqualPlansIsEmptyAndOfOneEditHoldsOnlyWhatItChanged)
{
    const Plan plan = manor();
    const PlanChange none = planChange(plan, plan);
    EXPECT_TRUE(none.squares.empty());
    EXPECT_TRUE(none.doors.empty());
    EXPECT_TRUE(none.rooms.empty());
    EXPECT_TRUE(none.floors.empty());
    EXPECT_TRUE(none.texts.empty());
    EXPECT_FALSE(none.options || none.furnishedAs || none.entry || none.numbers || none.furnishedRooms ||
                 none.furnishedFloors || none.textCount || none.lights || none.origin);

    const PlanChange renamed = planChange(plan, Edit::renameRoom(plan, 3, "Larder"));
    ASSERT_EQ(renamed.texts.size(), 1u);
    EXPECT_EQ(renamed.texts.front().number, 3);
    EXPECT_EQ(renamed.texts.front().after.name, "Larder");
    EXPECT_TRUE(renamed.origin.has_value()) << "the plan is marked changed";
    EXPECT_TRUE(renamed.squares.empty());
    EXPECT_TRUE(renamed.rooms.empty());
    EXPECT_FALSE(renamed.lights.has_value());
    EXPECT_LT(renamed.bytes(),
              planChange(plan, Edit::strokeWalls(plan, 1, lineAcross(plan, 1), WallStroke::Paint).plan).bytes());
}

TEST(PlanChange, AppliedForwardToThePlanBeforeOrBackToThePlanAfterGivesTheOther)
{
    struct Case
    {
        const char *name;
        std::function<Plan(const Plan &)> edit;
    };
    const std::vector<Case> cases{
        {"a room's notes", [](const Plan &p) { return Edit::setRoomNotes(p, 2, "Rats.\nMore rats."); }},
        {"a purpose of one's own", [](const Plan &p) { return Edit::setRoomPurpose(p, 4, "map room"); }},
        {"a room split by a wall",
         [](const Plan &p) { return Edit::strokeWalls(p, 1, lineAcross(p, 1), WallStroke::Paint).plan; }},
        {"furnished as another kind",
         [](const Plan &p) { return Edit::furnishAs(p, Generator::Kind::Inn, Generator::SecretDoorAmount::None); }},
    };
    const Plan before = manor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Plan after = c.edit(before);
        ASSERT_FALSE(after == before);
        const PlanChange change = planChange(before, after);
        Plan forward = before;
        applyChange(forward, change, true);
        EXPECT_TRUE(forward == after);
        EXPECT_EQ(writePlan(forward), writePlan(after));
        Plan back = after;
        applyChange(back, change, false);
        EXPECT_TRUE(back == before);
        EXPECT_EQ(writePlan(back), writePlan(before));
    }
}

TEST(OwnPurposes, ATypedPurposeIsHeldByThePlanAndOutlivesThePlanItWasTypedIn)
{
    std::optional<Plan> typed = Edit::setRoomPurpose(manor(), 4, "wizard's laboratory");
    const Plan copy = *typed;
    typed.reset();
    EXPECT_EQ(purposeOf(copy, 4), "wizard's laboratory");
    EXPECT_TRUE(holdsItsPurpose(copy, 4));
    EXPECT_EQ(copy.roomName(4), Generator::purposeTitle("wizard's laboratory"));
    // A kind's own purpose lives in its table: the plan holds nothing for it.
    const Plan listed = Edit::setRoomPurpose(copy, 4, "library");
    EXPECT_EQ(purposeOf(listed, 4), "library");
    EXPECT_FALSE(holdsItsPurpose(listed, 4));
    EXPECT_EQ(listed.ownPurposes.size(), 0u);
    EXPECT_EQ(copy.ownPurposes.size(), 1u) << "an edit of a copy takes nothing from the plan it was copied from";
    EXPECT_EQ(purposeOf(copy, 4), "wizard's laboratory");
}

TEST(OwnPurposes, APlanHoldsEachTextOnceAndOnlyWhileARoomGoesByIt)
{
    Plan plan = manor();
    plan = Edit::setRoomPurpose(plan, 4, "odd room");
    plan = Edit::setRoomPurpose(plan, 4, "odder room");
    EXPECT_EQ(plan.ownPurposes.size(), 1u) << "the text room 4 went by before is let go";
    plan = Edit::setRoomPurpose(plan, 5, "odder room");
    EXPECT_EQ(plan.ownPurposes.size(), 1u);
    EXPECT_EQ(purposeOf(plan, 4).data(), purposeOf(plan, 5).data()) << "two rooms share one text";
    plan = Edit::setRoomPurpose(plan, 4, "library");
    EXPECT_EQ(plan.ownPurposes.size(), 1u) << "room 5 still goes by it";
    plan = Edit::setRoomPurpose(plan, 5, "library");
    EXPECT_EQ(plan.ownPurposes.size(), 0u);

    // A thousand purposes typed one after another leave one text, where a store for the whole run kept them all.
    for (int i = 0; i < 1000; ++i)
        plan = Edit::setRoomPurpose(plan, 4, "room of " + std::to_string(i));
    EXPECT_EQ(plan.ownPurposes.size(), 1u);
    EXPECT_EQ(purposeOf(plan, 4), "room of 999");
}

TEST(OwnPurposes, UndoAndRedoGiveBackEveryTypedTextAfterThePlansThatHeldThemAreGone)
{
    const std::vector<std::string> typed{"armoury of old", "wizard's laboratory", "storeroom"};
    Plan plan = manor();
    const std::string original(purposeOf(plan, 4));
    std::vector<PlanChange> history;
    for (const std::string &purpose : typed) {
        Plan edited = Edit::setRoomPurpose(plan, 4, purpose);
        history.push_back(planChange(plan, edited));
        // Only the newest plan lives on, as in the editor: the history holds changes, not plans.
        plan = std::move(edited);
    }
    EXPECT_EQ(purposeOf(plan, 4), "storeroom");
    EXPECT_EQ(plan.ownPurposes.size(), 0u);
    for (std::size_t i = history.size(); i-- > 0;) {
        applyChange(plan, history[i], false);
        const std::string was = i == 0 ? original : typed[i - 1];
        EXPECT_EQ(purposeOf(plan, 4), was) << "undo " << i;
        EXPECT_LE(plan.ownPurposes.size(), 1u);
    }
    EXPECT_EQ(writePlan(plan), writePlan(manor()));
    for (std::size_t i = 0; i < history.size(); ++i) {
        applyChange(plan, history[i], true);
        EXPECT_EQ(purposeOf(plan, 4), typed[i]) << "redo " << i;
        if (typed[i] != "storeroom") {
            EXPECT_TRUE(holdsItsPurpose(plan, 4)) << "redo " << i;
        }
    }
}

TEST(OwnPurposes, ThePlanReadFromAFileHoldsItsRoomsTypedTextsOnce)
{
    Plan plan = manor();
    plan = Edit::setRoomPurpose(plan, 4, "odd room");
    plan = Edit::setRoomPurpose(plan, 5, "odd room");
    plan = Edit::setRoomPurpose(plan, 6, "a room of its own");
    const Plan read = readPlan(writePlan(plan));
    EXPECT_TRUE(read == plan);
    EXPECT_EQ(read.ownPurposes.size(), 2u);
    for (const int number : {4, 5, 6})
        EXPECT_TRUE(holdsItsPurpose(read, number)) << "room " << number;
    EXPECT_EQ(purposeOf(read, 4).data(), purposeOf(read, 5).data());
}

TEST(OwnPurposes, ARoomSplitByAWallGivesItsTypedPurposeToBothPartsAndUndoGivesItBack)
{
    Plan plan = Edit::setRoomPurpose(manor(), 1, "hall of echoes");
    const int rooms = plan.rooms().count();
    const Plan split = Edit::strokeWalls(plan, 1, lineAcross(plan, 1), WallStroke::Paint).plan;
    ASSERT_GT(split.rooms().count(), rooms) << "the wall no longer splits room 1";
    int named = 0;
    for (const Generator::Room &room : split.rooms().floor(1).rooms)
        if (purposeOf(split, room.number) == "hall of echoes") {
            EXPECT_TRUE(holdsItsPurpose(split, room.number)) << "room " << room.number;
            ++named;
        }
    EXPECT_EQ(named, 2) << "the part that keeps the number and the new part both go by it";
    EXPECT_EQ(split.ownPurposes.size(), 1u);

    const PlanChange change = planChange(plan, split);
    plan = Plan();
    Plan undone = split;
    applyChange(undone, change, false);
    EXPECT_EQ(purposeOf(undone, 1), "hall of echoes");
    EXPECT_TRUE(holdsItsPurpose(undone, 1));
    EXPECT_EQ(undone.rooms().count(), rooms);
}
