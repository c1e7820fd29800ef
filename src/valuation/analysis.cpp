// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/analysis.h"

#include "numbers/readings.h"
#include "numbers/texts.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace tellurin {

namespace {

constexpr double kHalfCent = 0.005;
// Where neighbouring grid figures lie further apart in value than a cent, the closest may miss
// the price by this share of it.
constexpr double kCoarseShare = 1e-3;

// The figure a cell holding `text` gives the engine.
std::optional<float> readBack(const std::string& text, const NumberSettings& ns) {
    return toFloat(readCell(text, ns));
}

// The figure the grid holds once `figure` is written into a cell.
std::optional<float> gridFigure(float figure, const NumberSettings& ns) {
    return readBack(formatGeneral(figure, ns), ns);
}

bool isPrice(double price) {
    return std::isfinite(price) && price > 0;
}

// Floats in order as integers: adjacent floats have adjacent keys, -0 and +0 share 0.
std::int64_t key(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7fffffffu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
}

float fromKey(std::int64_t k) {
    if (k >= 0)
        return std::bit_cast<float>(static_cast<std::uint32_t>(k));
    return std::bit_cast<float>(static_cast<std::uint32_t>(-k) | 0x80000000u);
}

double logAddExp(double a, double b) {
    if (a < b)
        std::swap(a, b);
    if (b == -std::numeric_limits<double>::infinity())
        return a;
    return a + std::log1p(std::exp(b - a));
}

// ln |e^z - 1| for z other than 0, without overflow.
double lnExpm1Abs(double z) {
    if (z > 700)
        return z;
    return z > 0 ? std::log(std::expm1(z)) : std::log(-std::expm1(z));
}

// A real number as its sign and the ln of its magnitude: sign x e^ln. Sign 0 is the value 0.
struct SignedLn {
    int sign = 0;
    double ln = -std::numeric_limits<double>::infinity();
};

// a + b; of two terms of opposite signs the larger keeps its sign.
SignedLn signedSum(SignedLn a, SignedLn b) {
    if (b.sign == 0)
        return a;
    if (a.sign == 0)
        return b;
    if (a.sign == b.sign)
        return {a.sign, logAddExp(a.ln, b.ln)};
    if (a.ln < b.ln)
        std::swap(a, b);
    if (a.ln == b.ln)
        return {};
    return {a.sign, a.ln + std::log1p(-std::exp(b.ln - a.ln))};
}

bool less(const SignedLn& a, const SignedLn& b) {
    if (a.sign != b.sign)
        return a.sign < b.sign;
    return a.sign > 0 ? a.ln < b.ln : a.sign < 0 && a.ln > b.ln;
}

// The theoretic value in exact arithmetic, the dividends as a geometric sum: no overflow and a
// few operations at any term. For earnings other than 0 and both rates above -1; the rates are
// the engine's float quotients.
SignedLn modelValue(const ParameterSet& p) {
    const float y = p.Yield / 100.0f;
    const float g = p.Growth / 100.0f;
    const int earnings = p.Earnings > 0 ? 1 : -1;
    if (y == 0.0f)
        return {earnings, std::numeric_limits<double>::infinity()}; // the end value is unbounded
    const double T = p.Term;
    const double lnGrowth = std::log1p(static_cast<double>(g));
    const double lnDiscount = std::log1p(static_cast<double>(y));
    const SignedLn end{earnings * (y > 0.0f ? 1 : -1),
                       std::log(std::fabs(static_cast<double>(p.Earnings))) + T * lnGrowth -
                           std::log(std::fabs(static_cast<double>(y))) - T * lnDiscount};
    if (p.Dividends == 0.0f || T < 1.0)
        return end;
    const double years = std::floor(T);
    const double lnRatio = lnGrowth - lnDiscount;
    const double lnSum = lnRatio == 0.0
                             ? std::log(years)
                             : lnRatio + lnExpm1Abs(years * lnRatio) - lnExpm1Abs(lnRatio);
    const SignedLn dividends{p.Dividends > 0.0f ? 1 : -1,
                             std::log(std::fabs(static_cast<double>(p.Dividends))) + lnSum};
    return signedSum(end, dividends);
}

ImpliedFigure failed(Outcome outcome) {
    ImpliedFigure out;
    out.Text = statusText(outcome);
    return out;
}

// A float figure is shown from its grid text's seven digits, a double from fifteen.
template <class F> std::string percentText(F value, const NumberSettings& ns) {
    return formatStandard(value, ns) + "%";
}

// An implied figure that is not 0 never reads as 0. (A margin keeps its two decimals: after
// "Use as" the value lies a rounding from the price, and that margin reads 0.00%.)
std::string figurePercentText(float figure, const NumberSettings& ns) {
    return formatStandardShowingDigit(figure, ns) + "%";
}

// The value box's text of a value of exactly the price; empty when no float holds the price.
std::string priceText(double price) {
    const std::optional<float> asFloat = toFloat(price);
    return asFloat ? ValueText(*asFloat, kEnglish) : std::string();
}

// The price a search looks for, with the value box's text of a value of exactly the price.
struct Target {
    double price = 0;
    double lnPrice = 0;
    std::string text;
};

// A figure a search evaluated: its key, whether Evaluate gave a value, and the value.
struct Point {
    std::int64_t at = 0;
    bool ok = false;
    float value = 0;
};

// The grid figure a search settles on, and whether the value box shows the price's text there.
struct Answer {
    Point point;
    bool showsPrice = false;
};

// Of two answers, whether `a` is the better: the one at which the value box shows the price's
// own text (where the value box cuts tenths, a value a hair below the price shows a tenth less),
// then the one closer to the price.
bool better(const Answer& a, const Answer& b, double price) {
    if (a.showsPrice != b.showsPrice)
        return a.showsPrice;
    return std::fabs(a.point.value - price) < std::fabs(b.point.value - price);
}

// One search: the figure `set` writes into a copy of the figures, over [low, high] (floats,
// inclusive), with the value rising (`rising`) or falling as the figure rises. Where Evaluate
// fails, `failedBeyond` tells on which side of the answer the figure lies; without it the model
// tells.
class Search {
public:
    Search(const ParameterSet& p, void (*set)(ParameterSet&, float),
           bool (*failedBeyond)(const ParameterSet&), float low, float high, bool rising,
           const Target& target, const NumberSettings& ns)
        : p_(p), set_(set), failedBeyond_(failedBeyond), low_(key(low)), high_(key(high)),
          rising_(rising), target_(target), ns_(ns) {}

