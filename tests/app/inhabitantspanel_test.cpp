// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The people, things and locked doors of the room shown, in the plan window's Room panel: the lists,
// their dialogs and keys, each change one step to undo, nothing of it on the players' map, and
// View > Time of Day.

#include "app/document/plandocument.h"
#include "app/inhabitantspanel.h"
#include "app/planwindow.h"
#include "app/roompanel.h"
#include "apptesting.h"
#include "generator/inhabitants.h"
#include "generator/tilecodes.h"
#include "plan/inhabitantedits.h"
#include "plan/plan.h"
#include "plan/planfile.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace Plotwright;
using App::PlanWindow;
using Generator::Cell;

namespace {

/** A door square of room @p room on its level, or none. */
std::optional<Cell> doorOf(const Document::Plan &plan, int room)
{
    const Generator::Room *shown = plan.rooms().room(room);
    const Generator::FloorRooms &floor = plan.rooms().floor(shown->level);
    for (const Cell &cell : shown->cells)
        for (const auto &[dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const Cell next{cell.x + dx, cell.y + dy};
            if (floor.roomAt(next.x, next.y) == 0 && Generator::isDoor(App::codeAt(plan, shown->level, next)))
                return next;
        }
    return std::nullopt;
}

/** The inn with people, things and a lock of our own making in its first room and one more person elsewhere. */
Document::Plan peopledInn(int &room, int &other)
{
    Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-1f-inn"));
    const auto &rooms = plan.rooms().floor(1).rooms;
    room = 0;
    for (const Generator::Room &each : rooms)
        if (room == 0 && doorOf(plan, each.number))
            room = each.number;
    // Another room, away from the locked door.
    const Cell door = *doorOf(plan, room);
    const Generator::FloorRooms &floor = plan.rooms().floor(1);
    other = 0;
    for (const Generator::Room &each : rooms) {
        bool touches = each.number == room;
        for (const auto &[dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            touches = touches || floor.roomAt(door.x + dx, door.y + dy) == each.number;
        if (other == 0 && !touches)
            other = each.number;
    }
    Generator::Inhabitants &inhabitants = plan.inhabitants;
    inhabitants.people = {{"innkeeper", "Marta", room, std::nullopt, "counting the day's takings"},
                          {"cook", "Bren", other, std::nullopt, "chopping onions at the table"},
                          {"guest", "Oswin", room, std::nullopt, "asleep"}};
    inhabitants.things = {{"a purse of twelve silver coins", room, "on the counter", false},
                          {"a ledger with a page torn out", room, "under a loose board", true}};
    inhabitants.locks = {{1, door, "the innkeeper, Marta", ""}};
    return plan;
}

class InhabitantsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTesting::testApplication();
        window = std::make_unique<PlanWindow>(peopledInn(room, other));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        document = window->document();
        selectRoom(room);
        panel = window->findChild<App::InhabitantsPanel *>(QStringLiteral("InhabitantsPanel"));
        ASSERT_NE(panel, nullptr);
        people = panel->findChild<QTreeWidget *>(QStringLiteral("RoomPeople"));
        things = panel->findChild<QTreeWidget *>(QStringLiteral("RoomThings"));
        locks = panel->findChild<QLabel *>(QStringLiteral("RoomLocks"));
        ASSERT_NE(people, nullptr);
        ASSERT_NE(things, nullptr);
        ASSERT_NE(locks, nullptr);
        ASSERT_EQ(panel->room(), room);
    }
    void TearDown() override
    {
        window.reset();
        AppTesting::closeAllWindows();
    }

    void selectRoom(int number)
    {
        App::EditSelection selection;
        selection.room = number;
        document->setSelection(selection);
    }

    /** The texts of @p list, row by row, columns parted by "|". */
    static QStringList rows(const QTreeWidget *list)
    {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QStringList columns;
            for (int column = 0; column < list->columnCount(); ++column)
                columns << list->topLevelItem(row)->text(column);
            texts << columns.join(QLatin1Char('|'));
        }
        return texts;
    }

    /** The entry dialog open on the panel, named @p name, or null. */
    QDialog *dialog(const char *name) const
    {
        for (QDialog *each : panel->findChildren<QDialog *>(QLatin1String(name)))
            if (each->isVisible())
                return each;
        return nullptr;
    }

    static void fill(QDialog *dialog, const char *box, const QString &text)
    {
        auto *line = dialog->findChild<QLineEdit *>(QLatin1String(box));
        ASSERT_NE(line, nullptr) << box;
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    std::unique_ptr<PlanWindow> window;
    App::PlanDocument *document = nullptr;
    App::InhabitantsPanel *panel = nullptr;
    QTreeWidget *people = nullptr;
    QTreeWidget *things = nullptr;
    QLabel *locks = nullptr;
    int room = 0;
    int other = 0;
};

} // namespace

TEST_F(InhabitantsPanelTest, ListsTheRoomsPeopleThingsAndLockedDoorsOnly)
{
    EXPECT_EQ(rows(people), (QStringList{QStringLiteral("innkeeper|Marta|counting the day's takings"),
                                         QStringLiteral("guest|Oswin|asleep")}));
    EXPECT_EQ(rows(things), (QStringList{QStringLiteral("a purse of twelve silver coins|on the counter|"),
                                         QStringLiteral("a ledger with a page torn out|under a loose board|Hidden")}));
    EXPECT_TRUE(locks->text().contains(QStringLiteral("key held by the innkeeper, Marta")))
        << locks->text().toStdString();

    selectRoom(other);
    EXPECT_EQ(rows(people), QStringList{QStringLiteral("cook|Bren|chopping onions at the table")});
    EXPECT_TRUE(rows(things).isEmpty());
    EXPECT_FALSE(locks->text().contains(QStringLiteral("Marta"))) << "the lock is not on this room's doors";
}

TEST_F(InhabitantsPanelTest, EachChangeIsOneStepThatUndoesAndRedoesToTheSameBytes)
{
    struct Case
    {
        const char *what;
        std::function<void()> change;
        std::function<void(const Generator::Inhabitants &)> check;
    };
    const Case cases[] = {
        {"a person added with the button",
         [&] {
             QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("AddPerson")), Qt::LeftButton);
             QDialog *shown = dialog("PersonDialog");
             ASSERT_NE(shown, nullptr);
             fill(shown, "PersonRole", QStringLiteral("server"));
             fill(shown, "PersonName", QStringLiteral("Hal"));
             fill(shown, "PersonDoing", QStringLiteral("carrying a tray"));
             QTest::keyClick(shown->findChild<QLineEdit *>(QStringLiteral("PersonDoing")), Qt::Key_Return);
         },
         [&](const Generator::Inhabitants &now) {
             ASSERT_EQ(now.people.size(), 4U);
             EXPECT_EQ(now.people.back(), (Generator::Person{"server", "Hal", room, std::nullopt, "carrying a tray"}));
         }},
        {"a person changed with Enter on the list",
         [&] {
             people->setFocus();
             people->setCurrentItem(people->topLevelItem(1));
             QTest::keyClick(people, Qt::Key_Return);
             QDialog *shown = dialog("PersonDialog");
             ASSERT_NE(shown, nullptr);
             fill(shown, "PersonDoing", QStringLiteral("snoring"));
             QTest::mouseClick(shown->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
         },
         [&](const Generator::Inhabitants &now) {
             ASSERT_EQ(now.people.size(), 3U);
             EXPECT_EQ(now.people[2], (Generator::Person{"guest", "Oswin", room, std::nullopt, "snoring"}));
             EXPECT_EQ(now.people[1].name, "Bren") << "the other room's person stays";
         }},
        {"a person removed with Delete on the list",
         [&] {
             people->setFocus();
             people->setCurrentItem(people->topLevelItem(0));
             QTest::keyClick(people, Qt::Key_Delete);
         },
         [&](const Generator::Inhabitants &now) {
             ASSERT_EQ(now.people.size(), 2U);
             EXPECT_EQ(now.people[0].name, "Bren");
             EXPECT_EQ(now.people[1].name, "Oswin");
         }},
        {"a thing added with Insert, hidden",
         [&] {
             things->setFocus();
             QTest::keyClick(things, Qt::Key_Insert);
             QDialog *shown = dialog("ThingDialog");
             ASSERT_NE(shown, nullptr);
             fill(shown, "ThingWhat", QStringLiteral("a strongbox"));
             fill(shown, "ThingWhere", QStringLiteral("behind the hearth"));
             shown->findChild<QCheckBox *>(QStringLiteral("ThingHidden"))->setChecked(true);
             QTest::keyClick(shown->findChild<QLineEdit *>(QStringLiteral("ThingWhere")), Qt::Key_Return);
         },
         [&](const Generator::Inhabitants &now) {
             ASSERT_EQ(now.things.size(), 3U);
             EXPECT_EQ(now.things.back(), (Generator::Thing{"a strongbox", room, "behind the hearth", true}));
         }},
        {"a thing changed: no longer hidden",
         [&] {
             things->setCurrentItem(things->topLevelItem(1));
             QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("EditThing")), Qt::LeftButton);
             QDialog *shown = dialog("ThingDialog");
             ASSERT_NE(shown, nullptr);
             auto *hidden = shown->findChild<QCheckBox *>(QStringLiteral("ThingHidden"));
             EXPECT_TRUE(hidden->isChecked());
             hidden->setChecked(false);
             shown->accept();
         },
         [&](const Generator::Inhabitants &now) {
             ASSERT_EQ(now.things.size(), 2U);
             EXPECT_FALSE(now.things[1].hidden);
             EXPECT_EQ(now.things[1].what, "a ledger with a page torn out");
         }},
        {"a thing removed with the button",
         [&] {
             things->setCurrentItem(things->topLevelItem(0));
             QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("RemoveThing")), Qt::LeftButton);
         },
         [&](const Generator::Inhabitants &now) {
             ASSERT_EQ(now.things.size(), 1U);
             EXPECT_EQ(now.things[0].what, "a ledger with a page torn out");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Document::Plan before = window->plan();
        const std::string beforeBytes = Document::writePlan(before);
        const int steps = document->undoStack()->index();
        c.change();
        EXPECT_EQ(document->undoStack()->index(), steps + 1) << "one step to undo";
        c.check(window->plan().inhabitants);
        EXPECT_EQ(window->plan().roomText(room), before.roomText(room)) << "the room's own notes stay";
        const Document::Plan after = window->plan();
        const std::string afterBytes = Document::writePlan(after);
        document->undoStack()->undo();
        EXPECT_TRUE(window->plan() == before);
        EXPECT_EQ(Document::writePlan(window->plan()), beforeBytes);
        document->undoStack()->redo();
        EXPECT_TRUE(window->plan() == after);
        EXPECT_EQ(Document::writePlan(window->plan()), afterBytes);
        document->undoStack()->undo();
        ASSERT_TRUE(window->plan() == before);
    }
}

