// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/engine.h"

#include "support/figurecolumns.h"
#include "support/numbercolumns.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tellurin;

namespace {

// Checks Evaluate and toFloat against tables of figures and expected results. For Evaluate, a test
// builds a ParameterSet, passes it in, and examines what comes back on two paths: the returned
// text and Failed flag, and the TheoreticValue written into the set itself. The set starts with a
// known leftover value, so a test can tell an evaluation that stopped early from one that stored a
// result. The tables cover ordinary values, missing figures, arithmetic beyond range, the longest
// term and the text formats; toFloat, the narrowing from double, is checked at the limits of
// float.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kUntouched = 123.25f; // a TheoreticValue left from an earlier evaluation

// Growth and yield are percentages: 10 stands for a yearly factor of 1.1. The arguments follow the
// column order of the tables, E, D, G, T, Y; as all five are floats, the compiler does not notice
// two that are swapped.
ParameterSet figures(float e, float d, float g, float t, float y) {
    ParameterSet p;
    p.Earnings = e;
    p.Dividends = d;
    p.Growth = g;
    p.Term = t;
    p.Yield = y;
    p.TheoreticValue = kUntouched;
    return p;
}

// Figures whose theoretic value is exactly v: a yield of 100 % capitalises the earnings at 1,
// and a term of 1e-30 years discounts by a factor that rounds to 1 and adds no dividend.
ParameterSet valued(float v, float dividends) {
    // The term cannot simply be 0, because that ends in the term-missing status. 1e-30 is not 0 to
    // a float, yet 2^1e-30 rounds to 1, and a growth of 0 leaves the earnings at v.
    return figures(v, dividends, 0, 1e-30f, 100);
}

} // namespace

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, except that a slot named with _data runs before
    // its namesake and supplies its rows. The two names must stay in step, or the test runs
    // without its table.
    void workedExamples_data();
    void workedExamples();
    void statusTexts_data();
    void statusTexts();
    void failures_data();
    void failures();
    void termCap_data();
    void termCap();
    void valueTexts_data();
    void valueTexts();
    void failedDividendSumKeepsEndValue();
    void toFloatRange_data();
    void toFloatRange();
};

// The first row, traced: the earnings grow to 2 x 1.1^5 = 3.2210, capitalised at 8 % they are
// 40.2628, and discounted by 1.08^5 they are 27.4022 today. The five dividends, each grown and
// discounted by its own year, add 5.2847, which makes 32.6869. Values are streamed in column order
// and must have the column's type, hence the f on the figures and none on the value.
void TestEngine::workedExamples_data() {
    testing::addFigureColumns();
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // The documented worked examples, value to four decimals.
    // clang-format off
    //                                            E       D        G         T       Y       value       text
    QTest::newRow("growth 10, term 5")         << 2.f  << 1.f   << 10.f   << 5.f  << 8.f  << 32.6869  << "33";
    QTest::newRow("no dividends")              << 3.5f << 0.f   << 12.f   << 10.f << 10.f << 41.9104  << "42 (No dividends)";
    // Only whole years pay a dividend: 2.5 years add two of them, 0.9859 together, to an end value
    // today of 16.2764.
    QTest::newRow("fractional term")           << 1.f  << 0.5f  << 5.f    << 2.5f << 6.f  << 17.2623  << "17.20";
    QTest::newRow("no growth")                 << 2.f  << 1.f   << 0.f    << 3.f  << 10.f << 17.5131  << "17.50";
    QTest::newRow("small figures")             << 0.2f << 0.05f << 5.f    << 5.f  << 10.f << 1.8028   << "1.80";
    QTest::newRow("negative earnings")         << -1.f << 0.f   << 5.f    << 3.f  << 8.f  << -11.4870 << "-11.49 (No dividends)";
    // A term below 0 runs the powers backwards, 1 x 1.1^-2 / 0.08 x 1.08^2 = 12.0496, and adds no
    // dividend. The text still has no suffix, as that depends on the dividend figure and not on
    // whether one was paid.
    QTest::newRow("negative term")             << 1.f  << 1.f   << 10.f   << -2.f << 8.f  << 12.0496  << "12.00";
    QTest::newRow("growth -100")               << 2.f  << 1.f   << -100.f << 4.f  << 8.f  << 0.0      << "0";
    // A term below one year adds no dividend: (1 / 0.08) / 1.08^0.5.
    QTest::newRow("half a year")               << 1.f  << 5.f   << 0.f    << 0.5f << 8.f  << 12.0281  << "12.00";
    // A value of exactly 0 reads "0", with neither decimals nor the suffix, although the dividends
    // are 0 here.
    QTest::newRow("growth -100, no dividends") << 2.f  << 0.f   << -100.f << 4.f  << 8.f  << 0.0      << "0";
    // clang-format on
}

