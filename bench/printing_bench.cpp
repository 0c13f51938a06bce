// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/dibblock.h"
#include "printing/rejigpallete.h"
#ifdef PLOTWRIGHT_BENCH_TILES
#include "display/tileset.h"
#endif

#include <QColor>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace Plotwright::Printing;

namespace {

/**
 * A plan-like picture of @p cells × @p cells cells, 16 pixels each plus the 32-pixel margin: the real tile pictures
 * in a fixed scatter when the plan display is built, else textured stand-ins.
 */
QImage planPicture(int cells)
{
    // The 64 pixels are the margin on both sides: 58 cells give 928 + 64 = 992.
    QImage image(cells * 16 + 64, cells * 16 + 64, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0x79, 0x05));
    QPainter painter(&image);
#ifdef PLOTWRIGHT_BENCH_TILES
    using Tile = Plotwright::Display::TileSet::Tile;
    const auto tiles = Plotwright::Display::TileSet::fromResources();
    // The floor is listed three times, so that it comes up more often than any other tile.
    const Tile used[] = {Tile::IntFloor, Tile::IntFloor, Tile::IntFloor, Tile::IntWall,  Tile::ExtWall,
                         Tile::IntDoorV, Tile::IntDoorH, Tile::FieldS,   Tile::IntStairs};
    // Two cells beyond each side fill the margin exactly: x = −2 starts at pixel 0, and x = cells
    // + 1 ends at the picture's edge.
    for (int y = -2; y < cells + 2; ++y)
        for (int x = -2; x < cells + 2; ++x) {
            const bool margin = x < 0 || y < 0 || x >= cells || y >= cells;
            // The margin has to be sorted out first, as a negative x or y could give a negative
            // index. Inside, x = 3 and y = 2 give 21 + 26 + 6 = 53, and 53 % 9 = 8 picks the
            // stairs.
            const Tile tile = margin ? Tile::FieldS : used[(x * 7 + y * 13 + x * y) % 9];
            painter.drawImage(32 + 16 * x, 32 + 16 * y, tiles.picture(tile));
        }
#else
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            // The remainder keeps the hue within 0 to 359.
            const QColor base = QColor::fromHsv((x * 37 + y * 11) % 360, 120, 180);
            painter.fillRect(32 + 16 * x, 32 + 16 * y, 16, 16, base);
            painter.setPen(base.darker(160));
            // The left end lies 0, 3, 6, 9 or 12 pixels down and the right end 7, so neighbouring
            // cells differ and the line stays inside its cell.
            painter.drawLine(32 + 16 * x, 32 + 16 * y + 3 * ((x + y) % 5), 32 + 16 * x + 15, 32 + 16 * y + 7);
        }
#endif
    return image;
}

// The largest building (58 × 58 cells) makes a 992 × 992 picture.
void BM_ReJigPallete992(benchmark::State &state)
{
    const QImage picture = planPicture(58);
    // Kept across iterations, so each call is handed the previous result to replace.
    QImage copy;
    for (auto _ : state) {
        if (!ReJigPallete(picture, copy))
            state.SkipWithError("ReJigPallete failed");
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.SetLabel("992 x 992");
}
BENCHMARK(BM_ReJigPallete992)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BitmapToDibBlocks992(benchmark::State &state)
{
    QImage copy;
    // Prepared ahead of the loop, so that the conversion to blocks is timed without it.
    if (!ReJigPallete(planPicture(58), copy))
        state.SkipWithError("ReJigPallete failed");
    for (auto _ : state) {
        // Both blocks are made and destroyed in every iteration, which counts in the time.
        DibBlock info;
        DibBlock bits;
        int width = 0;
        int height = 0;
        benchmark::DoNotOptimize(BitmapToDibBlocks(copy, info, bits, width, height));
    }
}
BENCHMARK(BM_BitmapToDibBlocks992)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
