// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// One picture of the command line's PNG batch of Huge Irregular buildings with Lots of walls, step
// by step: generation, the tile set and drawing as the PNG export does them, and the encoding.
// The batch must keep to 5 ms a picture, file writing included.

#include "display/planrenderer.h"
#include "display/tileset.h"
#include "export/pngstream.h"
#include "generator/building.h"
#include "generator/buildinggenerator.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

using namespace Plotwright;

namespace {

// Times generation, drawing and encoding separately and then all three in one loop, so that the
// whole can be compared with its parts. Seeds run upwards from one starting value. Generation and
// the whole take a new seed at each iteration, while drawing and encoding go round 32 buildings
// made once and shared. The PNG bytes go to memory, so no time here includes a disk.
Generator::GenerationOptions hugeOptions(std::int32_t seed)
{
    Generator::GenerationOptions options;
    options.SeedText = std::to_string(seed);
    options.SizeClass = Generator::BuildingSize::Huge;
    options.Shape = Generator::BuildingShape::Irregular;
    options.WallDensity = Generator::WallAmount::Lots;
    return options;
}

const std::vector<Generator::Building> &hugeBuildings()
{
    // Made on the first call and kept until the program ends. The benchmarks ask for it before
    // their timed loops, so making it isn't measured.
    static const std::vector<Generator::Building> buildings = [] {
        Generator::BuildingGenerator generator;
        std::vector<Generator::Building> made;
        for (std::int32_t seed = 68026724; seed < 68026724 + 32; ++seed)
            made.push_back(Generator::makeBuilding(generator, hugeOptions(seed)));
        return made;
    }();
    return buildings;
}

bool encode(const QImage &picture, benchmark::State &state)
{
    // Declared before the buffer that writes into it, so that it is destroyed after it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!Export::writePng(buffer, picture, &error)) {
        // SkipWithError doesn't leave a ranged loop by itself, so false tells the caller to break.
        state.SkipWithError(error.toUtf8().constData());
        return false;
    }
    benchmark::DoNotOptimize(png.data());
    return true;
}

void BM_HugePngGenerate(benchmark::State &state)
{
    Generator::BuildingGenerator generator;
    // Starts again whenever the benchmark function is called, so a longer run repeats the
    // buildings of a shorter one and then goes on.
    std::int32_t seed = 68026724;
    for (auto _ : state)
        benchmark::DoNotOptimize(Generator::makeBuilding(generator, hugeOptions(seed++)).draws);
}
BENCHMARK(BM_HugePngGenerate)->Unit(benchmark::kMillisecond);

void BM_HugePngDraw(benchmark::State &state)
{
    const auto &buildings = hugeBuildings();
    std::size_t i = 0;
    for (auto _ : state) {
        // The tile set is asked for inside the loop, so that its cost counts towards drawing.
        const QImage picture = Display::DrawBuilding(buildings[i++ % buildings.size()], 1,
                                                     Display::TileSet::forStyle(Display::PlanStyle::Plan))
                                   .picture;
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_HugePngDraw)->Unit(benchmark::kMillisecond);

void BM_HugePngEncode(benchmark::State &state)
{
    std::vector<QImage> pictures;
    // Tiles and pictures are all made ahead of the loop, which leaves only the encoding to be
    // timed.
    const Display::TileSet tiles = Display::TileSet::fromResources();
    for (const Generator::Building &building : hugeBuildings())
        pictures.push_back(Display::DrawBuilding(building, 1, tiles).picture);
    std::size_t i = 0;
    for (auto _ : state)
        if (!encode(pictures[i++ % pictures.size()], state))
            break;
}
BENCHMARK(BM_HugePngEncode)->Unit(benchmark::kMillisecond);

void BM_HugePngWhole(benchmark::State &state)
{
    Generator::BuildingGenerator generator;
    std::int32_t seed = 68026724;
    for (auto _ : state) {
        // Nothing made is carried over: building, picture and PNG are new each time, and only the
        // generator is reused.
        const Generator::Building building = Generator::makeBuilding(generator, hugeOptions(seed++));
        const QImage picture =
            Display::DrawBuilding(building, 1, Display::TileSet::forStyle(Display::PlanStyle::Plan)).picture;
        if (!encode(picture, state))
            break;
    }
}
BENCHMARK(BM_HugePngWhole)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
