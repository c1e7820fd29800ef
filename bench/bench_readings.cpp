// SPDX-License-Identifier: GPL-3.0-or-later
// A watch list's figures are read one field at a time: the quick reading of plain texts against
// the general one, on the texts bench/batch.py writes.

#include "numbers/readings.h"

#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string_view>

using namespace tellurin;

namespace {

constexpr std::array<std::string_view, 8> kTexts{"2.35", "1.2",  "12.5", "10",
                                                 "8.5",  "-3.7", "0.05", "187.42"};

void BM_Reading(benchmark::State& state,
                std::optional<double> (*read)(std::string_view, const NumberSettings&)) {
    for (auto _ : state) {
        for (const std::string_view text : kTexts) {
            std::optional<double> value = read(text, kEnglish);
            benchmark::DoNotOptimize(value);
        }
    }
    state.counters["texts/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kTexts.size()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Reading, Strict, strictNumber);
BENCHMARK_CAPTURE(BM_Reading, Plain, plainNumber);
BENCHMARK_CAPTURE(BM_Reading, General, generalNumber);

} // namespace

BENCHMARK_MAIN();
