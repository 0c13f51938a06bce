// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The virtual tabletop exports of the largest building, five furnished floors at 100 pixels per
// grid: one Universal VTT file per floor against the one Foundry scene with its level pictures.
// Every file is made in memory, so the disk does not blur the comparison.
#include "export/formats.h"
#include "plan/plan.h"

#include <QBuffer>

#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace Plotwright;

namespace {

Document::Plan largestPlan()
{
    Generator::GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Huge;
    options.Shape = Generator::BuildingShape::Irregular;
    options.WallDensity = Generator::WallAmount::Lots;
    options.EntranceCount = 6;
    options.FloorCount = 5;
    options.FurnishAs = Generator::Kind::Keep;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    options.SeedText = "7";
    return Document::makePlan(options);
}

void exportInMemory(benchmark::State &state, Export::Format format)
{
    const Document::Plan plan = largestPlan();
    Export::ExportSettings settings;
    settings.pixelsPerGrid = 100;
    settings.windowPortals = true;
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
    state.SetBytesProcessed(bytes);
}

void BM_UniversalVttEveryFloor(benchmark::State &state)
{
    exportInMemory(state, Export::Format::Uvtt);
}
BENCHMARK(BM_UniversalVttEveryFloor)->Unit(benchmark::kMillisecond);

void BM_FoundrySceneEveryFloor(benchmark::State &state)
{
    exportInMemory(state, Export::Format::Foundry);
}
BENCHMARK(BM_FoundrySceneEveryFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
