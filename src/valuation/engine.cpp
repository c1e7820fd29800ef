#include "valuation/engine.h"

#include "numbers/texts.h"

#include <cmath>
#include <limits>

namespace tellurin {

bool toFloat(double value, float& out) {
    // Any magnitude above the largest float fails, also one that would round down to it.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

namespace {

Evaluation failed(const char* text) {
    return {text, true};
}

bool power(double base, double exponent, double& out) {
    out = std::pow(base, exponent);
    return std::isfinite(out);
}

// The dividends of years 1..years, each discounted, summed from year 1 upwards with the sum
// rounded to a float every year.
bool dividendSum(float& sum, float dividends, double growthBase, double discountBase, int years) {
    for (int k = 1; k <= years; ++k) {
        const double growth = std::pow(growthBase, k);
        const double discount = std::pow(discountBase, k);
        float dividend = 0;
        if (!std::isfinite(growth) || !toFloat(static_cast<double>(dividends) * growth, dividend))
            return false;
        if (!std::isfinite(discount) || discount == 0.0)
            return false;
        if (!toFloat(static_cast<double>(sum) + static_cast<double>(dividend) / discount, sum))
            return false;
    }
    return true;
}

} // namespace

Evaluation Evaluate(ParameterSet& p, const NumberSettings& ns) {
    const float E = p.Earnings;
    const float D = p.Dividends;
    const float G = p.Growth;
    const float T = p.Term;
    const float Y = p.Yield;

    const char* suffix = D == 0.0f ? " (No dividends)" : "";

    if (E == 0.0f && Y == 0.0f && T == 0.0f)
        return failed(status::kNothing);
    if (E == 0.0f)
        return failed(status::kEarningsMissing);
    if (Y == 0.0f)
        return failed(status::kYieldMissing);
    if (T == 0.0f)
        return failed(status::kTermMissing);
    // One pass per year: the cap bounds the work. An infinite term is refused here too.
    if (T > kTermCap)
        return failed(status::kTermTooLong);
    // NaN or infinite figures cannot come from the grid; refuse them before they meet pow's
    // special cases (pow(1, NaN) is 1) or a loop bound that compares false.
    if (!std::isfinite(E) || !std::isfinite(D) || !std::isfinite(G) || !std::isfinite(T) ||
        !std::isfinite(Y))
        return failed(status::kIncorrect);

    const float y = Y / 100.0f;
    const float g = G / 100.0f;
    const double growthBase = 1.0 + static_cast<double>(g);
    const double discountBase = 1.0 + static_cast<double>(y);

    double growth = 0;
    if (!power(growthBase, T, growth))
        return failed(status::kIncorrect);
    float endEarnings = 0;
    if (!toFloat(static_cast<double>(E) * growth, endEarnings))
        return failed(status::kIncorrect);

    if (y == 0.0f) // a yield so small that y underflows
        return failed(status::kIncorrect);
    const float endValue = endEarnings / y;
    if (!std::isfinite(endValue))
        return failed(status::kIncorrect);

    double discount = 0;
    if (!power(discountBase, T, discount) || discount == 0.0)
        return failed(status::kIncorrect);
    float today = 0;
    if (!toFloat(static_cast<double>(endValue) / discount, today))
        return failed(status::kIncorrect);
    p.TheoreticValue = today;

    // Years 1, 2, ... up to the term: none for a term below one year. The cap keeps the count
    // within an int.
    const int years = T >= 1.0f ? static_cast<int>(std::floor(T)) : 0;
    float sum = 0;
    if (!dividendSum(sum, D, growthBase, discountBase, years))
        return failed(status::kIncorrect);

    const float value = today + sum;
    if (!std::isfinite(value))
        return failed(status::kIncorrect);
    p.TheoreticValue = value;

    if (value == 0.0f)
        return {"0", false};
    if (value < 5.0f)
        return {formatStandard(value, ns) + suffix, false};
    if (value < 30.0f) {
        const float cut = std::trunc(value * 10.0f) / 10.0f;
        return {formatStandard(cut, ns) + suffix, false};
    }
    return {formatThousands(value, ns) + suffix, false};
}

} // namespace tellurin
