// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Writing and reading the plan file of the largest building, against making it from its code.
#include "generator/building.h"
#include "plan/planfile.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace Plotwright;

namespace {

constexpr const char *LargestCode = "PW1-605-huge-irregular-lots-6e-5f-keep-s2";

Document::Plan largestPlan()
{
    return Document::makePlan(Generator::parseBuildingCode(LargestCode));
}

void BM_MakePlan(benchmark::State &state)
{
    const Generator::GenerationOptions options = Generator::parseBuildingCode(LargestCode);
    for (auto _ : state) {
        Document::Plan plan = Document::makePlan(options);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_MakePlan)->Unit(benchmark::kMillisecond);

void BM_WritePlan(benchmark::State &state)
{
    const Document::Plan plan = largestPlan();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Document::writePlan(plan);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WritePlan)->Unit(benchmark::kMillisecond);

void BM_ReadPlan(benchmark::State &state)
{
    const std::string text = Document::writePlan(largestPlan());
    for (auto _ : state) {
        Document::Plan plan = Document::readPlan(text);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadPlan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
