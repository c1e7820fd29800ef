// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/impliedfigure.h"

#include "pricecases.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using namespace tellurin;
using namespace tellurin::testing;

class TestImpliedFigure : public QObject {
    Q_OBJECT

private slots:
    void impliedFigureGivesPrice_data();
    void impliedFigureGivesPrice();
    void impliedFigureShowsPrice_data();
    void impliedFigureShowsPrice();
    void valueOfAGridFigureIsFound_data();
    void valueOfAGridFigureIsFound();
    void impliedFigureFollowsPrice_data();
    void impliedFigureFollowsPrice();
    void noSolution_data();
    void noSolution();
    void answersCountedOverTheRange();
    void quickSearchIsTheReference();
    void quickSearchIsTheReferenceOnHardFigures_data();
    void quickSearchIsTheReferenceOnHardFigures();
    void valueMovesOneWayFloatByFloat();
};

void TestImpliedFigure::impliedFigureGivesPrice_data() {
    testing::addFigureColumns();
    QTest::addColumn<double>("price");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("parts"); // the figures solved: y yield, g growth
    // clang-format off
    //                                  E       D      G      T       Y      price    settings  parts
    QTest::newRow("worked, 25")      << 2.f  << 1.f << 10.f << 5.f  << 8.f << 25.0  << kEnglish << "yg";
    QTest::newRow("worked, 25, de")  << 2.f  << 1.f << 10.f << 5.f  << 8.f << 25.0  << kGerman << "yg";
    QTest::newRow("worked, at value") << 2.f << 1.f << 10.f << 5.f  << 8.f << 32.6869 << kEnglish << "yg";
    QTest::newRow("worked, 10")      << 2.f  << 1.f << 10.f << 5.f  << 8.f << 10.0  << kEnglish << "yg";
    QTest::newRow("worked, 250")     << 2.f  << 1.f << 10.f << 5.f  << 8.f << 250.0 << kEnglish << "yg";
    QTest::newRow("worked, 0.75")    << 2.f  << 1.f << 10.f << 5.f  << 8.f << 0.75  << kEnglish << "yg";
    QTest::newRow("no dividends")    << 3.5f << 0.f << 12.f << 10.f << 10.f << 30.0 << kEnglish << "yg";
    QTest::newRow("fractional term") << 1.f  << 0.5f << 5.f << 2.5f << 6.f << 15.55 << kEnglish << "yg";
    QTest::newRow("half a year")     << 1.f  << 5.f << 0.f  << 0.5f << 8.f << 9.99  << kEnglish << "yg";
    QTest::newRow("shrinking")       << 2.f  << 1.f << -20.f << 10.f << 8.f << 4.2 << kEnglish << "yg";
    QTest::newRow("thirty years")    << 1.5f << 0.6f << 7.f << 30.f << 9.f << 18.4 << kGerman << "yg";
    QTest::newRow("century")         << 2.f  << 1.f << 3.f  << 100.f << 6.f << 42.0 << kEnglish << "yg";
    QTest::newRow("large price")     << 2000.f << 500.f << 8.f << 20.f << 8.f << 123456.78 << kEnglish << "yg";
    // The closest grid figures give 24.999998 (24.90) and 16.999998 (16.90).
    QTest::newRow("a hair below 25") << 2.f  << 1.f << 7.f  << 5.f  << 8.f << 25.0  << kEnglish << "yg";
    QTest::newRow("a hair below 17") << 3.18f << 1.f << -0.6f << 5.f << 6.3f << 17.0 << kEnglish << "yg";
    // Values that turn over the range, with the price crossed once in it.
    QTest::newRow("negative term")   << 1.f  << 1.f << 10.f << -2.f << 8.f << 12.0  << kEnglish << "yg";
    QTest::newRow("dividends against") << 2.f << -1.f << 10.f << 5.f << 8.f << 25.0 << kEnglish << "yg";
    // Dividends above the loss over the yield: the value rises with the growth throughout.
    QTest::newRow("loss, dividends") << -0.05f << 1.f << 5.f << 10.f << 8.f << 8.0  << kEnglish << "g";
    QTest::newRow("loss, yield below 0") << -2.f << 1.f << 10.f << 5.f << -5.f << 25.0 << kEnglish << "g";
    // clang-format on
}