TEST_F(InhabitantsPanelTest, CancelAndAnEmptyRoleChangeNothing)
{
    const Document::Plan before = window->plan();
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("AddPerson")), Qt::LeftButton);
    QDialog *shown = dialog("PersonDialog");
    ASSERT_NE(shown, nullptr);
    QPushButton *ok = shown->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled()) << "a person is no one without a role";
    fill(shown, "PersonRole", QStringLiteral("   "));
    EXPECT_FALSE(ok->isEnabled());
    fill(shown, "PersonRole", QStringLiteral("server"));
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_EQ(dialog("PersonDialog"), nullptr);
    EXPECT_TRUE(window->plan() == before);
    EXPECT_EQ(document->undoStack()->count(), 0);
}

TEST_F(InhabitantsPanelTest, TheDialogIsTypedInFromItsFirstBoxAndTabGoesDownToOk)
{
    things->setFocus();
    QTest::keyClick(things, Qt::Key_Insert);
    QDialog *shown = dialog("ThingDialog");
    ASSERT_NE(shown, nullptr);
    // The dialog's own focus, which is the keyboard's once the window manager makes it active (the
    // offscreen platform has none).
    const auto focus = [shown] { return shown->focusWidget(); };
    EXPECT_EQ(focus(), shown->findChild<QLineEdit *>(QStringLiteral("ThingWhat")));
    // Typed as a user types: into whatever has the focus, Tab between the boxes, Enter for OK.
    QTest::keyClicks(focus(), QStringLiteral("a silver plate"));
    QTest::keyClick(focus(), Qt::Key_Tab);
    QTest::keyClicks(focus(), QStringLiteral("in the cupboard"));
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), shown->findChild<QCheckBox *>(QStringLiteral("ThingHidden")));
    QTest::keyClick(focus(), Qt::Key_Space);
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), shown->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(window->plan().inhabitants.things.size(), 3U);
    EXPECT_EQ(window->plan().inhabitants.things.back(),
              (Generator::Thing{"a silver plate", room, "in the cupboard", true}));
}

