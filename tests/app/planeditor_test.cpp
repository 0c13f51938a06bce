// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Editing a plan in the plan window with the mouse and the keyboard: the tools and their keys,
// doors added, dragged and undone, the side panel's name and notes, wall strokes, the status bar,
// Escape, the change mark and the saved file.

#include "app/planeditor.h"
#include "app/planfilecommands.h"
#include "app/planview.h"
#include "app/roompanel.h"
#include "apptesting.h"
#include "export/planfiles.h"
#include "generator/doorentry.h"
#include "generator/tilecodes.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>

using namespace Plotwright;
using App::PlanWindow;
using Generator::Cell;

namespace {

class PlanEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTesting::testApplication();
        window = std::make_unique<PlanWindow>(
            Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-1f-inn")), nullptr,
            folder.filePath(QStringLiteral("inn.plotwright")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        view = window->findChild<App::PlanView *>(QStringLiteral("Image1"));
        scrollBox = window->findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(scrollBox, nullptr);
        scrollBox->setFocus();
        before = Document::writePlan(window->plan());
    }
    void TearDown() override
    {
        window.reset();
        AppTesting::closeAllWindows();
    }

    QAction *item(const char *name) const
    {
        auto *found = window->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QPoint centreOf(Cell cell) const
    {
        scrollBox->ensureVisible(view->cellRect(cell.x, cell.y).center().x(),
                                 view->cellRect(cell.x, cell.y).center().y());
        return view->cellRect(cell.x, cell.y).center();
    }

    void click(Cell cell) { QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centreOf(cell)); }

    /** Presses at @p from, moves through every square to @p to with the button held, and lets go. */
    void drag(Cell from, Cell to)
    {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centreOf(from));
        Cell at = from;
        while (at != to) {
            at.x += (to.x > at.x) - (to.x < at.x);
            at.y += (to.y > at.y) - (to.y < at.y);
            const QPoint point = view->cellRect(at.x, at.y).center();
            QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centreOf(to));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window.get(), key,
                        modifiers);
    }

    const Document::Plan &plan() const { return window->plan(); }
    Generator::TileCode codeAt(Cell cell) const { return plan().building.floor(1).cells[cell.x][cell.y]; }

    /** The first square of level 1 where a door can go. */
    Cell doorSpot() const
    {
        for (int y = 0; y < plan().building.GridHeight; ++y)
            for (int x = 0; x < plan().building.GridWidth; ++x)
                if (!Document::Edit::whyNoDoor(plan(), 1, {x, y}))
                    return {x, y};
        ADD_FAILURE() << "no square takes a door";
        return {};
    }

    QTemporaryDir folder;
    std::unique_ptr<PlanWindow> window;
    App::PlanView *view = nullptr;
    QScrollArea *scrollBox = nullptr;
    std::string before;
};

TEST_F(PlanEditing, EveryToolHasItsKeyAndItsPlaceInTheToolsMenu)
{
    const struct
    {
        Qt::Key key;
        const char *item;
        App::ToolId tool;
    } tools[] = {
        {Qt::Key_D, "ToolDoor", App::ToolId::Door},           {Qt::Key_W, "ToolWall", App::ToolId::Wall},
        {Qt::Key_F, "ToolFurniture", App::ToolId::Furniture}, {Qt::Key_N, "ToolWindow", App::ToolId::Window},
        {Qt::Key_S, "ToolSelect", App::ToolId::Select},
    };
    for (const auto &tool : tools) {
        key(tool.key);
        EXPECT_EQ(window->editor()->tool(), tool.tool) << tool.item;
        EXPECT_TRUE(item(tool.item)->isChecked()) << tool.item;
    }
    auto *bar = window->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(AppTesting::menuLetterFaults(*bar), QStringList());
}

TEST_F(PlanEditing, AClickAddsADoorWhichUndoAndRedoTakeAwayAndBringBack)
{
    key(Qt::Key_D);
    const Cell spot = doorSpot();
    click(spot);
    EXPECT_TRUE(Generator::isDoor(codeAt(spot)));
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Add Door"));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->windowHandle()->title().contains(QLatin1Char('*')))
        << window->windowHandle()->title().toStdString();
    EXPECT_TRUE(plan().origin.changed);
    const std::string added = Document::writePlan(plan());

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document::writePlan(plan()), before) << "undo gives back the plan byte for byte";
    EXPECT_FALSE(window->isWindowModified());
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Document::writePlan(plan()), added);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Document::writePlan(plan()), added) << "Ctrl+Y redoes too";
}

