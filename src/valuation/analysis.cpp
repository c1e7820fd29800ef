// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/analysis.h"

namespace tellurin {

PriceAnalysis AnalysePrice(const ParameterSet& p, double price, const NumberSettings& ns) {
    PriceAnalysis out;
    ParameterSet q = p;
    out.Value = ComputeValue(q);
    out.TheoreticValue = out.Value == Outcome::Value ? q.TheoreticValue : 0.0f;
    out.Dividends = p.Dividends;
    out.MarginOfSafety = MarginFor(out.Value, q.TheoreticValue, price);
    out.ImpliedYield = ImpliedYield(p, price, ns);
    out.ImpliedGrowth = ImpliedGrowth(p, price, ns);
    return out;
}

PriceTexts TextsOf(const PriceAnalysis& a, const NumberSettings& ns) {
    ParameterSet valued;
    valued.Dividends = a.Dividends;
    valued.TheoreticValue = a.TheoreticValue;
    return {EvaluationOf(a.Value, valued, ns).Text, MarginText(a.MarginOfSafety, ns),
            ImpliedFigureText(a.ImpliedYield, ns), ImpliedFigureText(a.ImpliedGrowth, ns)};
}

} // namespace tellurin
