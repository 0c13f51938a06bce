// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Each editing tool driven on a plan document alone, with no window, view or event: what a press selects,
// the drag it starts, what its click and its release do, why it refuses, and the Tools menu made from them.

#include "app/document/plandocument.h"
#include "app/tools/selectionedits.h"
#include "app/tools/toolmanager.h"
#include "app/tools/tools.h"
#include "apptesting.h"
#include "generator/doorentry.h"
#include "generator/tilecodes.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace Plotwright;
using App::ToolId;
using Generator::Cell;

namespace {

class ToolsTest : public ::testing::Test
{
protected:
    void SetUp() override { AppTesting::testApplication(); }

    /** The first square of level 1 for which @p wanted holds. */
    template <typename Wanted> [[nodiscard]] std::optional<Cell> find(Wanted wanted) const
    {
        const Generator::Building &building = document.plan().building;
        for (int y = 0; y < building.GridHeight; ++y)
            for (int x = 0; x < building.GridWidth; ++x)
                if (wanted(Cell{x, y}))
                    return Cell{x, y};
        return std::nullopt;
    }
    [[nodiscard]] Generator::TileCode code(Cell at) const { return document.codeAt(at); }
    [[nodiscard]] std::string bytes() const { return Document::writePlan(document.plan()); }

