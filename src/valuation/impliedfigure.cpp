// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/impliedfigure.h"

#include "numbers/digits.h"
#include "numbers/readings.h"
#include "numbers/texts.h"
#include "valuation/figures.h"
#include "valuation/margin.h"
#include "valuation/searchvaluer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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

// The grid reading by integers: the float's exact value rounded to seven significant digits,
// halves to even as to_chars rounds them, then read back by one division of two exact doubles,
// which rounds correctly as from_chars does. For magnitudes of 1e-7 up to 1e6, where the digits
// fit 128 bits and the powers of ten are exact doubles; nullopt elsewhere.
std::optional<double> gridReading(float figure) {
    const float magnitude = std::fabs(figure);
    if (!(magnitude >= 1e-7f && magnitude < 1e6f))
        return std::nullopt;
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    __extension__ typedef unsigned __int128 Wide;
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u; // normal throughout
    const int exponent = static_cast<int>(bits >> 23) - 150; // magnitude = mantissa 2^exponent
    // The shift k that brings the magnitude into [1e6, 1e7): from the binary exponent, then
    // mended by a step where the estimate misses.
    int k = 6 - static_cast<int>(std::floor((exponent + 23) * 0.30102999566398120));
    static constexpr std::uint64_t kFives[] = {
        1,      5,       25,      125,      625,       3125,       15625,      78125,
        390625, 1953125, 9765625, 48828125, 244140625, 1220703125, 6103515625, 30517578125};
    // magnitude 10^shift = v 2^(exponent + shift)
    const auto scaled = [&](int shift) { return static_cast<Wide>(mantissa) * kFives[shift]; };
    for (int step = 0; step < 4; ++step) {
        const int s = exponent + k;
        if (k < 1 || k > 15 || s >= 0 || s < -100)
            return std::nullopt;
        const Wide v = scaled(k);
        if (v >= (static_cast<Wide>(10000000) << -s)) {
            --k;
        } else if (v < (static_cast<Wide>(1000000) << -s)) {
            ++k;
        } else {
            const int shift = -s;
            std::uint64_t digits = static_cast<std::uint64_t>(v >> shift);
            const Wide rest = v & ((static_cast<Wide>(1) << shift) - 1);
            const Wide half = static_cast<Wide>(1) << (shift - 1);
            if (rest > half || (rest == half && (digits & 1u) != 0))
                ++digits;
            if (digits == 10000000) { // rounded up to the next power of ten
                digits = 1000000;
                --k;
            }
            const double read = static_cast<double>(digits) / kTens[k];
            return figure < 0 ? -read : read;
        }
    }
    return std::nullopt;
}

// The same without the texts: the grid text is the float's seven significant digits (the same
// in every number settings), and reading it back rounds that decimal to a double, then to a
// float.
std::optional<float> quickGridFigure(float figure) {
    if (!std::isfinite(figure))
        return gridFigure(figure, kEnglish);
    if (figure == 0.0f)
        return 0.0f; // "0", also for -0
    if (const std::optional<double> read = gridReading(figure))
        return toFloat(*read);
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, figure, std::chars_format::scientific,
                                       kFloatDigits - 1);
    double read = 0;
    std::from_chars(buf, written.ptr, read);
    return toFloat(read);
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

// The logarithms the model takes of the figures: in a search all but the solved rate's stay
// as they are, so a search takes them once.
struct ModelLogs {
    double earnings = 0;  // ln |earnings|
    double dividends = 0; // ln |dividends|
    double growth = 0;    // ln (1 + growth rate)
    double discount = 0;  // ln (1 + yield rate)
};

double lnGrowthOf(const ParameterSet& p) {
    return std::log1p(static_cast<double>(p.Growth / 100.0f));
}

double lnDiscountOf(const ParameterSet& p) {
    return std::log1p(static_cast<double>(p.Yield / 100.0f));
}

ModelLogs modelLogs(const ParameterSet& p) {
    return {std::log(std::fabs(static_cast<double>(p.Earnings))),
            std::log(std::fabs(static_cast<double>(p.Dividends))), lnGrowthOf(p), lnDiscountOf(p)};
}