    // The grid figure nearest the crossing of the price, when it gives the price.
    std::optional<Answer> run();
    // After run: whether Evaluate succeeded anywhere. It does at the crossing of the price, or
    // at the end of the range the price lies beyond, wherever it succeeds in the range at all.
    bool anySucceeded() const {
        return std::any_of(points_.begin(), points_.end(), [](const Point& p) { return p.ok; });
    }
    // After run: whether the value crosses the price inside the range between two figures that
    // Evaluate values, whether or not a grid figure there comes close enough.
    bool crossed() const { return crossed_; }

private:
    ParameterSet at(std::int64_t k) const {
        ParameterSet q = p_;
        set_(q, fromKey(k));
        return q;
    }
    const Point& evaluate(std::int64_t k);
    // True when the figure at k lies at or beyond the one that gives the price.
    bool beyond(std::int64_t k);
    bool modelBeyond(std::int64_t k) const;
    std::int64_t modelStart() const;
    std::optional<float> settled(std::optional<float> figure) const;
    std::optional<float> gridAtOrBelow(float x) const;
    std::optional<float> gridAtOrAbove(float x) const;

    ParameterSet p_;
    void (*set_)(ParameterSet&, float);
    bool (*failedBeyond_)(const ParameterSet&);
    std::int64_t low_;
    std::int64_t high_;
    bool rising_;
    const Target& target_;
    const NumberSettings& ns_;
    // Every evaluation of the search: a few dozen at most.
    std::vector<Point> points_;
    bool crossed_ = false;
};

const Point& Search::evaluate(std::int64_t k) {
    for (const Point& point : points_) {
        if (point.at == k)
            return point;
    }
    ParameterSet q = at(k);
    const Outcome outcome = ComputeValue(q);
    points_.push_back({k, outcome == Outcome::Value, q.TheoreticValue});
    return points_.back();
}

bool Search::modelBeyond(std::int64_t k) const {
    const SignedLn value = modelValue(at(k));
    if (rising_)
        return value.sign > 0 && value.ln >= target_.lnPrice;
    return value.sign <= 0 || value.ln <= target_.lnPrice;
}

bool Search::beyond(std::int64_t k) {
    const Point& point = evaluate(k);
    if (!point.ok)
        return failedBeyond_ ? failedBeyond_(at(k)) : modelBeyond(k);
    const double value = point.value;
    return rising_ ? value >= target_.price : value <= target_.price;
}

// The first key at which the model reaches the price: a start within a few thousand floats of
// the exact answer, found without one evaluation.
std::int64_t Search::modelStart() const {
    std::int64_t a = low_, b = high_;
    if (modelBeyond(a))
        return a;
    if (!modelBeyond(b))
        return b;
    while (b - a > 1) {
        const std::int64_t m = a + (b - a) / 2;
        (modelBeyond(m) ? b : a) = m;
    }
    return b;
}

// A figure that its own grid text reads back to; a few readings settle any float.
std::optional<float> Search::settled(std::optional<float> figure) const {
    for (int i = 0; i < 4 && figure; ++i) {
        const std::optional<float> again = gridFigure(*figure, ns_);
        if (again && *again == *figure)
            return figure;
        figure = again;
    }
    return std::nullopt;
}

// The largest grid figure not above x. Grid figures lie at most some ten floats apart (seven
// significant digits against the float's 24 bits), so the walk is short.
std::optional<float> Search::gridAtOrBelow(float x) const {
    const std::optional<float> nearest = settled(gridFigure(x, ns_));
    if (!nearest || *nearest <= x)
        return nearest;
    float z = *nearest;
    for (int i = 0; i < 64; ++i) {
        z = std::nextafter(z, -std::numeric_limits<float>::infinity());
        const std::optional<float> below = settled(gridFigure(z, ns_));
        if (!below || *below < *nearest)
            return below;
    }
    return std::nullopt;
}

std::optional<float> Search::gridAtOrAbove(float x) const {
    const std::optional<float> nearest = settled(gridFigure(x, ns_));
    if (!nearest || *nearest >= x)
        return nearest;
    float z = *nearest;
    for (int i = 0; i < 64; ++i) {
        z = std::nextafter(z, std::numeric_limits<float>::infinity());
        const std::optional<float> above = settled(gridFigure(z, ns_));
        if (!above || *above > *nearest)
            return above;
    }
    return std::nullopt;
}

std::optional<Answer> Search::run() {
    // Bracket: a key before the answer and one at or beyond it, close to the model's start,
    // widening 32-fold until found or the range ends (at most six steps each way).
    const std::int64_t start = modelStart();
    std::int64_t width = 1024;
    std::int64_t a = std::max(low_, start - width);
    std::int64_t b = std::min(high_, start + width);
    bool aBeyond = beyond(a);
    bool bBeyond = beyond(b);
    while (aBeyond && a > low_) {
        b = a;
        bBeyond = true;
        width *= 32;
        a = std::max(low_, a - width);
        aBeyond = beyond(a);
    }
    while (!bBeyond && b < high_) {
        a = b;
        aBeyond = false;
        width *= 32;
        b = std::min(high_, b + width);
        bBeyond = beyond(b);
    }
    // The grid figures on either side of where the value crosses the price; where the crossing
    // lies beyond an end of the range, the grid figure at that end.
    std::optional<float> candidates[2];
    if (aBeyond) {
        candidates[1] = gridAtOrAbove(fromKey(low_));
    } else if (!bBeyond) {
        candidates[0] = gridAtOrBelow(fromKey(high_));
    } else {
        while (b - a > 1) {
            const std::int64_t m = a + (b - a) / 2;
            (beyond(m) ? b : a) = m;
        }
        crossed_ = evaluate(a).ok && evaluate(b).ok;
        candidates[0] = gridAtOrBelow(fromKey(a));
        candidates[1] = gridAtOrAbove(fromKey(b));
    }
    std::optional<Answer> best;
    for (const std::optional<float>& c : candidates) {
        if (!c || key(*c) < low_ || key(*c) > high_)
            continue;
        const Point& point = evaluate(key(*c));
        if (!point.ok)
            continue;
        const Answer answer{point, !target_.text.empty() &&
                                       ValueText(point.value, kEnglish) == target_.text};
        if (!best || better(answer, *best, target_.price))
            best = answer;
    }
    // A value that shows the price's text is an answer however far the grid figures lie apart.
    if (!best || (!best->showsPrice && !(std::fabs(best->point.value - target_.price) <=
                                         std::max(kHalfCent, kCoarseShare * target_.price))))
        return std::nullopt;
    return best;
}

void setYield(ParameterSet& p, float figure) {
    p.Yield = figure;
}

void setGrowth(ParameterSet& p, float figure) {
    p.Growth = figure;
}

// Where the value moves one way, Evaluate fails on either side of the figures it evaluates:
// - as the yield falls, the value grows beyond the float range (or the rate underflows), below
//   the answer; as it rises, the discount (1 + y)^T, the largest of the term, grows beyond the
//   double range, above the answer;
// - as the growth rises, the value grows beyond the float range, above the answer.
// A failure for every figure (powers of the other figures beyond range) is thus beyond the
// answer or below it throughout, and no figure gives the price.
bool yieldFailureBeyond(const ParameterSet& p) {
    const float y = p.Yield / 100.0f;
    return !std::isfinite(std::pow(1.0 + static_cast<double>(y), static_cast<double>(p.Term)));
}

bool growthFailureBeyond(const ParameterSet&) {
    return true;
}

enum class Solved { Yield, Growth };

// How the value moves as the solved figure rises over its range.
enum class Shape {
    Rising,
    Falling,
    Peak,       // rises, then falls
    Trough,     // falls, then rises
    NoPositive, // 0 or below throughout: no price is reached
    Unknown,    // it may turn more than once
};

int signOf(double x) {
    return (x > 0) - (x < 0);
}

// The shape of the value over the solved figure, from the signs of its terms (an exact model:
// the end value E (1+g)^T / (y (1+y)^T) and the dividends D (1+g)^k / (1+y)^k):
// - over the growth, a sum of powers of (1+g), each with its coefficient's sign: its slope turns
//   once at most where the signs of the lower powers (the dividends') and the highest (the end
//   value's, with the last dividend's where the term is whole) differ;
// - over the yield, with earnings and dividends of opposite signs, the end value's slope against
//   the dividends' falls as the yield rises, so it turns once; at a term below -1 the end value
//   (1+y)^-T / y alone turns once, at y = 1 / (-T - 1).
// Bases (1+g or 1+y) of 0 or below leave the powers' signs alternating: Unknown.
Shape shapeOf(const ParameterSet& p, bool yield) {
    const double E = p.Earnings;
    const double D = p.Dividends;
    const double T = p.Term;
    if (yield) {
        const float g = p.Growth / 100.0f;
        if (!(1.0 + static_cast<double>(g) > 0.0))
            return Shape::Unknown;
        if (T < 1.0) {
            if (E < 0)
                return Shape::NoPositive;
            return T < -1.0 ? Shape::Trough : Shape::Falling;
        }
        if (E > 0)
            return D < 0 ? Shape::Trough : Shape::Falling;
        return D > 0 ? Shape::Peak : Shape::NoPositive;
    }
    const float yRate = p.Yield / 100.0f;
    const double y = yRate;
    if (!(1.0 + y > 0.0))
        return Shape::Unknown;
    const int endSign = signOf(E) * signOf(y);
    if (T < 1.0) {
        // The end value alone, a power with the term as its exponent.
        if (endSign <= 0)
            return Shape::NoPositive;
        return T > 0 ? Shape::Rising : Shape::Falling;
    }
    const double years = std::floor(T);
    const bool whole = years == T;
    const int lower = (years >= 2 || !whole) ? signOf(D) : 0;
    const int top = whole ? signOf(D + E / y) : endSign;
    if (lower == 0 || top == 0 || lower == top) {
        const int sign = lower != 0 ? lower : top;
        return sign > 0 ? Shape::Rising : Shape::NoPositive;
    }
    return lower > 0 ? Shape::Peak : Shape::Trough;
}

// The figure in [low, high] at which the model's value is largest (peak) or smallest: ternary
// steps over the growth itself, or over the yield's logarithm (a yield's turn may lie at any
// scale), to a double's precision; floats that hold the same figure tie at the end.
float turningFigure(const ParameterSet& p, bool yield, float low, float high, bool peak) {
    const auto figureAt = [yield](double t) { return static_cast<float>(yield ? std::exp(t) : t); };
    const auto valueAt = [&](double t) {
        ParameterSet q = p;
        (yield ? q.Yield : q.Growth) = std::clamp(figureAt(t), low, high);
        return modelValue(q);
    };
    // Whether the turn lies before the second point, seen from both: the value turns once.
    const auto before = [peak](const SignedLn& a, const SignedLn& b) {
        return peak ? less(b, a) : less(a, b);
    };
    double a = yield ? std::log(static_cast<double>(low)) : low;
    double b = yield ? std::log(static_cast<double>(high)) : high;
    constexpr int kSteps = 100; // (2/3)^100 of the range: below a double's precision
    for (int i = 0; i < kSteps; ++i) {
        const double m1 = a + (b - a) / 3;
        const double m2 = b - (b - a) / 3;
        const SignedLn v1 = valueAt(m1);
        const SignedLn v2 = valueAt(m2);
        if (before(v1, v2)) {
            b = m2;
        } else if (before(v2, v1)) {
            a = m1;
        } else {
            a = m1;
            b = m2;
        }
    }
    return std::clamp(figureAt(a + (b - a) / 2), low, high);
}

ImpliedFigure answerText(const Answer& a, const NumberSettings& ns) {
    ImpliedFigure out;
    out.Failed = false;
    out.Figure = fromKey(a.point.at);
    out.FigureText = formatGeneral(out.Figure, ns);
    out.Text = figurePercentText(out.Figure, ns);
    out.Value = a.point.value;
    return out;
}

// The figures whose value may turn over the range: the range is cut where the model turns, each
// side searched alone, and two answers that read differently are no single answer.
ImpliedFigure solveTurning(const ParameterSet& p, bool yield, float low, float high,
                           const Target& target, const NumberSettings& ns) {
    const Outcome none = yield ? Outcome::NoYield : Outcome::NoGrowth;
    const Shape shape = shapeOf(p, yield);
    if (shape == Shape::Unknown)
        return failed(Outcome::NoSingleAnswer);
    if (shape == Shape::NoPositive)
        return failed(none);
    void (*set)(ParameterSet&, float) = yield ? setYield : setGrowth;
    if (shape == Shape::Rising || shape == Shape::Falling) {
        Search search(p, set, nullptr, low, high, shape == Shape::Rising, target, ns);
        const std::optional<Answer> found = search.run();
        if (!found)
            return failed(search.anySucceeded() ? none : Outcome::Incorrect);
        return answerText(*found, ns);
    }
    const bool peak = shape == Shape::Peak;
    const float turn = turningFigure(p, yield, low, high, peak);
    Search before(p, set, nullptr, low, turn, peak, target, ns);
    Search after(p, set, nullptr, turn, high, !peak, target, ns);
    const std::optional<Answer> first = before.run();
    const std::optional<Answer> second = after.run();
    // A crossing on each side is two answers, also where the engine's roundings leave no grid
    // figure close enough to one of them; two that read the same are one.
    if ((first || before.crossed()) && (second || after.crossed())) {
        if (!first || !second)
            return failed(Outcome::NoSingleAnswer);
        const ImpliedFigure a = answerText(*first, ns);
        const ImpliedFigure b = answerText(*second, ns);
        if (a.Text != b.Text)
            return failed(Outcome::NoSingleAnswer);
        return better(*second, *first, target.price) ? b : a;
    }
    if (first || second)
        return answerText(first ? *first : *second, ns);
    return failed(before.anySucceeded() || after.anySucceeded() ? none : Outcome::Incorrect);
}

ImpliedFigure solve(const ParameterSet& p, Solved solved, double price, const NumberSettings& ns) {
    const bool yield = solved == Solved::Yield;
    // The checks of the value box on the other four figures, with the solved one in range.
    ParameterSet probe = p;
    (yield ? probe.Yield : probe.Growth) = yield ? 10.0f : 0.0f;
    const Outcome checked = ComputeValue(probe);
    if (checked != Outcome::Value && checked != Outcome::Incorrect)
        return failed(checked);
    const float other = yield ? p.Growth : p.Yield;
    if (!std::isfinite(p.Earnings) || !std::isfinite(p.Dividends) || !std::isfinite(p.Term) ||
        !std::isfinite(other))
        return failed(Outcome::Incorrect);
    if (!isPrice(price))
        return failed(Outcome::PriceNotPositive);

    const Target target{price, std::log(price), priceText(price)};
    const float low =
        yield ? std::numeric_limits<float>::denorm_min() : std::nextafter(kImpliedGrowthMin, 0.0f);
    const float high = yield ? kImpliedYieldMax : kImpliedGrowthMax;
    const Outcome none = yield ? Outcome::NoYield : Outcome::NoGrowth;
    const bool opposite =
        (p.Earnings > 0 && p.Dividends < 0) || (p.Earnings < 0 && p.Dividends > 0);
    // A negative term, earnings and dividends of opposite signs, or a yield below 0 (the
    // capitalised end value below 0 then) may turn the value over the range.
    if (p.Term < 0 || opposite || (!yield && p.Yield < 0))
        return solveTurning(p, yield, low, high, target, ns);
    if (p.Earnings < 0)
        return failed(none); // every value is 0 or below

    Search search(p, yield ? setYield : setGrowth, yield ? yieldFailureBeyond : growthFailureBeyond,
                  low, high, !yield, target, ns);
    const std::optional<Answer> found = search.run();
    if (!found)
        return failed(search.anySucceeded() ? none : Outcome::Incorrect);
    return answerText(*found, ns);
}

Margin marginFor(const Evaluation& value, float theoreticValue, double price,
                 const NumberSettings& ns) {
    Margin out;
    if (value.Failed) {
        out.Text = value.Text;
        return out;
    }
    if (!isPrice(price)) {
        out.Text = statusText(Outcome::PriceNotPositive);
        return out;
    }
    out.Failed = false;
    const double v = theoreticValue;
    if (v > 0)
        out.Fraction = (v - price) / v;
    out.Text = price > v ? statusText(Outcome::NoMargin) : percentText(out.Fraction * 100.0, ns);
    return out;
}

// A decimal figure digits x 10^exponent, for the table's exact sums.
struct Decimal {
    std::int64_t digits = 0;
    int exponent = 0;
};

// Digits that any 64-bit count holds: nineteen-digit counts may not fit.
constexpr int kExactDigits = std::numeric_limits<std::int64_t>::digits10;

// A general number text with "." (the form formatGeneral writes with English settings).
std::optional<Decimal> parseGeneral(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    int digitCount = 0;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (++digitCount > kExactDigits)
                return std::nullopt;
            d.digits = d.digits * 10 + (c - '0');
            if (fraction)
                --d.exponent;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'E')
            return std::nullopt;
        int e = 0;
        const char* first = text.data() + i + 1;
        if (first != text.data() + text.size() && *first == '+')
            ++first;
        const auto res = std::from_chars(first, text.data() + text.size(), e);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size())
            return std::nullopt;
        d.exponent += e;
    }
    if (negative)
        d.digits = -d.digits;
    return d;
}

