// The engine runs on every keystroke and the detail table on a button press: both must stay far
// below what a user notices, up to the longest term accepted.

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

} // namespace

BENCHMARK_MAIN();