// The theoretic value in exact arithmetic, the dividends as a geometric sum: no overflow and a
// few operations at any term. For earnings other than 0 and both rates above -1; the rates are
// the engine's float quotients, `logs` those of p.
SignedLn modelValue(const ParameterSet& p, const ModelLogs& logs) {
    const float y = p.Yield / 100.0f;
    const int earnings = p.Earnings > 0 ? 1 : -1;
    if (y == 0.0f)
        return {earnings, std::numeric_limits<double>::infinity()}; // the end value is unbounded
    const double T = p.Term;
    const double lnGrowth = logs.growth;
    const double lnDiscount = logs.discount;
    const SignedLn end{earnings * (y > 0.0f ? 1 : -1),
                       logs.earnings + T * lnGrowth - std::log(std::fabs(static_cast<double>(y))) -
                           T * lnDiscount};
    if (p.Dividends == 0.0f || T < 1.0)
        return end;
    const double years = std::floor(T);
    const double lnRatio = lnGrowth - lnDiscount;
    const double lnSum = lnRatio == 0.0
                             ? std::log(years)
                             : lnRatio + lnExpm1Abs(years * lnRatio) - lnExpm1Abs(lnRatio);
    const SignedLn dividends{p.Dividends > 0.0f ? 1 : -1, logs.dividends + lnSum};
    return signedSum(end, dividends);
}

SignedLn modelValue(const ParameterSet& p) {
    return modelValue(p, modelLogs(p));
}

ImpliedFigure failed(Outcome outcome) {
    return {outcome};
}

// The price a search looks for, with the value box's text of a value of exactly the price.
struct Target {
    double price = 0;
    double lnPrice = 0;
    PriceText text;
};

// A figure a search evaluated: its key, whether Evaluate gave a value, and the value; and
// whether the search's present steps asked for it (a value is kept for steps that come after).
struct Point {
    std::int64_t at = 0;
    bool ok = false;
    float value = 0;
    bool asked = true;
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
    // `quick`: the same answers sooner (see solve); otherwise every step as written.
    Search(const ParameterSet& p, void (*set)(ParameterSet&, float),
           bool (*failedBeyond)(const ParameterSet&), float low, float high, bool rising,
           const Target& target, const NumberSettings& ns, bool quick)
        : p_(p), set_(set), failedBeyond_(failedBeyond), low_(key(low)), high_(key(high)),
          rising_(rising), target_(target), ns_(ns), quick_(quick) {
        ParameterSet marked = p;
        set(marked, std::numeric_limits<float>::quiet_NaN());
        yieldSolved_ = std::isnan(marked.Yield);
        if (quick)
            valuer_.emplace(p, yieldSolved_);
        // The engine's roundings bound its error only where every term is above 0: the
        // searches of figures whose value moves one way.
        const bool positive = p.Earnings > 0 && p.Dividends >= 0 && p.Term > 0;
        if (quick && failedBeyond && positive) {
            const double years = p.Dividends > 0 && p.Term >= 1 ? std::floor(p.Term) : 0.0;
            bound_ = kRoundingsBound * (2.0 * years + kFixedRoundings);
        }
    }

    // The grid figure nearest the crossing of the price, when it gives the price.
    std::optional<Answer> run();
    // After run: whether Evaluate succeeded anywhere. It does at the crossing of the price, or
    // at the end of the range the price lies beyond, wherever it succeeds in the range at all.
    [[nodiscard]] bool anySucceeded() const {
        return predicted_ || std::any_of(points_.begin(), points_.end(),
                                         [](const Point& p) { return p.ok && p.asked; });
    }
    // After run: whether the value crosses the price inside the range between two figures that
    // Evaluate values, whether or not a grid figure there comes close enough.
    [[nodiscard]] bool crossed() const { return crossed_; }

private:
    [[nodiscard]] ParameterSet at(std::int64_t k) const {
        ParameterSet q = p_;
        set_(q, fromKey(k));
        return q;
    }
    // The model's logarithms at q, which differs from the figures only in the solved one.
    [[nodiscard]] ModelLogs logsAt(const ParameterSet& q) const {
        ModelLogs logs = logs_;
        if (yieldSolved_)
            logs.discount = lnDiscountOf(q);
        else
            logs.growth = lnGrowthOf(q);
        return logs;
    }
    [[nodiscard]] SignedLn modelAt(std::int64_t k) const {
        const ParameterSet q = at(k);
        return modelValue(q, logsAt(q));
    }
    const Point& evaluate(std::int64_t k);
    // True when the figure at k lies at or beyond the one that gives the price.
    bool beyond(std::int64_t k);
    [[nodiscard]] bool modelBeyond(std::int64_t k) const;
    // How far the model lies beyond the price at k, in ln: at or above 0 where modelBeyond.
    [[nodiscard]] double modelDistance(std::int64_t k) const;
    [[nodiscard]] std::optional<bool> predictedBeyond(std::int64_t k) const;
    std::optional<bool> toldByZone(std::int64_t k);
    std::optional<Answer> walkFrom(std::int64_t start);
    void startAt(std::int64_t start);
    [[nodiscard]] std::int64_t modelStart() const;
    [[nodiscard]] std::int64_t quickModelStart() const;
    // The model's distances the secant left: its last two points, which the widening meets again.
    struct KnownPoints {
        std::int64_t key[2] = {};
        double distance[2] = {};
        int count = 0;
    };
    [[nodiscard]] double knownDistance(const KnownPoints& known, std::int64_t k) const;
    [[nodiscard]] std::optional<std::int64_t> endsTell() const;
    // With `known`, on the model, whose last two distances it keeps; without, on the value in
    // plain doubles, for a start that need not be the model's own.
    [[nodiscard]] std::optional<std::int64_t> secantNear(KnownPoints* known) const;
    [[nodiscard]] double roughDistance(std::int64_t k) const;
    [[nodiscard]] std::optional<std::int64_t> widenAround(std::int64_t near,
                                                          const KnownPoints& known, std::int64_t& a,
                                                          std::int64_t& b) const;
    [[nodiscard]] std::optional<float> grid(float x) const {
        return quick_ ? quickGridFigure(x) : gridFigure(x, ns_);
    }
    [[nodiscard]] std::optional<float> settled(std::optional<float> figure) const;
    [[nodiscard]] std::optional<float> gridAtOrBelow(float x) const;
    [[nodiscard]] std::optional<float> gridAtOrAbove(float x) const;
    std::optional<Answer> bestOf(const std::optional<float> (&candidates)[2]);