std::optional<Decimal> scaled(Decimal d, int exponent) {
    for (; d.exponent > exponent; --d.exponent) {
        if (__builtin_mul_overflow(d.digits, 10, &d.digits))
            return std::nullopt;
    }
    return d;
}

// a + k x b, exact; nullopt when the digits do not fit 64 bits.
std::optional<Decimal> sum(Decimal a, Decimal b, int k) {
    const int exponent = std::min(a.exponent, b.exponent);
    std::optional<Decimal> x = scaled(a, exponent);
    std::optional<Decimal> y = scaled(b, exponent);
    if (!x || !y)
        return std::nullopt;
    Decimal out{0, exponent};
    std::int64_t steps = 0;
    if (__builtin_mul_overflow(y->digits, static_cast<std::int64_t>(k), &steps) ||
        __builtin_add_overflow(x->digits, steps, &out.digits))
        return std::nullopt;
    return out;
}

std::optional<double> toDouble(const Decimal& d) {
    const std::string text = std::to_string(d.digits) + "e" + std::to_string(d.exponent);
    double out = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc() || !std::isfinite(out))
        return std::nullopt;
    return out;
}

// The figure k steps from the centre as the grid would hold it. The centre itself is the given
// figure, so that the centre cell is the value box.
SensitivityAxis axisAt(float centre, double step, int k, const NumberSettings& ns) {
    SensitivityAxis out;
    if (k == 0) {
        out.Text = formatGeneral(centre, ns);
        out.Figure = centre;
        out.Failed = false;
        return out;
    }
    const std::optional<Decimal> c = parseGeneral(formatGeneral(centre, kEnglish));
    const std::optional<Decimal> s = parseGeneral(formatGeneral(step, kEnglish));
    if (!c || !s)
        return out;
    std::optional<double> figure;
    if (const std::optional<Decimal> exact = sum(*c, *s, k))
        figure = toDouble(*exact);
    else if (const std::optional<double> from = toDouble(*c))
        figure = *from + k * step; // digits beyond 64 bits: the grid rounds them away anyway
    if (!figure || !std::isfinite(*figure))
        return out;
    out.Text = formatGeneral(*figure, ns);
    if (const std::optional<float> read = readBack(out.Text, ns)) {
        out.Figure = *read;
        out.Failed = false;
    }
    return out;
}

