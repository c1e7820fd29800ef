// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/analysis.h"

#include "pricecases.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace tellurin;
using namespace tellurin::testing;

// Holds the price analysis to the value box. The tests feed the same figures to the analysis calls
// and to Evaluate or ValueText and require matching texts, outcomes and comparisons, so the
// reference is mostly computed and not typed in. Each slot ending in _data fills a table, and Qt
// Test runs the slot of the same name once for each of its rows.
class TestAnalysis : public QObject {
    Q_OBJECT

private slots:
    void figureFailuresShowValueBoxStatus_data();
    void figureFailuresShowValueBoxStatus();
    void marginOfSafety_data();
    void marginOfSafety();
    void sideOfPrice_data();
    void sideOfPrice();
    void priceTextComparesAsTheTexts_data();
    void priceTextComparesAsTheTexts();
};

void TestAnalysis::figureFailuresShowValueBoxStatus_data() {
    testing::addFigureColumns();
    // clang-format off
    //                                        E       D      G       T          Y
    QTest::newRow("earnings missing")     << 0.f  << 1.f << 10.f << 5.f     << 8.f;
    // Earnings and term are both zero here, so more than one status could apply. The test accepts
    // only the one that the value box picks.
    QTest::newRow("earnings, term 0")     << 0.f  << 1.f << 10.f << 0.f     << 8.f;
    QTest::newRow("term missing")         << 2.f  << 1.f << 10.f << 0.f     << 8.f;
    // The term lies above the cap of 10000 years that the detail table's tests also use.
    QTest::newRow("term too long")        << 2.f  << 1.f << 10.f << 20000.f << 8.f;
    QTest::newRow("NaN earnings")         << kNaN << 1.f << 10.f << 5.f     << 8.f;
    QTest::newRow("NaN dividends")        << 2.f  << kNaN << 10.f << 5.f    << 8.f;
    QTest::newRow("NaN term")             << 2.f  << 1.f << 10.f << kNaN    << 8.f;
    // clang-format on
}

// Figures that fail the value box fail every part of the analysis with the value box's text.
void TestAnalysis::figureFailuresShowValueBoxStatus() {
    const ParameterSet p = fetchFigures();
    const QString box = valueBox(p);
    // Evaluate takes its argument by reference and leaves the theoretic value in it, so a copy is
    // evaluated and p stays as fetched.
    ParameterSet q = p;
    // Guards the table itself: a row whose figures evaluate would make the comparisons below say
    // nothing about failures.
    QVERIFY(Evaluate(q, kEnglish).Failed);

    const PriceAnalysis a = AnalysePrice(p, 25.0, kEnglish);
    const PriceTexts texts = TextsOf(a, kEnglish);
    QCOMPARE(QString::fromStdString(texts.Value), box);
    QVERIFY(a.Value != Outcome::Value);
    for (const auto* part : {&a.ImpliedYield, &a.ImpliedGrowth}) {
        QCOMPARE(QString::fromStdString(ImpliedFigureText(*part, kEnglish)), box);
        QVERIFY(!part->found());
    }
    // The combined texts must come out the same as formatting the part alone, which the loop above
    // has just tied to the value box.
    QCOMPARE(texts.ImpliedYield, ImpliedFigureText(a.ImpliedYield, kEnglish));
    QCOMPARE(QString::fromStdString(texts.MarginOfSafety), box);
    QVERIFY(a.MarginOfSafety.failed());
    // A price that is no price at all does not hide the figures' failure.
    QCOMPARE(QString::fromStdString(MarginText(MarginOfSafety(p, 0.0), kEnglish)), box);
    // With sound figures a price of 0 gives PriceNotPositive, as the "price 0" row of the margin
    // table shows. With failing figures their own status has to win, so the figures are judged
    // before the price.
    QCOMPARE(QString::fromStdString(ImpliedFigureText(ImpliedYield(p, -1.0, kEnglish), kEnglish)),
             box);
}

