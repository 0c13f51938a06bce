// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/tilecodes.h"
#include "plan/inhabitantedits.h"
#include "plan/planchange.h"
#include "plan/planedit.h"
#include "plan/planfile.h"
#include "tests/plan/plansquares.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <ranges>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;
using Generator::Cell;
using Generator::Hook;
using Generator::Lock;
using Generator::Person;
using Generator::Thing;
using Testing::codeAt;
using Testing::squaresWhere;

namespace {

constexpr const char *Manor = "PW1-4242-medium-rectangular-normal-1e-2f-manor-s2";

Cell firstDoor(const Plan &plan, int level)
{
    return squaresWhere(plan, [&](Cell c) { return Generator::isDoor(codeAt(plan, level, c)); }).front();
}

/**
 * The manor with people and things given by hand: someone at a square of room 1, someone in room 2
 * at no square, a hidden thing in room 3, a lock on the first door of level 1 and two hooks.
 */
Plan peopled()
{
    Plan plan = makePlan(Generator::parseBuildingCode(Manor));
    // Only the entries below, whatever the building's own cast is.
    plan.inhabitants = Generator::Inhabitants{plan.inhabitants.time, {}, {}, {}, {}};
    plan.origin.changed = true;
    const Generator::Room &one = *plan.rooms().room(1);
    // A square a wall can be painted on: not the one inside the entrance, nor the stairs.
    const auto square = std::ranges::find_if(
        one.cells | std::views::reverse, [&](Cell c) { return c != plan.building.entry && c != plan.building.stair; });
    plan = Edit::addPerson(plan, {"steward", "Ottla", 1, *square, "counting the spoons"});
    plan = Edit::addPerson(plan, {"maid", "Brünhild", 2, std::nullopt, "asleep"});
    plan = Edit::addThing(plan, {"a purse of twelve silver coins", 3, "under a loose stone by the hearth", true});
    plan = Edit::lockDoor(plan, {1, firstDoor(plan, 1), "the steward, Ottla", "a needle in the lock"});
    plan = Edit::addHook(plan, {"A ledger with a page torn out.", 1, 0});
    plan = Edit::addHook(plan, {"A draught where no window is.\nIt smells of the sea.", 2, std::nullopt});
    return plan;
}

/** The plan as its file holds it, checked to read back as the same bytes. */
std::string kept(const Plan &plan)
{
    const std::string text = writePlan(plan);
    try {
        EXPECT_EQ(writePlan(readPlan(text)), text) << "an edited plan does not read back as written";
        EXPECT_TRUE(readPlan(text) == plan);
    } catch (const PlanFileError &error) {
        ADD_FAILURE() << "the reader refuses the plan: " << error.what();
    }
    return text;
}

struct EditCase
{
    const char *name;
    std::function<Plan(const Plan &)> edit;
};

const std::vector<EditCase> &editCases()
{
    static const std::vector<EditCase> cases = {
        {"add person",
         [](const Plan &p) {
             return Edit::addPerson(p, {"cook", "Hal", 3, std::nullopt, "stirring"});
         }},
        {"change person",
         [](const Plan &p) {
             return Edit::changePerson(p, 1, {"maid", "Brünhild", 2, std::nullopt, "dusting"});
         }},
        {"remove person", [](const Plan &p) { return Edit::removePerson(p, 0); }},
        {"add thing",
         [](const Plan &p) {
             return Edit::addThing(p, {"a silver cup", 1, "on the shelf", false});
         }},
        {"change thing",
         [](const Plan &p) {
             return Edit::changeThing(p, 0, {"a brass key", 2, "in a boot", true});
         }},
        {"remove thing", [](const Plan &p) { return Edit::removeThing(p, 0); }},
        {"add hook",
         [](const Plan &p) {
             return Edit::addHook(p, {"A rumour of a second cellar.", 3, 1});
         }},
        {"change hook",
         [](const Plan &p) {
             return Edit::changeHook(p, 1, {"Footprints.", 2, 1});
         }},
        {"remove hook", [](const Plan &p) { return Edit::removeHook(p, 0); }},
        {"change lock",
         [](const Plan &p) {
             return Edit::lockDoor(p, {1, firstDoor(p, 1), "the maid, Brünhild", ""});
         }},
        {"unlock", [](const Plan &p) { return Edit::unlockDoor(p, 1, firstDoor(p, 1)); }},
        {"lock another door",
         [](const Plan &p) {
             return Edit::lockDoor(p, {2, firstDoor(p, 2), "nobody", "a falling block"});
         }},
        {"time of day", [](const Plan &p) { return Edit::setTimeOfDay(p, Generator::TimeOfDay::Night); }},
    };
    return cases;
}

class InhabitantEdits : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(InhabitantEdits, DoUndoAndRedoGiveTheSameBytes)
{
    const Plan original = peopled();
    const std::string before = kept(original);
    const Plan after = GetParam().edit(original);
    const std::string changed = kept(after);
    ASSERT_NE(changed, before) << "the edit changed nothing";
    EXPECT_TRUE(after.origin.changed);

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

INSTANTIATE_TEST_SUITE_P(EveryEdit, InhabitantEdits, ::testing::ValuesIn(editCases()), [](const auto &info) {
    std::string name = info.param.name;
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(InhabitantEdit, RefusedEditsSayWhyAndChangeNothing)
{
    const Plan plan = peopled();
    const Generator::Room &one = *plan.rooms().room(1);
    const Generator::Room &two = *plan.rooms().room(2);
    const Cell outline = squaresWhere(plan, [&](Cell c) { return codeAt(plan, 1, c) == Generator::tcExtWall; }).front();
    const struct
    {
        const char *name;
        std::function<Plan()> edit;
        const char *says;
    } cases[] = {
        {"a room the plan has not",
         [&] {
             return Edit::addPerson(plan, {"cook", "Hal", 999, {}, ""});
         },
         "no room 999"},
        {"a square of another room",
         [&] {
             return Edit::addPerson(plan, {"cook", "Hal", 1, two.cells.front(), ""});
         },
         "not a floor square of room 1"},
        {"a line break in a name",
         [&] {
             return Edit::addPerson(plan, {"cook", "Hal\nHal", 1, {}, ""});
         },
         "one line"},
        {"a person past the list", [&] { return Edit::removePerson(plan, 2); }, "no longer there"},
        {"a thing past the list",
         [&] {
             return Edit::changeThing(plan, 5, {"x", 1, "y", false});
         },
         "no longer there"},
        {"a thing in no room",
         [&] {
             return Edit::addThing(plan, {"x", 0, "y", false});
         },
         "no room 0"},
        {"a hook's person past the list",
         [&] {
             return Edit::addHook(plan, {"x", 1, 7});
         },
         "no longer there"},
        {"a lock where no door is",
         [&] {
             return Edit::lockDoor(plan, {1, outline, "x", ""});
         },
         "no door"},
        {"a lock on a door of no level",
         [&] {
             return Edit::lockDoor(plan, {9, one.cells.front(), "x", ""});
         },
         "no door"},
        {"a lock as it is", [&] { return Edit::lockDoor(plan, plan.inhabitants.locks.front()); }, "already"},
        {"unlocking a door not locked", [&] { return Edit::unlockDoor(plan, 2, firstDoor(plan, 2)); }, "not locked"},
        {"the time it shows", [&] { return Edit::setTimeOfDay(plan, plan.inhabitants.time); }, "already"},
    };
    const std::string before = writePlan(plan);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)c.edit();
            ADD_FAILURE() << "the edit was made";
        } catch (const EditRefused &refused) {
            EXPECT_NE(std::string(refused.what()).find(c.says), std::string::npos) << refused.what();
        }
    }
    EXPECT_EQ(writePlan(plan), before);
}

TEST(InhabitantEdit, TextsAreCleanedAsTheRoomTextsAreAndTheReaderTakesThem)
{
    const Plan plan = peopled();
    const std::string tooLong(MaxRoomNameBytes + 50, 'a');
    const Plan edited = Edit::addPerson(plan, {std::string("co\x01ok\tx"),
                                               "\xff"
                                               "Hal",
                                               1, std::nullopt, tooLong});
    const Person &added = edited.inhabitants.people.back();
    EXPECT_EQ(added.role, "cook x");
    EXPECT_EQ(added.name, "\xEF\xBF\xBDHal");
    EXPECT_EQ(added.doing.size(), MaxRoomNameBytes);
    kept(edited);
}

TEST(InhabitantEdit, RemovingAPersonKeepsEveryHookWithItsOwnPerson)
{
    Plan plan = peopled();
    plan = Edit::addHook(plan, {"The maid saw something.", 2, 1});
    const Plan edited = Edit::removePerson(plan, 0);
    ASSERT_EQ(edited.inhabitants.hooks.size(), 3u);
    EXPECT_EQ(edited.inhabitants.hooks[0].person, std::nullopt) << "the steward's hook keeps its room only";
    EXPECT_EQ(edited.inhabitants.hooks[0].room, 1);
    EXPECT_EQ(edited.inhabitants.hooks[2].person, 0) << "the maid is now the first person";
    kept(edited);
}

/** The room the person named @p name is in, 0 when they are gone. */
int roomOfPerson(const Plan &plan, const std::string &name)
{
    const auto found = std::ranges::find(plan.inhabitants.people, name, &Person::name);
    return found == plan.inhabitants.people.end() ? 0 : found->room;
}

TEST(InhabitantsCarried, ASplitRoomAndRenumberingTakeEachWithItsRoom)
{
    Plan plan = peopled();
    // The widest room of level 1, split by a wall down its middle; someone stands left of it.
    const Generator::Room &room = *std::ranges::max_element(plan.rooms().floor(1).rooms, {},
                                                            [](const Generator::Room &r) { return r.box.width; });
    ASSERT_GE(room.box.width, 3);
    std::vector<Cell> line;
    for (int y = room.box.top; y < room.box.top + room.box.height; ++y)
        line.push_back({room.box.left + room.box.width / 2, y});
    const auto left = std::ranges::find_if(room.cells, [&](Cell c) {
        return c.x < room.box.left + room.box.width / 2 && c != plan.building.entry && c != plan.building.stair;
    });
    ASSERT_NE(left, room.cells.end());
    const Cell guard = *left;
    plan = Edit::addPerson(plan, {"guard", "Ulf", room.number, guard, "yawning"});
    plan = Edit::addThing(plan, {"a lantern", room.number, "on a hook", false});
    const Plan split = Edit::strokeWalls(plan, 1, line, WallStroke::Paint).plan;
    ASSERT_GT(split.rooms().largestNumber(), plan.rooms().largestNumber()) << "the stroke did not split the room";
    EXPECT_EQ(roomOfPerson(split, "Ulf"), split.rooms().floor(1).roomAt(guard.x, guard.y));
    EXPECT_EQ(roomOfPerson(split, "Brünhild"), 2);
    // The thing goes with the room's number, which the part with most of its squares keeps.
    EXPECT_EQ(split.inhabitants.things.back().room, room.number);
    kept(split);

    const Plan renumbered = Edit::renumberRooms(split);
    // Each room, found again by one of its squares, keeps its people, things and hooks.
    const auto numberNow = [&](int wasNumber) {
        const Generator::Room &r = *split.rooms().room(wasNumber);
        return renumbered.rooms().floor(r.level).roomAt(r.cells.front().x, r.cells.front().y);
    };
    EXPECT_EQ(roomOfPerson(renumbered, "Ulf"), renumbered.rooms().floor(1).roomAt(guard.x, guard.y));
    EXPECT_EQ(roomOfPerson(renumbered, "Brünhild"), numberNow(2));
    EXPECT_EQ(renumbered.inhabitants.things.front().room, numberNow(3));
    EXPECT_EQ(renumbered.inhabitants.things.back().room, numberNow(room.number));
    EXPECT_EQ(renumbered.inhabitants.hooks[1].room, numberNow(2));
    EXPECT_EQ(renumbered.inhabitants.hooks[0].person, 0);
    EXPECT_NE(writePlan(renumbered), writePlan(split));
    kept(renumbered);
}

TEST(InhabitantsCarried, AWallOnAPersonsSquareDropsThemAndTheirHookKeepsItsRoom)
{
    const Plan plan = peopled();
    const std::vector<Cell> square{*plan.inhabitants.people[0].at};
    const Plan walled = Edit::strokeWalls(plan, plan.rooms().room(1)->level, square, WallStroke::Paint).plan;
    EXPECT_EQ(roomOfPerson(walled, "Ottla"), 0);
    ASSERT_EQ(walled.inhabitants.people.size(), 1u);
    ASSERT_EQ(walled.inhabitants.hooks.size(), 2u);
    EXPECT_EQ(walled.inhabitants.hooks[0].person, std::nullopt);
    EXPECT_EQ(walled.inhabitants.hooks[0].room, 1);
    kept(walled);
}

TEST(InhabitantsCarried, ALockGoesWithItsDoorAndIsDroppedWithIt)
{
    const Plan plan = peopled();
    const Cell door = firstDoor(plan, 1);
    const Plan removed = Edit::removeDoor(plan, 1, door).plan;
    EXPECT_TRUE(removed.inhabitants.locks.empty());
    kept(removed);
    // A door slid along its wall takes its lock along.
    for (const Cell to :
         {Cell{door.x + 1, door.y}, Cell{door.x - 1, door.y}, Cell{door.x, door.y + 1}, Cell{door.x, door.y - 1}}) {
        Plan moved;
        try {
            moved = Edit::moveDoor(plan, 1, door, to).plan;
        } catch (const EditRefused &) {
            continue;
        }
        ASSERT_EQ(moved.inhabitants.locks.size(), 1u);
        EXPECT_EQ(moved.inhabitants.locks.front().at, to);
        EXPECT_EQ(moved.inhabitants.locks.front().keyHolder, "the steward, Ottla");
        kept(moved);
        return;
    }
    GTEST_SKIP() << "the door cannot slide";
}

TEST(InhabitantsCarried, FurnishingAsAnotherKindMakesTheCastAgainForIt)
{
    const Plan plan = peopled();
    const Plan inn = Edit::furnishAs(plan, Generator::Kind::Inn, Generator::SecretDoorAmount::Some);
    EXPECT_EQ(inn.inhabitants, Generator::inhabit(inn.building, inn.furnishing(), plan.inhabitants.time));
    kept(inn);
    // A plan never changed furnished anew is its new code's plan, people and all.
    const Plan fresh = makePlan(Generator::parseBuildingCode(Manor));
    const Plan asInn = Edit::furnishAs(fresh, Generator::Kind::Inn, Generator::SecretDoorAmount::Some);
    EXPECT_TRUE(asInn == makePlan(Generator::parseBuildingCode(asInn.origin.code)));
}

TEST(InhabitantsCarried, ATimeOfDayMakesThePeopleAgainAndKeepsTheRest)
{
    const Plan plan = peopled();
    const Plan night = Edit::setTimeOfDay(plan, Generator::TimeOfDay::Night);
    EXPECT_EQ(night.inhabitants.time, Generator::TimeOfDay::Night);
    EXPECT_EQ(night.building.options.Time, Generator::TimeOfDay::Night);
    EXPECT_EQ(night.inhabitants.things, plan.inhabitants.things);
    EXPECT_EQ(night.inhabitants.locks, plan.inhabitants.locks);
    for (const Hook &hook : night.inhabitants.hooks) {
        if (hook.person) {
            EXPECT_LT(static_cast<std::size_t>(*hook.person), night.inhabitants.people.size());
        }
    }
    kept(night);
}

TEST(InhabitantsCarried, AnUnchangedPlanAtAnotherTimeKeepsItsThingsAndIsUnchangedOnlyAsItsNewCodesPlan)
{
    const Plan fresh = makePlan(Generator::parseBuildingCode(Manor));
    const Plan night = Edit::setTimeOfDay(fresh, Generator::TimeOfDay::Night);
    Generator::GenerationOptions options = fresh.building.options;
    options.Time = Generator::TimeOfDay::Night;
    EXPECT_EQ(night.inhabitants.time, Generator::TimeOfDay::Night);
    EXPECT_EQ(night.building.options.Time, Generator::TimeOfDay::Night);
    EXPECT_EQ(night.inhabitants.people, Generator::inhabit(fresh.building, fresh.furnishing(), options.Time).people);
    EXPECT_EQ(night.inhabitants.things, fresh.inhabitants.things) << "the things stay";
    EXPECT_EQ(night.inhabitants.locks, fresh.inhabitants.locks);
    // Unchanged it is exactly what its new code makes; else it is marked changed.
    const Plan coded = makePlan(options);
    EXPECT_EQ(night.origin.changed, !(coded.inhabitants == night.inhabitants));
    if (!night.origin.changed) {
        EXPECT_EQ(night.origin.code, Generator::formatBuildingCode(options));
        EXPECT_TRUE(night == coded);
    }
    kept(night);
    // And back: the evening's people again.
    const Plan evening = Edit::setTimeOfDay(night, Generator::TimeOfDay::Evening);
    EXPECT_EQ(evening.inhabitants.people, fresh.inhabitants.people);
    kept(evening);
    // A bare plan has no people at any hour, so its new code makes it exactly.
    const Plan bare = makePlan(Generator::parseBuildingCode("PW1-13-tiny-square-few-1e-1f"));
    const Plan bareNight = Edit::setTimeOfDay(bare, Generator::TimeOfDay::Night);
    EXPECT_FALSE(bareNight.origin.changed);
    Generator::GenerationOptions bareOptions = bare.building.options;
    bareOptions.Time = Generator::TimeOfDay::Night;
    EXPECT_TRUE(bareNight == makePlan(bareOptions));
    kept(bareNight);
}

} // namespace