void TestEngine::workedExamples() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);
    QFETCH(double, value);
    QFETCH(QString, text);

    ParameterSet p = figures(E, D, G, T, Y);
    const Evaluation result = Evaluate(p, kEnglish);
    QCOMPARE(QString::fromStdString(result.Text), text);
    QVERIFY(!result.Failed);
    // The value is a float and the table holds four decimals, so it is rounded to these before the
    // comparison.
    QCOMPARE(std::round(double(p.TheoreticValue) * 1e4) / 1e4, value);
    // The five figures are read, never written.
    QCOMPARE(p.Earnings, E);
    QCOMPARE(p.Dividends, D);
    QCOMPARE(p.Growth, G);
    QCOMPARE(p.Term, T);
    QCOMPARE(p.Yield, Y);
}

// The rows fix the order of the checks: first earnings, term and yield all 0, then the earnings,
// the yield and last the term. Where several figures are missing, the first check that applies
// names the status.
void TestEngine::statusTexts_data() {
    testing::addFigureColumns();
    QTest::addColumn<QString>("text");

    // clang-format off
    //                                             E      D       G       T          Y      text
    QTest::newRow("nothing")                    << 0.f << 0.f  << 0.f  << 0.f     << 0.f << statusText(Outcome::Nothing);
    QTest::newRow("nothing whatever D and G")   << 0.f << 3.f  << 7.f  << 0.f     << 0.f << statusText(Outcome::Nothing);
    // Dividends and growth take no part in these checks, so even a NaN there does not turn the
    // status into a failed calculation.
    QTest::newRow("nothing with NaN dividends") << 0.f << kNaN << kNaN << 0.f     << 0.f << statusText(Outcome::Nothing);
    QTest::newRow("earnings, yield given")      << 0.f << 1.f  << 10.f << 0.f     << 8.f << statusText(Outcome::EarningsMissing);
    QTest::newRow("earnings, term given")       << 0.f << 1.f  << 10.f << 5.f     << 0.f << statusText(Outcome::EarningsMissing);
    QTest::newRow("earnings before term cap")   << 0.f << 1.f  << 10.f << 20000.f << 8.f << statusText(Outcome::EarningsMissing);
    QTest::newRow("yield before term")          << 2.f << 1.f  << 10.f << 0.f     << 0.f << statusText(Outcome::YieldMissing);
    QTest::newRow("yield, term given")          << 2.f << 1.f  << 10.f << 5.f     << 0.f << statusText(Outcome::YieldMissing);
    QTest::newRow("term")                       << 2.f << 1.f  << 10.f << 0.f     << 8.f << statusText(Outcome::TermMissing);
    // Negative zero compares equal to 0, so it counts as a missing term.
    QTest::newRow("negative zero term")         << 2.f << 1.f  << 10.f << -0.f    << 8.f << statusText(Outcome::TermMissing);
    QTest::newRow("term before NaN growth")     << 2.f << 1.f  << kNaN << 0.f     << 8.f << statusText(Outcome::TermMissing);
    // clang-format on
}

// The four checks run in order and end the evaluation before any arithmetic.
void TestEngine::statusTexts() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);
    QFETCH(QString, text);

    ParameterSet p = figures(E, D, G, T, Y);
    const Evaluation result = Evaluate(p, kEnglish);
    QCOMPARE(QString::fromStdString(result.Text), text);
    QVERIFY(result.Failed);
    QCOMPARE(p.TheoreticValue, kUntouched);
}

