// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The command line's JSON batch, step by step: what one default building costs to generate, to
// find its rooms and to write as a line, and all three together as `--count` runs them. The
// batch must keep to 100 µs a line (10,000 buildings a second on one core).

#include "export/buildingreport.h"
#include "generator/building.h"
#include "generator/buildinggenerator.h"
#include "generator/rooms.h"
#include "plan/plan.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace Plotwright;

namespace {

constexpr std::int32_t FirstSeed = 1000;

Generator::GenerationOptions defaultOptions(std::int32_t seed)
{
    Generator::GenerationOptions options;
    options.SeedText = std::to_string(seed);
    return options;
}

/** A few hundred default buildings, as a batch from seed 1000 makes them. */
const std::vector<Generator::Building> &defaultBuildings()
{
    static const std::vector<Generator::Building> buildings = [] {
        Generator::BuildingGenerator generator;
        std::vector<Generator::Building> made;
        for (std::int32_t seed = FirstSeed; seed < FirstSeed + 256; ++seed)
            made.push_back(Generator::makeBuilding(generator, defaultOptions(seed)));
        return made;
    }();
    return buildings;
}

void BM_BatchGenerate(benchmark::State &state)
{
    Generator::BuildingGenerator generator;
    std::int32_t seed = FirstSeed;
    for (auto _ : state) {
        const Generator::Building building = Generator::makeBuilding(generator, defaultOptions(seed++));
        benchmark::DoNotOptimize(building.draws);
    }
}
BENCHMARK(BM_BatchGenerate)->Unit(benchmark::kMicrosecond);

void BM_BatchFindRooms(benchmark::State &state)
{
    const auto &buildings = defaultBuildings();
    std::size_t i = 0;
    for (auto _ : state) {
        const Generator::BuildingRooms rooms = Generator::findRooms(buildings[i++ % buildings.size()]);
        benchmark::DoNotOptimize(rooms.floors.data());
    }
}
BENCHMARK(BM_BatchFindRooms)->Unit(benchmark::kMicrosecond);

// The rooms are found before the clock runs, so this is the writing alone.
void BM_BatchJsonLine(benchmark::State &state)
{
    const auto &buildings = defaultBuildings();
    for (const Generator::Building &building : buildings)
        benchmark::DoNotOptimize(&building.rooms());
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::string line = Export::buildingJson(buildings[i++ % buildings.size()]);
        bytes += static_cast<std::int64_t>(line.size());
        benchmark::DoNotOptimize(line.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BatchJsonLine)->Unit(benchmark::kMicrosecond);

void BM_BatchWholeLine(benchmark::State &state)
{
    Generator::BuildingGenerator generator;
    std::int32_t seed = FirstSeed;
    for (auto _ : state) {
        const std::string line = Export::buildingJson(Generator::makeBuilding(generator, defaultOptions(seed++)));
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_BatchWholeLine)->Unit(benchmark::kMicrosecond);

/** The same as the command line now runs it: each building made a plan first. */
void BM_BatchWholePlanLine(benchmark::State &state)
{
    Generator::BuildingGenerator generator;
    std::int32_t seed = FirstSeed;
    for (auto _ : state) {
        const Document::Plan plan = Document::planOf(Generator::makeBuilding(generator, defaultOptions(seed++)));
        const std::string line = Export::buildingJson(plan.building);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_BatchWholePlanLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
