#include "valuation/engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace tellurin {

bool toFloat(double value, float& out) {
    // Doubles from here up round to infinity; converting them is undefined behaviour in C++.
    constexpr double kFloatLimit = 0x1.ffffffp+127; // FLT_MAX plus half its last unit
    if (!std::isfinite(value) || std::fabs(value) >= kFloatLimit)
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

// Long terms share their years among up to kMaxThreads threads, at least kYearsPerThread years
// each: the powers are nearly all of the work, and starting a thread costs far less than a
// thousand of them.
constexpr int kYearsPerThread = 1000;
constexpr int kMaxThreads = 4;

// Each year's discounted dividend D_k / (1 + y)^k for the years first..last, into share[k - 1];
// false when a step of one of these years has no finite result.
bool discountedDividends(float dividends, double growthBase, double discountBase, int first,
                         int last, double* share) {
    for (int k = first; k <= last; ++k) {
        const double growth = std::pow(growthBase, k);
        const double discount = std::pow(discountBase, k);
        float dividend = 0;
        if (!std::isfinite(growth) || !toFloat(static_cast<double>(dividends) * growth, dividend))
            return false;
        if (!std::isfinite(discount) || discount == 0.0)
            return false;
        share[k - 1] = static_cast<double>(dividend) / discount;
    }
    return true;
}

// The sum itself runs from year 1 upwards, rounded every year. Every failing year gives the
// same outcome, so the years' terms may be computed in any order.
bool dividendSum(float& sum, float dividends, double growthBase, double discountBase, int years) {
    std::vector<double> terms(static_cast<std::size_t>(years));
    static const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int parts = std::clamp(years / kYearsPerThread, 1, std::clamp(cores, 1, kMaxThreads));
    std::array<bool, kMaxThreads> done{};
    std::array<std::thread, kMaxThreads - 1> helpers;
    auto run = [&](int part) {
        const int first = years / parts * part + 1;
        const int last = part == parts - 1 ? years : years / parts * (part + 1);
        done[part] =
            discountedDividends(dividends, growthBase, discountBase, first, last, terms.data());
    };
    for (int part = 0; part < parts - 1; ++part) {
        try {
            helpers[part] = std::thread(run, part);
        } catch (const std::system_error&) {
            run(part); // no thread to spare: this one does the part itself
        }
    }
    run(parts - 1);
    for (std::thread& helper : helpers) {
        if (helper.joinable())
            helper.join();
    }
    for (int part = 0; part < parts; ++part) {
        if (!done[part])
            return false;
    }
    for (double term : terms) {
        if (!toFloat(static_cast<double>(sum) + term, sum))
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