void TestEngine::failures_data() {
    testing::addFigureColumns();
    QTest::addColumn<QString>("text");

    const QString incorrect = statusText(Outcome::Incorrect);
    // clang-format off
    //                                                     E         D        G         T           Y         text
    QTest::newRow("yield -100")                         << 2.f    << 1.f   << 10.f   << 5.f      << -100.f << incorrect;
    // The yearly factor is 1 - 1.5 = -0.5, and a negative base to a fractional power is NaN. Whole
    // terms do not have this problem.
    QTest::newRow("growth below -100, fractional term") << 2.f    << 1.f   << -150.f << 2.5f     << 8.f    << incorrect;
    QTest::newRow("yield below -100, fractional term")  << 2.f    << 1.f   << 10.f   << 2.5f     << -150.f << incorrect;
    // The factor is 0 here, and 0 to the power of -2 is infinite.
    QTest::newRow("growth -100, negative term")         << 2.f    << 1.f   << -100.f << -2.f     << 8.f    << incorrect;
    // 1.5^9999 is beyond the double range.
    QTest::newRow("long term, large growth")            << 2.f    << 1.f   << 50.f   << 9999.f   << 8.f    << incorrect;
    // 1.08^10000 is beyond the double range although the earnings stay put.
    QTest::newRow("cap term, no growth")                << 2.f    << 1.f   << 0.f    << 10000.f  << 8.f    << incorrect;
    // 1e38 x 2^2 = 4e38, above the largest float of about 3.4e38.
    QTest::newRow("end earnings beyond float")          << 1e38f  << 0.f   << 100.f  << 2.f      << 8.f    << incorrect;
    // The earnings fit, but capitalised at 1 % they become 3e40.
    QTest::newRow("end value beyond float")             << 3e38f  << 0.f   << 0.f    << 1.f      << 1.f    << incorrect;
    QTest::newRow("dividend beyond float")              << 1.f    << 3e38f << 100.f  << 2.f      << 8.f    << incorrect;
    // End value today 2.4e38 and dividends 2e38: each fits, their sum does not.
    QTest::newRow("sum beyond float")                   << -6e37f << 1e38f << 0.f    << 1.f      << -50.f  << incorrect;
    // The smallest float above 0 is not a missing yield, but a hundredth of it is too small for a
    // float and becomes 0.
    QTest::newRow("yield rate underflows")              << 2.f    << 1.f   << 0.f    << 1.f      << 1e-45f << incorrect;
    // 1.08^-10000 is about 1e-334, below the smallest double, so the discount factor to divide by
    // becomes 0.
    QTest::newRow("negative term, discount underflows") << 2.f    << 1.f   << 0.f    << -10000.f << 8.f    << incorrect;
    QTest::newRow("NaN earnings")                       << kNaN   << 1.f   << 10.f   << 5.f      << 8.f    << incorrect;
    QTest::newRow("NaN dividends")                      << 2.f    << kNaN  << 10.f   << 5.f      << 8.f    << incorrect;
    // pow(1, NaN) is 1: a NaN term must not pass as a term without dividends.
    QTest::newRow("NaN term, no growth")                << 2.f    << 1.f   << 0.f    << kNaN     << 8.f    << incorrect;
    QTest::newRow("NaN yield")                          << 2.f    << 1.f   << 10.f   << 5.f      << kNaN   << incorrect;
    QTest::newRow("infinite earnings")                  << kInf   << 1.f   << 10.f   << 5.f      << 8.f    << incorrect;
    // Plain arithmetic would give 0 here, as every division by infinity does, and 0 is a finite
    // number. The row requires a failure all the same.
    QTest::newRow("infinite yield")                     << 2.f    << 1.f   << 10.f   << 5.f      << kInf   << incorrect;
    QTest::newRow("infinite growth")                    << 2.f    << 1.f   << -kInf  << 5.f      << 8.f    << incorrect;
    // The cap on the term holds upwards only, so this one reaches the arithmetic, where both
    // powers become 0 and 0 / 0 is NaN.
    QTest::newRow("negative infinite term")             << 2.f    << 1.f   << 10.f   << -kInf    << 8.f    << incorrect;
    // Infinity lies above the cap, so the term's own status comes before any calculation.
    QTest::newRow("infinite term")                      << 2.f    << 1.f   << 10.f   << kInf     << 8.f    << statusText(Outcome::TermTooLong);
    // clang-format on
}