// Typing the implied figure's text into the grid makes the value box show the price's own text
// where a grid figure beside the crossing does, and otherwise the value the price to the cent.
void TestImpliedFigure::impliedFigureGivesPrice() {
    const ParameterSet p = fetchFigures();
    QFETCH(double, price);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, parts);
    const NumberSettings& ns = settings;
    const std::string priceText = ValueText(float(price), ns);

    for (const bool yield : {true, false}) {
        if (!parts.contains(QLatin1Char(yield ? 'y' : 'g')))
            continue;
        const ImpliedFigure found =
            yield ? ImpliedYield(p, price, ns) : ImpliedGrowth(p, price, ns);
        QVERIFY2(found.found(), ImpliedFigureText(found, ns).c_str());
        const std::string figureText = formatGeneral(found.Figure, ns);
        QCOMPARE(windowReading(figureText, ns), std::optional<float>(found.Figure));
        if (yield)
            QVERIFY(found.Figure > 0 && found.Figure <= kImpliedYieldMax);
        else
            QVERIFY(found.Figure > kImpliedGrowthMin && found.Figure <= kImpliedGrowthMax);

        float value = 0;
        const Evaluation e = typedIn(p, yield, figureText, ns, value);
        QVERIFY(!e.Failed);
        QCOMPARE(value, found.Value);
        const bool shows = ValueText(value, ns) == priceText;
        // Of the neighbouring grid figures none shows the price's text where this one does not,
        // and none that shows it as this one does (or not) comes closer; where they lie more
        // than a cent apart in value (a large price here) the cent is out of reach.
        const double miss = std::fabs(double(value) - price);
        double step = 0;
        for (const float to : {-kInf, kInf}) {
            const std::string text = formatGeneral(nextGridFigure(found.Figure, to, ns), ns);
            float neighbour = 0;
            if (!typedIn(p, yield, text, ns, neighbour).Failed) {
                const bool neighbourShows = ValueText(neighbour, ns) == priceText;
                QVERIFY2(shows || !neighbourShows, text.c_str());
                if (shows == neighbourShows)
                    QVERIFY2(miss <= std::fabs(double(neighbour) - price), text.c_str());
                step = std::max(step, std::fabs(double(neighbour) - double(value)));
            }
        }
        QVERIFY2(miss <= std::max(kCent, step),
                 qPrintable(QString("%1 gives %2").arg(figureText.c_str()).arg(value)));
        if (step <= kCent && !shows)
            QVERIFY(miss <= kCent / 2);
    }
}

// Where the value box cuts tenths, the grid figure closest to the price may give a value a hair
// below it, which the value box shows a tenth lower; the figure beside it shows the price.
void TestImpliedFigure::impliedFigureShowsPrice_data() {
    testing::addFigureColumns();
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("yield");
    QTest::addColumn<QString>("figureText");
    QTest::addColumn<QString>("valueText");
    // clang-format off
    //                                    E       D      G       T      Y      price   yield    figure       value box
    QTest::newRow("yield for 25")      << 2.f  << 1.f << 7.f  << 5.f << 8.f << 25.0 << true  << "8.996481"  << "25.00";
    QTest::newRow("yield for 17")      << 3.18f << 1.f << -0.6f << 5.f << 6.3f << 17.0 << true << "12.61326" << "17.00";
    QTest::newRow("growth for 17")     << 3.18f << 1.f << -0.6f << 5.f << 6.3f << 17.0 << false << "-17.18585" << "17.00";
    QTest::newRow("worked, yield")     << 2.f  << 1.f << 10.f << 5.f << 8.f << 25.0 << true  << "9.999999"  << "25.00";
    // clang-format on
}

void TestImpliedFigure::impliedFigureShowsPrice() {
    const ParameterSet p = fetchFigures();
    QFETCH(double, price);
    QFETCH(bool, yield);
    QFETCH(QString, figureText);
    QFETCH(QString, valueText);
    const ImpliedFigure found =
        yield ? ImpliedYield(p, price, kEnglish) : ImpliedGrowth(p, price, kEnglish);
    const std::string text = formatGeneral(found.Figure, kEnglish);
    QCOMPARE(QString::fromStdString(text), figureText);
    float value = 0;
    QCOMPARE(QString::fromStdString(typedIn(p, yield, text, kEnglish, value).Text), valueText);
}

