#pragma once
// One row of figures valued the way the window values its grid: each text read strictly, held
// as the float the window would store, then evaluated. Shared by `value` and `batch`.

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

// An empty or blank text is 0, as an empty grid cell is; anything else must read strictly.
Valued valueFigures(const FigureTexts& texts, const NumberSettings& ns);

// "growth 'abc' is not a number", the text shortened and its control characters escaped.
std::string notANumber(int figure, std::string_view text);

// The shortest decimal text that reads back as exactly this float, "." as decimal point.
struct ExactText {
    char buf[32];
    std::string_view view;
};
inline ExactText exactText(float value) {
    ExactText t;
    const auto r = std::to_chars(t.buf, t.buf + sizeof t.buf, static_cast<double>(value));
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

} // namespace tellurin::cli