TEST_F(PlanEditing, ADragMovesADoorAsOneCommand)
{
    key(Qt::Key_D);
    // A door that can slide one square along its wall.
    std::optional<std::pair<Cell, Cell>> move;
    for (const std::string &line : plan().building.floor(1).doors) {
        const Generator::DoorEntryCell door = Generator::readDoorEntry(line);
        for (const Cell to :
             {Cell{door.x + 1, door.y}, Cell{door.x - 1, door.y}, Cell{door.x, door.y + 1}, Cell{door.x, door.y - 1}})
            if (!move) {
                try {
                    (void)Document::Edit::moveDoor(plan(), 1, {door.x, door.y}, to).plan;
                    move = std::pair{Cell{door.x, door.y}, to};
                } catch (const Document::EditRefused &) {
                }
            }
    }
    ASSERT_TRUE(move.has_value());
    const int commands = window->undoStack()->count();
    drag(move->first, move->second);
    EXPECT_TRUE(Generator::isDoor(codeAt(move->second)));
    EXPECT_FALSE(Generator::isDoor(codeAt(move->first)));
    EXPECT_EQ(window->undoStack()->count(), commands + 1) << "the whole drag is one command";
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Move Door"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document::writePlan(plan()), before);
}

TEST_F(PlanEditing, TheKeyboardAloneAddsADoor)
{
    key(Qt::Key_D);
    const Cell spot = doorSpot();
    // Space shows the cursor where it stands; arrows take it to the square; Space clicks there.
    key(Qt::Key_Space);
    const Cell start = window->editor()->cursor();
    for (int i = start.x; i < spot.x; ++i)
        key(Qt::Key_Right);
    for (int i = start.x; i > spot.x; --i)
        key(Qt::Key_Left);
    for (int i = start.y; i < spot.y; ++i)
        key(Qt::Key_Down);
    for (int i = start.y; i > spot.y; --i)
        key(Qt::Key_Up);
    EXPECT_EQ(window->editor()->cursor(), spot);
    key(Qt::Key_Space);
    EXPECT_TRUE(Generator::isDoor(codeAt(spot)));
    // Delete takes the door just added away again, as a second command.
    key(Qt::Key_Delete);
    EXPECT_FALSE(Generator::isDoor(codeAt(spot)));
    EXPECT_EQ(window->undoStack()->count(), 2);
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Remove Door"));
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document::writePlan(plan()), before);
}