std::vector<SensitivityAxis> axis(float centre, double step, int steps, const NumberSettings& ns) {
    std::vector<SensitivityAxis> out;
    for (int k = -steps; k <= steps; ++k)
        out.push_back(axisAt(centre, step, k, ns));
    return out;
}

// Below this many dividend years a table is quicker on one thread than the threads are to start.
constexpr int kYearsForThreads = 500;

} // namespace

ImpliedFigure ImpliedYield(const ParameterSet& p, double price, const NumberSettings& ns) {
    return solve(p, Solved::Yield, price, ns);
}

ImpliedFigure ImpliedGrowth(const ParameterSet& p, double price, const NumberSettings& ns) {
    return solve(p, Solved::Growth, price, ns);
}

Margin MarginOfSafety(const ParameterSet& p, double price, const NumberSettings& ns) {
    ParameterSet q = p;
    const Evaluation value = Evaluate(q, ns);
    return marginFor(value, q.TheoreticValue, price, ns);
}

PriceAnalysis AnalysePrice(const ParameterSet& p, double price, const NumberSettings& ns) {
    PriceAnalysis out;
    ParameterSet q = p;
    out.Value = Evaluate(q, ns);
    out.TheoreticValue = out.Value.Failed ? 0.0f : q.TheoreticValue;
    out.MarginOfSafety = marginFor(out.Value, q.TheoreticValue, price, ns);
    out.ImpliedYield = ImpliedYield(p, price, ns);
    out.ImpliedGrowth = ImpliedGrowth(p, price, ns);
    return out;
}

