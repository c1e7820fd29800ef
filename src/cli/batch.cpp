// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch.h"

#include "cli/rows.h"
#include "listfile/format.h"
#include "listfile/header.h"
#include "listfile/records.h"
#include "listfile/writer.h"
#include "numbers/readings.h"
#include "valuation/analysis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tellurin::cli {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;
// A chunk is cut at the first record end after this many bytes.
constexpr std::size_t kChunkBytes = std::size_t{256} * 1024;
using listfile::kBom;

using listfile::appendField;
using listfile::Records;
using Layout = listfile::Header;

// A run of whole records, read as bytes on the reading thread and parsed by the worker that
// values them.
struct Chunk {
    std::string raw;
    long firstLine = 1;
    long firstRow = 1; // the number of its first row; row 1 is the first after the header
    Records records;
    std::string out;
    std::vector<std::string> diagnostics;
    long failed = 0;
    long unreadablePrices = 0;
    std::string error;

    void clear() {
        raw.clear();
        records.clear();
        out.clear();
        diagnostics.clear();
        failed = 0;
        unreadablePrices = 0;
        error.clear();
    }
};

// Written chunks come back for the reader to fill again: their buffers keep their capacity, so
// a long batch allocates (and faults in) its memory once.
class ChunkPool {
public:
    std::unique_ptr<Chunk> get() {
        {
            std::lock_guard lock(m_);
            if (!free_.empty()) {
                auto c = std::move(free_.back());
                free_.pop_back();
                return c;
            }
        }
        return std::make_unique<Chunk>();
    }
    void put(std::unique_ptr<Chunk> c) {
        c->clear();
        std::lock_guard lock(m_);
        free_.push_back(std::move(c));
    }

private:
    std::mutex m_;
    std::vector<std::unique_ptr<Chunk>> free_;
};

class Valuer {
public:
    Valuer(const Layout& layout, const BatchOptions& options, std::string_view eol)
        : layout_(layout), options_(options), eol_(eol) {}

    void value(Chunk& c) const {
        listfile::parseRecords(c.raw, listfile::ParseOptions{',', c.firstLine}, c.records);
        c.out.reserve(c.raw.size() + c.records.size() * (layout_.price ? 120 : 40));
        for (std::size_t r = 0; r < c.records.size(); ++r)
            valueRow(c, r);
    }

private:
    void valueRow(Chunk& c, std::size_t r) const {
        const Records::Row& row = c.records.row(r);
        const auto fieldAt = [&](std::size_t i) {
            // A record that cannot be read keeps its bytes in its first field.
            if (row.problem)
                return i == 0
                           ? std::string_view(c.raw).substr(row.rawBegin, row.rawEnd - row.rawBegin)
                           : std::string_view();
            return c.records.field(row, i);
        };

        RowResult result;
        ParameterSet params;
        std::string problem = row.problem ? row.problem.text() : rowProblem(c.records, row);
        if (problem.empty()) {
            FigureTexts texts;
            for (std::size_t f = 0; f < kFigures; ++f)
                texts[f] = fieldAt(layout_.figure[f]);
            Valued v = valueFigures(texts, options_.numbers);
            if (v.unreadable >= 0) {
                problem = notANumber(v.unreadable, texts[static_cast<std::size_t>(v.unreadable)]);
            } else {
                result = std::move(v.result);
                params = v.params;
            }
        }
        const bool readable = problem.empty();
        if (!readable) {
            result.text = rowName(c, r) + problem;
            result.failed = true;
        }

        // A price is analysed only on figures that were read; one that is no number is
        // reported wherever it stands. It leaves the value as it is.
        std::optional<PriceResult> price;
        std::string priceProblem;
        if (layout_.price) {
            const std::string_view text = fieldAt(*layout_.price);
            if (!isBlank(text) && !row.problem) {
                const std::optional<double> number = strictNumber(text, options_.numbers);
                if (!number) {
                    priceProblem = notANumber(kPriceName, text);
                    price.emplace().problem = rowName(c, r) + priceProblem;
                    ++c.unreadablePrices;
                } else if (readable) {
                    price = analysedAt(params, *number, options_.numbers);
                }
            }
        }

        if (result.failed || !priceProblem.empty()) {
            c.failed += result.failed;
            // A status text stays the window's own in the output; the report names the row,
            // once, with all that is wrong with it.
            std::string report = options_.inputName + ":" + std::to_string(row.line) + ": ";
            if (result.failed)
                report += (readable ? rowName(c, r) : std::string()) + result.text;
            else
                report += rowName(c, r);
            if (!priceProblem.empty())
                report += (result.failed ? "; " : "") + priceProblem;
            c.diagnostics.push_back(std::move(report));
        }

        for (std::size_t i = 0; i < layout_.width; ++i) {
            appendField(c.out, fieldAt(i));
            c.out.push_back(',');
        }
        bool first = true;
        const auto write = [&](const Cell& cell) {
            if (!cell.inTable)
                return;
            if (!first)
                c.out.push_back(',');
            first = false;
            appendField(c.out, cell.text);
        };
        forEachResultCell(result, write);
        if (layout_.price)
            forEachPriceCell(price ? &*price : nullptr, write);
        c.out.append(eol_);
    }