// TheoreticValue is left unchecked on purpose of the rows' variety: a failure can come after a
// value was stored, as failedDividendSumKeepsEndValue shows.
void TestEngine::failures() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);
    QFETCH(QString, text);

    ParameterSet p = figures(E, D, G, T, Y);
    const Evaluation result = Evaluate(p, kEnglish);
    QCOMPARE(QString::fromStdString(result.Text), text);
    QVERIFY(result.Failed);
}

void TestEngine::termCap_data() {
    QTest::addColumn<float>("T");
    QTest::addColumn<bool>("accepted");

    // clang-format off
    //                                             T                                    accepted
    QTest::newRow("10000")                      << 10000.f                           << true;
    QTest::newRow("9999.5")                     << 9999.5f                           << true;
    // Floats near 10000 lie 1/1024 apart, so this is about 10000.001: the cap is exact and does
    // not round the term first.
    QTest::newRow("next float above 10000")     << std::nextafter(10000.f, 20000.f)  << false;
    QTest::newRow("10000.5")                    << 10000.5f                          << false;
    QTest::newRow("10001")                      << 10001.f                           << false;
    QTest::newRow("float max")                  << std::numeric_limits<float>::max() << false;
    QTest::newRow("negative terms have no cap") << -10001.f                          << true;
    // clang-format on
}

void TestEngine::termCap() {
    QFETCH(float, T);
    QFETCH(bool, accepted);

    // Growth and yield alike: every power stays within range over the whole term.
    ParameterSet p = figures(2, 1, 0.5f, T, 0.5f);
    const Evaluation result = Evaluate(p, kEnglish);
    if (accepted) {
        // The text is passed as the message, so a refused term shows which status it got.
        QVERIFY2(!result.Failed, result.Text.c_str());
        QVERIFY(p.TheoreticValue != kUntouched);
    } else {
        QCOMPARE(QString::fromStdString(result.Text), QString(statusText(Outcome::TermTooLong)));
        QVERIFY(result.Failed);
        QCOMPARE(p.TheoreticValue, kUntouched);
    }
}

// The value picks the format: below 5, negative values included, it is rounded to two decimals;
// from 5 to below 30 it is cut to tenths and shown with a final 0; from 30 it is rounded to a
// whole number.
void TestEngine::valueTexts_data() {
    QTest::addColumn<float>("V");
    QTest::addColumn<float>("D");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("text");

    const QString none = " (No dividends)";
    // clang-format off
    //                                                V            D       settings    text
    QTest::newRow("small")                         << 0.004f    << 1.f  << kEnglish << "0.00";
    // The minus sign goes when the rounded number is zero.
    QTest::newRow("negative, rounds to zero")      << -0.001f   << 1.f  << kEnglish << "0.00";
    QTest::newRow("negative")                      << -1234.5f  << 1.f  << kEnglish << "-1,234.50";
    // As a float, 2.675 is really 2.67499995, which rounds to 2.67. Taken to seven digits first it
    // is 2.675000, a tie that goes up to 2.68.
    QTest::newRow("tie from seven digits")         << 2.675f    << 1.f  << kEnglish << "2.68";
    // The unrounded value picks the format. It is below 5 and so is rounded; cut to tenths it
    // would read 4.90.
    QTest::newRow("4.996 rounds to 5.00")          << 4.996f    << 1.f  << kEnglish << "5.00";
    QTest::newRow("below 5, no dividends")         << 4.996f    << 0.f  << kEnglish << "5.00" + none;
    QTest::newRow("negative dividends: no suffix") << 1.5f      << -1.f << kEnglish << "1.50";
    QTest::newRow("5")                             << 5.f       << 1.f  << kEnglish << "5.00";
    QTest::newRow("12.37 cut")                     << 12.37f    << 1.f  << kEnglish << "12.30";
    QTest::newRow("29.99 cut")                     << 29.99f    << 1.f  << kEnglish << "29.90";
    QTest::newRow("cut, no dividends")             << 29.99f    << 0.f  << kEnglish << "29.90" + none;
    QTest::newRow("30")                            << 30.f      << 1.f  << kEnglish << "30";
    // A half goes up; rounding to the even neighbour would give 30.
    QTest::newRow("30.5 rounds")                   << 30.5f     << 1.f  << kEnglish << "31";
    QTest::newRow("1234.5")                        << 1234.5f   << 1.f  << kEnglish << "1,235";
    QTest::newRow("1234567")                       << 1234567.f << 1.f  << kEnglish << "1,234,567";
    QTest::newRow("thousands, no dividends")       << 1234567.f << 0.f  << kEnglish << "1,234,567" + none;
    QTest::newRow("german below 5")                << 2.5f      << 1.f  << kGerman  << "2,50";
    QTest::newRow("german cut")                    << 29.99f    << 1.f  << kGerman  << "29,90";
    QTest::newRow("german thousands")              << 1234567.f << 1.f  << kGerman  << "1.234.567";
    // clang-format on
}