    ParameterSet p_;
    ModelLogs logs_ = modelLogs(p_);
    bool yieldSolved_ = false;
    void (*set_)(ParameterSet&, float);
    bool (*failedBeyond_)(const ParameterSet&);
    std::int64_t low_;
    std::int64_t high_;
    bool rising_;
    const Target& target_;
    const NumberSettings& ns_;
    bool quick_;
    std::optional<SearchValuer> valuer_; // quick: ComputeValue's values, sooner
    // The largest relative error of the engine's value against the model, where it can be
    // told; 0 otherwise.
    double bound_ = 0;
    // Every evaluation of the search: a few dozen at most.
    std::vector<Point> points_;
    bool predicted_ = false; // a point was told by the model, where Evaluate succeeds
    std::int64_t start_ = 0;
    static constexpr std::int64_t kNearStart = 24;
    // The walk's farthest step: as far as the bracket of the search as written reaches.
    static constexpr std::int64_t kWalkMost = 1024;
    bool failureMet_ = false; // Evaluate failed at a key that beyond() was asked about
    // The zones of toldByZone: from kZoneInner keys off the start out to the farthest key told.
    static constexpr std::int64_t kZoneInner = 32;
    struct Zone {
        std::int64_t outer = 0; // the start until a key is told
        bool innerAsked = false;
        bool innerTold = false;
    };
    Zone above_;
    Zone below_;
    bool crossed_ = false;
    // Relative error of a float rounding, twice over for safety, and the roundings besides
    // the dividends' two a year (the end earnings, end value, its discount, the sum).
    static constexpr double kRoundingsBound = 0x1p-23;
    static constexpr double kFixedRoundings = 10;
};

const Point& Search::evaluate(std::int64_t k) {
    for (Point& point : points_) {
        if (point.at == k) {
            point.asked = true;
            return point;
        }
    }
    ParameterSet q = at(k);
    const Outcome outcome = valuer_ ? valuer_->value(q) : ComputeValue(q);
    points_.push_back({k, outcome == Outcome::Value, q.TheoreticValue});
    return points_.back();
}

bool Search::modelBeyond(std::int64_t k) const {
    const SignedLn value = modelAt(k);
    if (rising_)
        return value.sign > 0 && value.ln >= target_.lnPrice;
    return value.sign <= 0 || value.ln <= target_.lnPrice;
}