PriceSide SideOfPrice(float value, double price) {
    // The texts compare the same in every number settings: only the separators differ.
    if (ValueText(value, kEnglish) == priceText(price))
        return PriceSide::At;
    return value > price ? PriceSide::Above : PriceSide::Below;
}

SensitivityTable ComputeSensitivity(const ParameterSet& p, const NumberSettings& ns,
                                    const SensitivityOptions& options) {
    SensitivityTable table;
    const int growthSteps = std::clamp(options.GrowthSteps, 0, kMaxSensitivitySteps);
    const int yieldSteps = std::clamp(options.YieldSteps, 0, kMaxSensitivitySteps);
    table.Growths = axis(p.Growth, options.GrowthStep, growthSteps, ns);
    table.Yields = axis(p.Yield, options.YieldStep, yieldSteps, ns);
    const int rows = static_cast<int>(table.Growths.size());
    const int columns = static_cast<int>(table.Yields.size());
    table.Cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));

    auto fillRows = [&](int first, int stride) {
        for (int row = first; row < rows; row += stride) {
            const SensitivityAxis& growth = table.Growths[static_cast<std::size_t>(row)];
            for (int column = 0; column < columns; ++column) {
                const SensitivityAxis& yield = table.Yields[static_cast<std::size_t>(column)];
                SensitivityCell& cell =
                    table.Cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                static_cast<std::size_t>(column)];
                if (growth.Failed || yield.Failed) {
                    cell.Text = statusText(Outcome::Incorrect);
                    continue;
                }
                ParameterSet q = p;
                q.Growth = growth.Figure;
                q.Yield = yield.Figure;
                Evaluation e = Evaluate(q, ns);
                cell.Text = std::move(e.Text);
                cell.Failed = e.Failed;
                cell.Value = e.Failed ? 0.0f : q.TheoreticValue;
            }
        }
    };

    // Each cell is one Evaluate, one pass per year: at long terms the rows go to threads of
    // their own, each writing only its rows' cells.
    const bool heavy = p.Term >= static_cast<float>(kYearsForThreads) && p.Term <= kTermCap;
    const int threads =
        heavy ? std::min(rows, std::max(1, static_cast<int>(std::thread::hardware_concurrency())))
              : 1;
    std::vector<std::thread> pool;
    int started = 1;
    try {
        for (; started < threads; ++started)
            pool.emplace_back(fillRows, started, threads);
    } catch (const std::system_error&) {
        // No more threads: the rows meant for them run here.
    }
    for (int t = started; t < threads; ++t)
        fillRows(t, threads);
    fillRows(0, threads);
    for (std::thread& t : pool)
        t.join();
    return table;
}

} // namespace tellurin