// The three text branches and their boundaries, on figures built to give exactly V.
void TestEngine::valueTexts() {
    QFETCH(float, V);
    QFETCH(float, D);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, text);

    ParameterSet p = valued(V, D);
    const Evaluation result = Evaluate(p, settings);
    // This checks the premise of valued first: with any other value the text could come from a
    // different branch.
    QCOMPARE(p.TheoreticValue, V);
    QCOMPARE(QString::fromStdString(result.Text), text);
    QVERIFY(!result.Failed);
}

// When the dividend sum fails, TheoreticValue keeps the end value today of step 6.
void TestEngine::failedDividendSumKeepsEndValue() {
    // End value today: 1 x 2^2 / 0.08 / 1.08^2; the first dividend 2 x 3e38 overflows.
    ParameterSet p = figures(1, 3e38f, 100, 2, 8);
    const Evaluation result = Evaluate(p, kEnglish);
    QVERIFY(result.Failed);
    // 4 / 0.08 = 50, and 50 / 1.1664 = 42.8669. The end value is thus stored before the dividends
    // are added, and the failure does not restore what the set held earlier.
    QCOMPARE(std::round(double(p.TheoreticValue) * 1e4) / 1e4, 42.8669);
}

void TestEngine::toFloatRange_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");

    const double floatMax = std::numeric_limits<float>::max();
    // clang-format off
    //                                             value                     fits
    QTest::newRow("float max")                  << floatMax               << true;
    // Above the largest float is a failure, also where rounding would give the largest float.
    QTest::newRow("a hair above float max")     << 0x1.fffffe0000001p+127 << false;
    // The cast alone would round this down to the largest float, as it lies below the halfway
    // point of about 3.402823568e38. The range must therefore be tested on the double.
    QTest::newRow("3.40282356e38")              << 3.40282356e38          << false;
    QTest::newRow("negative float max")         << -floatMax              << true;
    QTest::newRow("halfway rounds to infinity") << 0x1.ffffffp+127        << false;
    QTest::newRow("negative beyond")            << -1e39                  << false;
    // Only size beyond the range is a failure; a number too small for a float is accepted and
    // becomes 0.
    QTest::newRow("underflow to zero")          << 1e-50                  << true;
    QTest::newRow("double infinity")            << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("NaN")                        << std::numeric_limits<double>::quiet_NaN() << false;
    // clang-format on
}

void TestEngine::toFloatRange() {
    QFETCH(double, value);
    QFETCH(bool, fits);
    const std::optional<float> out = toFloat(value);
    QCOMPARE(out.has_value(), fits);
    // An empty optional must not be dereferenced, and the cast to float is defined only for values
    // within range.
    if (fits)
        QCOMPARE(double(*out), double(static_cast<float>(value)));
}

QTEST_APPLESS_MAIN(TestEngine)
#include "tst_engine.moc"
