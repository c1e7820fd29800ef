// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/detail.h"

#include "numbers/readings.h"
#include "numbers/texts.h"
#include "valuation/figures.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tellurin {

namespace {

bool finite(double value) {
    return std::isfinite(value);
}

// The sum of the shown present values is taken in ten-thousandths.
constexpr int kSumScale = 4;

std::string yearText(int year) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, year);
    return std::string(buf, res.ptr);
}

} // namespace

std::optional<DetailTable> ComputeDetail(const ParameterSet& p, const NumberSettings& ns,
                                         NoDetail* why) {
    // A term below one year leaves no year row to hold the end value.
    if (!(p.Term >= 1.0f)) {
        if (why)
            *why = NoDetail::TermBelowOneYear;
        return std::nullopt;
    }
    // Every other way to fail is a figure that does not fit.
    if (why)
        *why = NoDetail::FiguresDoNotFit;
    const std::optional<Rates> rates = checkFigures(p);
    if (!rates)
        return std::nullopt;
    const int n = static_cast<int>(std::floor(p.Term));

    DetailTable table;
    auto& rows = table.rows;
    rows.resize(static_cast<std::size_t>(n) + 2);
    rows[0] = {"Year", "Earnings", "Dividends", "End Value", "Present value"};

    // Any failing step fails the whole table, so each year's cells are filled in one pass.
    for (int k = 1; k <= n; ++k) {
        double growth = 0;
        double discount = 0;
        if (!checkedPow(rates->growthBase, k, growth))
            return std::nullopt;
        const double earnings = static_cast<double>(p.Earnings) * growth;
        const double dividend = static_cast<double>(p.Dividends) * growth;
        if (!finite(earnings) || !finite(dividend) ||
            !discountFactor(rates->discountBase, k, discount))
            return std::nullopt;
        const double present = dividend / discount;
        if (!finite(present))
            return std::nullopt;
        rows[k][0] = yearText(k);
        rows[k][1] = formatStandard(earnings, ns);
        rows[k][2] = formatStandard(dividend, ns);
        rows[k][4] = formatStandard(present, ns);
    }

    // The end value rests on the last year's earnings as shown, not on the exact figure.
    const auto shownEarnings = strictNumber(rows[n][1], ns);
    if (!shownEarnings)
        return std::nullopt;
    const double endValue = *shownEarnings / static_cast<double>(rates->y);
    if (!finite(endValue))
        return std::nullopt;
    rows[n][3] = formatStandard(endValue, ns);

    // Discounted over the whole term, fractional or not.
    const auto shownEndValue = strictNumber(rows[n][3], ns);
    const auto shownLastPresent = strictNumber(rows[n][4], ns);
    double discount = 0;
    if (!shownEndValue || !shownLastPresent ||
        !discountFactor(rates->discountBase, p.Term, discount))
        return std::nullopt;
    const double lastPresent = *shownLastPresent + *shownEndValue / discount;
    if (!finite(lastPresent))
        return std::nullopt;
    rows[n][4] = formatStandard(lastPresent, ns);

    // Ten-thousandths, read from the texts themselves: the sum of the shown figures is exact
    // even where a double no longer holds their cents.
    std::int64_t total = 0;
    for (int k = 1; k <= n; ++k) {
        const auto shown = strictFixed(rows[k][4], kSumScale, ns);
        if (!shown || __builtin_add_overflow(total, *shown, &total))
            return std::nullopt;
    }
    rows[n + 1] = {"", "", "", "Valuation", formatStandardFixed(total, kSumScale, ns)};
    return table;
}

} // namespace tellurin
