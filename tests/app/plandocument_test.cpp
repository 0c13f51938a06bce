// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The open plan without a window: what its signals say, how a refused edit is reported, which edits join
// into one undo step, and that every step undoes and redoes to the same bytes.

#include "app/document/plandocument.h"
#include "app/document/rerollroom.h"
#include "apptesting.h"
#include "generator/generationoptions.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>
#include <string>

using namespace Plotwright;
using App::EditMerge;
using App::PlanDocument;

namespace {

Document::Plan innPlan()
{
    return Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-2f-inn"));
}

class PlanDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { AppTesting::testApplication(); }

    [[nodiscard]] std::string bytes() const { return Document::writePlan(document.plan()); }
    [[nodiscard]] int firstRoom() const { return document.plan().rooms().floor(1).rooms.front().number; }
    bool rename(int room, const std::string &name, const EditMerge &merge)
    {
        return document.tryEditPlan(
            QStringLiteral("Rename Room"), [&] { return Document::Edit::renameRoom(document.plan(), room, name); },
            merge);
    }

    PlanDocument document{innPlan()};
};

} // namespace

TEST_F(PlanDocumentTest, TheLevelAndTheAudienceSayWhenTheyChangeAndClearTheSelection)
{
    QSignalSpy levels(&document, &PlanDocument::levelChanged);
    QSignalSpy audiences(&document, &PlanDocument::audienceChanged);
    QSignalSpy selections(&document, &PlanDocument::selectionChanged);
    ASSERT_EQ(document.plan().floorCount(), 2);

    App::EditSelection room;
    room.room = firstRoom();
    document.setSelection(room);
    EXPECT_EQ(selections.count(), 1);

    const struct
    {
        int level;
        int shown;
        int heard;
    } cases[] = {{2, 2, 1}, {2, 2, 1}, {0, 2, 1}, {3, 2, 1}, {1, 1, 2}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.level);
        document.setLevel(each.level);
        EXPECT_EQ(document.level(), each.shown);
        EXPECT_EQ(levels.count(), each.heard) << "only a level the plan has, and another than shown, is news";
    }
    EXPECT_TRUE(document.selection().empty()) << "the selection belongs to the floor it was made on";
    EXPECT_EQ(selections.count(), 2);

    document.setSelection(room);
    document.setAudience(Display::Audience::Players);
    EXPECT_EQ(audiences.count(), 1);
    EXPECT_FALSE(document.editable());
    EXPECT_TRUE(document.selection().empty()) << "nothing of the game master's stays in view";
    document.setAudience(Display::Audience::Players);
    EXPECT_EQ(audiences.count(), 1);
    document.setAudience(Display::Audience::GameMaster);
    EXPECT_EQ(audiences.count(), 2);
    EXPECT_TRUE(document.editable());
}