void TestAnalysis::marginOfSafety_data() {
    // The figure columns come first, so every row must stream E, D, G, T and Y before the price,
    // the settings, the text and the flag.
    testing::addFigureColumns();
    QTest::addColumn<double>("price");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    // clang-format off
    //                                  E      D      G       T      Y      price     settings text                  failed
    // (32.6869 - 25) / 32.6869 = 23.5166 %
    QTest::newRow("worked, 25")      << 2.f << 1.f << 10.f << 5.f << 8.f << 25.0  << kEnglish << "23.52%"             << false;
    QTest::newRow("worked, 25, de")  << 2.f << 1.f << 10.f << 5.f << 8.f << 25.0  << kGerman << "23,52%"             << false;
    // (32.6869 - 1) / 32.6869 = 96.94 %.
    QTest::newRow("worked, 1")       << 2.f << 1.f << 10.f << 5.f << 8.f << 1.0   << kEnglish << "96.94%"             << false;
    // The value of 32.69 is below the price of 33. That is a valid answer with a text of its own,
    // not a failure, so the flag stays false.
    QTest::newRow("price above")     << 2.f << 1.f << 10.f << 5.f << 8.f << 33.0  << kEnglish << statusText(Outcome::NoMargin)   << false;
    // (32.686886 - 32.6868) / 32.686886 = 0.00026 %: a margin keeps two decimals.
    QTest::newRow("a hair of margin") << 2.f << 1.f << 10.f << 5.f << 8.f << 32.6868 << kEnglish << "0.00%"            << false;
    // Growth of -100 % multiplies the earnings by zero, so the value is 0 and a fraction of it
    // would divide by zero.
    QTest::newRow("value 0")         << 2.f << 1.f << -100.f << 4.f << 8.f << 1.0 << kEnglish << statusText(Outcome::NoMargin)   << false;
    QTest::newRow("value below 0")   << -1.f << 0.f << 5.f << 3.f << 8.f << 1.0   << kEnglish << statusText(Outcome::NoMargin)   << false;
    QTest::newRow("price 0")         << 2.f << 1.f << 10.f << 5.f << 8.f << 0.0   << kEnglish << statusText(Outcome::PriceNotPositive) << true;
    QTest::newRow("yield missing")   << 2.f << 1.f << 10.f << 5.f << 0.f << 25.0  << kEnglish << statusText(Outcome::YieldMissing) << true;
    // A yield of -100 % makes the discount factor 1 + Y / 100 zero.
    QTest::newRow("yield -100")      << 2.f << 1.f << 10.f << 5.f << -100.f << 25.0 << kEnglish << statusText(Outcome::Incorrect) << true;
    // clang-format on
}

void TestAnalysis::marginOfSafety() {
    const ParameterSet p = fetchFigures();
    QFETCH(double, price);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, text);
    QFETCH(bool, failed);

    const Margin m = MarginOfSafety(p, price);
    QCOMPARE(QString::fromStdString(MarginText(m, settings)), text);
    QCOMPARE(m.failed(), failed);
    ParameterSet q = p;
    // The fraction is defined only for a positive value. "price above" passes this condition too,
    // so Fraction must hold the negative (32.6869 - 33) / 32.6869 although the text shown is the
    // NoMargin status.
    if (!failed && !Evaluate(q, kEnglish).Failed && q.TheoreticValue > 0) {
        const double v = q.TheoreticValue;
        QCOMPARE(m.Fraction, (v - price) / v);
    }
    // The margin inside the full analysis must agree with the one computed alone, in text and in
    // outcome.
    const PriceAnalysis a = AnalysePrice(p, price, settings);
    QCOMPARE(TextsOf(a, settings).MarginOfSafety, MarginText(m, settings));
    QCOMPARE(a.MarginOfSafety.Result, m.Result);
}