void TestImpliedFigure::valueOfAGridFigureIsFound_data() {
    testing::addFigureColumns();
    QTest::addColumn<bool>("yield");
    QTest::addColumn<float>("figure"); // a grid figure; the price is the value there
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("text"); // empty: the value alone is checked
    const float max = std::numeric_limits<float>::max();
    // clang-format off
    //                                        E      D      G       T          Y         yield    figure    settings text
    QTest::newRow("yield 10")             << 2.f << 1.f << 10.f << 5.f     << 8.f     << true  << 10.f     << kEnglish << "10.00%";
    QTest::newRow("yield half rounds up") << 2.f << 1.f << 10.f << 5.f     << 8.f     << true  << 8.125f   << kEnglish << "8.13%";
    QTest::newRow("yield below half")     << 2.f << 1.f << 10.f << 5.f     << 8.f     << true  << 8.124f   << kEnglish << "8.12%";
    QTest::newRow("yield, German")        << 2.f << 1.f << 10.f << 5.f     << 8.f     << true  << 8.125f   << kGerman << "8,13%";
    QTest::newRow("yield grouped")        << 2.f << 1.f << 10.f << 5.f     << 8.f     << true  << 999.5f   << kEnglish << "999.50%";
    QTest::newRow("growth negative half") << 2.f << 1.f << 10.f << 5.f     << 8.f     << false << -8.125f  << kEnglish << "-8.13%";
    QTest::newRow("growth grouped")       << 2.f << 1.f << 10.f << 5.f     << 8.f     << false << 1000.f   << kGerman << "1.000,00%";
    QTest::newRow("growth near -100")     << 2.f << 1.f << 10.f << 5.f     << 8.f     << false << -99.995f << kEnglish << "-100.00%";
    QTest::newRow("yield at the range's end") << 2.f << 1.f << 10.f << 5.f << 8.f     << true  << 1000.f   << kEnglish << "";
    QTest::newRow("growth just above -100") << 2.f << 1.f << 10.f << 5.f   << 8.f     << false << -99.99999f << kEnglish << "";
    QTest::newRow("long term, yield")     << 2.f << 1.f << 0.5f << 10000.f << 5.f     << true  << 3.f      << kEnglish << "";
    QTest::newRow("long term, growth")    << 2.f << 1.f << 0.5f << 10000.f << 5.f     << false << 0.8f     << kEnglish << "";
    // Any growth above 0 takes the earnings beyond the float range: the answer is at the edge.
    QTest::newRow("earnings at the float limit") << max << 0.f << 16.f << 16.f << 470.63f << false << 0.f  << kEnglish << "";
    // A figure that is not 0 shows a digit that is not 0.
    QTest::newRow("tiny yield")           << 2.f << 1.f << 10.f << 5.f     << 8.f     << true  << 0.000198f << kEnglish << "0.0002%";
    QTest::newRow("tiny yield, German")   << 2.f << 1.f << 10.f << 5.f     << 8.f     << true  << 0.000198f << kGerman << "0,0002%";
    // clang-format on
}

// A price that a grid figure gives exactly is found, however near the edge of what Evaluate can
// compute, and shown to 0.01 points, halves away from zero.
void TestImpliedFigure::valueOfAGridFigureIsFound() {
    ParameterSet p = fetchFigures();
    QFETCH(bool, yield);
    QFETCH(float, figure);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, text);
    const NumberSettings& ns = settings;

    ParameterSet at = p;
    (yield ? at.Yield : at.Growth) = figure;
    QVERIFY(!Evaluate(at, ns).Failed);
    const double price = at.TheoreticValue;
    const ImpliedFigure found = yield ? ImpliedYield(p, price, ns) : ImpliedGrowth(p, price, ns);
    QVERIFY2(found.found(), ImpliedFigureText(found, ns).c_str());
    QCOMPARE(double(found.Value), price);
    if (!text.isEmpty()) {
        QCOMPARE(found.Figure, figure);
        QCOMPARE(QString::fromStdString(ImpliedFigureText(found, ns)), text);
    }
}

void TestImpliedFigure::impliedFigureFollowsPrice_data() {
    testing::addFigureColumns();
    // clang-format off
    //                                  E      D      G      T       Y
    QTest::newRow("worked")          << 2.f << 1.f << 10.f << 5.f  << 8.f;
    QTest::newRow("no dividends")    << 3.5f << 0.f << 12.f << 10.f << 10.f;
    QTest::newRow("fractional term") << 1.f << 0.5f << 5.f << 2.5f << 6.f;
    QTest::newRow("long term")       << 2.f << 1.f << 0.5f << 1000.f << 5.f;
    // clang-format on
}