    static std::string rowName(const Chunk& c, std::size_t r) {
        return "row " + std::to_string(c.firstRow + static_cast<long>(r)) + ": ";
    }

    // Why a row with too few or too many fields cannot be valued; empty when it can. Fields
    // missing after the figures' columns count as empty, empty fields past the header's width
    // (a trailing comma) are dropped.
    std::string rowProblem(const Records& records, const Records::Row& row) const {
        if (row.count == layout_.width)
            return {};
        const auto counts = [&] {
            return std::to_string(row.count) + " fields where the header has " +
                   std::to_string(layout_.width);
        };
        for (std::size_t f = 0; f < kFigures; ++f) {
            if (layout_.figure[f] >= row.count)
                return "no " + std::string(kFigureNames[f]) + " field (" + counts() + ")";
        }
        for (std::size_t i = layout_.width; i < row.count; ++i) {
            if (!records.field(row.first + i).empty())
                return counts() + "; the fields after the last column are left out";
        }
        return {};
    }

    const Layout& layout_;
    const BatchOptions& options_;
    std::string_view eol_;
};

// Writes finished chunks in input order and keeps the count.
class Writer {
public:
    Writer(ByteSink& sink, const BatchOptions& options, const std::atomic<std::uint64_t>& read)
        : sink_(sink), options_(options), read_(read) {}

    bool write(const Chunk& c) {
        if (!c.error.empty()) {
            error_ = c.error;
            return false;
        }
        for (const std::string& d : c.diagnostics)
            report(d);
        rows_ += static_cast<long>(c.records.size());
        failed_ += c.failed;
        unreadablePrices_ += c.unreadablePrices;
        if (!sink_.write(c.out)) {
            error_ = "cannot write the output";
            return false;
        }
        if (options_.progress)
            options_.progress(rows_, read_.load(std::memory_order_relaxed));
        return true;
    }
    long rows() const { return rows_; }
    long failed() const { return failed_; }
    long unreadablePrices() const { return unreadablePrices_; }
    const std::string& error() const { return error_; }

private:
    void report(const std::string& line) const {
        if (options_.diagnostic)
            options_.diagnostic(line);
    }

    ByteSink& sink_;
    const BatchOptions& options_;
    const std::atomic<std::uint64_t>& read_;
    long rows_ = 0;
    long failed_ = 0;
    long unreadablePrices_ = 0;
    std::string error_;
};

// Chunks travel reader -> workers -> writer; at most `limit` are on the way at once, which is
// what keeps the memory flat.
class Pipeline {
public:
    Pipeline(const Valuer& valuer, Writer& writer, ChunkPool& pool, int jobs)
        : valuer_(valuer), writer_(writer), pool_(pool),
          limit_(static_cast<std::size_t>(jobs) * 2) {
        for (int i = 0; i < jobs; ++i)
            workers_.emplace_back([this] { work(); });
        writerThread_ = std::thread([this] { writeInOrder(); });
    }
    ~Pipeline() { finish(); }

