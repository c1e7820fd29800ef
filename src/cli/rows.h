#pragma once
// One row of figures valued the way the window values its grid: each text read strictly, held
// as the float the window would store, then evaluated. Shared by `value` and `batch`.

#include "valuation/analysis.h"
#include "valuation/engine.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace tellurin::cli {

inline constexpr int kFigures = 5;
// In the order of the parameter grid's rows; also the batch file's column names.
inline constexpr std::array<std::string_view, kFigures> kFigureNames{"earnings", "dividends",
                                                                     "growth", "term", "yield"};
// The optional market price: `value --price`, and a batch file's column.
inline constexpr std::string_view kPriceName = "price";

using FigureTexts = std::array<std::string_view, kFigures>;

struct RowResult {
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
};

// Blanks and tabs only, or nothing.
bool isBlank(std::string_view text);

// An empty or blank text is 0, as an empty grid cell is; anything else must read strictly.
Valued valueFigures(const FigureTexts& texts, const NumberSettings& ns);

// "growth 'abc' is not a number", the text shortened and its control characters escaped.
std::string notANumber(std::string_view name, std::string_view text);
inline std::string notANumber(int figure, std::string_view text) {
    return notANumber(kFigureNames[static_cast<std::size_t>(figure)], text);
}

// What a price gives a row: the analysis of its figures, or why there is none. A price is read
// as strictly as a figure; it stays a double, as the analysis takes it.
struct PriceResult {
    // Not empty when the price is no number: the text of every price column then.
    std::string problem;
    PriceAnalysis analysis;
};

// The shortest decimal text that reads back as exactly this double (a float's value too, "."
// as decimal point): a reader that takes it as a double has the figure itself.
struct ExactText {
    char buf[32];
    std::string_view view;
};
inline ExactText exactText(double value) {
    ExactText t;
    const auto r = std::to_chars(t.buf, t.buf + sizeof t.buf, value);
    t.view = std::string_view(t.buf, static_cast<std::size_t>(r.ptr - t.buf));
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
inline constexpr std::array<std::string_view, 3> kResultHeadings{"value", "text", "failed"};

template <class Sink> void forEachResultCell(const RowResult& r, Sink&& sink) {
    if (r.value && !r.failed) {
        const ExactText v = exactText(*r.value);
        sink(Cell{kResultHeadings[0], Cell::Kind::Number, v.view});
    } else {
        sink(Cell{kResultHeadings[0], Cell::Kind::Null, {}});
    }
    sink(Cell{kResultHeadings[1], Cell::Kind::Text, r.text});
    sink(Cell{kResultHeadings[2], Cell::Kind::Flag, r.failed ? "true" : "false"});
}

// The price's columns: for the margin of safety, the implied yield and the implied growth, the
// analysis's text, its failed flag (JSON only) and its exact figure: the margin's fraction
// (value - price) / value, and the yield and growth as the floats the grid would hold. A figure
// is null where its text is a status, and the margin's also where the value is 0 or below. No
// price (nullptr): every cell empty.
template <class Sink> void forEachPriceCell(const PriceResult* p, Sink&& sink) {
    const auto part = [&](std::string_view name, std::string_view failedName,
                          std::string_view figureName, const std::string* text, bool failed,
                          std::optional<ExactText> figure) {
        if (!p) {
            sink(Cell{name, Cell::Kind::Null, {}});
            sink(Cell{failedName, Cell::Kind::Null, {}, false});
            sink(Cell{figureName, Cell::Kind::Null, {}});
            return;
        }
        sink(Cell{name, Cell::Kind::Text, text ? std::string_view(*text) : p->problem});
        sink(Cell{failedName, Cell::Kind::Flag, failed ? "true" : "false", false});
        if (figure)
            sink(Cell{figureName, Cell::Kind::Number, figure->view});
        else
            sink(Cell{figureName, Cell::Kind::Null, {}});
    };
    const bool analysed = p && p->problem.empty();
    const PriceAnalysis* a = analysed ? &p->analysis : nullptr;
    const auto figureOf = [&](const ImpliedFigure& f) {
        return f.Failed ? std::nullopt : std::optional<ExactText>(exactText(f.Figure));
    };
    {
        const bool failed = !a || a->MarginOfSafety.Failed;
        std::optional<ExactText> fraction;
        if (!failed && a->TheoreticValue > 0)
            fraction = exactText(a->MarginOfSafety.Fraction);
        part("margin", "margin_failed", "margin_fraction", a ? &a->MarginOfSafety.Text : nullptr,
             failed, fraction);
    }
    part("implied_yield", "implied_yield_failed", "implied_yield_figure",
         a ? &a->ImpliedYield.Text : nullptr, !a || a->ImpliedYield.Failed,
         a ? figureOf(a->ImpliedYield) : std::nullopt);
    part("implied_growth", "implied_growth_failed", "implied_growth_figure",
         a ? &a->ImpliedGrowth.Text : nullptr, !a || a->ImpliedGrowth.Failed,
         a ? figureOf(a->ImpliedGrowth) : std::nullopt);
}

} // namespace tellurin::cli