// A higher price means a lower return for the buyer and a higher growth to justify it.
void TestImpliedFigure::impliedFigureFollowsPrice() {
    const ParameterSet p = fetchFigures();
    std::optional<float> lastYield, lastGrowth;
    for (const double price : {1.0, 5.0, 12.5, 20.0, 25.0, 33.0, 50.0, 80.0}) {
        const ImpliedFigure yield = ImpliedYield(p, price, kEnglish);
        const ImpliedFigure growth = ImpliedGrowth(p, price, kEnglish);
        if (yield.found()) {
            if (lastYield)
                QVERIFY2(yield.Figure < *lastYield, qPrintable(QString::number(price)));
            lastYield = yield.Figure;
        }
        if (growth.found()) {
            if (lastGrowth)
                QVERIFY2(growth.Figure > *lastGrowth, qPrintable(QString::number(price)));
            lastGrowth = growth.Figure;
        }
    }
    QVERIFY(lastYield && lastGrowth);
}

void TestImpliedFigure::noSolution_data() {
    testing::addFigureColumns();
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("yieldText"); // empty: a figure is found
    QTest::addColumn<QString>("growthText");
    const double inf = std::numeric_limits<double>::infinity();
    const QString price = statusText(Outcome::PriceNotPositive);
    const QString noYield = statusText(Outcome::NoYield);
    const QString noGrowth = statusText(Outcome::NoGrowth);
    const QString single = statusText(Outcome::NoSingleAnswer);
    const QString incorrect = statusText(Outcome::Incorrect);
    // clang-format off
    //                                        E      D      G      T        Y       price    yield    growth
    QTest::newRow("price 0")              << 2.f << 1.f << 10.f << 5.f   << 8.f  << 0.0    << price   << price;
    QTest::newRow("price below 0")        << 2.f << 1.f << 10.f << 5.f   << 8.f  << -25.0  << price   << price;
    QTest::newRow("price NaN")            << 2.f << 1.f << 10.f << 5.f   << 8.f  << double(kNaN) << price << price;
    QTest::newRow("price infinite")       << 2.f << 1.f << 10.f << 5.f   << 8.f  << inf    << price   << price;
    QTest::newRow("above every value")    << 2.f << 1.f << 10.f << 5.f   << 8.f  << 1e39   << noYield << noGrowth;
    QTest::newRow("beyond 1,000 % growth") << 2.f << 1.f << 10.f << 5.f  << 8.f  << 1e7    << ""      << noGrowth;
    QTest::newRow("below 1,000 % yield")  << 2.f << 1.f << 10.f << 5.f   << 8.f  << 0.01   << noYield << "";
    QTest::newRow("yield missing")        << 2.f << 1.f << 10.f << 5.f   << 0.f  << 25.0   << ""      << statusText(Outcome::YieldMissing);
    QTest::newRow("nothing")              << 0.f << 1.f << 10.f << 0.f   << 0.f  << 25.0   << statusText(Outcome::EarningsMissing) << statusText(Outcome::Nothing);
    // At a yield below 0 the value over the growth rises from 0 and falls below 0: its top
    // lies below 25, and 0.05 is reached twice.
    QTest::newRow("yield below 0")        << 2.f << 1.f << 10.f << 5.f   << -5.f << 25.0   << ""      << noGrowth;
    QTest::newRow("yield below 0, twice") << 2.f << 1.f << 10.f << 5.f   << -5.f << 0.05   << noYield << single;
    // At a term of -2 the value over the yield is lowest at 100 % (3.30) and 10 at 1,000 %:
    // 12 is reached once, 5 twice (26.41 % and 378.59 %). The growth lowers it throughout.
    QTest::newRow("negative term")        << 1.f << 1.f << 10.f << -2.f  << 8.f  << 12.0   << ""      << "";
    QTest::newRow("negative term, twice") << 1.f << 1.f << 10.f << -2.f  << 8.f  << 5.0    << single  << "";
    // Dividends below 0: the value falls with the yield into a trough below 0, and over the
    // growth climbs from a trough below 0: any price is reached once.
    QTest::newRow("dividends against")    << 2.f << -1.f << 10.f << 5.f  << 8.f  << 25.0   << ""      << "";
    // A loss with dividends: the value rises and falls over either figure, here below 25.
    QTest::newRow("earnings against")     << -2.f << 1.f << 10.f << 5.f  << 8.f  << 25.0   << noYield << noGrowth;
    QTest::newRow("loss, dividends, twice") << -0.5f << 1.f << 5.f << 10.f << 8.f << 3.0   << single  << single;
    // A growth of -150 % over whole years turns the powers' signs year by year.
    QTest::newRow("growth below -100, dividends against") << 2.f << -1.f << -150.f << 4.f << 8.f << 25.0 << single << "";
    QTest::newRow("negative earnings")    << -1.f << 0.f << 5.f << 3.f   << 8.f  << 25.0   << noYield << noGrowth;
    // Beyond 24 the growth at 10,000 years overflows the earnings.
    QTest::newRow("long term, out of reach") << 2.f << 1.f << 0.5f << 10000.f << 5.f << 25.0 << "" << noGrowth;
    // 1.05^10000 takes the earnings beyond range at every yield.
    QTest::newRow("long term, fails throughout") << 2.f << 1.f << 5.f << 10000.f << 5.f << 25.0 << incorrect << noGrowth;
    // (1.08)^10000 overflows at every growth; a yield below 7.3 % can still be found.
    QTest::newRow("long term, discount fails") << 2.f << 1.f << 0.5f << 10000.f << 8.f << 25.0 << "" << incorrect;
    QTest::newRow("growth below -100, fractional term") << 2.f << 1.f << -150.f << 2.5f << 8.f << 25.0 << incorrect << "";
    QTest::newRow("tiny yield")           << 2.f << 1.f << 10.f << 5.f   << 1e-42f << 25.0 << ""      << noGrowth;
    // clang-format on
}

