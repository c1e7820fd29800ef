// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/searchvaluer.h"

#include "pricecases.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <cstdint>

using namespace tellurin;
using namespace tellurin::testing;

class TestSearchValuer : public QObject {
    Q_OBJECT

private slots:
    void valuesAreTheEngines_data();
    void valuesAreTheEngines();
};

namespace {

// The figures of one draw of the kind (see the table below).
ParameterSet drawnFigures(QRandomGenerator& rng, int kind) {
    const auto pick = [&](double low, double high, double unit) {
        return float(std::round((low + rng.generateDouble() * (high - low)) / unit) * unit);
    };
    const float edges[] = {0.0f, -100.0f, 1000.0f, 1e-30f, 3e38f, kNaN, kInf, -1.0f, 1e-45f};
    ParameterSet p = figures(pick(0.01, 5, 0.01), pick(0, 2, 0.01), pick(-5, 30, 0.1),
                             pick(1, 40, 1), pick(2, 15, 0.1));
    switch (kind) {
    case 1:
        p.Term = pick(41, 10000, 1);
        p.Growth = pick(-2, 6, 0.01);
        break;
    case 2:
        p.Term = pick(1, 400, 0.01);
        break;
    case 3:
        p.Earnings = pick(-3, 3, 0.01);
        p.Dividends = pick(-2, 2, 0.01);
        break;
    case 4:
        p.Earnings = float(std::pow(10.0, pick(25, 38.5, 0.01)));
        p.Dividends = float(std::pow(10.0, pick(25, 38.5, 0.01)));
        break;
    case 5:
        p.Dividends = float(std::pow(10.0, pick(-45, -36, 0.01)));
        break;
    case 6:
        p.Term = pick(-30, 1, 0.05);
        break;
    case 7: {
        float* fields[] = {&p.Earnings, &p.Dividends, &p.Growth, &p.Term, &p.Yield};
        *fields[rng.bounded(5)] = edges[rng.bounded(int(std::size(edges)))];
        break;
    }
    default:
        break;
    }
    return p;
}

// The solved figure to value: near the figure given, a few floats or grid steps off, or
// anywhere in the search's range.
float solvedFigure(QRandomGenerator& rng, float given, bool yield, bool near) {
    const auto pick = [&](double low, double high, double unit) {
        return float(std::round((low + rng.generateDouble() * (high - low)) / unit) * unit);
    };
    if (near)
        return std::nextafter(given + pick(-0.01, 0.01, 1e-5), rng.bounded(2) ? kInf : -kInf);
    if (yield) // the yield's range, on a logarithmic scale
        return float(std::exp(pick(std::log(1e-40), std::log(1000.0), 1e-9)));
    return pick(-100, 1000, 1e-5);
}

} // namespace

// The figures a draw of each kind varies, and how many of the values the engine gives near the
// figure given may be taken step by step: those where a product comes too near a float's
// midpoint, or a power or value near the ends of its range, which the products leave to the
// engine's steps. (Far from it, rates within 1e-10 of 0 bring sums of floats near midpoints
// often: a search meets them seldom.)
void TestSearchValuer::valuesAreTheEngines_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("draws");
    QTest::addColumn<double>("stepShare"); // of the values the engine gives
    QTest::addColumn<bool>("stepsToo");    // some values are taken step by step
    QTest::newRow("terms of 1 to 40 years") << 0 << 4000 << 1e-3 << false;
    QTest::newRow("long whole terms") << 1 << 60 << 1e-3 << false;
    QTest::newRow("terms with a part of a year") << 2 << 1500 << 1e-3 << false;
    QTest::newRow("earnings and dividends of either sign") << 3 << 1500 << 1e-3 << false;
    QTest::newRow("values near the float range") << 4 << 1500 << 1e-2 << false;
    QTest::newRow("dividends near the subnormals") << 5 << 1500 << 1e-3 << false;
    QTest::newRow("terms below a year, negative terms") << 6 << 1500 << 1e-3 << false;
    QTest::newRow("figures at an edge") << 7 << 1500 << 1.0 << true;
}

// Over figures of each kind, as given and with solved figures all over the searches' ranges and
// close to the figure given, the search's value and outcome are ComputeValue's to the bit.
void TestSearchValuer::valuesAreTheEngines() {
    QFETCH(int, kind);
    QFETCH(int, draws);
    QFETCH(double, stepShare);
    QFETCH(bool, stepsToo);
    QRandomGenerator rng(static_cast<quint32>(2500 + kind));
    long values = 0;
    long nearValues = 0;
    long steps = 0;
    constexpr int kNear = 8;
    for (int i = 0; i < draws; ++i) {
        const ParameterSet p = drawnFigures(rng, kind);
        for (const bool yield : {true, false}) {
            SearchValuer valuer(p, yield);
            // The figures as given, as the batch values a row.
            ParameterSet own = p;
            ParameterSet ownByEngine = p;
            const Outcome ownExpected = ComputeValue(ownByEngine);
            QCOMPARE(valuer.value(own), ownExpected);
            if (ownExpected == Outcome::Value)
                QCOMPARE(std::bit_cast<std::uint32_t>(own.TheoreticValue),
                         std::bit_cast<std::uint32_t>(ownByEngine.TheoreticValue));
            for (int j = 0; j < 24; ++j) {
                ParameterSet q = p;
                float& solved = yield ? q.Yield : q.Growth;
                solved = solvedFigure(rng, solved, yield, j < kNear);
                ParameterSet engine = q;
                const Outcome expected = ComputeValue(engine);
                const long stepsBefore = valuer.stepByStep();
                const Outcome got = valuer.value(q);
                const QString what = QString("%1 %2 %3 %4 %5, %6 solved")
                                         .arg(double(q.Earnings), 0, 'g', 9)
                                         .arg(double(q.Dividends), 0, 'g', 9)
                                         .arg(double(q.Growth), 0, 'g', 9)
                                         .arg(double(q.Term), 0, 'g', 9)
                                         .arg(double(q.Yield), 0, 'g', 9)
                                         .arg(yield ? "yield" : "growth");
                QVERIFY2(got == expected, qPrintable(what));
                if (expected != Outcome::Value)
                    continue;
                QVERIFY2(std::bit_cast<std::uint32_t>(q.TheoreticValue) ==
                             std::bit_cast<std::uint32_t>(engine.TheoreticValue),
                         qPrintable(what));
                ++values;
                if (j < kNear) {
                    ++nearValues;
                    steps += valuer.stepByStep() > stepsBefore;
                }
            }
        }
    }
    // The products, not the steps, gave the values compared.
    QVERIFY(values > draws);
    QVERIFY(!stepsToo || steps > 0);
    QVERIFY2(double(steps) <= stepShare * double(nearValues),
             qPrintable(QString("%1 of %2 values step by step").arg(steps).arg(nearValues)));
}

QTEST_APPLESS_MAIN(TestSearchValuer)
#include "tst_searchvaluer.moc"
