#include "cli/batch.h"

#include "cli/csv.h"
#include "cli/rows.h"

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
#include <vector>

namespace tellurin::cli {

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;
// A chunk goes to a worker once it holds this many rows or bytes.
constexpr std::size_t kChunkRows = 8192;
constexpr std::size_t kChunkBytes = 1 << 20;

struct Layout {
    std::size_t width = 0;
    std::array<std::size_t, kFigures> column{};
};

std::string_view trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") + 1 - b);
}

bool sameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<Layout> layoutOf(const Records& header, std::string& error) {
    const Records::Row& row = header.row(0);
    Layout layout;
    layout.width = row.count;
    std::string missing;
    for (std::size_t f = 0; f < kFigureNames.size(); ++f) {
        std::optional<std::size_t> found;
        for (std::size_t c = 0; c < row.count; ++c) {
            if (!sameName(trimmed(header.field(row.first + c)), kFigureNames[f]))
                continue;
            if (found) {
                error = "the header names the column '" + std::string(kFigureNames[f]) + "' twice";
                return std::nullopt;
            }
            found = c;
        }
        if (!found)
            missing += (missing.empty() ? "'" : ", '") + std::string(kFigureNames[f]) + "'";
        else
            layout.column[f] = *found;
    }
    if (!missing.empty()) {
        error = "the header has no column " + missing;
        return std::nullopt;
    }
    return layout;
}

struct Chunk {
    Records records;
    long firstRow = 1; // the number of its first row; row 1 is the first after the header
    std::string out;
    std::vector<std::string> diagnostics;
    long failed = 0;
};

class Valuer {
public:
    Valuer(const Layout& layout, const BatchOptions& options, std::string_view eol)
        : layout_(layout), options_(options), eol_(eol) {}

    void value(Chunk& c) const {
        c.out.reserve(c.records.bytes() + c.records.size() * 40);
        for (std::size_t r = 0; r < c.records.size(); ++r)
            valueRow(c, r);
    }

private:
    void valueRow(Chunk& c, std::size_t r) const {
        const Records::Row& row = c.records.row(r);
        const auto fieldAt = [&](std::size_t i) {
            return i < row.count ? c.records.field(row.first + i) : std::string_view();
        };

        RowResult result;
        std::string problem = rowProblem(c.records, row);
        if (problem.empty()) {
            FigureTexts texts;
            for (std::size_t f = 0; f < kFigures; ++f)
                texts[f] = fieldAt(layout_.column[f]);
            Valued v = valueFigures(texts, options_.numbers);
            if (v.unreadable >= 0)
                problem = notANumber(v.unreadable, texts[static_cast<std::size_t>(v.unreadable)]);
            else
                result = std::move(v.result);
        }
        const bool readable = problem.empty();
        if (!readable) {
            result.text = rowName(c, r) + problem;
            result.failed = true;
        }
        if (result.failed) {
            ++c.failed;
            // A status text stays the window's own in the output; the report names the row.
            c.diagnostics.push_back(options_.inputName + ":" + std::to_string(row.line) + ": " +
                                    (readable ? rowName(c, r) : std::string()) + result.text);
        }

        for (std::size_t i = 0; i < layout_.width; ++i) {
            appendField(c.out, fieldAt(i));
            c.out.push_back(',');
        }
        bool first = true;
        forEachResultCell(result, [&](const Cell& cell) {
            if (!first)
                c.out.push_back(',');
            first = false;
            appendField(c.out, cell.text);
        });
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
            if (layout_.column[f] >= row.count)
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
        for (const std::string& d : c.diagnostics) {
            if (options_.diagnostic)
                options_.diagnostic(d);
        }
        rows_ += static_cast<long>(c.records.size());
        failed_ += c.failed;
        if (!sink_.write(c.out))
            return false;
        if (options_.progress)
            options_.progress(rows_, read_.load(std::memory_order_relaxed));
        return true;
    }
    long rows() const { return rows_; }
    long failed() const { return failed_; }

private:
    ByteSink& sink_;
    const BatchOptions& options_;
    const std::atomic<std::uint64_t>& read_;
    long rows_ = 0;
    long failed_ = 0;
};

