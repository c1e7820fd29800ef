// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress.h"

#include "cli/files.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace tellurin::cli {

namespace {

constexpr std::size_t kFlushBytes = std::size_t{64} * 1024;

// The bar is on screen: a signal that ends the program clears its line first.
volatile std::sig_atomic_t barShown = 0;

void clearBarLine() {
    if (barShown) {
        constexpr char kClear[] = "\r\033[K";
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kClear, sizeof kClear - 1);
        barShown = 0;
    }
}

// The bar is drawn by the batch's writer thread, and a signal may land on any thread. The
// handler waits for a bar being drawn on another thread, and no bar is drawn once it has begun,
// so its clearing is the last thing on the line.
std::atomic<bool> ending{false};
std::atomic<bool> drawing{false};
std::atomic<pid_t> drawer{0};

void clearBarOnSignal() {
    ending.store(true);
    if (::gettid() != drawer.load())
        while (drawing.load()) {
        }
    clearBarLine();
}

void put(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string grouped(long n, std::string_view grouping) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.append(grouping);
        out.push_back(digits[i]);
    }
    return (n < 0 ? "-" : "") + out;
}

} // namespace

Terminal::Terminal(std::optional<std::uint64_t> total, bool quiet)
    : total_(total), tty_(::isatty(STDERR_FILENO) == 1), quiet_(quiet),
      start_(std::chrono::steady_clock::now()) {
    if (tty_)
        onFatalSignal(clearBarOnSignal);
}

Terminal::~Terminal() {
    flush();
}

void Terminal::clear() {
    if (barShown) {
        std::fflush(stderr);
        clearBarLine();
    }
}

void Terminal::report(std::string_view line) {
    if (quiet_)
        return;
    buffered_.append("tellurin: ").append(line).push_back('\n');
    if (buffered_.size() >= kFlushBytes)
        flush();
}

void Terminal::summary(std::string_view line) {
    buffered_.append("tellurin: ").append(line).push_back('\n');
}

void Terminal::flush() {
    clear();
    put(buffered_);
    buffered_.clear();
    std::fflush(stderr);
}

void Terminal::progress(long rows, std::uint64_t bytes) {
    if (!tty_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
        return;
    last_ = now;
    // Reports first, so the bar stays the last line.
    if (!buffered_.empty())
        flush();
    char line[128];
    if (total_ && *total_ > 0) {
        constexpr int kWidth = 30;
        const double part =
            std::min(1.0, static_cast<double>(bytes) / static_cast<double>(*total_));
        const int filled = static_cast<int>(part * kWidth);
        std::snprintf(line, sizeof line, "\r[%.*s%*s] %3d%%  %ld rows", filled,
                      "##############################", kWidth - filled, "",
                      static_cast<int>(part * 100), rows);
    } else {
        std::snprintf(line, sizeof line, "\r%ld rows", rows);
    }
    drawer.store(::gettid());
    drawing.store(true);
    if (!ending.load()) {
        // Shown before it is written: a signal in between clears a line that is already empty.
        barShown = 1;
        put(line);
        std::fflush(stderr);
    }
    drawing.store(false);
}

std::string batchSummary(long rows, long failed, long unreadablePrices, std::string_view grouping) {
    std::string text = grouped(rows, grouping) + (rows == 1 ? " row: " : " rows: ") +
                       grouped(rows - failed, grouping) + " valued, " + grouped(failed, grouping) +
                       " failed";
    if (unreadablePrices > 0)
        text += ", " + grouped(unreadablePrices, grouping) +
                (unreadablePrices == 1 ? " price no number" : " prices no number");
    return text;
}

} // namespace tellurin::cli