    // False once writing has failed: the reader stops.
    bool submit(std::unique_ptr<Chunk> c) {
        std::unique_lock lock(m_);
        room_.wait(lock, [&] { return inFlight_ < limit_ || writeFailed_; });
        if (writeFailed_)
            return false;
        ++inFlight_;
        todo_.emplace_back(submitted_++, std::move(c));
        work_.notify_one();
        return true;
    }

    // Waits for every chunk to be written; false when a write failed.
    bool finish() {
        {
            std::lock_guard lock(m_);
            if (closed_)
                return !writeFailed_;
            closed_ = true;
        }
        work_.notify_all();
        done_.notify_all();
        for (std::thread& t : workers_)
            t.join();
        writerThread_.join();
        return !writeFailed_;
    }

private:
    void work() {
        for (;;) {
            std::pair<long, std::unique_ptr<Chunk>> job;
            {
                std::unique_lock lock(m_);
                work_.wait(lock, [&] { return !todo_.empty() || closed_; });
                if (todo_.empty())
                    return;
                job = std::move(todo_.front());
                todo_.pop_front();
            }
            valuer_.value(*job.second);
            {
                std::lock_guard lock(m_);
                finished_.emplace(job.first, std::move(job.second));
            }
            done_.notify_one();
        }
    }

    void writeInOrder() {
        long next = 0;
        for (;;) {
            std::unique_ptr<Chunk> c;
            {
                std::unique_lock lock(m_);
                done_.wait(
                    lock, [&] { return finished_.count(next) || (closed_ && next == submitted_); });
                if (!finished_.count(next))
                    return;
                c = std::move(finished_[next]);
                finished_.erase(next);
            }
            const bool ok = !writeFailed_ && writer_.write(*c);
            pool_.put(std::move(c));
            ++next;
            {
                std::lock_guard lock(m_);
                if (!ok)
                    writeFailed_ = true;
                --inFlight_;
            }
            room_.notify_one();
        }
    }

    const Valuer& valuer_;
    Writer& writer_;
    ChunkPool& pool_;
    const std::size_t limit_;
    std::mutex m_;
    std::condition_variable work_, done_, room_;
    std::deque<std::pair<long, std::unique_ptr<Chunk>>> todo_;
    std::map<long, std::unique_ptr<Chunk>> finished_;
    std::size_t inFlight_ = 0;
    long submitted_ = 0;
    bool closed_ = false;
    bool writeFailed_ = false;
    std::vector<std::thread> workers_;
    std::thread writerThread_;
};

} // namespace

