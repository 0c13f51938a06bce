// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Generation per size class, and the reach fill against a literal repeated scan on the same floors; furnishing
// and the rooms' descriptions of the largest buildings.
#include "generator/building.h"
#include "generator/buildinggenerator.h"
#include "generator/furnishing.h"
#include "generator/inhabitants.h"
#include "generator/rooms.h"
#include "literalfloodfill.h"
#include "plan/roomdescription.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace Plotwright::Generator;

namespace {

GenerationOptions optionsFor(int sizeIndex, bool heavy)
{
    GenerationOptions options;
    options.SizeClass = static_cast<BuildingSize>(sizeIndex);
    if (heavy) {
        options.Shape = BuildingShape::Irregular;
        options.WallDensity = WallAmount::Lots;
        options.EntranceCount = 6;
        options.FloorCount = 5;
    }
    return options;
}

// Seeds walk on from the default so that every iteration builds a different building.
void BM_Generate(benchmark::State &state)
{
    const GenerationOptions options = optionsFor(static_cast<int>(state.range(0)), state.range(1) != 0);
    BuildingGenerator generator;
    std::int32_t seed = 68026724;
    std::uint64_t draws = 0;
    for (auto _ : state) {
        generator.seed(seed++);
        generator.GenerateBuilding(options);
        draws += generator.drawCount();
        benchmark::DoNotOptimize(generator.Grid);
    }
    state.counters["draws"] = benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Generate)
    ->ArgNames({"size", "heavy"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMicrosecond);

/** Finished Huge floors with their doors opened and the seed set again: the fill then spans every room. */
std::vector<BuildingGenerator> fillInputs()
{
    std::vector<BuildingGenerator> floors(32);
    std::int32_t seed = 1;
    for (BuildingGenerator &g : floors) {
        g.seed(seed++);
        g.GenerateBuilding(optionsFor(4, true));
        for (int x = 0; x < g.GridWidth; ++x)
            for (int y = 0; y < g.GridHeight; ++y)
                if (g.Grid[x][y] == tcDoorV || g.Grid[x][y] == tcDoorH)
                    g.Grid[x][y] = tcFloor;
        g.Grid[g.EntryX][g.EntryY] = tcReached;
    }
    return floors;
}

void BM_FloodFillQueue(benchmark::State &state)
{
    const std::vector<BuildingGenerator> inputs = fillInputs();
    BuildingGenerator work;
    std::size_t i = 0;
    for (auto _ : state) {
        const BuildingGenerator &input = inputs[i++ % inputs.size()];
        work.Grid = input.Grid;
        work.GridWidth = input.GridWidth;
        work.GridHeight = input.GridHeight;
        work.FloodFill();
        benchmark::DoNotOptimize(work.Grid);
    }
}
BENCHMARK(BM_FloodFillQueue)->Unit(benchmark::kMicrosecond);

void BM_FloodFillLiteralScan(benchmark::State &state)
{
    const std::vector<BuildingGenerator> inputs = fillInputs();
    TileGrid grid;
    std::size_t i = 0;
    for (auto _ : state) {
        const BuildingGenerator &input = inputs[i++ % inputs.size()];
        grid = input.Grid;
        Plotwright::Bench::literalFloodFill(grid, input.GridWidth, input.GridHeight);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_FloodFillLiteralScan)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Rooms and their numbers on the largest buildings: meant to cost well under their generation.
void BM_FindRooms(benchmark::State &state)
{
    BuildingGenerator generator;
    std::vector<Building> buildings;
    for (std::int32_t seed = 1; seed <= 16; ++seed) {
        GenerationOptions options = optionsFor(4, true);
        options.SeedText = std::to_string(seed);
        buildings.push_back(makeBuilding(generator, options));
    }
    std::size_t i = 0;
    std::int64_t rooms = 0;
    for (auto _ : state) {
        const BuildingRooms found = findRooms(buildings[i++ % buildings.size()]);
        rooms += found.count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rooms"] = benchmark::Counter(static_cast<double>(rooms), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindRooms)->Unit(benchmark::kMicrosecond);

/** Sixteen of the largest buildings, their rooms found, as a furnished building keeps them; furnished as @p kind. */
std::vector<Building> largestBuildings(Kind kind = Kind::None)
{
    BuildingGenerator generator;
    std::vector<Building> buildings;
    for (std::int32_t seed = 1; seed <= 16; ++seed) {
        GenerationOptions options = optionsFor(4, true);
        options.SeedText = std::to_string(seed);
        options.FurnishAs = kind;
        buildings.push_back(makeBuilding(generator, options));
        (void)buildings.back().rooms();
    }
    return buildings;
}

// Furnishing the largest buildings (their rooms found once beforehand, as the building keeps them):
// meant to cost at most their generation.
void BM_Furnish(benchmark::State &state)
{
    const std::vector<Building> buildings = largestBuildings();
    const auto kind = static_cast<Kind>(state.range(0));
    std::size_t i = 0;
    std::int64_t pieces = 0;
    for (auto _ : state) {
        const Furnishing furnishing = furnish(buildings[i++ % buildings.size()], kind);
        for (const RoomFurnishing &room : furnishing.rooms)
            pieces += static_cast<std::int64_t>(room.pieces.size());
        benchmark::DoNotOptimize(furnishing);
    }
    state.counters["pieces"] = benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Furnish)->ArgName("kind")->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

// The same, and then every room's description, as the key and the JSON make them: together meant to stay
// within 1.5 ms a building. The descriptions read the furnishing the building keeps, the same as the one made.
void BM_FurnishAndDescribe(benchmark::State &state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const std::vector<Building> buildings = largestBuildings(kind);
    for (const Building &building : buildings)
        (void)building.furnishing();
    std::size_t i = 0;
    std::int64_t characters = 0;
    for (auto _ : state) {
        const Building &building = buildings[i++ % buildings.size()];
        const Furnishing furnishing = furnish(building, kind);
        benchmark::DoNotOptimize(furnishing);
        const std::vector<std::string> descriptions = Plotwright::Document::roomDescriptions(building);
        for (const std::string &text : descriptions)
            characters += static_cast<std::int64_t>(text.size());
        benchmark::DoNotOptimize(descriptions);
    }
    state.counters["characters"] =
        benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FurnishAndDescribe)->ArgName("kind")->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

// The descriptions alone, of the furnishing the buildings keep.
void BM_Describe(benchmark::State &state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const std::vector<Building> buildings = largestBuildings(kind);
    for (const Building &building : buildings)
        (void)building.furnishing();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::vector<std::string> descriptions =
            Plotwright::Document::roomDescriptions(buildings[i++ % buildings.size()]);
        benchmark::DoNotOptimize(descriptions);
    }
}
BENCHMARK(BM_Describe)->ArgName("kind")->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

// Choosing the secret doors of the same bare buildings: a pass over the rooms' doors, meant to cost
// far less than furnishing them.
void BM_ChooseSecretDoors(benchmark::State &state)
{
    const std::vector<Building> buildings = largestBuildings();
    const auto amount = static_cast<SecretDoorAmount>(state.range(0));
    std::size_t i = 0;
    std::int64_t secrets = 0;
    for (auto _ : state) {
        const Furnishing furnishing = furnish(buildings[i++ % buildings.size()], Kind::None, amount);
        for (const FloorFurnishing &floor : furnishing.floors)
            secrets += static_cast<std::int64_t>(floor.secretDoors.size());
        benchmark::DoNotOptimize(furnishing);
    }
    state.counters["secret doors"] =
        benchmark::Counter(static_cast<double>(secrets), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChooseSecretDoors)->ArgName("amount")->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);

// The people, things, locks and hooks of the largest building with some secret doors, its rooms and furniture
// made beforehand as the plan keeps them: meant to stay within 0.5 ms for every kind and time.
void BM_Inhabit(benchmark::State &state)
{
    GenerationOptions options = parseBuildingCode("PW1-605-huge-irregular-lots-6e-5f-s2");
    options.FurnishAs = static_cast<Kind>(state.range(0));
    const Building building = makeBuilding(options);
    const Furnishing &furnishing = building.furnishing();
    std::size_t time = 0;
    std::int64_t people = 0;
    for (auto _ : state) {
        const Inhabitants inhabitants = inhabit(building, furnishing, static_cast<TimeOfDay>(time++ % 4));
        people += static_cast<std::int64_t>(inhabitants.people.size());
        benchmark::DoNotOptimize(inhabitants);
    }
    state.counters["people"] = benchmark::Counter(static_cast<double>(people), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Inhabit)->ArgName("kind")->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
