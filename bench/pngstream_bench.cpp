// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "export/pngstream.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>
#include <random>

using namespace Plotwright::Export;

namespace {

/** A 992 × 992 plan-like picture: 62 × 62 tiles of 16 pixels, each one of six colours from a fixed seed, with a dark
 * line along the top and left edge of every tile as walls give. */
const QImage &planPicture()
{
    // Drawn once, on the first call. scaledSize() makes that call before either timed loop starts,
    // so the drawing isn't measured.
    static const QImage picture = [] {
        std::mt19937 random(42);
        QRgb colours[6];
        for (QRgb &colour : colours)
            colour = qRgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                          static_cast<int>(random() % 256));
        QImage image(992, 992, QImage::Format_RGB32);
        for (int cy = 0; cy < 62; ++cy) {
            for (int cx = 0; cx < 62; ++cx) {
                // Drawn once per tile, outside the pixel loops, so a tile has a single fill. With
                // the dark line the picture holds at most seven colours.
                const QRgb fill = colours[random() % 6];
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        image.setPixel(cx * 16 + x, cy * 16 + y, x == 0 || y == 0 ? qRgb(20, 20, 20) : fill);
            }
        }
        return image;
    }();
    return picture;
}

QSize scaledSize(const benchmark::State &state)
{
    // Dividing by the 16 pixels of a tile first gives exactly 62 tiles a side: 70 pixels per grid
    // make 4340 × 4340, and 256 make 15872 × 15872.
    const int ppg = static_cast<int>(state.range(0));
    return {planPicture().width() / 16 * ppg, planPicture().height() / 16 * ppg};
}

void streamedPalettePng(benchmark::State &state)
{
    const QSize size = scaledSize(state);
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new array each time, so that every iteration also pays for growing the output from
        // nothing.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        // Takes the small picture and the wanted size; no enlarged QImage is made here, unlike in
        // qtScaledSave().
        if (!writeScaledPng(buffer, planPicture(), size, &error))
            state.SkipWithError(error.toUtf8().constData());
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_KiB"] = static_cast<double>(bytes) / 1024;
}

void qtScaledSave(benchmark::State &state)
{
    const QSize size = scaledSize(state);
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The whole enlarged picture is in memory before encoding starts: about 1 GB at 256 pixels
        // per grid, with 4 bytes a pixel. The fast transformation repeats pixels without blending,
        // so no new colours appear.
        const QImage scaled = planPicture().scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!scaled.save(&buffer, "png"))
            state.SkipWithError("QImage::save failed");
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_KiB"] = static_cast<double>(bytes) / 1024;
}

} // namespace

// Pixels per grid: 40 and 70 are common choices, 256 the largest.
BENCHMARK(streamedPalettePng)->Arg(40)->Arg(70)->Arg(256)->Unit(benchmark::kMillisecond);
// The same three scales as above, so that the two ways can be compared line by line.
BENCHMARK(qtScaledSave)->Arg(40)->Arg(70)->Arg(256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
