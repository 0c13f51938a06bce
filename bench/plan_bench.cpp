// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Writing and reading the plan file of the largest building, against making it from its code.
#include "generator/building.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <random>
#include <string>

using namespace Plotwright;

namespace {

constexpr const char *LargestCode = "PW1-605-huge-irregular-lots-6e-5f-keep-s2";

Document::Plan largestPlan()
{
    return Document::makePlan(Generator::parseBuildingCode(LargestCode));
}

void BM_MakePlan(benchmark::State &state)
{
    const Generator::GenerationOptions options = Generator::parseBuildingCode(LargestCode);
    for (auto _ : state) {
        Document::Plan plan = Document::makePlan(options);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_MakePlan)->Unit(benchmark::kMillisecond);

void BM_WritePlan(benchmark::State &state)
{
    const Document::Plan plan = largestPlan();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Document::writePlan(plan);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WritePlan)->Unit(benchmark::kMillisecond);

void BM_ReadPlan(benchmark::State &state)
{
    const std::string text = Document::writePlan(largestPlan());
    for (auto _ : state) {
        Document::Plan plan = Document::readPlan(text);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadPlan)->Unit(benchmark::kMillisecond);

/** One edit of @p plan drawn from @p random among the kinds a game master makes most, or nothing when refused. */
std::optional<Document::Plan> someEdit(const Document::Plan &plan, std::mt19937 &random)
{
    using namespace Document;
    const auto below = [&](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const int level = 1 + below(plan.floorCount());
    const Generator::Cell at{below(plan.building.GridWidth), below(plan.building.GridHeight)};
    try {
        switch (below(6)) {
        case 0:
            return Edit::addDoor(plan, level, at).plan;
        case 1:
            return Edit::removeDoor(plan, level, at).plan;
        case 2: {
            std::vector<Generator::Cell> line;
            for (int i = 0; i < 5; ++i)
                line.push_back({at.x + i, at.y});
            return Edit::strokeWalls(plan, level, line, below(2) ? WallStroke::Paint : WallStroke::Erase).plan;
        }
        case 3:
            return Edit::setRoomNotes(plan, 1 + below(plan.rooms().largestNumber()), "A note of a few words.");
        case 4: {
            const auto piece = pieceAt(plan, level, at);
            if (!piece)
                return std::nullopt;
            return Edit::movePiece(plan, piece->first, piece->second, {at.x + 1, at.y});
        }
        default:
            return Edit::addWindow(plan, level, at);
        }
    } catch (const EditRefused &) {
        return std::nullopt;
    }
}

void BM_EditAndUndoPlan(benchmark::State &state)
{
    // The plan's part of an edit: the edit itself (rooms found again), the change kept, and its undo.
    const Document::Plan plan = largestPlan();
    const auto &rooms = plan.rooms().floor(1).rooms;
    const Generator::Room room = *std::ranges::max_element(rooms, {}, &Generator::Room::area);
    std::vector<Generator::Cell> line;
    for (int x = room.box.left; x < room.box.left + room.box.width; ++x)
        line.push_back({x, room.box.top + room.box.height / 2});
    for (auto _ : state) {
        Document::Plan edited = Document::Edit::strokeWalls(plan, 1, line, Document::WallStroke::Paint).plan;
        const Document::PlanChange change = Document::planChange(plan, edited);
        Document::applyChange(edited, change, false);
        benchmark::DoNotOptimize(edited);
    }
}
BENCHMARK(BM_EditAndUndoPlan)->Unit(benchmark::kMillisecond);

void BM_UndoHistoryOfAThousandEdits(benchmark::State &state)
{
    // What a long undo history holds: the changes of 1,000 edits, against the plan itself.
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::mt19937 random(1000);
        Document::Plan plan = largestPlan();
        bytes = 0;
        for (int made = 0; made < 1000;) {
            std::optional<Document::Plan> edited = someEdit(plan, random);
            if (!edited)
                continue;
            bytes += Document::planChange(plan, *edited).bytes();
            plan = std::move(*edited);
            ++made;
        }
    }
    state.counters["history MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["plan file MB"] = static_cast<double>(Document::writePlan(largestPlan()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_UndoHistoryOfAThousandEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
