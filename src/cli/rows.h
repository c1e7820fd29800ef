// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One row of figures valued the way the window values its grid: each text read strictly, held
// as the float the window would store, then evaluated. Shared by `value` and `batch`.

#include "listfile/header.h"
#include "valuation/analysis.h"
#include "valuation/engine.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tellurin::cli {

inline constexpr int kFigures = listfile::kFigures;
// In the order of the parameter grid's rows; also the batch file's column names.
inline constexpr const auto& kFigureNames = listfile::kFigureColumns;
// The optional market price: `value --price`, and a batch file's column.
inline constexpr std::string_view kPriceName = listfile::kPriceColumn;

using FigureTexts = std::array<std::string_view, kFigures>;

struct RowResult {
    // What the value box came to; none when a figure did not read or holds no float.
    std::optional<Outcome> outcome;
    std::string text;
    // No value: a figure did not read, or the value box's own Failed flag (a status text).
    bool failed = true;
    // The stored theoretic value, when one was computed.
    std::optional<float> value;
};

struct Valued {
    RowResult result;
    ParameterSet params;
    // The first figure whose text is no number, or -1; `result` is then empty.
    int unreadable = -1;
    // Why, for an unreadable figure: "growth 'abc' is not a number".
    std::string problem;
};

// Blanks and tabs only, or nothing.
bool isBlank(std::string_view text);

// An empty or blank text is 0, as an empty grid cell is; anything else must read strictly, with
// grouping separators only between groups of three digits (checkNumber). A figure that reads as
// a number but does not fit a float, a double's range included, gives the value box's "Missing
// or incorrect data"; a figure that is no number wins over that.
Valued valueFigures(const FigureTexts& texts, const NumberSettings& ns);

// A price (or another number) read as a figure is: nullopt, with why in `problem`, when it is
// no number (or beyond the double range).
std::optional<double> readNumber(std::string_view name, std::string_view text,
                                 const NumberSettings& ns, std::string& problem);

// "growth 'abc' is not a number", the text shortened and its control characters escaped; with
// `groupingHint`, what the separators are: "growth '1,5' is not a number (',' is the grouping
// separator here; the decimal separator is '.')".
std::string notANumber(std::string_view name, std::string_view text);
std::string notANumber(std::string_view name, std::string_view text, const NumberSettings& ns,
                       bool groupingHint);
inline std::string notANumber(int figure, std::string_view text) {
    return notANumber(kFigureNames[static_cast<std::size_t>(figure)], text);
}

// What a price gives a row: the analysis of its figures, or why there is none. A price is read
// as strictly as a figure; it stays a double, as the analysis takes it.
struct PriceResult {
    // Not empty when the price is no number: the text of every price column then.
    std::string problem;
    PriceAnalysis analysis;
    // The analysis's texts, in the run's number settings; the value's is the row's own (Value
    // stays empty).
    PriceTexts texts;
};

// The analysis of valued figures at a price that was read, with its texts. The row's value, when
// there is one (`value`: the outcome; the figures' TheoreticValue), is not computed again.
inline PriceResult analysedAt(const ParameterSet& figures, std::optional<Outcome> value,
                              double price, const NumberSettings& ns) {
    PriceResult out;
    out.analysis =
        value ? AnalysePrice(figures, *value, price, ns) : AnalysePrice(figures, price, ns);
    out.texts = FigureTextsOf(out.analysis, ns);
    return out;
}

// The shortest decimal text that reads back as exactly this double, or this float ("." as
// decimal point): a reader that takes it as a number of the same width has the figure itself
// (32.686886 for the float nearest 32.686886). Holds its characters, not a view of them, so
// that it copies safely.
struct ExactText {
    char buf[32];
    std::size_t size = 0;
    std::string_view view() const { return {buf, size}; }
};
inline ExactText exactText(double value) {
    ExactText t;
    const auto r = std::to_chars(t.buf, t.buf + sizeof t.buf, value);
    t.size = static_cast<std::size_t>(r.ptr - t.buf);
    return t;
}
inline ExactText exactText(float value) {
    ExactText t;
    const auto r = std::to_chars(t.buf, t.buf + sizeof t.buf, value);
    t.size = static_cast<std::size_t>(r.ptr - t.buf);
    return t;
}

// The columns a valued row adds to its output, in order. Every output (CSV, JSON) takes its
// columns from here, so a new column is added in this one place.
struct Cell {
    enum class Kind { Number, Text, Flag, Null };
    std::string_view name;
    Kind kind;
    std::string_view text; // Number: an exact decimal; Flag: "true" or "false"
    // False for JSON's failed flags of the price figures: in a table the empty figure beside a
    // status says as much, and the batch stays narrow.
    bool inTable = true;
};
inline constexpr const auto& kResultHeadings = listfile::kResultColumns;

template <class Sink> void forEachResultCell(const RowResult& r, Sink&& sink) {
    if (r.value && !r.failed) {
        const ExactText v = exactText(*r.value);
        sink(Cell{kResultHeadings[0], Cell::Kind::Number, v.view()});
    } else {
        sink(Cell{kResultHeadings[0], Cell::Kind::Null, {}});
    }
    sink(Cell{kResultHeadings[1], Cell::Kind::Text, r.text});
    sink(Cell{kResultHeadings[2], Cell::Kind::Flag, r.failed ? "true" : "false"});
}

// The price's columns, three for each part of the analysis: the analysis's text, its failed
// flag (JSON only) and its exact figure: the margin's fraction (value - price) / value, the
// implied yield and growth as the floats the grid would hold. A figure is null where its text
// is a status, and the margin's also where the value is 0 or below. No price (nullptr): every
// cell null.
struct PricePart {
    std::string_view text, failed, figure;
};
inline constexpr std::array<PricePart, 3> kPriceParts{{
    {"margin", "margin_failed", "margin_fraction"},
    {"implied_yield", "implied_yield_failed", "implied_yield_figure"},
    {"implied_growth", "implied_growth_failed", "implied_growth_figure"},
}};

template <class Sink> void forEachPriceCell(const PriceResult* p, Sink&& sink) {
    const PriceAnalysis* a = p && p->problem.empty() ? &p->analysis : nullptr;
    for (std::size_t i = 0; i < kPriceParts.size(); ++i) {
        const PricePart& names = kPriceParts[i];
        if (!p) {
            sink(Cell{names.text, Cell::Kind::Null, {}});
            sink(Cell{names.failed, Cell::Kind::Null, {}, false});
            sink(Cell{names.figure, Cell::Kind::Null, {}});
            continue;
        }
        std::string_view text = p->problem;
        bool failed = true;
        // The margin's fraction is a double; the implied figures are the grid's floats.
        std::optional<ExactText> figure;
        if (a && i == 0) {
            text = p->texts.MarginOfSafety;
            failed = a->MarginOfSafety.failed();
            if (!failed && a->TheoreticValue > 0)
                figure = exactText(a->MarginOfSafety.Fraction);
        } else if (a) {
            const ImpliedFigure& f = i == 1 ? a->ImpliedYield : a->ImpliedGrowth;
            text = i == 1 ? p->texts.ImpliedYield : p->texts.ImpliedGrowth;
            failed = !f.found();
            if (!failed)
                figure = exactText(f.Figure);
        }
        sink(Cell{names.text, Cell::Kind::Text, text});
        sink(Cell{names.failed, Cell::Kind::Flag, failed ? "true" : "false", false});
        if (figure) {
            sink(Cell{names.figure, Cell::Kind::Number, figure->view()});
        } else {
            sink(Cell{names.figure, Cell::Kind::Null, {}});
        }
    }
}

} // namespace tellurin::cli
