// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The plan document under random sequences of edits, typing that merges into one step, re-rolls, undo,
// redo and jumps along the undo stack: at every index the plan is, to the byte, the one that index
// was first reached with, and a branch undone and replaced is gone.

#include "app/document/plandocument.h"
#include "apptesting.h"
#include "generator/rooms.h"
#include "generator/tilecodes.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <QUndoStack>

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Plotwright;
using App::EditMerge;

namespace {

// 400 steps on a small inn of two floors with secret doors, well under a second.
TEST(PlanDocumentAttack, EveryUndoIndexGivesThePlanItWasReachedWith)
{
    AppTesting::testApplication();
    App::PlanDocument document(
        Document::makePlan(Generator::parseBuildingCode("PW1-91-small-rectangular-normal-1e-2f-inn-s2")));
    QUndoStack &stack = *document.undoStack();
    std::mt19937 random(91);
    const auto below = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    // What each index of the stack was reached with; a push drops what lay beyond it.
    std::vector<std::string> states{Document::writePlan(document.plan())};
    int pushes = 0;
    int merges = 0;
    int typedRoom = 0;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const Document::Plan &plan = document.plan();
        const std::vector<Generator::Room> &rooms = plan.rooms().floor(1).rooms;
        const int room = rooms[static_cast<std::size_t>(below(static_cast<int>(rooms.size())))].number;
        const int before = stack.index();
        bool edited = false;
        switch (below(8)) {
        case 0:
        case 1: {
            // Typing into a room's name, letter by letter, now and then in another room.
            if (typedRoom == 0 || below(4) == 0)
                typedRoom = room;
            const std::string name = document.plan().roomName(typedRoom) + char('a' + below(26));
            edited = document.tryEditPlan(
                QStringLiteral("Rename Room"),
                [&] { return Document::Edit::renameRoom(document.plan(), typedRoom, name); },
                App::typingIn(EditMerge::Kind::Rename, typedRoom));
            break;
        }
        case 2: {
            const std::vector<Generator::Cell> cells = plan.rooms().room(room)->cells;
            edited = document.tryEdit(QStringLiteral("Paint Walls"), [&] {
                return Document::Edit::strokeWalls(
                    document.plan(), 1,
                    std::vector<Generator::Cell>{
                        cells[static_cast<std::size_t>(below(static_cast<int>(cells.size())))]},
                    Document::WallStroke::Paint);
            });
            break;
        }
        case 3:
            edited = document.rerollRoom(room);
            break;
        case 4:
            stack.undo();
            break;
        case 5:
            stack.redo();
            break;
        case 6:
            stack.setIndex(below(stack.count() + 1));
            break;
        default:
            typedRoom = 0;
            edited = document.tryEditPlan(QStringLiteral("Notes"), [&] {
                return Document::Edit::setRoomNotes(document.plan(), room, "Note " + std::to_string(step));
            });
            break;
        }
        if (edited) {
            ++pushes;
            // A merged edit replaces the step before it; any other is a new step past what was undone.
            if (stack.index() == before)
                ++merges;
            ASSERT_TRUE(stack.index() == before || stack.index() == before + 1) << stack.index() << " after " << before;
            states.resize(static_cast<std::size_t>(stack.index()));
            states.push_back(Document::writePlan(document.plan()));
            ASSERT_EQ(stack.count(), stack.index()) << "a branch undone stays after a new edit";
        }
        ASSERT_LT(static_cast<std::size_t>(stack.index()), states.size());
        ASSERT_EQ(Document::writePlan(document.plan()), states[static_cast<std::size_t>(stack.index())])
            << "index " << stack.index() << " of " << stack.count();
    }
    EXPECT_GT(pushes, 100);
    EXPECT_GT(merges, 10) << "typing hardly ever merged";
    stack.setIndex(0);
    EXPECT_EQ(Document::writePlan(document.plan()), states.front());
    stack.setIndex(stack.count());
    EXPECT_EQ(Document::writePlan(document.plan()), states.back());
}

} // namespace