// The engine's value at k against the price, told by the model where the engine cannot fail and
// its roundings cannot carry it across the price: every power and float within range, normal
// floats throughout, the value within its bound of the model. Then Evaluate would tell the
// same, and is spared.
std::optional<bool> Search::predictedBeyond(std::int64_t k) const {
    // Near the start the crossing is near too, and the model cannot tell: not worth asking.
    if (bound_ == 0 || std::llabs(k - start_) <= kNearStart)
        return std::nullopt;
    const ParameterSet q = at(k);
    const float y = q.Yield / 100.0f;
    const float g = q.Growth / 100.0f;
    if (!(y >= std::numeric_limits<float>::min()) || !(g > -1.0f))
        return std::nullopt;
    constexpr double kPowLimit = 700; // e^700 and e^-700 lie well within the double range
    const double lnMax = std::log(static_cast<double>(std::numeric_limits<float>::max())) - 1;
    const double lnMin = std::log(static_cast<double>(std::numeric_limits<float>::min())) + 1;
    constexpr double kLnSmallest = -60; // a value far above every subnormal's quantum
    const double T = q.Term;
    const ModelLogs logs = logsAt(q);
    const double lnGrowth = logs.growth;
    const double lnDiscount = logs.discount;
    const double lnEnd = logs.earnings + T * lnGrowth; // earnings above 0 here
    const double lnEndValue = lnEnd - std::log(static_cast<double>(y));
    const auto inside = [&](double ln) { return ln > lnMin && ln < lnMax; };
    if (!(std::fabs(T * lnGrowth) < kPowLimit) || !(T * lnDiscount < kPowLimit) || !inside(lnEnd) ||
        !inside(lnEndValue))
        return std::nullopt;
    if (q.Dividends > 0 && T >= 1) {
        const double years = std::floor(T);
        const double lnTop = logs.dividends + std::max(lnGrowth, years * lnGrowth);
        if (!(std::fabs(years * lnGrowth) < kPowLimit) || !(lnTop < lnMax))
            return std::nullopt;
    }
    const SignedLn value = modelValue(q, logs);
    if (value.sign <= 0 || !(value.ln > kLnSmallest && value.ln < lnMax))
        return std::nullopt;
    // ln(1 + d) lies within 1.01 |d| for the bounds that occur; the model's own error is far
    // below the slack.
    const double margin = 1.01 * bound_ + 1e-12;
    if (value.ln - target_.lnPrice > margin)
        return rising_; // the value lies above the price
    if (target_.lnPrice - value.ln > margin)
        return !rising_;
    return std::nullopt;
}

// A key the model tells by the keys it told already: between a key kZoneInner from the start
// and a farther one on the same side, both told as that side is (beyond the price above the
// start, short of it below), every key is told the same. Each condition predictedBeyond asks is
// a range of a quantity that moves one way with the figure (the powers' exponents, the end
// earnings and value, the model's value and its distance from the price), so what holds at both
// ends holds between; the bisection's far points cost no model then.
std::optional<bool> Search::toldByZone(std::int64_t k) {
    if (bound_ == 0)
        return std::nullopt;
    const bool above = k >= start_ + kZoneInner;
    if (!above && k > start_ - kZoneInner)
        return std::nullopt;
    Zone& zone = above ? above_ : below_;
    if (above ? k > zone.outer : k < zone.outer)
        return std::nullopt;
    if (!zone.innerAsked) {
        zone.innerAsked = true;
        const std::optional<bool> told =
            predictedBeyond(start_ + (above ? kZoneInner : -kZoneInner));
        zone.innerTold = told && *told == above;
        predicted_ = predicted_ || told.has_value();
    }
    if (!zone.innerTold)
        return std::nullopt;
    return above;
}

bool Search::beyond(std::int64_t k) {
    if (const std::optional<bool> zoned = toldByZone(k))
        return *zoned;
    if (const std::optional<bool> told = predictedBeyond(k)) {
        predicted_ = true;
        // The farthest keys told on each side bound the zones.
        if (*told && k >= start_ + kZoneInner)
            above_.outer = std::max(above_.outer, k);
        else if (!*told && k <= start_ - kZoneInner)
            below_.outer = std::min(below_.outer, k);
        return *told;
    }
    const Point& point = evaluate(k);
    if (!point.ok) {
        failureMet_ = true;
        return failedBeyond_ ? failedBeyond_(at(k)) : modelBeyond(k);
    }
    const double value = point.value;
    return rising_ ? value >= target_.price : value <= target_.price;
}

