// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the batch: how fast this machine values a watch list with nothing but the
// engine. The file is read into memory first; then each thread takes a run of whole lines, splits
// them at commas, reads the five figures with from_chars and calls ComputeValue. No quoting, no
// checks, no output: what a batch costs beyond this is its reading, checking and writing.
//
//     engine_loop FILE [THREADS...]      (default: 1 and every core)
//
// Prints one line per thread count: threads, rows, seconds, rows/s.

#include "valuation/engine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace tellurin;

namespace {

constexpr std::array<std::string_view, 5> kNames{"earnings", "dividends", "growth", "term",
                                                 "yield"};

struct Part {
    long rows = 0;
    double sum = 0; // keeps the values from being optimised away
};

// The header's position of each figure; -1 for a missing one.
std::array<int, 5> columnsOf(std::string_view header) {
    std::array<int, 5> at{-1, -1, -1, -1, -1};
    int column = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = std::min(header.find(',', from), header.size());
        const std::string_view name = header.substr(from, comma - from);
        for (std::size_t f = 0; f < kNames.size(); ++f) {
            if (name == kNames[f])
                at[f] = column;
        }
        if (comma == header.size())
            return at;
        from = comma + 1;
        ++column;
    }
}

Part valueLines(std::string_view lines, const std::array<int, 5>& columns) {
    Part part;
    const int last = *std::max_element(columns.begin(), columns.end());
    const char* p = lines.data();
    const char* const end = p + lines.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!eol)
            eol = end;
        std::array<double, 5> read{};
        int column = 0;
        for (const char* field = p; field <= eol && column <= last; ++column) {
            const char* comma = static_cast<const char*>(std::memchr(field, ',', eol - field));
            if (!comma)
                comma = eol;
            for (std::size_t f = 0; f < columns.size(); ++f) {
                if (columns[f] == column)
                    std::from_chars(field, comma, read[f]);
            }
            field = comma + 1;
        }
        ParameterSet ps;
        ps.Earnings = static_cast<float>(read[0]);
        ps.Dividends = static_cast<float>(read[1]);
        ps.Growth = static_cast<float>(read[2]);
        ps.Term = static_cast<float>(read[3]);
        ps.Yield = static_cast<float>(read[4]);
        if (ComputeValue(ps) == Outcome::Value)
            part.sum += ps.TheoreticValue;
        ++part.rows;
        p = eol + 1;
    }
    return part;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: engine_loop FILE [THREADS...]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "engine_loop: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::size_t headerEnd = std::min(text.find('\n'), text.size());
    const std::array<int, 5> columns = columnsOf(std::string_view(text).substr(0, headerEnd));
    if (std::find(columns.begin(), columns.end(), -1) != columns.end()) {
        std::fprintf(stderr, "engine_loop: the header lacks a figure's column\n");
        return 1;
    }
    const std::string_view body =
        std::string_view(text).substr(std::min(headerEnd + 1, text.size()));

    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {1, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))};

    for (const int threads : counts) {
        // Runs of whole lines, one a thread.
        std::vector<std::string_view> runs;
        std::size_t from = 0;
        for (int t = 1; t <= threads; ++t) {
            std::size_t to = body.size() * static_cast<std::size_t>(t) / threads;
            to = t == threads ? body.size() : std::min(body.find('\n', to), body.size());
            to = std::max(to, from);
            runs.push_back(body.substr(from, to - from));
            from = std::min(to + 1, body.size());
        }
        std::vector<Part> parts(runs.size());
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (std::size_t t = 0; t < runs.size(); ++t)
            workers.emplace_back([&, t] { parts[t] = valueLines(runs[t], columns); });
        for (std::thread& w : workers)
            w.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Part all;
        for (const Part& p : parts) {
            all.rows += p.rows;
            all.sum += p.sum;
        }
        std::printf("%d %ld %.3f %.0f %.6g\n", threads, all.rows, seconds,
                    static_cast<double>(all.rows) / seconds, all.sum);
    }
    return 0;
}
