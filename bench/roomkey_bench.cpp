// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The game master's key of the largest buildings, rooms found included, against their generation.
#include "export/roomkey.h"
#include "generator/building.h"
#include "generator/buildinggenerator.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace Plotwright;

namespace {

// Times writing the Markdown key over sixteen buildings that differ only in their seed. They are
// made before the timed loop, so generation isn't in the figure. The loop takes them in turn and
// starts over after the last: 32 iterations write each key twice.
std::vector<Generator::Building> largestBuildings()
{
    // One generator serves all sixteen buildings in turn.
    Generator::BuildingGenerator generator;
    std::vector<Generator::Building> buildings;
    for (int seed = 1; seed <= 16; ++seed) {
        Generator::GenerationOptions options;
        options.SizeClass = Generator::BuildingSize::Huge;
        options.Shape = Generator::BuildingShape::Irregular;
        options.WallDensity = Generator::WallAmount::Lots;
        options.EntranceCount = 6;
        options.FloorCount = 5;
        options.SeedText = std::to_string(seed);
        buildings.push_back(Generator::makeBuilding(generator, options));
    }
    return buildings;
}

void BM_RoomKeyMarkdown(benchmark::State &state)
{
    const std::vector<Generator::Building> buildings = largestBuildings();
    std::size_t i = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string key = Export::roomKeyMarkdown(buildings[i++ % buildings.size()]);
        bytes += key.size();
        benchmark::DoNotOptimize(key);
    }
    // The sum over all iterations is divided by their number, giving the mean size of a key, since
    // the buildings' keys may differ in length.
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoomKeyMarkdown)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