TEST_F(InhabitantsPanelTest, AnEntryGoneWhileItsDialogWasOpenIsOneMessageAndNoChange)
{
    people->setCurrentItem(people->topLevelItem(1)); // the last of the plan's people
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("EditPerson")), Qt::LeftButton);
    QDialog *shown = dialog("PersonDialog");
    ASSERT_NE(shown, nullptr);
    document->tryEditPlan(QStringLiteral("Remove Person"),
                          [&] { return Document::Edit::removePerson(document->plan(), 2); });
    const Document::Plan before = window->plan();
    const int steps = document->undoStack()->index();
    QSignalSpy messages(document, &App::PlanDocument::statusMessage);
    fill(shown, "PersonDoing", QStringLiteral("snoring"));
    shown->accept();
    EXPECT_EQ(messages.count(), 1);
    EXPECT_TRUE(window->plan() == before);
    EXPECT_EQ(document->undoStack()->index(), steps);
}

TEST_F(InhabitantsPanelTest, ThePlayersMapShowsAndKeepsNoneOfIt)
{
    QAction *players = window->findChild<QAction *>(QStringLiteral("PlayersMap1"));
    ASSERT_NE(players, nullptr);
    players->trigger();
    // The players' map clears the selection; a room chosen there still shows none of the room's people.
    window->roomPanel()->showRoom(window->plan(), room);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(people->topLevelItemCount(), 0);
    EXPECT_EQ(things->topLevelItemCount(), 0);
    EXPECT_TRUE(locks->text().isEmpty());
    for (const QLabel *label : window->roomPanel()->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Marta"))) << label->objectName().toStdString();

    players->trigger();
    selectRoom(room);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(people->topLevelItemCount(), 2);
}

TEST_F(InhabitantsPanelTest, TimeOfDayMakesThePeopleAgainAndUndoes)
{
    QAction *night = window->findChild<QAction *>(QStringLiteral("TimeNight"));
    QAction *evening = window->findChild<QAction *>(QStringLiteral("TimeEvening"));
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("TimeOfDay1"));
    ASSERT_NE(night, nullptr);
    ASSERT_NE(evening, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(evening->isChecked()) << "the plan's own time";
    EXPECT_FALSE(night->isChecked());

    const Document::Plan before = window->plan();
    const std::string beforeBytes = Document::writePlan(before);
    night->trigger();
    EXPECT_EQ(window->plan().inhabitants.time, Generator::TimeOfDay::Night);
    EXPECT_EQ(window->plan().inhabitants.people,
              Generator::inhabit(before.building, before.furnishing(), Generator::TimeOfDay::Night).people);
    EXPECT_EQ(window->plan().inhabitants.things, before.inhabitants.things) << "the things stay";
    EXPECT_TRUE(night->isChecked());
    EXPECT_FALSE(evening->isChecked());
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(document->undoStack()->undoText(), QStringLiteral("Change Time of Day"));

    document->undoStack()->undo();
    EXPECT_TRUE(window->plan() == before);
    EXPECT_EQ(Document::writePlan(window->plan()), beforeBytes);
    EXPECT_TRUE(evening->isChecked()) << "undo ticks the time it brings back";
    EXPECT_EQ(rows(people).size(), 2) << "and the hand-made people are back";

    // The time already shown is no edit.
    evening->trigger();
    EXPECT_EQ(document->undoStack()->index(), 0);
    EXPECT_TRUE(evening->isChecked());
}

TEST(InhabitantsPanelBare, TimeOfDayIsOffForABareBuilding)
{
    AppTesting::testApplication();
    PlanWindow window(Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-1f")));
    QMenu *menu = window.findChild<QMenu *>(QStringLiteral("TimeOfDay1"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    AppTesting::closeAllWindows();
}

TEST(InhabitantsPanelKeys, TabGoesFromTheReRollThroughEachListAndItsButtons)
{
    AppTesting::testApplication();
    int room = 0;
    int other = 0;
    const Document::Plan plan = peopledInn(room, other);
    App::RoomPanel panel;
    panel.showRoom(plan, room);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    auto *people = panel.findChild<QTreeWidget *>(QStringLiteral("RoomPeople"));
    people->setCurrentItem(people->topLevelItem(0)); // its Edit and Remove can be pressed
    panel.findChild<QPushButton *>(QStringLiteral("RerollFurnishing"))->setFocus();
    QStringList order;
    for (QWidget *stop : AppTesting::tabStops(&panel))
        order << stop->objectName();
    const QStringList expected{QStringLiteral("RoomPeople"), QStringLiteral("AddPerson"),
                               QStringLiteral("EditPerson"), QStringLiteral("RemovePerson"),
                               QStringLiteral("RoomThings"), QStringLiteral("AddThing")};
    ASSERT_GE(order.size(), expected.size()) << order.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(order.mid(0, expected.size()), expected) << order.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(order.contains(QStringLiteral("EditThing"))) << "nothing chosen in the things: no Edit to reach";
    AppTesting::closeAllWindows();
}