BatchResult runBatch(ByteSource& in, ByteSink& out, const BatchOptions& options) {
    BatchResult result;
    const auto fail = [&](std::string error) {
        result.status = BatchResult::Status::Error;
        result.error = std::move(error);
        return result;
    };

    ChunkPool pool;
    listfile::Splitter splitter;
    std::atomic<std::uint64_t> bytesRead{0};
    auto chunk = pool.get();
    std::uint64_t chunkStart = 0; // stream offset of chunk->raw[0], the mark left out
    bool ended = false;
    bool bom = false;
    bool bomChecked = false;
    // Appends a block to the chunk's bytes and scans it for record ends.
    const auto readMore = [&]() -> bool {
        std::string& raw = chunk->raw;
        const std::size_t old = raw.size();
        raw.resize(old + kBlockBytes);
        const long n = in.read(raw.data() + old, kBlockBytes);
        raw.resize(old + static_cast<std::size_t>(std::max(n, 0L)));
        if (n < 0)
            return false;
        bytesRead.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
        ended = n == 0;
        std::size_t from = old;
        if (!bomChecked) {
            // The mark may come split over reads.
            if (raw.size() < kBom.size() && kBom.starts_with(raw) && !ended)
                return true;
            bomChecked = true;
            bom = raw.starts_with(kBom);
            if (bom)
                raw.erase(0, kBom.size());
            from = 0;
        }
        splitter.scan(raw.data() + from, raw.size() - from);
        return true;
    };
    const auto tooLong = [&](std::size_t pending) {
        return pending > listfile::kMaxRecordBytes + kChunkBytes;
    };

    // The header: the first record.
    while (!ended && (!bomChecked || splitter.firstCut() == 0)) {
        if (!readMore())
            return fail("cannot read the input");
        if (tooLong(chunk->raw.size()))
            return fail("line 1: a record longer than 64 MiB");
    }
    const std::size_t headerBytes =
        splitter.firstCut() != 0 ? splitter.firstCut() : chunk->raw.size();
    Records header;
    listfile::parseRecords(std::string_view(chunk->raw).substr(0, headerBytes), {}, header);
    if (header.size() == 0)
        return fail("no header row");
    if (header.row(0).problem)
        return fail(header.row(0).problem.text());
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < header.row(0).count; ++i)
        names.push_back(header.field(header.row(0).first + i));
    listfile::HeaderProblem problem;
    const std::optional<Layout> layout = listfile::mapHeader(names, problem);
    if (!layout)
        return fail(problem.text());
    const std::string_view eol = listfile::lineBreakText(header.row(0).lineBreak).empty()
                                     ? "\n"
                                     : listfile::lineBreakText(header.row(0).lineBreak);

    std::string heading = bom ? std::string(kBom) : std::string();
    const Records::Row& h = header.row(0);
    for (std::size_t i = 0; i < h.count; ++i) {
        appendField(heading, header.field(h.first + i));
        heading.push_back(',');
    }
    for (std::size_t i = 0; i < kResultHeadings.size(); ++i)
        heading.append(kResultHeadings[i]).append(i + 1 < kResultHeadings.size() ? "," : "");
    if (layout->price) {
        forEachPriceCell(nullptr, [&](const Cell& cell) {
            if (cell.inTable)
                heading.append(",").append(cell.name);
        });
    }
    heading.append(eol);
    if (!out.write(heading))
        return fail("cannot write the output");

    chunk->raw.erase(0, headerBytes);
    chunkStart = headerBytes;
    chunk->firstLine = splitter.linesBeforeFirstCut() + 1;
    chunk->firstRow = 1;

    const Valuer valuer(*layout, options, eol);
    Writer writer(out, options, bytesRead);
    std::optional<Pipeline> pipeline;
    if (options.jobs > 1)
        pipeline.emplace(valuer, writer, pool, options.jobs);
    // One job: read, value and write in turn on this thread.
    const auto dispatch = [&](std::unique_ptr<Chunk> c) {
        if (pipeline)
            return pipeline->submit(std::move(c));
        valuer.value(*c);
        const bool ok = writer.write(*c);
        pool.put(std::move(c));
        return ok;
    };

    std::optional<std::string> readError;
    for (;;) {
        while (!ended && !(chunk->raw.size() >= kChunkBytes && splitter.lastCut() > chunkStart)) {
            if (!readMore()) {
                readError = "cannot read the input";
                break;
            }
            if (splitter.lastCut() <= chunkStart && tooLong(chunk->raw.size())) {
                readError =
                    "line " + std::to_string(chunk->firstLine) + ": a record longer than 64 MiB";
                break;
            }
        }
        if (readError)
            break;
        if (ended) {
            if (!chunk->raw.empty())
                dispatch(std::move(chunk));
            break;
        }
        const std::size_t cut = static_cast<std::size_t>(splitter.lastCut() - chunkStart);
        auto next = pool.get();
        next->raw.assign(chunk->raw, cut, std::string::npos);
        next->firstLine = splitter.linesBeforeCut() + 1;
        next->firstRow = splitter.recordsBeforeCut();
        chunk->raw.resize(cut);
        chunkStart = splitter.lastCut();
        if (!dispatch(std::exchange(chunk, std::move(next))))
            break;
    }
    const bool written = pipeline ? pipeline->finish() : writer.error().empty();

    result.rows = writer.rows();
    result.failed = writer.failed();
    result.unreadablePrices = writer.unreadablePrices();
    if (!written || !writer.error().empty())
        return fail(writer.error().empty() ? "cannot write the output" : writer.error());
    if (readError)
        return fail(std::move(*readError));
    result.status = result.failed > 0 || result.unreadablePrices > 0
                        ? BatchResult::Status::SomeFailed
                        : BatchResult::Status::Valued;
    return result;
}

} // namespace tellurin::cli
