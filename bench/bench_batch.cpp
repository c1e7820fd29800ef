// SPDX-License-Identifier: GPL-3.0-or-later
// Where a batch's time goes: reading CSV alone, valuing rows alone, and the whole batch in
// memory on one thread and on every core. bench/batch.py measures the real program on a file.

#include "cli/batch.h"
#include "cli/rows.h"
#include "listfile/records.h"
#include "support/splitcheck.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <thread>

using namespace tellurin::cli;

namespace {

// Rows like bench/batch.py writes: a name and five figures at term 10.
std::string watchList(int rows) {
    // The fixed seed gives the same rows on every run, so timings can be compared between runs.
    std::mt19937 random(1);
    // Whole numbers are drawn and scaled down below: cents of 235 become 2.350000, a growth of -37
    // becomes -3.700000. Earnings thus run from 0.01 to 5 and are never zero; yields run from 2 to
    // 15.
    std::uniform_int_distribution<int> cents(1, 500), dividends(0, 200), growth(-50, 300),
        yield(20, 150);
    std::string csv = "name,earnings,dividends,growth,term,yield\n";
    for (int i = 0; i < rows; ++i) {
        csv += "T" + std::to_string(i) + "," + std::to_string(cents(random) / 100.0) + "," +
               std::to_string(dividends(random) / 100.0) + "," +
               std::to_string(growth(random) / 10.0) + ",10," +
               std::to_string(yield(random) / 10.0) + "\n";
    }
    return csv;
}

const std::string& sample() {
    // Built at the first call and kept until exit. The benchmarks call this before their loops, so
    // generating the text is not timed.
    static const std::string csv = watchList(200000);
    return csv;
}

void BM_ReadCsv(benchmark::State& state) {
    const std::string& csv = sample();
    std::size_t rows = 0;
    for (auto _ : state) {
        // In chunks of whole records, as the batch's workers parse them.
        tellurin::listfile::Splitter splitter;
        // Splitter and records start afresh in each pass, since the splitter's cuts count from the
        // start of the text.
        tellurin::listfile::Records records;
        constexpr std::size_t kChunk = 256 * 1024;
        std::size_t from = 0;
        for (std::size_t at = 0; at < csv.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, csv.size() - at);
            splitter.scan(csv.data() + at, n);
            const auto cut = static_cast<std::size_t>(splitter.lastCut());
            // A chunk usually ends inside a row. Only the text up to the last cut is parsed, and
            // the rest waits for a later chunk; without a new cut nothing is parsed.
            if (cut > from) {
                tellurin::listfile::parseRecords(std::string_view(csv).substr(from, cut - from), {},
                                                 records);
                from = cut;
            }
            rows += records.size();
            // Without this, a chunk that brings no new cut would count the previous records again.
            records.clear();
        }
        // What follows the last cut, such as a final record not yet parsed.
        tellurin::listfile::parseRecords(std::string_view(csv).substr(from), {}, records);
        rows += records.size();
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

void BM_ValueRow(benchmark::State& state) {
    const FigureTexts texts{"2.35", "1.2", "12.5", "10", "8.5"};
    for (auto _ : state) {
        Valued v = valueFigures(texts, {".", ","});
        benchmark::DoNotOptimize(v);
    }
    // Each iteration values one row, so iterations count as rows.
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValueRow);

void BM_Batch(benchmark::State& state) {
    const std::string& csv = sample();
    BatchOptions options;
    options.jobs = static_cast<int>(state.range(0));
    long rows = 0;
    for (auto _ : state) {
        // A new source and sink for each run, so every batch reads the whole text from its start.
        tellurin::testing::StringSource in(csv);
        tellurin::testing::StringSink out;
        rows += runBatch(in, out, options).rows;
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
// Wall time, because the default CPU time covers only the benchmark's own thread and would miss
// work done on others.
BENCHMARK(BM_Batch)
    ->Arg(1)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