void TestAnalysis::sideOfPrice_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("side");
    // The sides travel as ints, so the table needs no metatype for the enum.
    const int below = int(PriceSide::Below), at = int(PriceSide::At), above = int(PriceSide::Above);
    // clang-format off
    //                                    value        price     side
    QTest::newRow("a hair below")      << 24.999998f << 25.0    << below; // 24.90 against 25.00
    QTest::newRow("a hair above")      << 25.000004f << 25.0    << at;
    // From 5 up to 30 the text cuts off after the tenth, so 25.09 reads as 25.00, just like the
    // price.
    QTest::newRow("within the tenth")  << 25.09f     << 25.0    << at;
    QTest::newRow("the next tenth")    << 25.1f      << 25.0    << above;
    // The price is cut in the same way: 25.07 reads as 25.00.
    QTest::newRow("price within it")   << 25.0f      << 25.07   << at;
    QTest::newRow("whole numbers")     << 32.6869f   << 33.0    << at;
    // From 30 on the texts are whole numbers: 32.4 reads as 32, below 33, while 32.6869 in the row
    // above rounds to 33.
    QTest::newRow("whole, below")      << 32.4f      << 33.0    << below;
    QTest::newRow("cents")             << 4.996f     << 5.0     << at;    // 5.00 both
    // Below 5 the cents are rounded: 1.236 reads as 1.24, above 1.23.
    QTest::newRow("cents, above")      << 1.236f     << 1.23    << above;
    // 1e39 is larger than the largest float, about 3.4e38, so the price has to be compared without
    // being squeezed into one.
    QTest::newRow("beyond the floats") << 3e38f      << 1e39    << below;
    // clang-format on
}

// The table's colours: a cell that reads as the price is neither above nor below it.
void TestAnalysis::sideOfPrice() {
    QFETCH(float, value);
    QFETCH(double, price);
    QFETCH(int, side);
    QCOMPARE(int(SideOfPrice(value, price)), side);
}

// PriceText's comparison is the texts' own: for prices of every form of the value box's text
// (cents, tenths cut off, whole numbers, and across the forms' edges at 5 and 30) and the floats
// around each price, around the prices a rounding step away (half a cent, half a tenth, half a
// unit) and of the other sign.
void TestAnalysis::priceTextComparesAsTheTexts_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("cents") << 0.001 << 5.0;
    QTest::newRow("at 5") << 4.99 << 5.01;
    QTest::newRow("tenths cut off") << 5.0 << 30.0;
    QTest::newRow("at 30") << 29.99 << 30.01;
    QTest::newRow("whole numbers") << 30.0 << 1e5;
    QTest::newRow("long whole numbers") << 1e5 << 1e9;
    QTest::newRow("below a cent") << 1e-9 << 0.01;
    QTest::newRow("beyond the integers' digits") << 1e18 << 1e38;
    QTest::newRow("no float holds the price") << 1e39 << 1e300;
}

void TestAnalysis::priceTextComparesAsTheTexts() {
    QFETCH(double, low);
    QFETCH(double, high);
    QRandomGenerator rng(static_cast<quint32>(low * 1000 + high));
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        // Draws prices evenly on a logarithmic scale, so each decade of a wide range gets its
        // share. Between 30 and 1e5 a draw of 0.5 gives the geometric mean, about 1732.
        const double price = std::exp(std::log(low) + rng.generateDouble() * std::log(high / low));
        // One PriceText serves all values tried against this price: 7 steps, 2 signs and 200
        // floats make 2800 comparisons.
        const PriceText text(price);
        const std::string priceText = PriceValueText(price);
        const float at = float(price);
        const float steps[] = {0.0f, 0.005f, -0.005f, 0.05f, -0.05f, 0.5f, -0.5f};
        for (const float step : steps) {
            const float centre = at + step;
            for (const float from : {centre, -centre}) {
                float value = from;
                // Steps back 100 floats, so that the 200 checked next run from 100 below the
                // starting point to 99 above it and cross any rounding edge lying there.
                for (int k = 0; k < 100; ++k)
                    value = std::nextafter(value, -kInf);
                for (int k = 0; k < 200; ++k) {
                    // The reference is the plain way: write both texts and compare them. shownBy
                    // must give the same answer for every float.
                    const bool same = ValueText(value, kEnglish) == priceText;
                    QVERIFY2(text.shownBy(value) == same,
                             qPrintable(QString("%1 against %2")
                                            .arg(double(value), 0, 'g', 9)
                                            .arg(price, 0, 'g', 17)));
                    shown += same;
                    value = std::nextafter(value, kInf);
                }
            }
        }
    }
    // Without a single match, a shownBy that always said no would pass. Only the row beyond the
    // float range is excused, since its prices may match no float.
    QVERIFY(shown > 0 || high > 1e38);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