TEST_F(PlanEditing, SelectingARoomOpensThePanelWhereItsNameAndNotesAreChanged)
{
    const Generator::Room &room = plan().rooms().floor(1).rooms.at(2);
    const int number = room.number;
    click(room.cells.front());
    EXPECT_EQ(window->editor()->selection().room, number);
    EXPECT_TRUE(window->roomDock()->isVisible());
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("RoomName"));
    auto *notes = window->findChild<QPlainTextEdit *>(QStringLiteral("RoomNotes"));
    auto *shownNumber = window->findChild<QLabel *>(QStringLiteral("RoomNumber"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(shownNumber->text().startsWith(QString::number(number)));

    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Wine cellar"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(plan().roomName(number), "Wine cellar");
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Rename Room"));

    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Three casks."));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("One is poisoned."));
    scrollBox->setFocus(); // leaving the notes keeps them, as one command
    EXPECT_EQ(plan().roomText(number).notes, "Three casks.\nOne is poisoned.");
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Edit Notes"));

    // Escape clears the selection and leaves the window open; the next closes it.
    key(Qt::Key_Escape);
    EXPECT_TRUE(window->editor()->selection().empty());
    EXPECT_TRUE(window->isVisible());

    ASSERT_TRUE(App::savePlan(*window, false));
    std::string error;
    const auto saved = Export::readPlanFile(QFile::encodeName(window->filePath()).toStdString(), error);
    ASSERT_TRUE(saved.has_value()) << error;
    EXPECT_EQ(saved->roomName(number), "Wine cellar");
    EXPECT_EQ(saved->roomText(number).notes, "Three casks.\nOne is poisoned.");
    EXPECT_TRUE(saved->origin.changed);
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(PlanEditing, ReRollFurnishingIsOneCommandOnTheRoomSelected)
{
    const auto &rooms = plan().rooms().floor(1).rooms;
    const Generator::Room room = *std::ranges::max_element(rooms, {}, &Generator::Room::area);
    click(room.cells.front());
    auto *reroll = window->findChild<QPushButton *>(QStringLiteral("RerollFurnishing"));
    ASSERT_NE(reroll, nullptr);
    ASSERT_TRUE(reroll->isEnabled());
    QTest::mouseClick(reroll, Qt::LeftButton);
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Re-roll Furnishing"));
    EXPECT_NE(Document::writePlan(plan()), before);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document::writePlan(plan()), before);
}

TEST_F(PlanEditing, ThePanelTakesAColumnBesideThePlanRatherThanFromIt)
{
    const int boxWidth = scrollBox->width();
    const int windowWidth = window->width();
    click(plan().rooms().floor(1).rooms.front().cells.front());
    ASSERT_TRUE(window->roomDock()->isVisible());
    QTest::qWait(50);
    EXPECT_GT(window->width(), windowWidth);
    EXPECT_GE(scrollBox->width(), boxWidth) << "the plan keeps its width";
    // Closed by hand, it gives the column back and stays closed when the next room is selected.
    item("RoomPanel1")->trigger();
    QTest::qWait(50);
    EXPECT_FALSE(window->roomDock()->isVisible());
    EXPECT_EQ(window->width(), windowWidth);
    click(plan().rooms().floor(1).rooms.back().cells.front());
    EXPECT_FALSE(window->roomDock()->isVisible());
}

TEST_F(PlanEditing, AWallStrokeAcrossARoomSplitsItAndSaysWhatItRemoved)
{
    key(Qt::Key_W);
    const auto &rooms = plan().rooms().floor(1).rooms;
    const Generator::Room room = *std::ranges::max_element(rooms, {}, &Generator::Room::area);
    const int y = room.box.top + room.box.height / 2;
    const int roomsBefore = plan().rooms().count();
    // Across the widest row of the room, floor to floor.
    Cell from{room.box.left, y};
    Cell to{room.box.left + room.box.width - 1, y};
    drag(from, to);
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Paint Walls"));
    EXPECT_EQ(codeAt(from), Generator::tcIntWall);
    EXPECT_GE(plan().rooms().count(), roomsBefore);
    // A piece under the stroke is gone, and the status bar said how many.
    const Document::Plan was = Document::readPlan(before);
    std::size_t piecesThen = 0;
    for (const Generator::RoomFurnishing &each : was.furnishing().rooms)
        piecesThen += each.pieces.size();
    std::size_t piecesNow = 0;
    for (const Generator::RoomFurnishing &each : plan().furnishing().rooms)
        piecesNow += each.pieces.size();
    if (piecesNow < piecesThen) {
        EXPECT_TRUE(window->statusMessage().contains(QStringLiteral("removed")))
            << window->statusMessage().toStdString();
    }
    // Erasing the same row brings the room back whole, under its own number.
    drag(from, to);
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Erase Walls"));
    EXPECT_EQ(plan().rooms().floor(1).roomAt(from.x, from.y), room.number);
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document::writePlan(plan()), before);
}