void TestImpliedFigure::noSolution() {
    const ParameterSet p = fetchFigures();
    QFETCH(double, price);
    QFETCH(QString, yieldText);
    QFETCH(QString, growthText);

    const ImpliedFigure yield = ImpliedYield(p, price, kEnglish);
    const ImpliedFigure growth = ImpliedGrowth(p, price, kEnglish);
    QCOMPARE(!yield.found(), !yieldText.isEmpty());
    QCOMPARE(!growth.found(), !growthText.isEmpty());
    if (!yield.found())
        QCOMPARE(QString::fromStdString(ImpliedFigureText(yield, kEnglish)), yieldText);
    if (!growth.found())
        QCOMPARE(QString::fromStdString(ImpliedFigureText(growth, kEnglish)), growthText);
}

namespace {

// A figure drawn from low to high, rounded to the unit.
float drawFigure(QRandomGenerator& rng, double low, double high, double unit) {
    return float(std::round((low + rng.generateDouble() * (high - low)) / unit) * unit);
}

// The five figures, for a failure's message.
// Nine digits: enough to give each float back.
QString figuresText(const ParameterSet& p) {
    return QString("%1 %2 %3 %4 %5")
        .arg(double(p.Earnings), 0, 'g', 9)
        .arg(double(p.Dividends), 0, 'g', 9)
        .arg(double(p.Growth), 0, 'g', 9)
        .arg(double(p.Term), 0, 'g', 9)
        .arg(double(p.Yield), 0, 'g', 9);
}

// The quick search's answer is the reference's to the bit: its status, figure and value.
bool sameAnswer(const ImpliedFigure& quick, const ImpliedFigure& plain) {
    return quick.Result == plain.Result &&
           std::bit_cast<std::uint32_t>(quick.Figure) ==
               std::bit_cast<std::uint32_t>(plain.Figure) &&
           std::bit_cast<std::uint32_t>(quick.Value) == std::bit_cast<std::uint32_t>(plain.Value);
}

// The quick solver against the step-by-step reference on one search: empty where they agree to
// the bit, otherwise the search's figures for the failure's message. `answered` counts the
// searches the quick solver answered.
QString againstReference(const ParameterSet& p, double price, bool yield, const NumberSettings& ns,
                         int& answered) {
    const ImpliedFigure quick = yield ? ImpliedYield(p, price, ns) : ImpliedGrowth(p, price, ns);
    const ImpliedFigure plain =
        yield ? reference::ImpliedYield(p, price, ns) : reference::ImpliedGrowth(p, price, ns);
    answered += quick.found();
    if (sameAnswer(quick, plain))
        return {};
    return figuresText(p) +
           QString(" at %1, %2").arg(price, 0, 'g', 17).arg(yield ? "yield" : "growth");
}

// How often the value crosses the price as the yield (or the growth) runs over its range, on a
// logarithmic scale from its low end; figures that give no value are passed over.
int crossingsOverTheRange(const ParameterSet& p, double price, bool yield) {
    int crossings = 0;
    std::optional<bool> below;
    constexpr int kSamples = 4000;
    for (int k = 0; k <= kSamples; ++k) {
        const double t = double(k) / kSamples;
        const double span = std::exp(std::log(1e-4) + t * (std::log(1100.0) - std::log(1e-4)));
        ParameterSet q = p;
        (yield ? q.Yield : q.Growth) = float(yield ? span - 1e-4 + 1e-6 : span - 100.0);
        if (ComputeValue(q) != Outcome::Value)
            continue;
        const bool under = q.TheoreticValue < price;
        crossings += below && *below != under;
        below = under;
    }
    return crossings;
}

// One draw of the quick searches' comparison, of the kind drawn (0 to 9): 6 a value that may
// turn, 7 long terms, 8 a figure at an edge, the others where the value moves one way.
ParameterSet quickSearchFigures(QRandomGenerator& rng, int kind) {
    const auto pick = [&](double low, double high, double unit) {
        return drawFigure(rng, low, high, unit);
    };
    const float edges[] = {0.0f, -100.0f, 1000.0f, 1e-30f, 3e38f, kNaN, -1.0f};
    ParameterSet p = figures(pick(0.01, 5, 0.01), pick(0, 2, 0.01), pick(-5, 30, 0.1),
                             pick(1, 40, 1), pick(2, 15, 0.1));
    if (kind == 6) { // a value that may turn
        p.Earnings = pick(-3, 3, 0.01);
        p.Dividends = pick(-2, 2, 0.01);
        p.Term = pick(-5, 30, 0.5);
        p.Yield = pick(-20, 20, 0.1);
    } else if (kind == 7) { // long terms
        p.Term = rng.bounded(2) ? pick(250, 10000, 1) : pick(1, 400, 0.25);
        p.Growth = pick(-2, 6, 0.01);
    } else if (kind == 8) { // a figure at an edge
        float* fields[] = {&p.Earnings, &p.Dividends, &p.Growth, &p.Term, &p.Yield};
        *fields[rng.bounded(5)] = edges[rng.bounded(int(std::size(edges)))];
    }
    return p;
}

// A price anywhere, or at the value of a grid figure near the one given.
double quickSearchPrice(QRandomGenerator& rng, const ParameterSet& p, bool yield,
                        const NumberSettings& ns) {
    const auto pick = [&](double low, double high, double unit) {
        return drawFigure(rng, low, high, unit);
    };
    double price = pick(0.5, 200, 0.01);
    if (rng.bounded(2)) { // the value at a grid figure near the one given
        ParameterSet at = p;
        float& figure = yield ? at.Yield : at.Growth;
        figure = windowReading(formatGeneral(figure + pick(-3, 3, 0.001), ns), ns).value_or(figure);
        if (ComputeValue(at) == Outcome::Value)
            price = at.TheoreticValue;
    }
    return price;
}

} // namespace

