// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/listrow.h"

#include "cli/rows.h"
#include "listfile/header.h"
#include "numbers/readings.h"
#include "valuation/analysis.h"

#include <algorithm>

namespace tellurin::watchlist {

namespace {

// Maps a header's fields onto the columns the list needs, and works out the figures of one row.
// layoutFor settles where each role lies, and newLayout runs it over the built-in names to get the
// shape of a new list. The row overload of computeRow picks the seven input texts through that
// mapping and hands them to the text overload, which values the five figures first and then, if a
// price reads, analyses the price against that value. Whatever goes wrong comes back as text, in
// the error string or in the result, for the window to show.
std::optional<double> reading(std::string_view text, const NumberSettings& ns) {
    if (cli::isBlank(text))
        return std::nullopt;
    return strictGroupedNumber(text, ns);
}

} // namespace

std::string ListLayout::heading(int c) const {
    if (c < 0 || c >= width())
        return {};
    // Added columns are numbered straight after the file's own: with 8 file columns, c = 7 is
    // header[7] and c = 8 is added[0].
    if (c < fileWidth())
        return header[static_cast<std::size_t>(c)];
    return added[static_cast<std::size_t>(c - fileWidth())];
}

std::optional<ListLayout> layoutFor(std::vector<std::string> header, std::string& error) {
    ListLayout layout;
    layout.header = std::move(header);
    // The array starts as zeros, and 0 is a real column, so "not found" needs a mark of its own.
    layout.column.fill(-1);
    for (std::size_t r = 0; r < kRoleNames.size(); ++r) {
        for (std::size_t c = 0; c < layout.header.size(); ++c) {
            if (!listfile::sameColumn(layout.header[c], kRoleNames[r]))
                continue;
            // Only role names must be unique; other headings may repeat, since nothing looks them
            // up here.
            if (layout.column[r] >= 0) {
                error = "the header names the column '" + std::string(kRoleNames[r]) + "' twice";
                return std::nullopt;
            }
            layout.column[r] = static_cast<int>(c);
        }
    }
    std::string missing;
    // Relies on Earnings to Yield standing together in Role. The loop gathers all the gaps before
    // failing, so one error can read 'growth', 'yield'.
    for (std::size_t r = static_cast<std::size_t>(Role::Earnings);
         r <= static_cast<std::size_t>(Role::Yield); ++r) {
        if (layout.column[r] < 0)
            missing += (missing.empty() ? "'" : ", '") + std::string(kRoleNames[r]) + "'";
    }
    if (!missing.empty()) {
        error = "the header has no column " + missing;
        return std::nullopt;
    }
    for (Role r : {Role::Name, Role::Price, Role::Notes}) {
        auto& c = layout.column[static_cast<std::size_t>(r)];
        if (c < 0) {
            // width() must be read before the name is added, as it grows with `added`. For 6 file
            // columns lacking name and notes, name becomes column 6 and notes column 7.
            c = layout.width();
            layout.added.emplace_back(kRoleNames[static_cast<std::size_t>(r)]);
        }
    }
    for (int c = 0; c < layout.fileWidth(); ++c) {
        // The search stops after the first kInputs entries, so Notes is not counted as an input.
        const bool input = std::find(layout.column.begin(), layout.column.begin() + kInputs, c) !=
                           layout.column.begin() + kInputs;
        if (!input)
            layout.others.push_back(c);
    }
    // A notes column of the file's own stands among its other columns; an added one comes last.
    if (layout.columnOf(Role::Notes) >= layout.fileWidth())
        layout.others.push_back(layout.columnOf(Role::Notes));
    return layout;
}

ListLayout newLayout() {
    std::vector<std::string> header;
    header.reserve(kRoleNames.size());
    for (std::string_view name : kRoleNames)
        header.emplace_back(name);
    std::string error;
    // The result can be dereferenced unchecked because kRoleNames has each role once. The header
    // is passed as a copy, as it is still needed for headerRecord.
    ListLayout layout = *layoutFor(header, error);
    layout.headerRecord.fields = std::move(header);
    return layout;
}

RowResult computeRow(const std::array<std::string_view, kInputs>& texts, const NumberSettings& ns) {
    RowResult r;
    r.computed = true;
    // texts[0] is the name, so each reading sits one place lower than its text. Blank or
    // unreadable texts leave kNoReading in place.
    for (std::size_t i = 1; i < kInputs; ++i) {
        if (const std::optional<double> n = reading(texts[i], ns))
            r.readings[i - 1] = *n;
    }
    cli::FigureTexts figures;
    std::copy(texts.begin() + 1, texts.begin() + 1 + kFiguresInRow, figures.begin());
    const cli::Valued v = cli::valueFigures(figures, ns);
    if (v.unreadable >= 0) {
        r.unreadable = true;
        r.valueText = v.problem;
    } else {
        r.valueText = v.result.text;
        r.valueFailed = v.result.failed;
        if (v.result.value)
            r.value = *v.result.value;
    }
    const std::string_view priceText = texts[kInputs - 1];
    if (cli::isBlank(priceText))
        return r;
    // Set before the price is read: an unreadable price still counts as given, and its problem can
    // then be shown.
    r.priced = true;
    // Read as the Market Price window's price box reads it.
    const std::optional<double> price =
        cli::readNumber(cli::kPriceName, priceText, ns, r.priceProblem);
    if (!price)
        return r;
    // Tested only after the price was read, so that a row with a bad figure and a bad price
    // reports both.
    if (r.unreadable)
        return r;
    // The row's own value, once: the analysis takes it as valued above.
    const PriceAnalysis a = v.result.outcome ? AnalysePrice(v.params, *v.result.outcome, *price, ns)
                                             : AnalysePrice(v.params, *price, ns);
    const PriceTexts shown = FigureTextsOf(a, ns);
    r.margin.text = shown.MarginOfSafety;
    r.margin.failed = a.MarginOfSafety.failed();
    // A value of 50 and a price of 40 give 0.2. With a value of 0 or below the margin has not
    // failed but has no figure, which marginSide in the model takes as below.
    if (!r.margin.failed && a.TheoreticValue > 0)
        r.margin.figure = a.MarginOfSafety.Fraction;
    else
        r.margin.figure = kNoReading;
    const auto implied = [](const ImpliedFigure& f, const std::string& text) {
        return Implied{text, !f.found(), f.found() ? static_cast<double>(f.Figure) : kNoReading};
    };
    r.impliedYield = implied(a.ImpliedYield, shown.ImpliedYield);
    r.impliedGrowth = implied(a.ImpliedGrowth, shown.ImpliedGrowth);
    return r;
}

RowResult computeRow(const ListRow& row, const ListLayout& layout, const NumberSettings& ns) {
    std::array<std::string_view, kInputs> texts;
    for (std::size_t i = 0; i < kInputs; ++i) {
        const int c = layout.column[i];
        texts[i] = c >= 0 && static_cast<std::size_t>(c) < row.cells.size()
                       ? std::string_view(row.cells[static_cast<std::size_t>(c)])
                       : std::string_view();
    }
    RowResult r = computeRow(texts, ns);
    if (!row.problem.empty()) {
        // A record that did not split cleanly is not valued: its fields may not be the ones meant.
        RowResult problem;
        problem.computed = true;
        // Only the readings carry over, so the input columns still sort by number. `priced` stays
        // false, which leaves the margin and implied cells empty.
        problem.readings = r.readings;
        problem.unreadable = true;
        problem.valueText = row.problem;
        return problem;
    }
    return r;
}

} // namespace tellurin::watchlist
