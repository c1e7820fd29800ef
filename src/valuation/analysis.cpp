// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/analysis.h"

namespace tellurin {

// Works out what a market price implies for a set of figures, then turns the result into texts.
// The AnalysePrice without an outcome values the figures first and passes them on; the other
// trusts that value and p.TheoreticValue belong together. TextsOf builds on FigureTextsOf.
PriceAnalysis AnalysePrice(const ParameterSet& p, Outcome value, double price,
                           const NumberSettings& ns) {
    PriceAnalysis out;
    out.Value = value;
    out.TheoreticValue = value == Outcome::Value ? p.TheoreticValue : 0.0f;
    out.Dividends = p.Dividends;
    out.MarginOfSafety = MarginFor(value, p.TheoreticValue, price);
    out.ImpliedYield = ImpliedYield(p, price, ns);
    out.ImpliedGrowth = ImpliedGrowth(p, price, ns);
    return out;
}

PriceAnalysis AnalysePrice(const ParameterSet& p, double price, const NumberSettings& ns) {
    // ComputeValue stores its result in the set it is given, so it works on a copy and the
    // caller's figures stay unchanged.
    ParameterSet q = p;
    const Outcome value = ComputeValue(q);
    return AnalysePrice(q, value, price, ns);
}

PriceTexts FigureTextsOf(const PriceAnalysis& a, const NumberSettings& ns) {
    return {std::string(), MarginText(a.MarginOfSafety, ns), ImpliedFigureText(a.ImpliedYield, ns),
            ImpliedFigureText(a.ImpliedGrowth, ns)};
}

PriceTexts TextsOf(const PriceAnalysis& a, const NumberSettings& ns) {
    // Only the two figures the analysis kept are filled in.
    ParameterSet valued;
    valued.Dividends = a.Dividends;
    valued.TheoreticValue = a.TheoreticValue;
    PriceTexts texts = FigureTextsOf(a, ns);
    texts.Value = EvaluationOf(a.Value, valued, ns).Text;
    return texts;
}

} // namespace tellurin
