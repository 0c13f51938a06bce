// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Speed of drawing the plan picture. The largest building, 58 × 58 cells, gives the largest
// picture (992 × 992); every level switch of the plan window draws one.

#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "display/tileset.h"
#include "generator/building.h"
#include "generator/buildinggenerator.h"
#include "generator/rooms.h"

#include <benchmark/benchmark.h>

using namespace Plotwright;

namespace {

/** A 58 × 58 building with every kind of cell: rooms of interior wall with doors, entrances, a notch. */
Generator::BuildingGenerator largestBuilding()
{
    // The generator only carries the data here: its grid and stair are filled in by hand and no
    // generation runs, so the layout depends on no seed.
    Generator::BuildingGenerator generator;
    generator.GridWidth = 58;
    generator.GridHeight = 58;
    // The outer ring is tested first, so it wins over the inner walls. Inside it, walls stand at x
    // = 7, 14, ... 56 and y = 9, 18, ... 54. Cell (7, 3) becomes a vertical door because 3 % 7 is
    // 3, (4, 9) a horizontal one because 4 % 7 is 4, and (7, 9) stays wall.
    for (int x = 0; x < 58; ++x) {
        for (int y = 0; y < 58; ++y) {
            Generator::TileCode code = Generator::tcFloor;
            if (x == 0 || y == 0 || x == 57 || y == 57)
                code = Generator::tcExtWall;
            else if (x % 7 == 0)
                code = y % 7 == 3 ? Generator::tcDoorV : Generator::tcIntWall;
            else if (y % 9 == 0)
                code = x % 7 == 4 ? Generator::tcDoorH : Generator::tcIntWall;
            generator.Grid[x][y] = code;
        }
    }
    // This has to follow the main loop, since it overwrites 10 × 8 cells already filled there,
    // part of the outer ring among them.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 8; ++y)
            generator.Grid[x][y] = Generator::tcOutside;
    // Both entrances replace outer wall cells that the notch leaves alone.
    generator.Grid[0][30] = Generator::tcEntrance;
    generator.Grid[30][57] = Generator::tcEntrance;
    // Cell (20, 20) is plain floor: 20 % 7 is 6 and 20 % 9 is 2, so neither wall rule takes it.
    generator.StairX = 20;
    generator.StairY = 20;
    generator.CurrentLevel = 1;
    return generator;
}

void BM_DrawBuilding58x58(benchmark::State &state)
{
    const Display::TileSet tiles = Display::TileSet::fromResources();
    const Generator::BuildingGenerator generator = largestBuilding();
    Generator::Building building;
    // The count matches the two floors passed to setFloors() below. Both use the same grid, so
    // levels 1 and 2 are timed on the same layout.
    building.options.FloorCount = 2;
    building.GridWidth = generator.GridWidth;
    building.GridHeight = generator.GridHeight;
    building.stair = {generator.StairX, generator.StairY};
    building.setFloors({{generator.Grid, {}}, {generator.Grid, {}}});
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Display::PlanRender render = Display::DrawBuilding(building, level, tiles);
        benchmark::DoNotOptimize(render.picture.constBits());
    }
    state.SetLabel("992 x 992 picture");
}
BENCHMARK(BM_DrawBuilding58x58)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_TileSetFromResources(benchmark::State &state)
{
    // Loading is the timed step here; the drawing benchmarks load their tiles once, before the
    // loop.
    for (auto _ : state) {
        Display::TileSet tiles = Display::TileSet::fromResources();
        benchmark::DoNotOptimize(tiles.picture(Display::TileSet::Tile::ExtWall).constBits());
    }
}
BENCHMARK(BM_TileSetFromResources)->Unit(benchmark::kMicrosecond);

// The desktop program's largest Generate, step by step (desktop_bench generate times it whole):
// Huge, Lots of walls, 5 floors, 6 entrances, seed 605, which draws 58 × 58 cells.
Generator::GenerationOptions largestOptions()
{
    Generator::GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = Generator::BuildingSize::Huge;
    options.WallDensity = Generator::WallAmount::Lots;
    options.FloorCount = 5;
    options.EntranceCount = 6;
    return options;
}

void BM_LargestGenerate(benchmark::State &state)
{
    // One generator serves all iterations, while the options are built anew in each and so count
    // towards the time.
    Generator::BuildingGenerator generator;
    for (auto _ : state)
        benchmark::DoNotOptimize(Generator::makeBuilding(generator, largestOptions()).draws);
}
BENCHMARK(BM_LargestGenerate)->Unit(benchmark::kMicrosecond);

void BM_LargestRooms(benchmark::State &state)
{
    const Generator::Building building = Generator::makeBuilding(largestOptions());
    // findRooms() is called directly so that the search runs in every iteration. The temporary
    // result lives until the full expression ends, so the pointer is still valid inside
    // DoNotOptimize().
    for (auto _ : state)
        benchmark::DoNotOptimize(Generator::findRooms(building).floors.data());
}
BENCHMARK(BM_LargestRooms)->Unit(benchmark::kMicrosecond);

void BM_LargestDraw(benchmark::State &state)
{
    const Display::TileSet tiles = Display::TileSet::fromResources();
    const Generator::Building building = Generator::makeBuilding(largestOptions());
    for (auto _ : state)
        benchmark::DoNotOptimize(Display::DrawBuilding(building, 1, tiles).picture.constBits());
}
BENCHMARK(BM_LargestDraw)->Unit(benchmark::kMicrosecond);

// The numbers onto a drawn picture, the rooms already found: what showing them adds to a level switch.
void BM_LargestRoomLabels(benchmark::State &state)
{
    const Display::TileSet tiles = Display::TileSet::fromResources();
    const Generator::Building building = Generator::makeBuilding(largestOptions());
    const QImage drawn = Display::DrawBuilding(building, 1, tiles).picture;
    // Without this call, the search for rooms could fall into the first timed iteration.
    benchmark::DoNotOptimize(&building.rooms());
    for (auto _ : state) {
        // Each iteration labels a fresh deep copy, so numbers never pile up on one picture; the
        // time measured includes that copy.
        QImage picture = drawn.copy();
        Display::drawRoomLabels(picture, building, 1);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_LargestRoomLabels)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
