// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Editing the largest building in the plan window at 100 %, from the command to the repainted
// plan: adding a door and undoing it, a wall stroke across a room and its undo, and the frames
// of a drag; each with the tiles and in the table style (View > Style). Run with
// QT_QPA_PLATFORM=offscreen.

#include "app/planeditor.h"
#include "app/planview.h"
#include "app/planwindow.h"
#include "generator/doorentry.h"
#include "generator/tilecodes.h"
#include "plan/planedit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>

#include <benchmark/benchmark.h>
#include <memory>

using namespace Plotwright;
using Generator::Cell;

namespace {

constexpr const char *LargestCode = "PW1-605-huge-irregular-lots-6e-5f-keep-s2";

/** The plan window of the largest building, shown at 100 % in @p style. */
std::unique_ptr<App::PlanWindow> shownWindow(App::WindowStyle style)
{
    auto window = std::make_unique<App::PlanWindow>(Document::makePlan(Generator::parseBuildingCode(LargestCode)));
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    window->showActualSize();
    window->showStyle(style);
    return window;
}

App::WindowStyle styleOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? App::WindowStyle::Tiles : App::WindowStyle::Table;
}

Cell firstDoorSpot(const Document::Plan &plan)
{
    for (int y = 0; y < plan.building.GridHeight; ++y)
        for (int x = 0; x < plan.building.GridWidth; ++x)
            if (!Document::Edit::whyNoDoor(plan, 1, {x, y}))
                return {x, y};
    return {};
}

void BM_AddDoorThenUndoRepainted(benchmark::State &state)
{
    const auto window = shownWindow(styleOf(state));
    window->chooseTool(App::ToolId::Door);
    const Cell spot = firstDoorSpot(window->plan());
    for (auto _ : state) {
        window->editor()->clickAt(spot);
        window->undoStack()->undo();
    }
    // Two commands an iteration: an edit and an undo, each to the repainted plan.
    state.counters["per command ms"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 0: the tiles, 1: the table style.
BENCHMARK(BM_AddDoorThenUndoRepainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WallStrokeThenUndoRepainted(benchmark::State &state)
{
    const auto window = shownWindow(styleOf(state));
    window->chooseTool(App::ToolId::Wall);
    const auto &rooms = window->plan().rooms().floor(1).rooms;
    const Generator::Room room = *std::ranges::max_element(rooms, {}, &Generator::Room::area);
    const int y = room.box.top + room.box.height / 2;
    for (auto _ : state) {
        window->editor()->dragBetween({room.box.left, y}, {room.box.left + room.box.width - 1, y});
        window->undoStack()->undo();
    }
    state.counters["per command ms"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 0: the tiles, 1: the table style.
BENCHMARK(BM_WallStrokeThenUndoRepainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DragFrame(benchmark::State &state)
{
    // One frame of a drag: the pointer moves a square, and the view repaints what it shows.
    const auto window = shownWindow(styleOf(state));
    window->chooseTool(App::ToolId::Door);
    auto *view = window->findChild<App::PlanView *>(QStringLiteral("Image1"));
    const auto &doors = window->plan().building.floor(1).doors;
    const Generator::DoorEntryCell door = Generator::readDoorEntry(doors.front());
    const QPoint start = view->cellRect(door.x, door.y).center();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
    int step = 0;
    for (auto _ : state) {
        const QPoint point = view->cellRect(door.x + (step++ % 2), door.y).center();
        QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        view->repaint();
    }
    window->editor()->clearSelection();
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// 0: the tiles, 1: the table style.
BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // On the stack, so it is gone before Qt's own objects are at exit (a static one outlived them and crashed).
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
