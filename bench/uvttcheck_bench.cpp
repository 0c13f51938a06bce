// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The Universal VTT checker on files that once took seconds: many walls against many closed doors,
// and the largest scale of a map with one side far under a cell.
#include "export/uvttcheck.h"

#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace Plotwright;

namespace {

QJsonObject point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

/** @p doors closed doors of one cell on a square lattice, @p walls short walls beside them, none across. */
QJsonObject wallsAndDoors(int walls, int doors)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(doors)));
    QJsonArray portals;
    for (int i = 0; i < doors; ++i) {
        const double x = i % side * 2, y = i / side * 2;
        portals.append(QJsonObject{{QStringLiteral("position"), point(x + 0.5, y)},
                                   {QStringLiteral("bounds"), QJsonArray{point(x, y), point(x + 1, y)}},
                                   {QStringLiteral("rotation"), 0},
                                   {QStringLiteral("closed"), true}});
    }
    QJsonArray lines;
    for (int i = 0; i < walls; ++i) {
        const double x = i % (2 * side), y = i / (2 * side) % (2 * side) + 0.5;
        lines.append(QJsonArray{point(x, y), point(x + 1, y)});
    }
    return {{QStringLiteral("format"), 0.3},
            {QStringLiteral("resolution"), QJsonObject{{QStringLiteral("map_origin"), point(0, 0)},
                                                       {QStringLiteral("map_size"), point(2 * side, 2 * side)},
                                                       {QStringLiteral("pixels_per_grid"), 1}}},
            {QStringLiteral("line_of_sight"), lines},
            {QStringLiteral("portals"), portals},
            {QStringLiteral("lights"), QJsonArray{}},
            {QStringLiteral("image"), QString()}};
}

void BM_CheckWallsAgainstDoors(benchmark::State &state)
{
    const QJsonObject document = wallsAndDoors(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Export::checkUvttDocument(document));
}
BENCHMARK(BM_CheckWallsAgainstDoors)->Args({6000, 2000})->Args({60000, 20000})->Unit(benchmark::kMillisecond);

void BM_LargestPixelsPerGridOfAThinMap(benchmark::State &state)
{
    constexpr std::int64_t Any = std::numeric_limits<std::int64_t>::max();
    for (auto _ : state)
        benchmark::DoNotOptimize(Export::largestPixelsPerGrid(1e-12, 1, Any, Export::OwlbearShrinkPixels));
}
BENCHMARK(BM_LargestPixelsPerGridOfAThinMap);

} // namespace

BENCHMARK_MAIN();
