// The price analysis reruns Evaluate: the implied figures some twenty times, the table once a
// cell. Both must stay quick enough to follow a price as it is typed, up to the longest term.

#include "valuation/analysis.h"

#include <benchmark/benchmark.h>

using namespace tellurin;

namespace {

// The figures of the engine's benchmark: every power stays within range over 10,000 years.
ParameterSet longTermFigures(float term) {
    ParameterSet p;
    p.Earnings = 2;
    p.Dividends = 1;
    p.Growth = 0.5f;
    p.Term = term;
    p.Yield = 5;
    return p;
}

// Prices the figures reach at every term benchmarked (the value at 5 % is about 22).
constexpr double kYieldPrice = 30;
constexpr double kGrowthPrice = 23;

void BM_ImpliedYield(benchmark::State& state) {
    const ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        ImpliedFigure found = ImpliedYield(p, kYieldPrice, kEnglish);
        benchmark::DoNotOptimize(found);
        if (found.Failed)
            state.SkipWithError("no implied yield");
    }
}
BENCHMARK(BM_ImpliedYield)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ImpliedGrowth(benchmark::State& state) {
    const ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        ImpliedFigure found = ImpliedGrowth(p, kGrowthPrice, kEnglish);
        benchmark::DoNotOptimize(found);
        if (found.Failed)
            state.SkipWithError("no implied growth");
    }
}
BENCHMARK(BM_ImpliedGrowth)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AnalysePrice(benchmark::State& state) {
    const ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        PriceAnalysis a = AnalysePrice(p, kGrowthPrice, kEnglish);
        benchmark::DoNotOptimize(a);
        if (a.ImpliedYield.Failed || a.ImpliedGrowth.Failed)
            state.SkipWithError("analysis failed");
    }
}
BENCHMARK(BM_AnalysePrice)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Real time: the rows of a long table run on threads of their own.
void BM_Sensitivity(benchmark::State& state) {
    const ParameterSet p = longTermFigures(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        SensitivityTable table = ComputeSensitivity(p, kEnglish);
        benchmark::DoNotOptimize(table);
        if (table.at(4, 4).Failed)
            state.SkipWithError("table failed");
    }
}
BENCHMARK(BM_Sensitivity)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