// The first key at which the model reaches the price: a start within a few thousand floats of
// the exact answer, found without one evaluation.
std::int64_t Search::modelStart() const {
    if (quick_)
        return quickModelStart();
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

double Search::modelDistance(std::int64_t k) const {
    const SignedLn value = modelAt(k);
    if (value.sign <= 0)
        return rising_ ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
    return rising_ ? value.ln - target_.lnPrice : target_.lnPrice - value.ln;
}

// The model's distance from the price for the walk's start, where any key will do: the value as
// a geometric sum of the rates' ratio in plain doubles (two transcendental calls where the model
// takes seven), where that lies well within range and the ratio clear of 1; the model elsewhere.
double Search::roughDistance(std::int64_t k) const {
    const ParameterSet q = at(k);
    const double y = q.Yield / 100.0f;
    const double ratio = (1.0 + static_cast<double>(q.Growth / 100.0f)) / (1.0 + y);
    const double T = q.Term;
    constexpr double kClearOfOne = 1e-4;
    if (!(y > 0) || !(std::fabs(ratio - 1) > kClearOfOne))
        return modelDistance(k);
    const double power = std::pow(ratio, T);
    double value = static_cast<double>(q.Earnings) * power / y;
    if (q.Dividends != 0.0f && T >= 1.0) {
        const double years = std::floor(T);
        const double last = years == T ? power : std::pow(ratio, years);
        value += static_cast<double>(q.Dividends) * ratio * (last - 1) / (ratio - 1);
    }
    if (!(value > 1e-300 && value < 1e300))
        return modelDistance(k);
    const double ln = std::log(value);
    return rising_ ? ln - target_.lnPrice : target_.lnPrice - ln;
}

// The key modelStart finds, found sooner: the secant method on the model from the figure as it
// stands (over the yield's logarithm, or the growth itself, where the model is smooth), then the
// keys around where it ends, widened until they hold the crossing and halved. The first key at
// which the model reaches the price is the same whatever steps lead to it; where the secant
// leaves the range or stalls, the halving over the whole range finds it.
std::int64_t Search::quickModelStart() const {
    // Where the value moves one way, the ends tell only where the widening below reaches them;
    // a value that may turn has them told first, as the halving does.
    const bool oneWay = failedBeyond_ != nullptr;
    if (!oneWay) {
        if (const std::optional<std::int64_t> end = endsTell())
            return *end;
    }
    std::int64_t a = low_, b = high_;
    KnownPoints known;
    if (const std::optional<std::int64_t> near = secantNear(&known)) {
        if (const std::optional<std::int64_t> end = widenAround(*near, known, a, b))
            return *end;
    } else if (oneWay) {
        if (const std::optional<std::int64_t> end = endsTell())
            return *end;
    }
    while (b - a > 1) {
        const std::int64_t m = a + (b - a) / 2;
        (knownDistance(known, m) >= 0 ? b : a) = m;
    }
    return b;
}

double Search::knownDistance(const KnownPoints& known, std::int64_t k) const {
    for (int i = 0; i < known.count; ++i) {
        if (known.key[i] == k)
            return known.distance[i];
    }
    return modelDistance(k);
}

// The range's end where the model is beyond the price at the low end, or short of it at the high
// end: the halving's answer without a step.
std::optional<std::int64_t> Search::endsTell() const {
    if (modelDistance(low_) >= 0)
        return low_;
    if (!(modelDistance(high_) >= 0))
        return high_;
    return std::nullopt;
}

// The secant's steps from the figure as it stands (the solved figure of the row itself) until
// two come within a key of each other: the last one, with both points' distances in `known`
// where given; nothing where the secant leaves the range's figures or stalls.
std::optional<std::int64_t> Search::secantNear(KnownPoints* known) const {
    const bool logScale = fromKey(low_) > 0;
    const float lowFigure = fromKey(low_), highFigure = fromKey(high_);
    const auto figureAt = [&](double t) {
        return std::clamp(static_cast<float>(logScale ? std::exp(t) : t), lowFigure, highFigure);
    };
    const auto distanceAt = [&](double t) {
        const std::int64_t k = key(figureAt(t));
        return known ? modelDistance(k) : roughDistance(k);
    };
    ParameterSet marked = p_;
    set_(marked, std::numeric_limits<float>::quiet_NaN());
    const float own = std::isnan(marked.Yield) ? p_.Yield : p_.Growth;
    float start = std::clamp(std::isfinite(own) ? own : 1.0f, lowFigure, highFigure);
    if (logScale && !(start > 0))
        start = 1.0f;
    double t0 = logScale ? std::log(static_cast<double>(start)) : start;
    double t1 = t0 + (logScale ? 0.01 : 0.1);
    double f0 = distanceAt(t0);
    double f1 = distanceAt(t1);
    constexpr int kSecantSteps = 12;
    for (int i = 0; i < kSecantSteps && std::isfinite(f0) && std::isfinite(f1) && f1 != f0; ++i) {
        const double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
        if (!std::isfinite(t2))
            return std::nullopt;
        const std::int64_t k1 = key(figureAt(t1));
        const std::int64_t k2 = key(figureAt(t2));
        t0 = t1;
        f0 = f1;
        t1 = t2;
        f1 = distanceAt(t2);
        if (std::llabs(k2 - k1) <= 1) {
            if (known)
                *known = {{k1, k2}, {f0, f1}, 2};
            return k2; // within the range: figureAt keeps to it
        }
    }
    return std::nullopt;
}

// Widened around `near` until the crossing lies between, narrowing [a, b] to it for the halving.
// A widening that reaches an end without the crossing finds the model beyond the price (or short
// of it) all the way: that end is the start, as the ends tell, and is returned.
std::optional<std::int64_t> Search::widenAround(std::int64_t near, const KnownPoints& known,
                                                std::int64_t& a, std::int64_t& b) const {
    std::int64_t lo = near, hi = near;
    if (knownDistance(known, lo) >= 0) {
        for (std::int64_t step = 1; lo > a; step *= 2) {
            hi = lo;
            lo = std::max(a, hi - step);
            if (!(knownDistance(known, lo) >= 0)) {
                a = lo;
                b = hi;
                return std::nullopt;
            }
        }
        return a;
    }
    for (std::int64_t step = 1; hi < b; step *= 2) {
        lo = hi;
        hi = std::min(b, lo + step);
        if (knownDistance(known, hi) >= 0) {
            a = lo;
            b = hi;
            return std::nullopt;
        }
    }
    return b;
}

// A figure that its own grid text reads back to; a few readings settle any float.
std::optional<float> Search::settled(std::optional<float> figure) const {
    for (int i = 0; i < 4 && figure; ++i) {
        const std::optional<float> again = grid(*figure);
        if (again && *again == *figure)
            return figure;
        figure = again;
    }
    return std::nullopt;
}

// The largest grid figure not above x. Grid figures lie at most some ten floats apart (seven
// significant digits against the float's 24 bits), so the walk is short.
std::optional<float> Search::gridAtOrBelow(float x) const {
    const std::optional<float> nearest = settled(grid(x));
    if (!nearest || *nearest <= x)
        return nearest;
    float z = *nearest;
    for (int i = 0; i < 64; ++i) {
        z = std::nextafter(z, -std::numeric_limits<float>::infinity());
        const std::optional<float> below = settled(grid(z));
        if (!below || *below < *nearest)
            return below;
    }
    return std::nullopt;
}

std::optional<float> Search::gridAtOrAbove(float x) const {
    const std::optional<float> nearest = settled(grid(x));
    if (!nearest || *nearest >= x)
        return nearest;
    float z = *nearest;
    for (int i = 0; i < 64; ++i) {
        z = std::nextafter(z, std::numeric_limits<float>::infinity());
        const std::optional<float> above = settled(grid(z));
        if (!above || *above > *nearest)
            return above;
    }
    return std::nullopt;
}

void Search::startAt(std::int64_t start) {
    start_ = start;
    above_ = below_ = Zone{start}; // no key told yet
}

// Where the value moves one way, so does the engine's: each of its steps is a rounding, a
// product, quotient or sum, or a pow of a base that moves one way with the figure, and each of
// those keeps the order of its operands (pow within a unit in the last place keeps it for bases
// a float apart); its failures lie at the ends, on the sides failedBeyond tells. Whether a key
// lies beyond the price thus changes once over the range, and every bracket that holds the
// change finds the same two keys. The walk from where the secant comes to rest, in doubling
// steps, holds it within a few keys where the halving from a wide bracket takes a dozen. It is
// for the figures whose values all succeed near the price: where Evaluate fails at a key it asks
// for, where its steps pass the wide bracket's reach, where it meets an end of the range or
// finds no answer, the search as written answers instead, with its own account of where
// Evaluate succeeded.
std::optional<Answer> Search::walkFrom(std::int64_t start) {
    startAt(start);
    failureMet_ = false;
    // Whether k lies beyond the price; nothing once Evaluate has failed.
    const auto walked = [this](std::int64_t k) -> std::optional<bool> {
        const bool told = beyond(k);
        if (failureMet_)
            return std::nullopt;
        return told;
    };
    const std::optional<bool> atStart = walked(start);
    if (!atStart)
        return std::nullopt;
    std::int64_t a = start, b = start;
    for (std::int64_t step = 1;; step *= 2) {
        if ((*atStart ? a == low_ : b == high_) || step > kWalkMost)
            return std::nullopt;
        if (*atStart) {
            b = a;
            a = std::max(low_, b - step);
        } else {
            a = b;
            b = std::min(high_, a + step);
        }
        const std::optional<bool> told = walked(*atStart ? a : b);
        if (!told)
            return std::nullopt;
        if (*told != *atStart)
            break;
    }
    while (b - a > 1) {
        const std::int64_t m = a + (b - a) / 2;
        const std::optional<bool> told = walked(m);
        if (!told)
            return std::nullopt;
        (*told ? b : a) = m;
    }
    const std::optional<float> candidates[2] = {gridAtOrBelow(fromKey(a)),
                                                gridAtOrAbove(fromKey(b))};
    return bestOf(candidates);
}

std::optional<Answer> Search::run() {
    std::optional<std::int64_t> modelStarted;
    if (quick_ && failedBeyond_) {
        // Any start gives the walk the same answer: where the secant comes to rest will do.
        const std::optional<std::int64_t> near = secantNear(nullptr);
        if (!near)
            modelStarted = modelStart();
        if (std::optional<Answer> found = walkFrom(near ? *near : *modelStarted))
            return found;
        // The values stay; what the search as written asks for is its own.
        for (Point& point : points_)
            point.asked = false;
        predicted_ = false;
    }
    const std::int64_t start = modelStarted ? *modelStarted : modelStart();
    // Bracket: a key before the answer and one at or beyond it, close to the model's start,
    // widening 32-fold until found or the range ends (at most six steps each way).
    startAt(start);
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
        // Only the searches of a value that may turn ask.
        if (!failedBeyond_)
            crossed_ = evaluate(a).ok && evaluate(b).ok;
        candidates[0] = gridAtOrBelow(fromKey(a));
        candidates[1] = gridAtOrAbove(fromKey(b));
    }
    return bestOf(candidates);
}

