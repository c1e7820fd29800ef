// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// All that a market price implies for the five figures: the value, the margin of safety, the
// implied yield and the implied growth; and where the windows that show it do their work.

#include "valuation/engine.h"
#include "valuation/impliedfigure.h"
#include "valuation/margin.h"
#include "valuation/sensitivity.h"

#include <string>

namespace tellurin {

// Up to this term the price analysis and a sensitivity table take about a millisecond: the
// windows compute them within the key press. Beyond it the work grows with the term and runs off
// the keystroke path.
inline constexpr float kLongTerm = 250.0f;
// From this term a table's rows are worth spreading over threads: below it a row is done sooner
// than a thread is started on a busy machine.
inline constexpr float kTermForThreads = 500.0f;

struct PriceAnalysis {
    Outcome Value = Outcome::Incorrect; // the value box's outcome
    float TheoreticValue = 0;           // while Value is Outcome::Value
    float Dividends = 0;                // for the value text's " (No dividends)"
    Margin MarginOfSafety;
    ImpliedFigure ImpliedYield;
    ImpliedFigure ImpliedGrowth;
};

PriceAnalysis AnalysePrice(const ParameterSet& p, double price, const NumberSettings& ns);
// The same for figures already valued: `value` is what ComputeValue gave for them, and
// p.TheoreticValue the value it stored.
PriceAnalysis AnalysePrice(const ParameterSet& p, Outcome value, double price,
                           const NumberSettings& ns);

// The analysis as the Market Price window and the command line show it.
struct PriceTexts {
    std::string Value; // the value box's text
    std::string MarginOfSafety;
    std::string ImpliedYield;
    std::string ImpliedGrowth;
};
PriceTexts TextsOf(const PriceAnalysis& a, const NumberSettings& ns);
// The same without the value box's text (Value stays empty), for callers that hold it already.
PriceTexts FigureTextsOf(const PriceAnalysis& a, const NumberSettings& ns);

} // namespace tellurin
