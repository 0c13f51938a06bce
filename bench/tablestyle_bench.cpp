// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The table style against the plan style on the largest building,
// PW1-605-huge-irregular-lots-6e-5f-keep-s2: one floor as PNG at 100 pixels per square, and every
// floor as Universal VTT at 256. Every file is made in memory, so the disk does not blur the
// comparison; the bytes made are counted per run. Memory is measured on whole runs of the command
// line (/usr/bin/time -v), as the README's numbers are.
#include "export/formats.h"
#include "generator/generationoptions.h"
#include "plan/plan.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace Plotwright;

namespace {

const Document::Plan &largestPlan()
{
    static const Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-605-huge-irregular-lots-6e-5f-keep-s2"));
    return plan;
}

void exportInMemory(benchmark::State &state, Export::Format format, Display::PlanStyle style, int pixelsPerGrid)
{
    const Document::Plan &plan = largestPlan();
    Export::ExportSettings settings;
    settings.pixelsPerGrid = pixelsPerGrid;
    settings.style = style;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const Export::FileJob &job : Export::formatInfo(format).files(plan, settings, "keep")) {
            QByteArray contents;
            QBuffer buffer(&contents);
            buffer.open(QIODevice::WriteOnly);
            QString error;
            if (!job.produce(buffer, error))
                throw std::runtime_error(error.toStdString());
            bytes += contents.size();
        }
    }
    state.counters["bytes per run"] = double(bytes) / double(state.iterations());
}

void BM_OneFloorPngPlanStyle(benchmark::State &state)
{
    exportInMemory(state, Export::Format::Png, Display::PlanStyle::Plan, 100);
}
BENCHMARK(BM_OneFloorPngPlanStyle)->Unit(benchmark::kMillisecond);

void BM_OneFloorPngTableStyle(benchmark::State &state)
{
    exportInMemory(state, Export::Format::Png, Display::PlanStyle::Table, 100);
}
BENCHMARK(BM_OneFloorPngTableStyle)->Unit(benchmark::kMillisecond);

void BM_UniversalVttEveryFloorPlanStyle(benchmark::State &state)
{
    exportInMemory(state, Export::Format::Uvtt, Display::PlanStyle::Plan, 256);
}
BENCHMARK(BM_UniversalVttEveryFloorPlanStyle)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UniversalVttEveryFloorTableStyle(benchmark::State &state)
{
    exportInMemory(state, Export::Format::Uvtt, Display::PlanStyle::Table, 256);
}
BENCHMARK(BM_UniversalVttEveryFloorTableStyle)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