// The better of the grid figures in the range that Evaluate values, when it is close enough to
// the price to be an answer.
std::optional<Answer> Search::bestOf(const std::optional<float> (&candidates)[2]) {
    std::optional<Answer> best;
    for (const std::optional<float>& c : candidates) {
        if (!c || key(*c) < low_ || key(*c) > high_)
            continue;
        const Point& point = evaluate(key(*c));
        if (!point.ok)
            continue;
        const Answer answer{point, target_.text.shownBy(point.value)};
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
Shape yieldShape(const ParameterSet& p) {
    const double E = p.Earnings;
    const double D = p.Dividends;
    const double T = p.Term;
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

Shape growthShape(const ParameterSet& p) {
    const double E = p.Earnings;
    const double D = p.Dividends;
    const double T = p.Term;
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

Shape shapeOf(const ParameterSet& p, bool yield) {
    return yield ? yieldShape(p) : growthShape(p);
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

ImpliedFigure answerOf(const Answer& a) {
    return {Outcome::Value, fromKey(a.point.at), a.point.value};
}

// A value that rises to one peak and falls (or falls to a trough and rises) over the range:
// each side of the turn searched alone.
ImpliedFigure solveAroundTurn(const ParameterSet& p, bool yield, float low, float high, bool peak,
                              const Target& target, const NumberSettings& ns, bool quick) {
    const Outcome none = yield ? Outcome::NoYield : Outcome::NoGrowth;
    void (*set)(ParameterSet&, float) = yield ? setYield : setGrowth;
    const float turn = turningFigure(p, yield, low, high, peak);
    Search before(p, set, nullptr, low, turn, peak, target, ns, quick);
    Search after(p, set, nullptr, turn, high, !peak, target, ns, quick);
    const std::optional<Answer> first = before.run();
    const std::optional<Answer> second = after.run();
    // A crossing on each side is two answers, also where the engine's roundings leave no grid
    // figure close enough to one of them; two that read the same are one.
    if ((first || before.crossed()) && (second || after.crossed())) {
        if (!first || !second)
            return failed(Outcome::NoSingleAnswer);
        const ImpliedFigure a = answerOf(*first);
        const ImpliedFigure b = answerOf(*second);
        if (ImpliedFigureText(a, kEnglish) != ImpliedFigureText(b, kEnglish))
            return failed(Outcome::NoSingleAnswer);
        return better(*second, *first, target.price) ? b : a;
    }
    if (first || second)
        return answerOf(first ? *first : *second);
    return failed(before.anySucceeded() || after.anySucceeded() ? none : Outcome::Incorrect);
}

// The figures whose value may turn over the range: the range is cut where the model turns, each
// side searched alone, and two answers that read differently are no single answer.
ImpliedFigure solveTurning(const ParameterSet& p, bool yield, float low, float high,
                           const Target& target, const NumberSettings& ns, bool quick) {
    const Outcome none = yield ? Outcome::NoYield : Outcome::NoGrowth;
    const Shape shape = shapeOf(p, yield);
    if (shape == Shape::Unknown)
        return failed(Outcome::NoSingleAnswer);
    if (shape == Shape::NoPositive)
        return failed(none);
    void (*set)(ParameterSet&, float) = yield ? setYield : setGrowth;
    if (shape == Shape::Rising || shape == Shape::Falling) {
        Search search(p, set, nullptr, low, high, shape == Shape::Rising, target, ns, quick);
        const std::optional<Answer> found = search.run();
        if (!found)
            return failed(search.anySucceeded() ? none : Outcome::Incorrect);
        return answerOf(*found);
    }
    return solveAroundTurn(p, yield, low, high, shape == Shape::Peak, target, ns, quick);
}

// quick: the searches' shortcuts, each giving the same figure as the steps written out: the
// value box's checks without its arithmetic, a start by false position instead of bisection,
// where the value moves one way a walk from that start instead of a wide bracket, points the
// model tells with certainty left unevaluated, grid figures read without texts.
ImpliedFigure solve(const ParameterSet& p, Solved solved, double price, const NumberSettings& ns,
                    bool quick) {
    const bool yield = solved == Solved::Yield;
    // The checks of the value box on the other four figures, with the solved one in range.
    ParameterSet probe = p;
    (yield ? probe.Yield : probe.Growth) = yield ? 10.0f : 0.0f;
    const Outcome checked = quick ? checksOf(probe) : ComputeValue(probe);
    if (checked != Outcome::Value && checked != Outcome::Incorrect)
        return failed(checked);
    const float other = yield ? p.Growth : p.Yield;
    if (!std::isfinite(p.Earnings) || !std::isfinite(p.Dividends) || !std::isfinite(p.Term) ||
        !std::isfinite(other))
        return failed(Outcome::Incorrect);
    if (!isPrice(price))
        return failed(Outcome::PriceNotPositive);

    const Target target{price, std::log(price), PriceText(price)};
    const float low =
        yield ? std::numeric_limits<float>::denorm_min() : std::nextafter(kImpliedGrowthMin, 0.0f);
    const float high = yield ? kImpliedYieldMax : kImpliedGrowthMax;
    const Outcome none = yield ? Outcome::NoYield : Outcome::NoGrowth;
    const bool opposite =
        (p.Earnings > 0 && p.Dividends < 0) || (p.Earnings < 0 && p.Dividends > 0);
    // A negative term, earnings and dividends of opposite signs, or a yield below 0 (the
    // capitalised end value below 0 then) may turn the value over the range.
    if (p.Term < 0 || opposite || (!yield && p.Yield < 0))
        return solveTurning(p, yield, low, high, target, ns, quick);
    if (p.Earnings < 0)
        return failed(none); // every value is 0 or below

    Search search(p, yield ? setYield : setGrowth, yield ? yieldFailureBeyond : growthFailureBeyond,
                  low, high, !yield, target, ns, quick);
    const std::optional<Answer> found = search.run();
    if (!found)
        return failed(search.anySucceeded() ? none : Outcome::Incorrect);
    return answerOf(*found);
}

} // namespace

ImpliedFigure ImpliedYield(const ParameterSet& p, double price, const NumberSettings& ns) {
    return solve(p, Solved::Yield, price, ns, true);
}

ImpliedFigure ImpliedGrowth(const ParameterSet& p, double price, const NumberSettings& ns) {
    return solve(p, Solved::Growth, price, ns, true);
}

namespace reference {

ImpliedFigure ImpliedYield(const ParameterSet& p, double price, const NumberSettings& ns) {
    return solve(p, Solved::Yield, price, ns, false);
}

ImpliedFigure ImpliedGrowth(const ParameterSet& p, double price, const NumberSettings& ns) {
    return solve(p, Solved::Growth, price, ns, false);
}

} // namespace reference

std::string ImpliedFigureText(const ImpliedFigure& f, const NumberSettings& ns) {
    if (!f.found())
        return statusText(f.Result);
    return formatStandardShowingDigit(f.Figure, ns) + "%";
}

} // namespace tellurin