// Figures whose value may turn over the range, against a scan of Evaluate over it: an answer
// where the value crosses the price once, "No single answer" where it crosses twice, and none
// where it never does (or only where the engine's roundings jump over the price).
void TestImpliedFigure::answersCountedOverTheRange() {
    QRandomGenerator rng(2026);
    const auto uniform = [&](double low, double high, double unit) {
        return drawFigure(rng, low, high, unit);
    };
    int counted[3] = {};
    for (int i = 0; i < 120; ++i) {
        ParameterSet p = figures(uniform(-3, 3, 0.01), uniform(-2, 2, 0.01), uniform(-20, 30, 0.1),
                                 uniform(-5, 30, 0.5), uniform(-20, 20, 0.1));
        const double price = uniform(0.5, 50, 0.01);
        if (p.Earnings == 0 || p.Term == 0 || p.Yield == 0)
            continue;
        const bool opposite = (p.Earnings > 0) != (p.Dividends > 0) && p.Dividends != 0;
        for (const bool yield : {true, false}) {
            if (!(p.Term < 0 || opposite || (!yield && p.Yield < 0)))
                continue; // the plain searches, tested above
            const ImpliedFigure found =
                yield ? ImpliedYield(p, price, kEnglish) : ImpliedGrowth(p, price, kEnglish);
            const int crossings = crossingsOverTheRange(p, price, yield);
            const QString what =
                figuresText(p) + QString(" at %1, %2: %3, %4 crossings")
                                     .arg(price)
                                     .arg(yield ? "yield" : "growth")
                                     .arg(ImpliedFigureText(found, kEnglish).c_str())
                                     .arg(crossings);
            if (found.found()) {
                QVERIFY2(crossings == 1, qPrintable(what));
                ++counted[0];
            } else if (found.Result == Outcome::NoSingleAnswer) {
                QVERIFY2(crossings >= 2, qPrintable(what));
                ++counted[1];
            } else {
                QVERIFY2(crossings <= 1, qPrintable(what));
                ++counted[2];
            }
        }
    }
    // The draw holds each kind of result.
    QVERIFY(counted[0] > 0 && counted[1] > 0 && counted[2] > 0);
}

