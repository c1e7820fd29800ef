// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard error for a batch: the row reports, buffered and written in blocks; a progress bar
// when standard error is a terminal and the batch has run for a second, cleared before every
// report, at the end and when a signal ends the program; and the closing summary.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tellurin::cli {

class Terminal {
public:
    // `quiet`: no row reports, only the summary.
    Terminal(std::optional<std::uint64_t> total, bool quiet);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void report(std::string_view line);
    void progress(long rows, std::uint64_t bytes);
    // A line shown even when quiet.
    void summary(std::string_view line);
    // Writes what is buffered and clears the bar.
    void flush();

private:
    void clear();
    std::optional<std::uint64_t> total_;
    bool tty_;
    bool quiet_;
    std::string buffered_;
    std::chrono::steady_clock::time_point start_, last_;
};

// "1,000,000 rows: 999,990 valued, 10 failed", with ", 3 prices no number" when some are;
// counts grouped with `grouping`.
std::string batchSummary(long rows, long failed, long unreadablePrices, std::string_view grouping);

} // namespace tellurin::cli