TEST_F(PlanDocumentTest, AnEditIsOneCommandAndARefusalOneMessageThatChangesNothing)
{
    QSignalSpy changes(&document, &PlanDocument::planChanged);
    QSignalSpy messages(&document, &PlanDocument::statusMessage);
    const std::string before = bytes();
    const int room = firstRoom();
    EXPECT_FALSE(document.isModified()) << "a plan made from its code and never edited has nothing to lose";

    EXPECT_TRUE(rename(room, "Taproom", {}));
    EXPECT_EQ(document.undoStack()->count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(document.plan().roomName(room), "Taproom");
    EXPECT_TRUE(document.isModified());
    const std::string renamed = bytes();

    // A room the plan does not have: the edit is refused, its reason is the message, the plan stays.
    EXPECT_FALSE(rename(999, "Nowhere", {}));
    EXPECT_EQ(document.undoStack()->count(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(bytes() == renamed);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_FALSE(messages.back().at(0).toString().isEmpty());

    document.undoStack()->undo();
    EXPECT_TRUE(bytes() == before);
    document.undoStack()->redo();
    EXPECT_TRUE(bytes() == renamed);
    EXPECT_EQ(changes.count(), 3);
    document.setFilePath(QStringLiteral("inn.plotwright"));
    EXPECT_FALSE(document.isModified()) << "kept in a file as it stands";
}

TEST_F(PlanDocumentTest, TypingInOneFieldIsOneStepAndAnotherFieldOrRoomEndsTheRun)
{
    const int room = firstRoom();
    const int other = document.plan().rooms().floor(1).rooms.back().number;
    ASSERT_NE(room, other);
    const std::string before = bytes();
    for (const char *typed : {"T", "Ta", "Tap"})
        EXPECT_TRUE(rename(room, typed, App::typingIn(EditMerge::Kind::Rename, room)));
    EXPECT_EQ(document.undoStack()->count(), 1) << "three commits of one field, one step";
    const std::string typed = bytes();

    // Another room's name, then the same field of the first again: steps of their own.
    EXPECT_TRUE(rename(other, "Cellar", App::typingIn(EditMerge::Kind::Rename, other)));
    EXPECT_TRUE(rename(room, "Tapr", App::typingIn(EditMerge::Kind::Rename, room)));
    EXPECT_EQ(document.undoStack()->count(), 3);
    // An edit that never merges ends a run too.
    EXPECT_TRUE(rename(room, "Taproom", {}));
    EXPECT_TRUE(rename(room, "Taproom!", App::typingIn(EditMerge::Kind::Rename, room)));
    EXPECT_EQ(document.undoStack()->count(), 5);

    for (int step = 0; step < 4; ++step)
        document.undoStack()->undo();
    EXPECT_TRUE(bytes() == typed) << "the run's step undoes to its end";
    document.undoStack()->undo();
    EXPECT_TRUE(bytes() == before) << "and then to before its first commit";
    document.undoStack()->redo();
    EXPECT_TRUE(bytes() == typed);
}

TEST_F(PlanDocumentTest, ARunThatEndsWhereItBeganLeavesNoStep)
{
    const int room = firstRoom();
    const int other = document.plan().rooms().floor(1).rooms.back().number;
    // An edit first, so that the plan is marked changed before the run as after it.
    EXPECT_TRUE(rename(other, "Cellar", {}));
    const std::string name = document.plan().roomText(room).name;
    const std::string before = bytes();
    EXPECT_TRUE(rename(room, "Taproom", App::typingIn(EditMerge::Kind::Notes, room)));
    EXPECT_TRUE(rename(room, name, App::typingIn(EditMerge::Kind::Notes, room)));
    EXPECT_EQ(document.undoStack()->count(), 1) << "nothing to undo in the run";
    EXPECT_TRUE(bytes() == before);
}

TEST_F(PlanDocumentTest, ARerollDrawsAfreshEachTimeTheSameForTheSameCountAndUndoes)
{
    const Document::Plan plan = document.plan();
    ASSERT_TRUE(plan.furnishing().furnished());
    const int room = firstRoom();
    const std::string before = bytes();

    // The edit on its own: the same plan, room and count give the same bytes.
    const std::string first = Document::writePlan(Document::Edit::rerollRoom(plan, room, 1));
    EXPECT_TRUE(Document::writePlan(Document::Edit::rerollRoom(plan, room, 1)) == first);
    EXPECT_THROW((void)Document::Edit::rerollRoom(plan, 999, 1), Document::EditRefused);

    // Through the document: the first re-roll is the count of 1, and each re-roll a step.
    EXPECT_TRUE(document.rerollRoom(room));
    EXPECT_TRUE(bytes() == first);
    EXPECT_TRUE(document.rerollRoom(room));
    EXPECT_EQ(document.undoStack()->count(), 2);
    const std::string second = bytes();
    document.undoStack()->undo();
    EXPECT_TRUE(bytes() == first);
    document.undoStack()->undo();
    EXPECT_TRUE(bytes() == before);
    document.undoStack()->redo();
    document.undoStack()->redo();
    EXPECT_TRUE(bytes() == second);

    // A plan that is not furnished has nothing to re-roll.
    PlanDocument bare(Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-2f")));
    EXPECT_FALSE(bare.rerollRoom(bare.plan().rooms().floor(1).rooms.front().number));
    EXPECT_EQ(bare.undoStack()->count(), 0);
}

TEST_F(PlanDocumentTest, AnUndoForgetsWhatThePlanNoLongerHas)
{
    const int level = 1;
    const Document::Plan &plan = document.plan();
    // A window added, selected, and taken back by an undo.
    const Generator::Building &building = plan.building;
    bool added = false;
    for (int x = 0; x < building.GridWidth && !added; ++x)
        for (int y = 0; y < building.GridHeight && !added; ++y) {
            const Generator::Cell at{x, y};
            if (Document::Edit::whyNoWindow(plan, level, at))
                continue;
            added = document.tryEditPlan(QStringLiteral("Add Window"),
                                         [&] { return Document::Edit::addWindow(document.plan(), level, at); });
            ASSERT_NE(App::windowAt(document.plan(), level, at), nullptr);
            App::EditSelection window;
            window.window = at;
            document.setSelection(window);
        }
    ASSERT_TRUE(added);
    document.undoStack()->undo();
    EXPECT_FALSE(document.selection().window.has_value());
}

TEST_F(PlanDocumentTest, ThePeopleAndThingsAnEditChangesUndoAndRedoAlsoWhenStepsJoin)
{
    const int room = firstRoom();
    const Document::Plan before = document.plan();
    const std::string start = bytes();
    // An edit of a room's text that also changes the people, as an edit that moves rooms carries them.
    const auto renameWithGuest = [&](const std::string &name, const std::string &guest) {
        return document.tryEditPlan(
            QStringLiteral("Rename Room"),
            [&] {
                Document::Plan edited = Document::Edit::renameRoom(document.plan(), room, name);
                edited.inhabitants.people.push_back({"guest", guest, room, std::nullopt, "asleep"});
                return edited;
            },
            App::typingIn(EditMerge::Kind::Rename, room));
    };
    ASSERT_TRUE(renameWithGuest("Snug", "Oswin"));
    ASSERT_TRUE(renameWithGuest("Snug room", "Hild"));
    ASSERT_EQ(document.undoStack()->count(), 1) << "the two joined";
    const Document::Plan after = document.plan();
    ASSERT_EQ(after.inhabitants.people.size(), before.inhabitants.people.size() + 2);

    document.undoStack()->undo();
    EXPECT_TRUE(document.plan() == before) << "the people are back as they were";
    EXPECT_EQ(bytes(), start);
    document.undoStack()->redo();
    EXPECT_TRUE(document.plan() == after);
    EXPECT_EQ(document.plan().inhabitants, after.inhabitants);
}