// The searches' shortcuts change no figure: over random figures of every kind (most where the
// value moves one way, some where it turns, long terms, figures at the edges) and prices at a
// grid figure's value or anywhere, the quick searches give the reference's outcome, figure and
// value to the bit.
void TestImpliedFigure::quickSearchIsTheReference() {
    QRandomGenerator rng(25);
    int answered = 0;
    for (int i = 0; i < 3000; ++i) {
        const int kind = int(rng.bounded(10));
        const ParameterSet p = quickSearchFigures(rng, kind);
        const NumberSettings& ns = rng.bounded(2) ? kEnglish : kGerman;
        for (const bool yield : {true, false}) {
            const double price = quickSearchPrice(rng, p, yield, ns);
            const QString differs = againstReference(p, price, yield, ns, answered);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }
    // Most draws are answered: the comparison is of figures, not of statuses alone.
    QVERIFY(answered > 3000);
}

// The same on figures where the quick values take their other ways: rates whose powers are
// exact (the products then are the engine's pows), rates within a hair of 0 (sums of floats near
// their midpoints), values near the float range, whole terms past the products' first pow,
// prices a rounding from a grid figure's value (the crossing between two floats) and prices
// beyond what the range reaches (the bracket widened to the range's ends).
void TestImpliedFigure::quickSearchIsTheReferenceOnHardFigures_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("draws");
    QTest::newRow("rates with exact powers") << 0 << 1000;
    QTest::newRow("rates within a hair of 0") << 1 << 1000;
    QTest::newRow("values near the float range") << 2 << 1000;
    QTest::newRow("whole terms of 41 to 250 years") << 3 << 300;
    QTest::newRow("prices a rounding from a grid figure's value") << 4 << 1000;
    QTest::newRow("prices beyond the range's values") << 5 << 1000;
}

