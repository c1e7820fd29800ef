#include "valuation/detail.h"

#include "numbers/readings.h"
#include "numbers/texts.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tellurin {

namespace {

bool finite(double value) {
    return std::isfinite(value);
}

// A divisor (1 + y)^k: finite and not zero.
bool discountFactor(double base, double exponent, double& out) {
    out = std::pow(base, exponent);
    return std::isfinite(out) && out != 0.0;
}

std::string yearText(int year) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, year);
    return std::string(buf, res.ptr);
}

} // namespace

std::optional<DetailTable> ComputeDetail(const ParameterSet& p, const NumberSettings& ns) {
    const float E = p.Earnings;
    const float D = p.Dividends;
    const float T = p.Term;
    // A term below one year leaves no year row to hold the end value.
    if (!(T >= 1.0f) || T > kTermCap)
        return std::nullopt;
    if (!std::isfinite(E) || !std::isfinite(D) || !std::isfinite(p.Growth) ||
        !std::isfinite(p.Yield))
        return std::nullopt;

    const float y = p.Yield / 100.0f;
    const float g = p.Growth / 100.0f;
    if (y == 0.0f)
        return std::nullopt;
    const double growthBase = 1.0 + static_cast<double>(g);
    const double discountBase = 1.0 + static_cast<double>(y);
    const int n = static_cast<int>(std::floor(T));

    DetailTable table;
    auto& rows = table.rows;
    rows.resize(static_cast<std::size_t>(n) + 2);
    rows[0] = {"Year", "Earnings", "Dividends", "End Value", "Present value"};

    // Any failing step fails the whole table, so each year's cells are filled in one pass.
    for (int k = 1; k <= n; ++k) {
        const double growth = std::pow(growthBase, k);
        const double earnings = static_cast<double>(E) * growth;
        const double dividend = static_cast<double>(D) * growth;
        double discount = 0;
        if (!finite(earnings) || !finite(dividend) || !discountFactor(discountBase, k, discount))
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
    const double endValue = *shownEarnings / static_cast<double>(y);
    if (!finite(endValue))
        return std::nullopt;
    rows[n][3] = formatStandard(endValue, ns);

    // Discounted over the whole term, fractional or not.
    const auto shownEndValue = strictNumber(rows[n][3], ns);
    const auto shownLastPresent = strictNumber(rows[n][4], ns);
    double discount = 0;
    if (!shownEndValue || !shownLastPresent || !discountFactor(discountBase, T, discount))
        return std::nullopt;
    const double lastPresent = *shownLastPresent + *shownEndValue / discount;
    if (!finite(lastPresent))
        return std::nullopt;
    rows[n][4] = formatStandard(lastPresent, ns);

    // Ten-thousandths, read from the texts themselves: the sum of the shown figures is exact
    // even where a double no longer holds their cents.
    std::int64_t total = 0;
    for (int k = 1; k <= n; ++k) {
        const auto shown = strictFixed(rows[k][4], 4, ns);
        if (!shown || __builtin_add_overflow(total, *shown, &total))
            return std::nullopt;
    }
    rows[n + 1] = {"", "", "", "Valuation", formatStandardFixed(total, 4, ns)};
    return table;
}

} // namespace tellurin