TEST_F(PlanEditing, APieceCannotBeDroppedOnADoorAndTheStatusSaysWhy)
{
    key(Qt::Key_F);
    // Drag the first piece onto a door of its room: refused, nothing changes.
    const Generator::RoomFurnishing *furnished = nullptr;
    for (const Generator::RoomFurnishing &room : plan().furnishing().rooms)
        if (!room.pieces.empty() && !plan().rooms().room(room.room)->doors.empty() && furnished == nullptr)
            furnished = &room;
    ASSERT_NE(furnished, nullptr);
    const Cell piece = furnished->pieces.back().at;
    const Cell door = plan().rooms().room(furnished->room)->doors.front().at;
    drag(piece, door);
    EXPECT_EQ(Document::writePlan(plan()), before);
    EXPECT_TRUE(window->statusMessage().contains(QStringLiteral("door")) ||
                window->statusMessage().contains(QStringLiteral("one room")) ||
                window->statusMessage().contains(QStringLiteral("floor")))
        << window->statusMessage().toStdString();
    EXPECT_EQ(window->undoStack()->count(), 0);
}

} // namespace

TEST_F(PlanEditing, ShiftArrowNudgesOfOneDoorAreOneUndoStepWhileTheyGoOn)
{
    key(Qt::Key_D);
    // A door whose wall runs on to the right far enough for three nudges.
    std::optional<Cell> door;
    for (const std::string &entry : plan().building.floor(1).doors) {
        const Generator::DoorEntryCell parsed = Generator::readDoorEntry(entry);
        Document::Plan moved = plan();
        try {
            for (int step = 1; step <= 3; ++step)
                moved = Document::Edit::moveDoor(moved, 1, {parsed.x + step - 1, parsed.y}, {parsed.x + step, parsed.y})
                            .plan;
            door = Cell{parsed.x, parsed.y};
            break;
        } catch (const Document::EditRefused &) {
        }
    }
    ASSERT_TRUE(door.has_value()) << "no door of the inn moves three squares to the right";
    click(*door);
    ASSERT_EQ(window->editor()->selection().door, door);
    const int steps = window->undoStack()->count();
    for (int nudge = 0; nudge < 3; ++nudge)
        key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window->editor()->selection().door, (Cell{door->x + 3, door->y}));
    EXPECT_EQ(window->undoStack()->count(), steps + 1) << "three nudges, one step";
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Move Door"));
    const std::string moved = Document::writePlan(plan());
    item("Undo1")->trigger();
    EXPECT_EQ(Document::writePlan(plan()), before) << "one undo gives back the plan before the first nudge";
    item("Redo1")->trigger();
    EXPECT_EQ(Document::writePlan(plan()), moved);

    // Another edit between ends the run: the next nudge is a step of its own.
    window->editor()->selectRoom(0);
    click({door->x + 3, door->y});
    ASSERT_EQ(window->editor()->selection().door, (Cell{door->x + 3, door->y}));
    item("SecretDoor1")->trigger();
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(window->undoStack()->count(), steps + 3);
    // Nudged back to where the run began, the run's step goes: there is nothing to undo in it.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(window->undoStack()->count(), steps + 2);
    EXPECT_EQ(item("Undo1")->text(), QStringLiteral("&Undo Make Door Secret"));
}