namespace {

// The figures of one draw of the hard kind, and its price where the kind sets one.
ParameterSet hardFigures(QRandomGenerator& rng, int kind, std::optional<double>& price) {
    const auto pick = [&](double low, double high, double unit) {
        return drawFigure(rng, low, high, unit);
    };
    const float exactRates[] = {0.0f, 25.0f, 50.0f, 12.5f, -50.0f, 100.0f, -75.0f, 6.25f};
    ParameterSet p = figures(pick(0.01, 5, 0.01), pick(0, 2, 0.01), pick(-5, 30, 0.1),
                             pick(1, 40, 1), pick(2, 15, 0.1));
    switch (kind) {
    case 0:
        (rng.bounded(2) ? p.Growth : p.Yield) = exactRates[rng.bounded(int(std::size(exactRates)))];
        if (p.Yield <= 0)
            p.Yield = 25.0f;
        break;
    case 1:
        p.Growth = rng.bounded(2) ? pick(-1e-6, 1e-6, 1e-9) : p.Growth;
        p.Yield = float(std::pow(10.0, pick(-12, -3, 0.01)));
        break;
    case 2:
        p.Earnings = float(std::pow(10.0, pick(25, 37, 0.01)));
        p.Dividends = float(std::pow(10.0, pick(25, 37, 0.01)));
        price = std::pow(10.0, pick(25, 38, 0.01));
        break;
    case 3:
        p.Term = pick(41, 250, 1);
        p.Growth = pick(-2, 8, 0.01);
        break;
    case 5:
        price = rng.bounded(2) ? std::pow(10.0, pick(3, 37, 0.01)) : pick(1e-4, 0.05, 1e-4);
        break;
    default:
        break;
    }
    return p;
}

// The price to solve for: the draw's, or one anywhere, or (kind 4) a rounding from the value of
// a grid figure near the one given.
double hardPrice(QRandomGenerator& rng, int kind, const ParameterSet& p, bool yield,
                 std::optional<double> price) {
    const auto pick = [&](double low, double high, double unit) {
        return drawFigure(rng, low, high, unit);
    };
    double at = price.value_or(pick(0.5, 200, 0.01));
    if (kind == 4) {
        ParameterSet q = p;
        float& figure = yield ? q.Yield : q.Growth;
        figure = windowReading(formatGeneral(figure + pick(-3, 3, 0.001), kEnglish), kEnglish)
                     .value_or(figure);
        if (ComputeValue(q) == Outcome::Value)
            at = std::nextafter(q.TheoreticValue, rng.bounded(2) ? kInf : -kInf);
    }
    return at;
}

} // namespace

void TestImpliedFigure::quickSearchIsTheReferenceOnHardFigures() {
    QFETCH(int, kind);
    QFETCH(int, draws);
    QRandomGenerator rng(static_cast<quint32>(250 + kind));
    int answered = 0;
    for (int i = 0; i < draws; ++i) {
        std::optional<double> price;
        const ParameterSet p = hardFigures(rng, kind, price);
        for (const bool yield : {true, false}) {
            const double at = hardPrice(rng, kind, p, yield, price);
            const QString differs = againstReference(p, at, yield, kEnglish, answered);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }
    // Answers among them, where the figures allow: the figures are compared, not statuses alone.
    if (kind != 5)
        QVERIFY(answered > draws / 2);
}

namespace {

// Over 120 consecutive floats of the solved figure from a little below its own: whether the
// engine's value moves one way (down as the yield rises, up as the growth does), with no value
// after a failure that followed one. Into `valued`, whether any figure was valued.
bool movesOneWay(ParameterSet q, bool yield, bool& valued) {
    float& figure = yield ? q.Yield : q.Growth;
    for (int k = 0; k < 60; ++k)
        figure = std::nextafter(figure, -kInf);
    std::optional<float> last;
    bool failedAfterValue = false;
    for (int k = 0; k < 120; ++k, figure = std::nextafter(figure, kInf)) {
        if (ComputeValue(q) != Outcome::Value) {
            failedAfterValue = failedAfterValue || last.has_value();
            continue;
        }
        const float value = q.TheoreticValue;
        if (failedAfterValue || (last && (yield ? value > *last : value < *last)))
            return false;
        last = value;
    }
    valued = last.has_value();
    return true;
}

} // namespace

// What the quick search's walk rests on: where the value moves one way, the engine's float does
// too, float by float, roundings and all, with its failures at the ends only (above the growths
// and yields it values, or below the yields). Over runs of consecutive figures of each hard kind
// and of ordinary ones.
void TestImpliedFigure::valueMovesOneWayFloatByFloat() {
    QRandomGenerator rng(4096);
    int scanned = 0;
    for (int i = 0; i < 600; ++i) {
        std::optional<double> price;
        const int kind = int(rng.bounded(5)); // 4: ordinary figures
        const ParameterSet p = hardFigures(rng, kind == 4 ? 6 : kind, price);
        if (!(p.Earnings > 0 && p.Dividends >= 0 && p.Term > 0 && p.Yield > 0))
            continue;
        for (const bool yield : {true, false}) {
            bool valued = false;
            QVERIFY2(movesOneWay(p, yield, valued),
                     qPrintable(figuresText(p) + (yield ? " yield" : " growth")));
            scanned += valued;
        }
    }
    QVERIFY(scanned > 500);
}

QTEST_APPLESS_MAIN(TestImpliedFigure)
#include "tst_impliedfigure.moc"