// Chunks travel reader -> workers -> writer; at most `limit` are on the way at once, which is
// what keeps the memory flat.
class Pipeline {
public:
    Pipeline(const Valuer& valuer, Writer& writer, int jobs)
        : valuer_(valuer), writer_(writer), limit_(static_cast<std::size_t>(jobs) * 3) {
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
            c.reset();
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

    CsvReader reader;
    std::atomic<std::uint64_t> bytesRead{0};
    std::vector<char> block(kBlockBytes);
    auto chunk = std::make_unique<Chunk>();
    bool ended = false;
    // Reads on until the chunk holds a complete row more than `rows`, or the input ends.
    const auto readOn = [&](std::size_t rows, std::size_t bytes) -> std::optional<std::string> {
        while (!ended && chunk->records.size() <= rows && chunk->records.bytes() < bytes) {
            const long n = in.read(block.data(), block.size());
            if (n < 0)
                return std::string("cannot read the input");
            bytesRead.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
            const bool ok =
                n == 0 ? reader.finish(chunk->records)
                       : reader.feed(block.data(), static_cast<std::size_t>(n), chunk->records);
            ended = n == 0;
            if (!ok)
                return "line " + std::to_string(reader.line()) + ": " + reader.error();
        }
        return std::nullopt;
    };

    if (auto error = readOn(0, kChunkBytes))
        return fail(std::move(*error));
    if (chunk->records.size() == 0)
        return fail("no header row");

    std::string error;
    const std::optional<Layout> layout = layoutOf(chunk->records, error);
    if (!layout)
        return fail(error);
    const std::string_view eol = reader.crlf() ? "\r\n" : "\n";

    std::string heading = reader.byteOrderMark() ? "\xEF\xBB\xBF" : "";
    const Records::Row& h = chunk->records.row(0);
    for (std::size_t i = 0; i < h.count; ++i) {
        if (i > 0)
            heading.push_back(',');
        appendField(heading, chunk->records.field(h.first + i));
    }
    for (std::string_view name : kResultHeadings) {
        heading.push_back(',');
        heading.append(name);
    }
    heading.append(eol);
    if (!out.write(heading))
        return fail("cannot write the output");

    // The header's record leaves the chunk; the rows after it stay.
    {
        auto rest = std::make_unique<Chunk>();
        for (std::size_t r = 1; r < chunk->records.size(); ++r)
            rest->records.appendRow(chunk->records, r);
        chunk = std::move(rest);
    }

    const Valuer valuer(*layout, options, eol);
    Writer writer(out, options, bytesRead);
    long nextRow = 1;
    std::optional<std::string> readError;

    const auto take = [&] {
        auto c = std::move(chunk);
        c->firstRow = nextRow;
        nextRow += static_cast<long>(c->records.size());
        chunk = std::make_unique<Chunk>();
        return c;
    };

    bool writeFailed = false;
    if (options.jobs <= 1) {
        // One core: read, value and write in turn on this thread.
        for (;;) {
            readError = readOn(kChunkRows - 1, kChunkBytes);
            if (readError || chunk->records.size() == 0)
                break;
            auto c = take();
            valuer.value(*c);
            if (!writer.write(*c)) {
                writeFailed = true;
                break;
            }
        }
    } else {
        Pipeline pipeline(valuer, writer, options.jobs);
        for (;;) {
            readError = readOn(kChunkRows - 1, kChunkBytes);
            if (readError || chunk->records.size() == 0)
                break;
            if (!pipeline.submit(take()))
                break;
        }
        writeFailed = !pipeline.finish();
    }

    result.rows = writer.rows();
    result.failed = writer.failed();
    if (writeFailed)
        return fail("cannot write the output");
    if (readError)
        return fail(std::move(*readError));
    if (reader.unclosedQuote()) {
        if (options.diagnostic)
            options.diagnostic(options.inputName + ":" +
                               std::to_string(reader.unclosedQuoteLine()) +
                               ": a quoted field is not closed; it runs to the end of the file");
        ++result.failed;
    }
    result.status =
        result.failed > 0 ? BatchResult::Status::SomeFailed : BatchResult::Status::Valued;
    return result;
}

} // namespace tellurin::cli