TEST_F(PlanEditing, TypingInOneFieldOfOneRoomIsOneUndoStepWhileItGoesOn)
{
    const auto &rooms = plan().rooms().floor(1).rooms;
    ASSERT_GE(rooms.size(), 2U);
    const int first = rooms.at(0).number;
    const int second = rooms.at(1).number;
    App::RoomPanel *panel = window->roomPanel();
    struct Commit
    {
        int room;
        char field; ///< n(ame), o(notes), p(urpose)
        const char *text;
    };
    struct Case
    {
        const char *name;
        std::vector<Commit> commits;
        int steps;
    };
    const std::vector<Case> cases{
        {"a name typed in three commits", {{first, 'n', "W"}, {first, 'n', "Wi"}, {first, 'n', "Wine"}}, 1},
        {"notes in two commits", {{first, 'o', "Three casks."}, {first, 'o', "Three casks.\nOne is bad."}}, 1},
        {"a purpose in two commits", {{first, 'p', "Still"}, {first, 'p', "Stillroom"}}, 1},
        {"a name, then the notes", {{first, 'n', "Cellar"}, {first, 'o', "Damp."}}, 2},
        {"the names of two rooms", {{first, 'n', "Cellar"}, {second, 'n', "Larder"}}, 2},
        {"one room, another, the first again", {{first, 'n', "A"}, {second, 'n', "B"}, {first, 'n', "AA"}}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->setPlan(Document::readPlan(before), window->filePath());
        ASSERT_EQ(window->undoStack()->count(), 0);
        for (const Commit &commit : c.commits) {
            const QString text = QString::fromUtf8(commit.text);
            if (commit.field == 'n')
                Q_EMIT panel->renameRequested(commit.room, text);
            else if (commit.field == 'o')
                Q_EMIT panel->notesRequested(commit.room, text);
            else
                Q_EMIT panel->purposeRequested(commit.room, text);
        }
        EXPECT_EQ(window->undoStack()->count(), c.steps);
        const std::string typed = Document::writePlan(plan());
        EXPECT_NE(typed, before);
        while (window->undoStack()->canUndo())
            window->undoStack()->undo();
        EXPECT_EQ(Document::writePlan(plan()), before);
        while (window->undoStack()->canRedo())
            window->undoStack()->redo();
        EXPECT_EQ(Document::writePlan(plan()), typed);
    }
}

TEST_F(PlanEditing, AnEntranceMovedOntoAWindowSaysThatTheWindowWentWithIt)
{
    // The entrance of level 1, and a window it can be moved onto.
    std::optional<Cell> entrance;
    for (int y = 0; y < plan().building.GridHeight && !entrance; ++y)
        for (int x = 0; x < plan().building.GridWidth && !entrance; ++x)
            if (codeAt({x, y}) == Generator::tcEntrance)
                entrance = Cell{x, y};
    ASSERT_TRUE(entrance.has_value());
    std::optional<Cell> window1;
    for (const Generator::Window &each : plan().furnishing().windows(1)) {
        try {
            (void)Document::Edit::moveEntrance(plan(), *entrance, each.at).plan;
            window1 = each.at;
            break;
        } catch (const Document::EditRefused &) {
        }
    }
    ASSERT_TRUE(window1.has_value()) << "the inn has no window the entrance can take";
    const std::size_t windows = plan().furnishing().windows(1).size();
    key(Qt::Key_D);
    drag(*entrance, *window1);
    EXPECT_EQ(codeAt(*window1), Generator::tcEntrance);
    EXPECT_EQ(plan().furnishing().windows(1).size(), windows - 1);
    EXPECT_TRUE(window->statusMessage().contains(QStringLiteral("window"))) << window->statusMessage().toStdString();
    item("Undo1")->trigger();
    EXPECT_EQ(Document::writePlan(plan()), before);
}

TEST_F(PlanEditing, ThePanelKeepsOneWidthWhileDockedAndFloatingLeavesTheWindowAsItWas)
{
    const auto &rooms = plan().rooms().floor(1).rooms;
    ASSERT_GE(rooms.size(), 2U);
    // A long name, which the panel shows in the room's box and the next room's exits.
    window->edit(
        QStringLiteral("Rename Room"),
        Document::Edit::renameRoom(plan(), rooms.at(0).number, "The long gallery of the old portraits, north side"));
    QDockWidget *dock = window->roomDock();
    const auto select = [&](const char *what) {
        if (std::string_view(what) == "a room with a long name")
            window->editor()->selectRoom(rooms.at(0).number);
        else if (std::string_view(what) == "another room")
            window->editor()->selectRoom(rooms.at(1).number);
        else if (std::string_view(what) == "a door") {
            key(Qt::Key_D);
            const Generator::DoorEntryCell door = Generator::readDoorEntry(plan().building.floor(1).doors.front());
            click({door.x, door.y});
            key(Qt::Key_S);
        } else
            window->editor()->clearSelection();
        QTest::qWait(20);
    };
    const std::vector<const char *> selections{"a room with a long name", "another room", "a door", "nothing",
                                               "a room with a long name"};
    select("another room");
    ASSERT_TRUE(dock->isVisible());
    const int docked = dock->width();
    const QSize windowSize = window->size();
    for (const char *what : selections) {
        select(what);
        EXPECT_EQ(dock->width(), docked) << what;
        EXPECT_EQ(window->size(), windowSize) << what;
    }
    // Dragged wider by the user, it keeps that width.
    auto *frame = window->findChild<QMainWindow *>(QStringLiteral("EditorFrame"));
    ASSERT_NE(frame, nullptr);
    frame->resizeDocks({dock}, {docked + 60}, Qt::Horizontal);
    QTest::qWait(20);
    const int dragged = dock->width();
    EXPECT_GT(dragged, docked);
    for (const char *what : selections) {
        select(what);
        EXPECT_EQ(dock->width(), dragged) << what << ", dragged";
    }
    // Floated and docked again, the window stays as it was.
    dock->setFloating(true);
    QTest::qWait(20);
    EXPECT_EQ(window->size(), windowSize) << "floated";
    dock->setFloating(false);
    QTest::qWait(20);
    EXPECT_EQ(window->size(), windowSize) << "docked again";
    // The plan gave the panel its room back: every column of it can still be scrolled into view.
    EXPECT_GE(view->x(), 0);
    EXPECT_EQ(std::max(view->width() - scrollBox->viewport()->width(), 0), scrollBox->horizontalScrollBar()->maximum());
}

TEST_F(PlanEditing, TheWindowAndThePanelAreRememberedAcrossOpeningAPlanAndTheNextWindow)
{
    QSettings().remove(QStringLiteral("planWindow"));
    window->editor()->selectRoom(plan().rooms().floor(1).rooms.front().number);
    QTest::qWait(20);
    ASSERT_TRUE(window->roomDock()->isVisible());
    window->roomDock()->setFloating(true);
    window->resize(window->size() + QSize(120, 60));
    QTest::qWait(20);
    const QSize chosen = window->size();

    // Another plan opened in the window: its size and the panel stay as the user left them.
    window->setPlan(Document::makePlan(Generator::parseBuildingCode("PW1-77-tiny-square-normal-1e-1f")), QString());
    QTest::qWait(20);
    EXPECT_EQ(window->size(), chosen);
    EXPECT_TRUE(window->roomDock()->isFloating());

    // The next window finds the panel floating, and maximised when the user left the last one so.
    window->showMaximized();
    QTest::qWait(20);
    ASSERT_TRUE(window->isMaximized());
    window->close();
    PlanWindow next(Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-1f-inn")));
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_TRUE(next.isMaximized());
    EXPECT_FALSE(next.roomDock()->isVisible()) << "hidden until something is selected";
    next.editor()->selectRoom(next.plan().rooms().floor(1).rooms.front().number);
    QTest::qWait(20);
    EXPECT_TRUE(next.roomDock()->isVisible());
    EXPECT_TRUE(next.roomDock()->isFloating());
    next.close();
    QSettings().remove(QStringLiteral("planWindow"));
}

TEST_F(PlanEditing, ShiftArrowNudgesOfOnePieceAreOneUndoStep)
{
    // A piece of the inn that moves two squares down within its room.
    std::optional<std::pair<int, std::size_t>> found;
    Cell at;
    for (const Generator::Room &room : plan().rooms().floor(1).rooms) {
        const auto &pieces = plan().furnishing().room(room.number).pieces;
        for (std::size_t index = 0; index < pieces.size() && !found; ++index) {
            const Cell from = pieces[index].at;
            try {
                Document::Plan moved = Document::Edit::movePiece(plan(), room.number, index, {from.x, from.y + 1});
                if (moved.furnishing().room(room.number).pieces.size() != pieces.size())
                    continue;
                moved = Document::Edit::movePiece(moved, room.number, index, {from.x, from.y + 2});
                if (moved.furnishing().room(room.number).pieces.size() == pieces.size()) {
                    found = std::pair{room.number, index};
                    at = from;
                }
            } catch (const Document::EditRefused &) {
            }
        }
        if (found)
            break;
    }
    ASSERT_TRUE(found.has_value()) << "no piece of the inn moves two squares down";
    key(Qt::Key_F);
    click(at);
    ASSERT_EQ(window->editor()->selection().piece, found);
    const int steps = window->undoStack()->count();
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(plan().furnishing().room(found->first).pieces[found->second].at, (Cell{at.x, at.y + 2}));
    EXPECT_EQ(window->undoStack()->count(), steps + 1);
    item("Undo1")->trigger();
    EXPECT_EQ(Document::writePlan(plan()), before);
}
