// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/dibblock.h"
#include "printing/rejigpallete.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace Plotwright::Printing;

namespace {

/** A plan-like picture of @p cells cells: 16 pixels each plus the 32-pixel margin, textured tiles. */
QImage planPicture(int cells)
{
    QImage image(cells * 16 + 64, cells * 16 + 64, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0x79, 0x05));
    QPainter painter(&image);
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const QColor base = QColor::fromHsv((x * 37 + y * 11) % 360, 120, 180);
            painter.fillRect(32 + 16 * x, 32 + 16 * y, 16, 16, base);
            painter.setPen(base.darker(160));
            painter.drawLine(32 + 16 * x, 32 + 16 * y + 3 * ((x + y) % 5), 32 + 16 * x + 15, 32 + 16 * y + 7);
        }
    return image;
}

// The largest building (58 × 58 cells) makes a 992 × 992 picture.
void BM_ReJigPallete992(benchmark::State &state)
{
    const QImage picture = planPicture(58);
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
    if (!ReJigPallete(planPicture(58), copy))
        state.SkipWithError("ReJigPallete failed");
    for (auto _ : state) {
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
