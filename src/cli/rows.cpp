// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/rows.h"

#include "numbers/readings.h"
#include "valuation/searchvaluer.h"

#include <utility>

namespace tellurin::cli {

// Turns a row's texts into numbers and a valuation, or into a message about the text that can't be
// read. valueFigures first reads all the figures as doubles, then narrows them to floats, and only
// then runs the valuer, so an unreadable text ends it before anything is computed. It shares the
// wording of its messages with readNumber through the two notANumber overloads, the shorter of
// which makes the text printable and cuts it.
bool isBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

Valued valueFigures(const FigureTexts& texts, const NumberSettings& ns) {
    Valued v;
    // One index serves this array, the texts and kFigureNames, so all three must keep the same
    // order.
    float* const figures[kFigures] = {&v.params.Earnings, &v.params.Dividends, &v.params.Growth,
                                      &v.params.Term, &v.params.Yield};
    double read[kFigures] = {};
    bool outOfRange = false;
    for (int i = 0; i < kFigures; ++i) {
        const std::string_view text = texts[static_cast<std::size_t>(i)];
        // A blank figure keeps the 0 from the initialisation and is valued as 0.
        if (isBlank(text))
            continue;
        const CheckedNumber number = checkNumber(text, ns);
        using Result = CheckedNumber::Result;
        if (number.result == Result::NotANumber || number.result == Result::MisplacedGrouping) {
            v.unreadable = i;
            v.problem = notANumber(kFigureNames[static_cast<std::size_t>(i)], text, ns,
                                   number.result == Result::MisplacedGrouping);
            return v;
        }
        // Only noted, since an unreadable text further on takes precedence: with the first figure
        // out of range and the fourth "abc", the row reports the fourth.
        outOfRange = outOfRange || number.result == Result::OutOfRange;
        read[i] = number.value;
    }
    // A figure that reads but has no float fails as the window's recalculation does.
    for (int i = 0; i < kFigures && !outOfRange; ++i) {
        const std::optional<float> f = toFloat(read[i]);
        if (!f)
            outOfRange = true;
        else
            *figures[i] = *f;
    }
    if (outOfRange) {
        v.result.text = statusText(Outcome::Incorrect);
        return v;
    }
    // ComputeValue's outcome and float, with the yearly powers taken as products where every
    // rounding is certain to agree (a batch of term 10 takes no pow at all).
    SearchValuer valuer(v.params, true);
    v.result.outcome = valuer.value(v.params);
    Evaluation e = EvaluationOf(*v.result.outcome, v.params, ns);
    v.result.text = std::move(e.Text);
    v.result.failed = e.Failed;
    if (!e.Failed)
        v.result.value = v.params.TheoreticValue;
    return v;
}

std::optional<double> readNumber(std::string_view name, std::string_view text,
                                 const NumberSettings& ns, std::string& problem) {
    const CheckedNumber number = checkNumber(text, ns);
    // Unlike in valueFigures, a number out of range is also reported as not a number. `problem` is
    // left alone on success.
    if (number.result == CheckedNumber::Result::Number)
        return number.value;
    problem = notANumber(name, text, ns, number.result == CheckedNumber::Result::MisplacedGrouping);
    return std::nullopt;
}

std::string notANumber(std::string_view name, std::string_view text, const NumberSettings& ns,
                       bool groupingHint) {
    std::string message = notANumber(name, text);
    if (groupingHint)
        message += " ('" + ns.grouping +
                   "' is the grouping separator here; the decimal "
                   "separator is '" +
                   ns.decimal + "')";
    return message;
}

std::string notANumber(std::string_view name, std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string shown;
    std::size_t i = 0;
    // The length is checked before each step and an escape adds up to four characters, so 39 can
    // still grow to 43.
    for (; i < text.size() && shown.size() < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            // The high half comes first: byte 0x1b is shown as \x1b.
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (i < text.size()) {
        // Cut at a character's start, not inside a UTF-8 sequence.
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80)
            shown.pop_back();
        // The lead byte goes after its continuation bytes. Completeness isn't checked, so a whole
        // multi-byte character at the cut is dropped too.
        if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0)
            shown.pop_back();
        shown += "...";
    }
    return std::string(name) + " '" + shown + "' is not a number";
}

} // namespace tellurin::cli
