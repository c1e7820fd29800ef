// SPDX-License-Identifier: GPL-3.0-or-later
// The engine runs on every keystroke and the detail table on a button press: both must stay far
// below what a user notices, up to the longest term accepted. So must the price analysis, which
// reruns the engine: the implied figures some seven times each, the table once a cell.

#include "valuation/analysis.h"
#include "valuation/detail.h"
#include "valuation/engine.h"

#include <benchmark/benchmark.h>

using namespace tellurin;

namespace {

// Growth and yield small enough that every power stays within range over 10,000 years, so each
// run computes the whole term.
ParameterSet longTermFigures(float term) {
    ParameterSet p;
    p.Earnings = 2;
    p.Dividends = 1;
    p.Growth = 0.5f;
    p.Term = term;
    p.Yield = 5;
    return p;
}

void BM_Evaluate(benchmark::State& state) {
    ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        Evaluation result = Evaluate(p, kEnglish);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(p.TheoreticValue);
        if (result.Failed)
            state.SkipWithError("evaluation failed");
    }
}
BENCHMARK(BM_Evaluate)->Arg(5)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ComputeDetailAtCap(benchmark::State& state) {
    const ParameterSet p = longTermFigures(kTermCap);
    for (auto _ : state) {
        auto table = ComputeDetail(p, kEnglish);
        benchmark::DoNotOptimize(table);
        if (!table)
            state.SkipWithError("detail table failed");
    }
}
BENCHMARK(BM_ComputeDetailAtCap)->Unit(benchmark::kMillisecond);

// Prices the figures reach at every term benchmarked (the value at 5 % is about 22): a yield
// below 5 % for 30, a growth below 0.8 % for 23.
void BM_Implied(benchmark::State& state,
                ImpliedFigure (*solve)(const ParameterSet&, double, const NumberSettings&),
                double price) {
    const ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        ImpliedFigure found = solve(p, price, kEnglish);
        benchmark::DoNotOptimize(found);
        if (!found.found())
            state.SkipWithError("no implied figure");
    }
}
BENCHMARK_CAPTURE(BM_Implied, Yield, ImpliedYield, 30.0)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Implied, Growth, ImpliedGrowth, 23.0)
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_AnalysePrice(benchmark::State& state) {
    const ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        PriceAnalysis a = AnalysePrice(p, 23.0, kEnglish);
        benchmark::DoNotOptimize(a);
        if (!a.ImpliedYield.found() || !a.ImpliedGrowth.found())
            state.SkipWithError("analysis failed");
    }
}
BENCHMARK(BM_AnalysePrice)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// One thread: the table's rows in turn.
void BM_Sensitivity(benchmark::State& state) {
    const ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        SensitivityTable table = ComputeSensitivity(p, kEnglish);
        benchmark::DoNotOptimize(table);
        if (table.at(4, 4).failed())
            state.SkipWithError("table failed");
    }
}
BENCHMARK(BM_Sensitivity)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