    App::PlanDocument document{
        Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-1f-inn"))};
    App::ToolContext context{document, Generator::Piece::Chest};
};

} // namespace

TEST_F(ToolsTest, SelectPicksTheRoomUnderThePressAndStartsNoDrag)
{
    App::SelectTool select;
    const Generator::Room &room = document.plan().rooms().floor(1).rooms.front();
    EXPECT_EQ(select.press(context, room.cells.front()), nullptr);
    EXPECT_EQ(document.selection().room, room.number);
    EXPECT_EQ(select.press(context, {-1, -1}), nullptr);
    EXPECT_EQ(document.selection().room, 0) << "off the plan, nothing";
    EXPECT_EQ(document.undoStack()->count(), 0);
}

TEST_F(ToolsTest, DoorAddsAClickedDoorAndADragMovesItAsOneStep)
{
    App::DoorTool door;
    const std::optional<Cell> spot = find([&](Cell at) { return !Document::Edit::whyNoDoor(document.plan(), 1, at); });
    ASSERT_TRUE(spot.has_value());
    EXPECT_EQ(door.whyNot(context, *spot), std::nullopt);
    const std::optional<Cell> floor = find([&](Cell at) { return Generator::isFloor(code(at)); });
    ASSERT_TRUE(floor.has_value());
    EXPECT_NE(door.whyNot(context, *floor), std::nullopt) << "a door goes in a wall";

    const std::string before = bytes();
    EXPECT_EQ(door.press(context, *spot), nullptr) << "no door there yet: a click";
    door.click(context, *spot);
    EXPECT_TRUE(Generator::isDoor(code(*spot)));
    EXPECT_EQ(document.selection().door, spot) << "the new door is selected";
    EXPECT_EQ(document.undoStack()->count(), 1);

    // A press on the door starts a drag of it; let go where it started, nothing changes.
    std::unique_ptr<App::ToolDrag> drag = door.press(context, *spot);
    ASSERT_NE(drag, nullptr);
    drag->release(context, *spot);
    EXPECT_EQ(document.undoStack()->count(), 1);

    // Dragged along its wall to another square a door may take: one command, the selection with it.
    const std::optional<Cell> other = find([&](Cell at) {
        return at != *spot && !Generator::isDoor(code(at)) && !Document::Edit::whyNoDoor(document.plan(), 1, at);
    });
    ASSERT_TRUE(other.has_value());
    drag = door.press(context, *spot);
    ASSERT_NE(drag, nullptr);
    drag->moveTo(*other);
    EXPECT_EQ(drag->whyNot(context, *other), std::nullopt);
    drag->release(context, *other);
    EXPECT_TRUE(Generator::isDoor(code(*other)));
    EXPECT_FALSE(Generator::isDoor(code(*spot)));
    EXPECT_EQ(document.selection().door, other);
    EXPECT_EQ(document.undoStack()->count(), 2);
    document.undoStack()->undo();
    document.undoStack()->undo();
    EXPECT_TRUE(bytes() == before);
}

TEST_F(ToolsTest, WallPaintsAStrokeOnFloorAndErasesOneThatStartsOnWall)
{
    App::WallTool wall;
    const Generator::Room room =
        *std::ranges::max_element(document.plan().rooms().floor(1).rooms, {}, &Generator::Room::area);
    const int y = room.box.top + room.box.height / 2;
    const Cell from{room.box.left, y};
    const Cell to{room.box.left + room.box.width - 1, y};
    ASSERT_TRUE(Generator::isFloor(code(from)));
    EXPECT_NE(wall.whyNot(context, {0, 0}), std::nullopt) << "the outer wall is not the wall tool's";
    EXPECT_EQ(wall.press(context, {0, 0}), nullptr);

    const std::string before = bytes();
    std::unique_ptr<App::ToolDrag> stroke = wall.press(context, from);
    ASSERT_NE(stroke, nullptr);
    stroke->moveTo(to); // one move across the room: every square between is in the stroke
    stroke->release(context, to);
    EXPECT_EQ(document.undoStack()->count(), 1) << "the whole stroke is one command";
    for (int x = from.x; x <= to.x; ++x)
        EXPECT_EQ(code({x, y}), Generator::tcIntWall) << x;

    stroke = wall.press(context, from);
    ASSERT_NE(stroke, nullptr);
    stroke->moveTo(to);
    stroke->release(context, to);
    EXPECT_EQ(document.undoStack()->count(), 2);
    for (int x = from.x; x <= to.x; ++x)
        EXPECT_TRUE(Generator::isFloor(code({x, y}))) << x;
    document.undoStack()->undo();
    document.undoStack()->undo();
    EXPECT_TRUE(bytes() == before);
}

TEST_F(ToolsTest, FurnitureAddsThePalettePieceOnFreeFloorAndWindowAddsAndSelectsWindows)
{
    App::FurnitureTool furniture;
    App::WindowTool window;
    EXPECT_TRUE(furniture.needsFurnishing());
    EXPECT_TRUE(window.needsFurnishing());

    const std::optional<Cell> free = find([&](Cell at) {
        const Generator::PlacedPiece piece{Generator::Piece::Chest, at, 1, 1, Generator::RoomSide::South};
        return !Document::Edit::whyNoPiece(document.plan(), 1, piece);
    });
    ASSERT_TRUE(free.has_value());
    EXPECT_EQ(furniture.whyNot(context, *free), std::nullopt);
    EXPECT_EQ(furniture.press(context, *free), nullptr);
    furniture.click(context, *free);
    const auto added = Document::pieceAt(document.plan(), 1, *free);
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(document.plan().furnishing().room(added->first).pieces[added->second].piece, Generator::Piece::Chest);
    EXPECT_EQ(document.selection().piece, added);
    // A press on the piece starts its drag, as on a door.
    EXPECT_NE(furniture.press(context, *free), nullptr);

    const std::optional<Cell> wall =
        find([&](Cell at) { return !Document::Edit::whyNoWindow(document.plan(), 1, at); });
    ASSERT_TRUE(wall.has_value());
    EXPECT_EQ(window.press(context, *wall), nullptr);
    window.click(context, *wall);
    ASSERT_NE(App::windowAt(document.plan(), 1, *wall), nullptr);
    EXPECT_EQ(document.selection().window, wall);
    const int steps = document.undoStack()->count();
    // A click on the window selected selects it again, and adds nothing.
    EXPECT_EQ(window.press(context, *wall), nullptr);
    window.click(context, *wall);
    EXPECT_EQ(document.undoStack()->count(), steps);
    EXPECT_EQ(window.whyNot(context, *wall), std::nullopt);

    // Delete takes the window selected away again.
    App::SelectionEdits::deleteSelected(document);
    EXPECT_EQ(App::windowAt(document.plan(), 1, *wall), nullptr);
    EXPECT_FALSE(document.selection().window.has_value());
}

TEST_F(ToolsTest, TheContextMenuOffersWhatCanBeDoneToTheThingUnderIt)
{
    App::SelectTool select;
    const Generator::DoorEntryCell door = Generator::readDoorEntry(document.plan().building.floor(1).doors.front());
    QMenu menu;
    ASSERT_TRUE(select.contextMenu(context, {door.x, door.y}, menu));
    EXPECT_EQ(document.selection().door, (Cell{door.x, door.y}));
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Secret Door"), QStringLiteral("&Remove Door")}));
    menu.actions().front()->trigger();
    EXPECT_TRUE(App::SelectionEdits::selectedDoorSecret(document)) << "the menu's Secret Door makes it secret";

    // Bare floor has nothing to offer.
    const std::optional<Cell> bare =
        find([&](Cell at) { return Generator::isFloor(code(at)) && !Document::pieceAt(document.plan(), 1, at); });
    ASSERT_TRUE(bare.has_value());
    QMenu nothing;
    EXPECT_FALSE(select.contextMenu(context, *bare, nothing));
    EXPECT_TRUE(nothing.actions().isEmpty());
}

TEST_F(ToolsTest, TheManagerMakesOneItemPerToolWithItsKeyAndEnablesThemForTheMap)
{
    App::ToolManager manager;
    QMenu menu;
    manager.fillMenu(menu);
    std::set<QString> names;
    std::set<int> keys;
    ASSERT_EQ(menu.actions().size(), static_cast<qsizetype>(manager.tools().size()));
    for (const auto &tool : manager.tools()) {
        QAction *item = manager.item(tool->id());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), tool->objectName());
        EXPECT_EQ(item->shortcut(), QKeySequence(tool->shortcutKey()));
        EXPECT_TRUE(item->toolTip().startsWith(tool->tip()));
        EXPECT_TRUE(names.insert(tool->name()).second);
        EXPECT_TRUE(keys.insert(tool->shortcutKey()).second) << "one key a tool";
    }
    EXPECT_TRUE(manager.item(ToolId::Select)->isChecked());

    QSignalSpy chosen(&manager, &App::ToolManager::chosen);
    manager.item(ToolId::Wall)->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().value<ToolId>(), ToolId::Wall);
    EXPECT_EQ(manager.current().id(), ToolId::Wall);
    EXPECT_FALSE(manager.item(ToolId::Select)->isChecked());

    const struct
    {
        bool editing;
        bool furnished;
        bool select;
        bool furniture;
    } cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, false}};
    for (const auto &each : cases) {
        manager.enable(each.editing, each.furnished);
        EXPECT_EQ(manager.item(ToolId::Select)->isEnabled(), each.select);
        EXPECT_EQ(manager.item(ToolId::Furniture)->isEnabled(), each.furniture);
        EXPECT_EQ(manager.item(ToolId::Window)->isEnabled(), each.furniture);
    }
}
