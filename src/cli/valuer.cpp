// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/valuer.h"

#include "cli/rows.h"
#include "listfile/writer.h"
#include "numbers/readings.h"
#include "valuation/analysis.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

namespace tellurin::cli {

using listfile::Records;

namespace {

// Room for the value's columns of a list without prices: most value texts fit beside the figure.
constexpr std::size_t kCellsRoom = 160;

std::string rowName(const Chunk& c, std::size_t r) {
    return "row " + std::to_string(c.firstRow + static_cast<long>(r)) + ": ";
}

} // namespace

void Valuer::value(Chunk& c) const {
    if (c.oversized) {
        oversizedRow(c);
        return;
    }
    listfile::parseRecords(c.raw, listfile::ParseOptions{format_.delimiter, c.firstLine},
                           c.records);
    c.out.reserve(c.raw.size() + c.records.size() * (header_.price ? 120 : 40));
    for (std::size_t r = 0; r < c.records.size(); ++r)
        valueRow(c, r);
}

void Valuer::report(Chunk& c, long line, const std::string& text) const {
    c.diagnostics.append(options_.inputName).append(":").append(std::to_string(line));
    c.diagnostics.append(": ").append(text).push_back('\n');
}

// Why a row with too few or too many fields cannot be valued; empty when it can. Fields
// missing after the figures' columns count as empty, as do empty fields past the header's
// width (a trailing delimiter).
std::string Valuer::rowProblem(const Records& records, const Records::Row& row) const {
    if (row.count == header_.width)
        return {};
    const auto counts = [&] {
        return std::to_string(row.count) + " fields where the header has " +
               std::to_string(header_.width);
    };
    for (std::size_t f = 0; f < kFigures; ++f) {
        if (header_.figure[f] >= row.count)
            return "no " + std::string(kFigureNames[f]) + " field (" + counts() + ")";
    }
    for (std::size_t i = header_.width; i < row.count; ++i) {
        if (!records.field(row.first + i).empty())
            return counts() + "; the fields beyond it are kept after the added columns";
    }
    return {};
}

// The record's own bytes are its fields as they would be written again: it has as many as the
// header, none quoted and none with a blank at an end (which appendField would quote).
bool Valuer::writtenAsRead(const Chunk& c, const Records::Row& row) const {
    if (row.problem || row.count != header_.width ||
        std::memchr(c.raw.data() + row.rawBegin, '"', row.rawEnd - row.rawBegin) != nullptr)
        return false;
    // Most records hold no blank at all: then none is at a field's end either.
    const char* const raw = c.raw.data() + row.rawBegin;
    const std::size_t size = row.rawEnd - row.rawBegin;
    if (std::memchr(raw, ' ', size) == nullptr && std::memchr(raw, '\t', size) == nullptr)
        return true;
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    for (std::size_t i = 0; i < row.count; ++i) {
        const std::string_view f = c.records.field(row.first + i);
        if (!f.empty() && (blank(f.front()) || blank(f.back())))
            return false;
    }
    return true;
}

// The row's fields as far as the header reaches; a record that cannot be read keeps its bytes
// in its first field.
void Valuer::appendOwnFields(std::string& out, const Chunk& c, const Records::Row& row) const {
    if (writtenAsRead(c, row)) {
        out.append(c.raw, row.rawBegin, row.rawEnd - row.rawBegin).push_back(format_.delimiter);
        return;
    }
    for (std::size_t i = 0; i < header_.width; ++i) {
        std::string_view field;
        if (row.problem && i == 0)
            field = std::string_view(c.raw).substr(row.rawBegin, row.rawEnd - row.rawBegin);
        else if (!row.problem)
            field = c.records.field(row, i);
        listfile::appendField(out, field, format_.delimiter);
        out.push_back(format_.delimiter);
    }
}

// Fields beyond the header's width follow the added columns, so that those stay in their place
// on every row and nothing of the row is lost.
void Valuer::appendExtraFields(std::string& out, const Chunk& c, const Records::Row& row) const {
    for (std::size_t i = header_.width; i < row.count; ++i) {
        out.push_back(format_.delimiter);
        listfile::appendField(out, c.records.field(row.first + i), format_.delimiter);
    }
}

// The result's columns, and the price's when the header has a price column.
void Valuer::appendAdded(std::string& out, const RowResult& result,
                         const PriceResult* price) const {
    const bool plainFigures = plainFigures_;
    if (!header_.price && plainFigures) {
        // A list without prices: the three columns made on the stack and appended at once.
        char cells[kCellsRoom];
        char* p = cells;
        if (result.value && !result.failed)
            p = std::to_chars(p, p + sizeof(ExactText::buf), *result.value).ptr;
        *p++ = format_.delimiter;
        const std::string_view text = result.text;
        if (text.size() <= kCellsRoom - 2 * sizeof(ExactText::buf) &&
            !listfile::quotedField(text, format_.delimiter)) {
            std::memcpy(p, text.data(), text.size());
            p += text.size();
        } else {
            out.append(cells, static_cast<std::size_t>(p - cells));
            listfile::appendField(out, text, format_.delimiter);
            p = cells;
        }
        *p++ = format_.delimiter;
        const std::string_view flag = result.failed ? "true" : "false";
        std::memcpy(p, flag.data(), flag.size());
        p += flag.size();
        out.append(cells, static_cast<std::size_t>(p - cells));
        return;
    }
    bool first = true;
    const auto write = [&](const Cell& cell) {
        if (!cell.inTable)
            return;
        if (!first)
            out.push_back(format_.delimiter);
        first = false;
        if (plainFigures && (cell.kind == Cell::Kind::Number || cell.kind == Cell::Kind::Flag))
            out.append(cell.text);
        else
            listfile::appendField(out, cell.text, format_.delimiter);
    };
    forEachResultCell(result, write);
    if (header_.price)
        forEachPriceCell(price, write);
}

// A row that failed or holds a price that is no number. A status text stays the window's own in
// the output; the report names the row, once, with all that is wrong with it.
void Valuer::reportRow(Chunk& c, std::size_t r, const RowResult& result, bool readable,
                       const std::string& priceProblem) const {
    c.failed += result.failed;
    std::string text;
    if (result.failed)
        text = (readable ? rowName(c, r) : std::string()) + result.text;
    else
        text = rowName(c, r);
    if (!priceProblem.empty())
        text += (result.failed ? "; " : "") + priceProblem;
    report(c, c.records.row(r).line, text);
}

void Valuer::valueRow(Chunk& c, std::size_t r) const {
    const Records::Row& row = c.records.row(r);
    const auto fieldAt = [&](std::size_t i) { return c.records.field(row, i); };

    std::string problem = row.problem ? row.problem.text() : rowProblem(c.records, row);
    // The row's result is the valuation's own, made in place: with a figure that does not read,
    // it is empty.
    Valued v = [&]() -> Valued {
        if (!problem.empty())
            return {};
        FigureTexts texts;
        for (std::size_t f = 0; f < kFigures; ++f)
            texts[f] = fieldAt(header_.figure[f]);
        return valueFigures(texts, options_.numbers);
    }();
    if (v.unreadable >= 0)
        problem = std::move(v.problem);
    RowResult& result = v.result;
    const ParameterSet& params = v.params;
    const bool readable = problem.empty();
    if (!readable) {
        result.text = rowName(c, r) + problem;
        result.failed = true;
    }

    // A price is analysed only on figures that were read; one that is no number is reported
    // wherever it stands. It leaves the value as it is.
    std::optional<PriceResult> price;
    std::string priceProblem;
    if (header_.price) {
        const std::string_view text = fieldAt(*header_.price);
        if (!isBlank(text)) {
            const std::optional<double> number =
                readNumber(kPriceName, text, options_.numbers, priceProblem);
            if (!number) {
                price.emplace().problem = rowName(c, r) + priceProblem;
                ++c.unreadablePrices;
            } else if (readable) {
                price = analysedAt(params, result.outcome, *number, options_.numbers);
            }
        }
    }

    if (result.failed || !priceProblem.empty())
        reportRow(c, r, result, readable, priceProblem);

    appendOwnFields(c.out, c, row);
    appendAdded(c.out, result, price ? &*price : nullptr);
    appendExtraFields(c.out, c, row);
    c.out.append(listfile::lineBreakText(format_.lineBreak));
}

void Valuer::oversizedRow(Chunk& c) const {
    const listfile::Problem problem{listfile::Problem::Kind::TooLong, c.firstLine, 0};
    RowResult result;
    result.text = rowName(c, 0) + problem.text() + "; its fields are left out";
    report(c, c.firstLine, result.text);
    ++c.failed;
    c.out.append(header_.width, format_.delimiter);
    appendAdded(c.out, result, nullptr);
    c.out.append(listfile::lineBreakText(format_.lineBreak));
}

} // namespace tellurin::cli
