// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/arithmetic.h"
#include "numbers/decimal.h"
#include "numbers/readings.h"
#include "numbers/texts.h"
#include "support/numbercolumns.h"

#include <QtTest>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace tellurin;

namespace {

// Checks the conversions between figures and their texts, mostly by tables in which a row pairs an
// input with the one right answer. Writing is tested per format, with floats held to seven
// significant digits and doubles to fifteen before the decimals are rounded. Reading is tested
// from the strict conversion to the lenient cell reading, with the quick reading compared bit for
// bit with the general one. Quick integer routes for floats are compared with a reference route,
// on chosen rows and on sweeps over the bit patterns. The tests share constants but no data, and
// the one that changes the process locale puts it back.
const NumberSettings kNoBreak{",", "\u00A0"};     // French style: no-break space groups
// Each of these separators takes two bytes in UTF-8, so code that compares or inserts a separator
// as a single char fails on the rows that use them.
const NumberSettings kArabic{"\u066B", "\u066C"}; // multi-byte separators on both sides

// Reads the bytes as UTF-8, which the two-byte separators need to compare equal with the QString
// in the expected column.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
// Marks rows of the plain reading table whose text is no strict number. NaN is unequal even to
// itself, so the test has to ask std::isnan and cannot compare.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

// Stricter than == and than QCOMPARE on doubles: == takes -0.0 for 0.0, and QCOMPARE allows a
// small relative error, which would hide a result that is one step off in the last bit.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in this order. A slot named like
// a test with _data behind it fills that test's table and must keep the matching name; the two
// sweeps and the locale test have no table and run once.
class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    void standardFloat_data();
    void standardFloat();
    void standardDouble_data();
    void standardDouble();
    void standardFixed_data();
    void standardFixed();
    void standardShowingDigit_data();
    void standardShowingDigit();
    void decimalSteps_data();
    void decimalSteps();
    void sevenDigits_data();
    void sevenDigits();
    void sevenDigitsSweep();
    void quickFixedTexts_data();
    void quickFixedTexts();
    void quickFixedTextsSweep();
    void thousands_data();
    void thousands();
    void generalDouble_data();
    void generalDouble();
    void generalFloat_data();
    void generalFloat();
    void pattern000x_data();
    void pattern000x();
    void strictAccepts_data();
    void strictAccepts();
    void strictRejects_data();
    void strictRejects();
    void plainReading_data();
    void plainReading();
    void strictFixed_data();
    void strictFixed();
    void roundTrips_data();
    void roundTrips();
    void readCell_data();
    void readCell();
    void noCLibraryLocale();
    void settingsFromSeparators_data();
    void settingsFromSeparators();
};

// The rows fix the order of the work: the float is cut to seven significant digits, those are
// rounded to two decimals with halves away from zero, and only then are the groups set. Rounding
// the stored binary value directly would fail the tie rows.
void TestNumbers::standardFloat_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("expected");

    // Examples of the "Standard" text.
    // clang-format off
    //                                          value          settings    expected
    QTest::newRow("half")                    << 0.5f        << kEnglish << "0.50";
    QTest::newRow("grouped")                 << 1234.567f   << kEnglish << "1,234.57";
    QTest::newRow("negative grouped")        << -1234.5f    << kEnglish << "-1,234.50";
    QTest::newRow("zero")                    << 0.0f        << kEnglish << "0.00";
    QTest::newRow("negative zero")           << -0.0f       << kEnglish << "0.00";
    // The sign belongs to the rounded figure: nothing is left of -0.004 at two decimals, so no
    // minus is written.
    QTest::newRow("negative rounds to zero") << -0.004f     << kEnglish << "0.00";
    // -0.005f is stored just above -0.005; its seven digits make it a tie, away from zero.
    QTest::newRow("negative tie")            << -0.005f     << kEnglish << "-0.01";
    // 2.675f is stored as 2.67499995...; the seven-digit value 2.675000 rounds up.
    QTest::newRow("tie from seven digits")   << 2.675f      << kEnglish << "2.68";
    // The nearest float is about 999.994995. Seven digits make it 999.9950, a tie that rounds up
    // to 1000.00, and the new fourth whole digit needs a separator. Groups counted before the
    // rounding would miss it.
    QTest::newRow("carry into new group")    << 999.995f    << kEnglish << "1,000.00";
    QTest::newRow("million")                 << 1234567.0f  << kEnglish << "1,234,567.00";
    // 16777217 is not a float; 16777216 has eight digits, of which seven count.
    QTest::newRow("beyond seven digits")     << 16777216.0f << kEnglish << "16,777,220.00";
    // The digits kept are 3402823; zeros fill the other places, so the text does not show the
    // float's exact binary value.
    QTest::newRow("float max")               << std::numeric_limits<float>::max() << kEnglish << "340,282,300,000,000,000,000,000,000,000,000,000,000.00";
    QTest::newRow("tiny")                    << 1e-30f      << kEnglish << "0.00";
    QTest::newRow("german")                  << 1234.567f   << kGerman  << "1.234,57";
    // Seven digits leave no decimals here: 1234567.5 becomes 1234568 before the two decimals are
    // written, hence ",00" and not ",50".
    QTest::newRow("german negative")         << -1234567.5f << kGerman  << "-1.234.568,00";
    QTest::newRow("no-break space")          << 1234567.5f  << kNoBreak << "1\u00A0234\u00A0568,00";
    QTest::newRow("multi-byte")              << 1234.5f     << kArabic  << "1\u066C234\u066B50";
    // clang-format on
}

void TestNumbers::standardFloat() {
    QFETCH(float, value);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(q(formatStandard(value, settings)), expected);
}

// The same format for doubles, where fifteen significant digits count instead of seven. The
// function is overloaded on the argument's type, so the column has to be double to reach this
// variant.
void TestNumbers::standardDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("expected");

    // clang-format off
    //                                          value               settings    expected
    QTest::newRow("grouped")                 << 1234.567         << kEnglish << "1,234.57";
    // 0.125 is exact in binary, so this row shows the tie rule itself: away from zero gives 0.13,
    // where halves to even would give 0.12.
    QTest::newRow("exact tie")               << 0.125            << kEnglish << "0.13";
    QTest::newRow("negative exact tie")      << -0.125           << kEnglish << "-0.13";
    // Stored as 2.67499999999999982..., fifteen digits make it 2.675.
    QTest::newRow("tie from fifteen digits") << 2.675            << kEnglish << "2.68";
    // Nine digits are well within the fifteen kept, so this figure is not lifted to a tie and
    // rounds down, unlike 2.675 above.
    QTest::newRow("just below tie")          << 2.67499999       << kEnglish << "2.67";
    QTest::newRow("negative zero")           << -0.0             << kEnglish << "0.00";
    QTest::newRow("negative rounds to zero") << -0.0049          << kEnglish << "0.00";
    QTest::newRow("large")                   << 1e20             << kEnglish << "100,000,000,000,000,000,000.00";
    // All fifteen digits are used up, three of them as decimals: 123456789012.345 is a tie at the
    // cents and goes up to .35.
    QTest::newRow("fifteen digits")          << 123456789012.345 << kEnglish << "123,456,789,012.35";
    QTest::newRow("german")                  << 40.25            << kGerman  << "40,25";
    QTest::newRow("german grouped")          << 2662.0           << kGerman  << "2.662,00";
    // clang-format on
}

void TestNumbers::standardDouble() {
    QFETCH(double, value);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(q(formatStandard(value, settings)), expected);
}

// The counts are ten-thousandths, as the 4 passed by the test says: 326900 stands for 32.6900 and
// shows as 32.69.
void TestNumbers::standardFixed_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");

    // clang-format off
    //                                          count                                 expected
    QTest::newRow("sum")                     << qint64(326900)                     << "32.69";
    QTest::newRow("zero")                    << qint64(0)                          << "0.00";
    // Half a cent is 50 counts, so -50 still rounds away from zero to -0.01, while -49 in the next
    // row rounds to zero and loses its sign.
    QTest::newRow("tie away from zero")      << qint64(-50)                        << "-0.01";
    QTest::newRow("negative rounds to zero") << qint64(-49)                        << "0.00";
    QTest::newRow("grouped")                 << qint64(23325000)                   << "2,332.50";
    QTest::newRow("largest")                 << std::numeric_limits<qint64>::max() << "922,337,203,685,477.58";
    // The magnitude of the smallest qint64 does not fit into a qint64, so plain negation to get
    // rid of the sign would overflow. This row guards that end of the range.
    QTest::newRow("smallest")                << std::numeric_limits<qint64>::min() << "-922,337,203,685,477.58";
    // clang-format on
}

void TestNumbers::standardFixed() {
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    QCOMPARE(q(formatStandardFixed(count, 4, kEnglish)), expected);
}

// These texts start from two decimals and take more only while the rounded figure would read as
// zero. The value column is double for both kinds; the test turns it into a float where isFloat
// says so.
void TestNumbers::standardShowingDigit_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("isFloat"); // the float's seven digits, or the double's fifteen
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("expected");

    // clang-format off
    //                                        value       float    settings    expected
    QTest::newRow("two decimals suffice")  << 23.5166   << false << kEnglish << "23.52";
    QTest::newRow("grouped")               << 1234.567  << true  << kEnglish << "1,234.57";
    QTest::newRow("zero")                  << 0.0       << true  << kEnglish << "0.00";
    QTest::newRow("negative zero")         << -0.0      << false << kEnglish << "0.00";
    // 0.005 rounds to 0.01 at two decimals, so a digit shows already and no third decimal is
    // added.
    QTest::newRow("just shows")            << 0.005     << false << kEnglish << "0.01";
    QTest::newRow("third decimal")         << 0.0049    << false << kEnglish << "0.005";
    QTest::newRow("rounds up a place")     << 0.0006    << false << kEnglish << "0.001";
    // Three decimals would round 0.00049 to 0.000, so a fourth is taken, where it rounds up to
    // 0.0005. The row before stops at three, since 0.0006 gives 0.001 there.
    QTest::newRow("below a half")          << 0.00049   << false << kEnglish << "0.0005";
    QTest::newRow("a float's figure")      << 0.000198  << true  << kEnglish << "0.0002";
    QTest::newRow("negative")              << -0.000198 << true  << kEnglish << "-0.0002";
    QTest::newRow("German")                << 0.000198  << true  << kGerman  << "0,0002";
    // The smallest float is about 1.4E-45, so the first digit appears at the 45th decimal. The
    // text must be able to grow that long and must not switch to an exponent.
    QTest::newRow("smallest float")        << double(std::numeric_limits<float>::denorm_min()) << true << kEnglish
        << "0.000000000000000000000000000000000000000000001";
    QTest::newRow("tiny double")           << 1e-30     << false << kEnglish
        << "0.000000000000000000000000000001";
    // clang-format on
}

// Each row asks for from + k * step, counted in decimal: the float enters with its seven digits
// and the step with its fifteen. The sum is written in the general format, so an error in the last
// shown digit is seen.
void TestNumbers::decimalSteps_data() {
    QTest::addColumn<float>("from");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("expected"); // the sum's general text; empty: no sum
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    //                                      from          step      k      expected
    QTest::newRow("back to zero")       << 0.1f        << 0.1    << -1  << "0";
    QTest::newRow("decimal quarter")    << 6.3f        << 0.25   << 1   << "6.55";
    // The step is multiplied by k before the sum is rounded: 6.3 - 50 * 0.25 = -6.2. Adding a
    // rounded step fifty times over could let small errors pile up.
    QTest::newRow("many steps down")    << 6.3f        << 0.25   << -50 << "-6.2";
    QTest::newRow("seven digits")       << 1.234567f   << 2.0    << -4  << "-6.765433";
    QTest::newRow("fifteen-digit step") << 8.0f        << 0.123456789012345 << 2 << "8.24691357802469";
    // Beyond 64-bit digits: a large figure and a fine step, still exact.
    QTest::newRow("large and fine")     << 1e30f       << 0.1    << 50  << "1E+30";
    QTest::newRow("large steps")        << 5.0f        << 1e300  << 50  << "5E+301";
    QTest::newRow("negative figure")    << -2.5f       << 0.5    << 5   << "0";
    // 1E308 is a double, but fifty times that is not, so the result is no sum rather than
    // infinity.
    QTest::newRow("beyond the doubles") << 1.0f        << 1e308  << 50  << "";
    QTest::newRow("no step")            << 1.0f        << nan    << 1   << "";
    // clang-format on
}

// The table's steps are decimal sums of the figures the grid shows, rounded once.
void TestNumbers::decimalSteps() {
    QFETCH(float, from);
    QFETCH(double, step);
    QFETCH(int, k);
    QFETCH(QString, expected);
    const std::optional<double> sum = decimalStep(from, step, k);
    // Checked before the text, so that a sum where none is due fails as well as a missing one.
    QCOMPARE(sum.has_value(), !expected.isEmpty());
    if (sum)
        QCOMPARE(q(formatGeneral(*sum, kEnglish)), expected);
}

// A figure that is not 0 never reads as 0; one that shows a digit at two decimals reads as the
// "Standard" text.
void TestNumbers::standardShowingDigit() {
    // The cast to float further down picks the overload with seven digits. Both results are kept
    // as std::string, so the special format and the "Standard" one can be compared directly.
    QFETCH(double, value);
    QFETCH(bool, isFloat);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, expected);
    const std::string text = isFloat ? formatStandardShowingDigit(float(value), settings)
                                     : formatStandardShowingDigit(value, settings);
    QCOMPARE(q(text), expected);
    const std::string standard =
        isFloat ? formatStandard(float(value), settings) : formatStandard(value, settings);
    // 0.005 is the smallest magnitude that shows a digit at two decimals, as it rounds to 0.01.
    // From there up both formats must agree; zero falls below the limit and is checked by its
    // expected text alone.
    if (std::fabs(value) >= 0.005)
        QCOMPARE(text, standard);
}

// The seven digits a float is written from, rounded in integers, against the digits of the
// library's scientific text: ties (halves to even there), carries into a new power of ten, and
// the edges of the figures the integer rounding takes.
void TestNumbers::sevenDigits_data() {
    // There is no expected column: the test works out the reference from the same value, so a new
    // row needs only a float.
    QTest::addColumn<float>("value");
    // Gives the neighbouring float in the direction of the second argument, to stand exactly one
    // representable step beside a limit.
    const auto next = [](float v, float to) { return std::nextafter(v, to); };
    constexpr float kBig = std::numeric_limits<float>::max();
    // clang-format off
    QTest::newRow("tie, even below")         << 1234567.5f;
    QTest::newRow("tie, odd below")          << 1234568.5f;
    // Both eight-digit figures are exact floats that lie halfway at seven digits. The even last
    // digit wins: 12345675 goes up to 1234568 tens, while 12345665 in the next row stays at
    // 1234566 tens.
    QTest::newRow("eight-digit tie")         << 12345675.0f;
    QTest::newRow("eight-digit tie, even")   << 12345665.0f;
    QTest::newRow("tie below 2^23")          << 8388607.5f;
    QTest::newRow("carry to 10^7")           << 9999999.0f;
    QTest::newRow("10^7")                    << 10000000.0f;
    QTest::newRow("carry to 10^8")           << 99999995.0f;
    QTest::newRow("just below 10^-6")        << next(1e-6f, 0.0f);
    QTest::newRow("tenth")                   << 0.1f;
    QTest::newRow("negative")                << -32.686886f;
    QTest::newRow("zero")                    << 0.0f;
    QTest::newRow("negative zero")           << -0.0f;
    // This row and the next stand on both sides of 2^-19, and the two after them on both sides of
    // 2^64, so a limit moved by one float shows as a difference if the integer rounding goes wrong
    // there.
    QTest::newRow("smallest taken")          << std::ldexp(1.0f, -19);
    QTest::newRow("below the smallest")      << next(std::ldexp(1.0f, -19), 0.0f);
    QTest::newRow("largest taken")           << next(std::ldexp(1.0f, 64), 0.0f);
    QTest::newRow("2^64")                    << std::ldexp(1.0f, 64);
    QTest::newRow("subnormal")               << std::numeric_limits<float>::denorm_min();
    QTest::newRow("float max")               << kBig;
    QTest::newRow("infinite")                << std::numeric_limits<float>::infinity();
    // clang-format on
}

namespace {

// The digits alone are not enough: 1.5 and 15 have the same ones and differ only in the place of
// the point.
bool sameDecimal(const decimal::Decimal& a, const decimal::Decimal& b) {
    return a.negative == b.negative && a.digits == b.digits && a.point == b.point;
}

} // namespace

void TestNumbers::sevenDigits() {
    QFETCH(float, value);
    // Called for the infinite row too, outside the check below, so the quick route must cope with
    // a value that has no digits.
    const decimal::Decimal quick = decimal::fromBinary(value, 7);
    // Infinity has no decimal digits to compare, so only finite values go through the scientific
    // text.
    if (std::isfinite(value)) {
        const decimal::Decimal text = decimal::fromBinaryText(value, 7);
        QVERIFY2(sameDecimal(quick, text), (quick.digits + " vs " + text.digits).c_str());
    }
    // The digits of the double text stay the text's own.
    QVERIFY(sameDecimal(decimal::fromBinary(static_cast<double>(value), 15),
                        decimal::fromBinaryText(static_cast<double>(value), 15)) ||
            !std::isfinite(value));
}

// Floats spread over every binade, both signs.
void TestNumbers::sevenDigitsSweep() {
    // 0x7F800000 is the bit pattern of infinity, so the loop covers zero, the subnormals and the
    // finite floats up to the largest binades. The odd step varies the low bits as well; it gives
    // about 2,050 samples in each binade of 2^23 patterns and some 522,600 in all.
    for (std::uint32_t bits = 0; bits < 0x7F800000u; bits += 4093) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            // The top bit of a float is its sign, so setting it tests the negative twin of each
            // sample, -0.0 included.
            const float value = std::bit_cast<float>(bits | sign);
            const decimal::Decimal quick = decimal::fromBinary(value, 7);
            const decimal::Decimal text = decimal::fromBinaryText(value, 7);
            // A plain if builds the message only on a difference. The loop makes over a million
            // comparisons, and QVERIFY2 would put the strings together for each of them.
            if (!sameDecimal(quick, text))
                QFAIL(qPrintable(QString("%1: %2 vs %3")
                                     .arg(static_cast<double>(value), 0, 'g', 9)
                                     .arg(q(quick.digits), q(text.digits))));
        }
    }
}

// The fixed texts written from a float's seven digits in integers against those written from the
// digits of the library's scientific text: rounding at the shown decimals (halves away from zero,
// carries into a new group), figures that round to zero, the largest figures taken; and floats
// spread over every binade.
void TestNumbers::quickFixedTexts_data() {
    // The rows hold values only; quickFixedProblem works out the reference text for each. A value
    // is tried with three numbers of decimals, so a row can be a tie for one of them and an
    // ordinary figure for the others.
    QTest::addColumn<float>("value");
    // clang-format off
    QTest::newRow("tie at the cents")        << 0.005f;
    QTest::newRow("tie from seven digits")   << 2.675f;
    QTest::newRow("carry into a new group")  << 999.995f;
    QTest::newRow("half to a whole")         << 0.5f;
    // One step of the seventh digit below a half: with no decimals this must give 0, while 0.5 in
    // the row before rounds away from zero to 1.
    QTest::newRow("just below a half")       << 0.4999999f;
    QTest::newRow("negative to zero")        << -0.004f;
    QTest::newRow("negative")                << -1234567.5f;
    // Even at three decimals nothing is left of this figure, so the quick route has to write out
    // its zeros without any digit to start from.
    QTest::newRow("no whole digit kept")     << 0.0000004f;
    QTest::newRow("largest written")         << 99999990000.0f;
    QTest::newRow("beyond the integers")     << 1e17f;
    QTest::newRow("negative zero")           << -0.0f;
    // clang-format on
}

namespace {

// Why quick and reference texts differ, or empty when they agree (or the quick one declines).
std::string quickFixedProblem(float value) {
    // One set has single-byte separators and the other has two-byte ones, since a text put
    // together byte by byte can be right for the first and wrong for the second.
    for (const NumberSettings& ns : {kEnglish, kArabic}) {
        for (const int decimals : {0, 2, 3}) {
            // Texts with no decimals and with two are grouped, like those of the thousands and
            // "Standard" tables; texts with three are not, like those of the pattern table.
            const bool group = decimals != 3;
            std::string quick;
            // A false return means that the quick route leaves this figure to the other one. That
            // is no difference, so the loop goes on with the next format.
            if (!decimal::quickFixedText(value, decimals, ns, group, quick))
                continue;
            // The reference takes its seven digits from the scientific text and not from
            // decimal::fromBinary, so an error in the integer rounding of the digits cannot stand
            // on both sides.
            const std::string text =
                decimal::fixedText(decimal::fromBinaryText(value, 7), decimals, ns, group);
            if (quick != text)
                return std::to_string(decimals)
                    .append(" decimals: ")
                    .append(quick)
                    .append(" vs ")
                    .append(text);
        }
    }
    return {};
}

} // namespace

void TestNumbers::quickFixedTexts() {
    QFETCH(float, value);
    // The text is kept in a variable because the message below is a pointer into it. The helper
    // returns a string since a QVERIFY inside it would leave only the helper and not the test.
    const std::string problem = quickFixedProblem(value);
    QVERIFY2(problem.empty(), problem.c_str());
}

void TestNumbers::quickFixedTextsSweep() {
    // The step is wider than in the digit sweep because each value is written in up to six
    // formats: about 130,000 patterns with two signs come to some 1.5 million formats. Each binade
    // still gets about 511 samples.
    for (std::uint32_t bits = 0; bits < 0x7F800000u; bits += 16411) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            const std::string swept = quickFixedProblem(std::bit_cast<float>(bits | sign));
            // Stops at the first difference. The message names the decimals and both texts, but
            // not the value or the separators, which have to be looked up in a debugger.
            QVERIFY2(swept.empty(), swept.c_str());
        }
    }
}

// Whole figures with groups and no decimals. Halves go away from zero as in the "Standard" text,
// and a figure that rounds to zero has no sign.
void TestNumbers::thousands_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("expected");

    // clang-format off
    //                                       value         settings    expected
    QTest::newRow("thirty")               << 30.0f      << kEnglish << "30";
    // Halves to even would give 1,234 here; away from zero gives 1,235, and the negative tie below
    // mirrors it.
    QTest::newRow("tie up")               << 1234.5f    << kEnglish << "1,235";
    QTest::newRow("million")              << 1234567.0f << kEnglish << "1,234,567";
    // As with the two decimals, the carry comes before the grouping: 999.5 becomes 1000 and only
    // then gets its separator.
    QTest::newRow("carry into new group") << 999.5f     << kEnglish << "1,000";
    QTest::newRow("below half")           << 0.4f       << kEnglish << "0";
    QTest::newRow("negative below half")  << -0.4f      << kEnglish << "0";
    QTest::newRow("negative tie")         << -1234.5f   << kEnglish << "-1,235";
    QTest::newRow("german")               << 1234567.0f << kGerman  << "1.234.567";
    // clang-format on
}

void TestNumbers::thousands() {
    QFETCH(float, value);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(q(formatThousands(value, settings)), expected);
}

// The general text has up to fifteen significant digits, no trailing zeros and no groups. It
// changes to an exponent from 1E+15 upwards and for figures below 0.0001, with a sign and at least
// two digits in the exponent.
void TestNumbers::generalDouble_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("expected");

    // clang-format off
    //                                       value        settings    expected
    QTest::newRow("2.5 + 1")              << 2.5 + 1   << kEnglish << "3.5";
    // In binary the difference is 1.2999999999999998; rounded to fifteen digits it is 1.3, and the
    // zeros behind it are dropped.
    QTest::newRow("2.3 - 1")              << 2.3 - 1   << kEnglish << "1.3";
    QTest::newRow("zero")                 << 0.0       << kEnglish << "0";
    QTest::newRow("negative zero")        << -0.0      << kEnglish << "0";
    QTest::newRow("whole")                << 100.0     << kEnglish << "100";
    QTest::newRow("negative")             << -41.5     << kEnglish << "-41.5";
    QTest::newRow("third")                << 1.0 / 3   << kEnglish << "0.333333333333333";
    QTest::newRow("fifteen whole digits") << 123456789012345.0 << kEnglish << "123456789012345";
    QTest::newRow("no grouping")          << 1234567.0 << kEnglish << "1234567";
    QTest::newRow("1e15")                 << 1e15      << kEnglish << "1E+15";
    // The form is chosen after the rounding: sixteen nines become 1000000000000000 at fifteen
    // digits, which has reached the limit for the exponent. A choice made from the unrounded value
    // would write sixteen whole digits.
    QTest::newRow("rounds up to 1e15")    << 999999999999999.9 << kEnglish << "1E+15";
    QTest::newRow("large mantissa")       << 1.5e20    << kEnglish << "1.5E+20";
    QTest::newRow("1e100")                << 1e100     << kEnglish << "1E+100";
    // The last power of ten written out in full; 1.5e-5 in the next row already takes the exponent
    // form.
    QTest::newRow("0.0001")               << 0.0001    << kEnglish << "0.0001";
    QTest::newRow("1.5e-5")               << 1.5e-5    << kEnglish << "1.5E-05";
    QTest::newRow("negative small")       << -1.23456789e-10 << kEnglish << "-1.23456789E-10";
    QTest::newRow("1e-300")               << 1e-300    << kEnglish << "1E-300";
    QTest::newRow("german")               << -2.5      << kGerman  << "-2,5";
    QTest::newRow("german exponent")      << 1.5e-5    << kGerman  << "1,5E-05";
    // clang-format on
}

void TestNumbers::generalDouble() {
    QFETCH(double, value);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(q(formatGeneral(value, settings)), expected);
}

// For a float the limit for the exponent moves with the seven digits: 9999999 is still written
// out, and 1E+07 is the first power of ten that is not.
void TestNumbers::generalFloat_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("expected");

    // clang-format off
    //                                value          settings    expected
    QTest::newRow("0.1")           << 0.1f        << kEnglish << "0.1";
    QTest::newRow("third")         << 1.0f / 3    << kEnglish << "0.3333333";
    QTest::newRow("seven digits")  << 9999999.0f  << kEnglish << "9999999";
    QTest::newRow("1e7")           << 1e7f        << kEnglish << "1E+07";
    // 16777216 has eight digits, so it is rounded to seven as well as moved to the exponent form:
    // 1.677722E+07.
    QTest::newRow("eight digits")  << 16777216.0f << kEnglish << "1.677722E+07";
    QTest::newRow("float max")     << std::numeric_limits<float>::max() << kEnglish << "3.402823E+38";
    QTest::newRow("small")         << 5e-5f       << kEnglish << "5E-05";
    QTest::newRow("negative zero") << -0.0f       << kEnglish << "0";
    QTest::newRow("german")        << 2.5f        << kGerman  << "2,5";
    // clang-format on
}

void TestNumbers::generalFloat() {
    QFETCH(float, value);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(q(formatGeneral(value, settings)), expected);
}

// This pattern rounds to three decimals and then drops the third if it is 0, so two decimals stay
// in any case. It never groups, unlike the "Standard" text, which the million and the German
// thousand show.
void TestNumbers::pattern000x_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("expected");

    // clang-format off
    //                                               value         settings    expected
    QTest::newRow("10 / 3")                       << 10.0f / 3  << kEnglish << "3.333";
    QTest::newRow("2.5")                          << 2.5f       << kEnglish << "2.50";
    QTest::newRow("1.4")                          << 1.4f       << kEnglish << "1.40";
    QTest::newRow("2.125")                        << 2.125f     << kEnglish << "2.125";
    QTest::newRow("-2.5")                         << -2.5f      << kEnglish << "-2.50";
    QTest::newRow("whole digit")                  << 0.5f       << kEnglish << "0.50";
    QTest::newRow("no grouping")                  << 1234567.0f << kEnglish << "1234567.00";
    QTest::newRow("zero")                         << 0.0f       << kEnglish << "0.00";
    // 0.0005 is a tie at the third decimal and goes away from zero; the result 0.001 needs its
    // third place.
    QTest::newRow("third decimal from tie")       << 0.0005f    << kEnglish << "0.001";
    // 2.0005f is stored just below 2.0005; seven digits make it a tie.
    QTest::newRow("seven-digit tie")              << 2.0005f    << kEnglish << "2.001";
    QTest::newRow("negative rounds to zero")      << -0.0004f   << kEnglish << "0.00";
    // Whether the third decimal is shown depends on the rounded figure: 1.9996 becomes 2.000,
    // whose last zero goes, leaving 2.00 and not 2.000.
    QTest::newRow("third decimal rounds to zero") << 1.9996f    << kEnglish << "2.00";
    QTest::newRow("german")                       << 10.0f / 3  << kGerman  << "3,333";
    QTest::newRow("german no grouping")           << 1234.5f    << kGerman  << "1234,50";
    // clang-format on
}

void TestNumbers::pattern000x() {
    QFETCH(float, value);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, expected);
    QCOMPARE(q(formatPattern000x(value, settings)), expected);
}

// Shows how much the strict conversion lets through: a sign at either end, blanks and tabs around
// the number, grouping separators behind a digit, and E or D for the exponent.
void TestNumbers::strictAccepts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<double>("expected");

    // The conversion's own examples.
    // clang-format off
    //                                           text               settings    expected
    QTest::newRow("25")                       << "25"            << kEnglish << 25.0;
    QTest::newRow("2.5")                      << "2.5"           << kEnglish << 2.5;
    QTest::newRow(".5")                       << ".5"            << kEnglish << 0.5;
    QTest::newRow("5.")                       << "5."            << kEnglish << 5.0;
    QTest::newRow("-3")                       << "-3"            << kEnglish << -3.0;
    QTest::newRow("3-")                       << "3-"            << kEnglish << -3.0;
    QTest::newRow("1,000")                    << "1,000"         << kEnglish << 1000.0;
    // Grouping separators are skipped without counting the digits between them, so this is 15 and
    // not one and a half. The user's separators decide, not the look of the text.
    QTest::newRow("1,5")                      << "1,5"           << kEnglish << 15.0;
    // Further forms.
    QTest::newRow("plus in front")            << "+3"            << kEnglish << 3.0;
    QTest::newRow("plus behind")              << "3+"            << kEnglish << 3.0;
    QTest::newRow("-.5")                      << "-.5"           << kEnglish << -0.5;
    QTest::newRow("grouping after digits")    << "1,"            << kEnglish << 1.0;
    QTest::newRow("grouping before decimal")  << "1,.5"          << kEnglish << 1.5;
    QTest::newRow("shown text")               << "1,234.57"      << kEnglish << 1234.57;
    QTest::newRow("negative shown text")      << "-1,234,567.00" << kEnglish << -1234567.0;
    QTest::newRow("blanks at the ends")       << "  2.5 "        << kEnglish << 2.5;
    QTest::newRow("tabs at the ends")         << "\t7\t"         << kEnglish << 7.0;
    QTest::newRow("exponent E")               << "1E3"           << kEnglish << 1000.0;
    QTest::newRow("exponent e negative")      << "1e-3"          << kEnglish << 0.001;
    QTest::newRow("exponent D")               << "2D2"           << kEnglish << 200.0;
    QTest::newRow("exponent d plus")          << "2.5d+2"        << kEnglish << 250.0;
    // The sign at the end belongs to the whole figure and not to the exponent: minus 100, not a
    // hundredth.
    QTest::newRow("sign behind exponent")     << "1E2-"          << kEnglish << -100.0;
    // Leading zeros in the exponent must not be taken for a large one: its value is 2, however
    // many digits it has.
    QTest::newRow("long exponent")            << "1E000000000000002" << kEnglish << 100.0;
    // Too small for a double is accepted and gives 0, whereas too large is rejected, as the other
    // table shows.
    QTest::newRow("underflow is zero")        << "1e-400"        << kEnglish << 0.0;
    QTest::newRow("largest double")           << "1.7976931348623157e308" << kEnglish << std::numeric_limits<double>::max();
    QTest::newRow("many digits")              << "000000000000000000000000000012.50000000000000000000" << kEnglish << 12.5;
    QTest::newRow("german decimal")           << "2,5"           << kGerman  << 2.5;
    QTest::newRow("german grouping")          << "1.000"         << kGerman  << 1000.0;
    QTest::newRow("german shown text")        << "1.234,57"      << kGerman  << 1234.57;
    // The point groups in the German settings, so the text 2.5 reads as 25. The same text under
    // the English settings is 2.5.
    QTest::newRow("german point is grouping") << "2.5"           << kGerman  << 25.0;
    QTest::newRow("german leading decimal")   << ",5"            << kGerman  << 0.5;
    QTest::newRow("no-break space grouping")  << "1\u00A0234,5"  << kNoBreak << 1234.5;
    QTest::newRow("multi-byte separators")    << "1\u066C234\u066B5" << kArabic  << 1234.5;
    // clang-format on
}

void TestNumbers::strictAccepts() {
    QFETCH(QString, text);
    QFETCH(NumberSettings, settings);
    QFETCH(double, expected);
    const auto value = strictNumber(text.toStdString(), settings);
    // Stops the test when there is no number, since the next line reads the optional without
    // asking again.
    QVERIFY(value.has_value());
    QCOMPARE(*value, expected);
}

// The texts here must give no value at all. The conversion takes the whole text or nothing;
// reading the number at the front is left to readCell, whose table has some of the same texts.
void TestNumbers::strictRejects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberSettings>("settings");

    // The conversion's own examples.
    // clang-format off
    //                                                 text        settings
    QTest::newRow("empty")                          << ""       << kEnglish;
    QTest::newRow("blanks")                         << "   "    << kEnglish;
    QTest::newRow("lone minus")                     << "-"      << kEnglish;
    QTest::newRow("lone plus")                      << "+"      << kEnglish;
    QTest::newRow("lone decimal")                   << "."      << kEnglish;
    QTest::newRow("lone grouping")                  << ","      << kEnglish;
    QTest::newRow("1.2.")                           << "1.2."   << kEnglish;
    QTest::newRow("--")                             << "--"     << kEnglish;
    QTest::newRow("-.")                             << "-."     << kEnglish;
    // A sign may stand in front or behind, but not between digits, so this is neither a
    // subtraction nor the number 1.
    QTest::newRow("1-2")                            << "1-2"    << kEnglish;
    QTest::newRow("letter after digits")            << "12a"    << kEnglish;
    // Further forms.
    QTest::newRow("letter first")                   << "a12"    << kEnglish;
    // A grouping separator needs a digit before it, and in the next row it may not follow the
    // decimal separator.
    QTest::newRow("grouping first")                 << ",5"     << kEnglish;
    QTest::newRow("grouping after decimal")         << "1.5,0"  << kEnglish;
    QTest::newRow("blank inside")                   << "1 000"  << kEnglish;
    QTest::newRow("blank after sign")               << "- 3"    << kEnglish;
    // One sign in all: in front or behind, but not both.
    QTest::newRow("two signs")                      << "-3-"    << kEnglish;
    QTest::newRow("exponent without digits")        << "1E"     << kEnglish;
    QTest::newRow("exponent sign only")             << "1E+"    << kEnglish;
    QTest::newRow("exponent alone")                 << "E5"     << kEnglish;
    QTest::newRow("beyond double range")            << "1e400"  << kEnglish;
    QTest::newRow("negative beyond range")          << "-2e308" << kEnglish;
    // Blanks and tabs at the ends are passed over, a line feed is not.
    QTest::newRow("line feed at the end")           << "5\n"    << kEnglish;
    QTest::newRow("hex")                            << "&H10"   << kEnglish;
    // The usual library conversions read "inf" and "nan" as figures, so these words have to be
    // kept out before such a function sees them.
    QTest::newRow("inf")                            << "inf"    << kEnglish;
    QTest::newRow("nan")                            << "nan"    << kEnglish;
    QTest::newRow("german point after decimal")     << "1,5.0"  << kGerman;
    QTest::newRow("german two decimals")            << "1,2,3"  << kGerman;
    QTest::newRow("german grouping first")          << ".5"     << kGerman;
    // Only the separator that is set counts as grouping: an ordinary blank does not stand in for
    // the no-break space and is rejected like any blank inside a number.
    QTest::newRow("plain blank for no-break space") << "1 234"  << kNoBreak;
    // clang-format on
}

void TestNumbers::strictRejects() {
    QFETCH(QString, text);
    QFETCH(NumberSettings, settings);
    QVERIFY(!strictNumber(text.toStdString(), settings).has_value());
}

// Compares the quick reading for plain texts with the general and the strict one. The taken column
// pins down which texts the quick one answers itself, so a change in its reach fails here even if
// the figures stay right.
void TestNumbers::plainReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<bool>("taken");      // plainNumber answers
    QTest::addColumn<double>("expected"); // kNoNumber: no strict number

    const QString zeros300 = QString(300, '0');
    // clang-format off
    //                                            text                      settings   taken  expected
    QTest::newRow("batch figure")              << "2.35"                 << kEnglish << true  << 2.35;
    QTest::newRow("whole")                     << "10"                   << kEnglish << true  << 10.0;
    QTest::newRow("minus")                     << "-2.5"                 << kEnglish << true  << -2.5;
    QTest::newRow("plus")                      << "+12.5"                << kEnglish << true  << 12.5;
    // The sign of a zero has to survive the reading. Only the comparison by bits sees it, since
    // -0.0 == 0.0.
    QTest::newRow("minus zero")                << "-0"                   << kEnglish << true  << -0.0;
    QTest::newRow("minus zero fraction")       << "-0.000"               << kEnglish << true  << -0.0;
    QTest::newRow("leading point")             << ".5"                   << kEnglish << true  << 0.5;
    QTest::newRow("trailing point")            << "5."                   << kEnglish << true  << 5.0;
    QTest::newRow("leading zeros")             << "000000000000000000000012.5" << kEnglish << true << 12.5;
    QTest::newRow("german decimal")            << "-2,5"                 << kGerman  << true  << -2.5;
    // Whole numbers up to 2^53 and powers of ten up to 10^22 are exact as doubles, so one
    // multiplication or division of the two rounds only once. Beyond either limit a second
    // rounding can creep in, which is why rows stand on both sides.
    QTest::newRow("2^53 exactly")              << "9007199254740992"     << kEnglish << true  << 9007199254740992.0;
    // Beyond 2^53 or 10^22 the digits go to <charconv>, which rounds halves to even.
    QTest::newRow("2^53 + 1, a midpoint")      << "9007199254740993"     << kEnglish << true  << 9007199254740992.0;
    QTest::newRow("a hair above that")         << "9007199254740993.0000000001" << kEnglish << true << 9007199254740994.0;
    // This is 1 + 2^-53 written out in full, the exact middle between 1 and the next double. The
    // two rows after it differ only in the last digits and must fall to either side.
    QTest::newRow("midpoint above 1")          << "1.00000000000000011102230246251565404236316680908203125" << kEnglish << true << 1.0;
    QTest::newRow("a hair above it")           << "1.000000000000000111022302462515654042363166809082031251" << kEnglish << true << std::nextafter(1.0, 2.0);
    QTest::newRow("a hair below it")           << "1.000000000000000111022302462515654042363166809082031249" << kEnglish << true << 1.0;
    QTest::newRow("22 decimals")               << "0.0000000000000000000001" << kEnglish << true << 1e-22;
    // With 23 decimals the power of ten is no longer an exact double, so this row passes the limit
    // that the one before just meets.
    QTest::newRow("23 decimals")               << "0.00000000000000000000001" << kEnglish << true << 1e-23;
    // Left to the general reading, which gives the same figure.
    QTest::newRow("german many digits")        << "9007199254740993,5"   << kGerman  << false << 9007199254740994.0;
    QTest::newRow("german grouping")           << "2.5"                  << kGerman  << false << 25.0;
    QTest::newRow("grouped")                   << "1,000"                << kEnglish << false << 1000.0;
    QTest::newRow("blank in front")            << " 2.5"                 << kEnglish << false << 2.5;
    QTest::newRow("sign behind")               << "3-"                   << kEnglish << false << -3.0;
    QTest::newRow("exponent")                  << "1e3"                  << kEnglish << false << 1000.0;
    QTest::newRow("multi-byte decimal")        << "2\u066B5"            << kArabic  << false << 2.5;
    // 323 decimals in all, hence 1E-323, which lies below the normal doubles and has only a few
    // bits left.
    QTest::newRow("subnormal")                 << "0." + zeros300 + "00000000000000000000001" << kEnglish << false << 1e-323;
    QTest::newRow("many zeros")                << "0." + zeros300        << kEnglish << false << 0.0;
    // A 1 with 309 zeros is beyond the largest double, so even a text of plain digits may give no
    // number.
    QTest::newRow("beyond double range")       << "1" + zeros300 + "000000000" << kEnglish << false << kNoNumber;
    QTest::newRow("lone minus")                << "-"                    << kEnglish << false << kNoNumber;
    QTest::newRow("lone decimal")              << "."                    << kEnglish << false << kNoNumber;
    QTest::newRow("empty")                     << ""                     << kEnglish << false << kNoNumber;
    QTest::newRow("two decimals")              << "1.2.3"                << kEnglish << false << kNoNumber;
    // clang-format on
}

// The quick reading answers for the plain texts, with the general reading's very float.
void TestNumbers::plainReading() {
    QFETCH(QString, text);
    QFETCH(NumberSettings, settings);
    QFETCH(bool, taken);
    QFETCH(double, expected);
    const std::string t = text.toStdString();
    const auto plain = plainNumber(t, settings);
    const auto general = generalNumber(t, settings);
    const auto strict = strictNumber(t, settings);
    QCOMPARE(plain.has_value(), taken);
    // Ties the marker to the result: the strict reading must fail exactly for the rows that expect
    // NaN.
    QCOMPARE(strict.has_value(), !std::isnan(expected));
    QCOMPARE(general.has_value(), strict.has_value());
    // For a text that is no number there is no figure to compare. The checks above have made sure
    // that the general reading has none either.
    if (!strict)
        return;
    // Compares bits because neighbouring doubles count here. The message gives seventeen digits,
    // which are enough to tell any two doubles apart.
    QVERIFY2(sameBits(*strict, expected), qPrintable(QString::number(*strict, 'g', 17)));
    QVERIFY(sameBits(*general, expected));
    // The command line's reading is compared only where the quick one answers. Other texts may
    // follow its own grouping rule: the German 2.5 is 25 for the strict reading but has no group
    // of three digits.
    if (!plain)
        return;
    QVERIFY(sameBits(*plain, expected));
    // The command line's reading takes the same figure.
    const CheckedNumber checked = checkNumber(t, settings);
    QCOMPARE(checked.result, CheckedNumber::Result::Number);
    QVERIFY(sameBits(checked.value, expected));
}

// Reads texts straight into whole ten-thousandths: 1,234.57 becomes 12345700. The count is an
// exact integer, so the table can ask for results that a double could not hold.
void TestNumbers::strictFixed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<qint64>("count"); // ten-thousandths

    // clang-format off
    //                                      text                          settings    converts count
    QTest::newRow("shown text")          << "1,234.57"                 << kEnglish << true  << qint64(12345700);
    QTest::newRow("german shown text")   << "1.234,57"                 << kGerman  << true  << qint64(12345700);
    QTest::newRow("negative")            << "-32.69"                   << kEnglish << true  << qint64(-326900);
    QTest::newRow("sign behind")         << "5-"                       << kEnglish << true  << qint64(-50000);
    // This is half a ten-thousandth, and it goes away from zero to -1; 0.00004 in the next row is
    // less than half and gives 0.
    QTest::newRow("tie away from zero")  << "-0.00005"                 << kEnglish << true  << qint64(-1);
    QTest::newRow("below half")          << "0.00004"                  << kEnglish << true  << qint64(0);
    QTest::newRow("exponent")            << "1.5E2"                    << kEnglish << true  << qint64(1500000);
    QTest::newRow("negative exponent")   << "25e-3"                    << kEnglish << true  << qint64(250);
    // The exponent is beyond the range of a 32-bit int, so it must not wrap while it is read.
    // Downwards it gives 0; the same size upwards, further below, gives no value.
    QTest::newRow("underflow")           << "1e-9999999999"            << kEnglish << true  << qint64(0);
    // Cents that a double cannot hold at this size.
    QTest::newRow("beyond double cents") << "-294,486,107,771,826.38"  << kEnglish << true  << qint64(-2944861077718263800);
    QTest::newRow("largest")             << "922,337,203,685,477.5807" << kEnglish << true  << std::numeric_limits<qint64>::max();
    // The negative range reaches one count further than the positive one: 5808 at the end fits
    // with a minus, and the same digits without it are rejected in the next row.
    QTest::newRow("smallest")            << "-922337203685477.5808"    << kEnglish << true  << std::numeric_limits<qint64>::min();
    QTest::newRow("just too large")      << "922337203685477.5808"     << kEnglish << false << qint64(0);
    QTest::newRow("far too large")       << "1e400"                    << kEnglish << false << qint64(0);
    QTest::newRow("huge exponent")       << "1e9999999999"             << kEnglish << false << qint64(0);
    QTest::newRow("not a number")        << "1.2."                     << kEnglish << false << qint64(0);
    QTest::newRow("empty")               << ""                         << kEnglish << false << qint64(0);
    // clang-format on
}

void TestNumbers::strictFixed() {
    QFETCH(QString, text);
    QFETCH(NumberSettings, settings);
    QFETCH(bool, converts);
    QFETCH(qint64, count);
    const auto value = tellurin::strictFixed(text.toStdString(), 4, settings);
    QCOMPARE(value.has_value(), converts);
    // Rows that do not convert have a 0 in the count column as a filler, and there is no value to
    // read.
    if (converts)
        QCOMPARE(qint64(*value), count);
}

// Every written figure reads back as the figure it shows.
void TestNumbers::roundTrips_data() {
    // Only the separators change from row to row; the figures are in the test itself, so each of
    // them is written and read back with every set.
    QTest::addColumn<NumberSettings>("settings");
    // clang-format off
    //                                 settings
    QTest::newRow("english")        << kEnglish;
    QTest::newRow("german")         << kGerman;
    QTest::newRow("no-break space") << kNoBreak;
    QTest::newRow("multi-byte")     << kArabic;
    // clang-format on
}

void TestNumbers::roundTrips() {
    QFETCH(NumberSettings, settings);
    const NumberSettings& ns = settings;
    // A mix of ties, figures that round to zero, groups and exponent forms. Keep new ones within
    // fifteen significant digits, since the general text has to give each of them back.
    const double values[] = {0.0,     0.004, 0.005,       0.125,   2.675, 12.37, -1234.5,
                             999.995, 1e6,   1234567.891, -0.0049, 5e11,  1e-7,  123456789.125};
    for (double x : values) {
        const auto standard = strictNumber(formatStandard(x, ns), ns);
        QVERIFY2(standard.has_value(), qPrintable(QString::number(x)));
        // Within half a cent of x, and itself a whole number of cents.
        QVERIFY2(std::fabs(*standard - x) <= 0.005 + 1e-9 * std::fabs(x),
                 qPrintable(QString::number(x)));
        // The figure read back must give the same text again, so writing and reading a second time
        // does not let it drift.
        QCOMPARE(formatStandard(*standard, ns), formatStandard(x, ns));

        const auto general = strictNumber(formatGeneral(x, ns), ns);
        QVERIFY(general.has_value());
        // The general text keeps fifteen digits and none of these figures has more, so here the
        // figure itself comes back and not just a rounded one.
        QCOMPARE(*general, x);

        const float f = static_cast<float>(x);
        const auto pattern = strictNumber(formatPattern000x(f, ns), ns);
        QVERIFY(pattern.has_value());
        // Half of the third decimal, plus a share that grows with the figure, because only seven
        // digits are written: 123456789.125 is a float of 123456792 and is written as 123456800.
        QVERIFY2(std::fabs(*pattern - f) <= 0.0005 + 1e-6 * std::fabs(f),
                 qPrintable(QString::number(x)));
    }
    // The pattern's own figures come back exactly.
    QCOMPARE(*strictNumber(formatPattern000x(10.0f / 3, ns), ns), 3.333);
    QCOMPARE(*strictNumber(formatPattern000x(2.125f, ns), ns), 2.125);
    // As a double, 0.1f is about 0.1000000015. Its text has seven digits and reads as 0.1, so what
    // comes back is the shown figure and not the stored one.
    QCOMPARE(*strictNumber(formatGeneral(0.1f, ns), ns), 0.1);
}

// The lenient reading gives a number for any text: what the strict conversion takes reads the
// same, and of anything else the number at the front counts, or 0 if there is none.
void TestNumbers::readCell_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<double>("expected");

    // Texts the strict conversion accepts read as that number.
    // clang-format off
    //                                          text         settings    expected
    QTest::newRow("grouped")                 << "1,000"   << kEnglish << 1000.0;
    QTest::newRow("sign behind")             << "5-"      << kEnglish << -5.0;
    QTest::newRow("comma is grouping")       << "12,5"    << kEnglish << 125.0;
    QTest::newRow("exponent")                << "1e3"     << kEnglish << 1000.0;
    QTest::newRow("-.5")                     << "-.5"     << kEnglish << -0.5;
    QTest::newRow("exponent D")              << "2D2"     << kEnglish << 200.0;
    QTest::newRow("german decimal")          << "2,5"     << kGerman  << 2.5;
    QTest::newRow("german grouping")         << "2.5"     << kGerman  << 25.0;
    // Other texts: the leading number.
    QTest::newRow("empty")                   << ""        << kEnglish << 0.0;
    QTest::newRow("lone minus")              << "-"       << kEnglish << 0.0;
    QTest::newRow("lone decimal")            << "."       << kEnglish << 0.0;
    QTest::newRow("lone grouping")           << ","       << kEnglish << 0.0;
    QTest::newRow("two decimals")            << "1.2.3"   << kEnglish << 1.2;
    // The strict conversion rejects a blank or a line feed inside a number. Here they are passed
    // over, so the digits on both sides join: 1 000 is 1000, and 1 and 2 on two lines are 12.
    QTest::newRow("blank inside")            << "1 000"   << kEnglish << 1000.0;
    QTest::newRow("tab and line feed")       << "\t3\n"   << kEnglish << 3.0;
    QTest::newRow("line feed inside")        << "1\n2"    << kEnglish << 12.0;
    QTest::newRow("letters after")           << "12abc"   << kEnglish << 12.0;
    QTest::newRow("letters")                 << "abc"     << kEnglish << 0.0;
    QTest::newRow("ampersand")               << "&H10"    << kEnglish << 0.0;
    QTest::newRow("ampersand digits")        << "&5"      << kEnglish << 0.0;
    // An exponent without digits is left out and the figure before it stands, so this is 1 and not
    // 0.
    QTest::newRow("exponent without digits") << "1e"      << kEnglish << 1.0;
    QTest::newRow("exponent sign only")      << "1e+x"    << kEnglish << 1.0;
    // The number ends at the second sign, giving 3. In the text 5- above, the sign stands at the
    // end, the strict conversion takes it, and the figure is negative.
    QTest::newRow("second sign")             << "3-4"     << kEnglish << 3.0;
    QTest::newRow("grouping after decimal")  << "1.5,0"   << kEnglish << 1.5;
    // Too large a figure becomes infinity here, where the strict conversion gives no value.
    // Callers of readCell can therefore meet an infinite figure.
    QTest::newRow("beyond double range")     << "1e999"   << kEnglish << kInf;
    QTest::newRow("negative beyond range")   << "-1e999x" << kEnglish << -kInf;
    QTest::newRow("underflow")               << "1e-999x" << kEnglish << 0.0;
    QTest::newRow("german second decimal")   << "1,2,3"   << kGerman  << 1.2;
    // The German point is grouping and may not follow the decimal comma, so the reading stops
    // there and keeps 2.5.
    QTest::newRow("german point stops")      << "2,5.1x"  << kGerman  << 2.5;
    QTest::newRow("german exponent")         << "1e3x"    << kGerman  << 1000.0;
    // clang-format on
}

void TestNumbers::readCell() {
    QFETCH(QString, text);
    QFETCH(NumberSettings, settings);
    QFETCH(double, expected);
    QCOMPARE(tellurin::readCell(text.toStdString(), settings), expected);
}

// The toolkit sets the process locale; no conversion may follow it.
// setlocale is no thread's to call while others run; this suite runs on one thread only.
// NOLINTBEGIN(concurrency-mt-unsafe)
void TestNumbers::noCLibraryLocale() {
    // With a null pointer setlocale only reports the current setting. The text it returns may be
    // overwritten by the next call, so it is copied before the locale is changed.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // The two names are tried in turn, as systems differ in what they call this locale. A failed
    // call returns null and changes nothing, so there is nothing to put back before the skip.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE")) {
        // scripts/test and CI generate the locale; there a missing one is a fault of the set-up
        // that would otherwise pass unseen as a skip.
        if (qEnvironmentVariableIsSet("TELLURIN_REQUIRE_LOCALES"))
            QFAIL(
                "no German C locale (de_DE.UTF-8) installed, and TELLURIN_REQUIRE_LOCALES is set");
        QSKIP("no German C locale installed");
    }
    // Both results are taken first and compared only after the locale is restored. A failing
    // QCOMPARE leaves the function at once and would otherwise leave the German locale to the
    // tests that follow. A conversion that followed it would stop at the point and read 2, or
    // write 2,5.
    const double read = tellurin::readCell("2.5", kEnglish);
    const std::string shown = formatGeneral(2.5, kEnglish);
    std::setlocale(LC_ALL, saved.c_str());
    QCOMPARE(read, 2.5);
    QCOMPARE(shown, std::string("2.5"));
}
// NOLINTEND(concurrency-mt-unsafe)

void TestNumbers::settingsFromSeparators_data() {
    // The first two columns are the separators as they come in, the last two the settings made
    // from them. Decimal and grouping must end up different, or a text could not be read without
    // doubt.
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("grouping");
    QTest::addColumn<QString>("expectedDecimal");
    QTest::addColumn<QString>("expectedGrouping");
    // clang-format off
    //                                               decimal grouping   expected decimal, grouping
    QTest::newRow("as reported")                  << ","  << "."     << ","  << ".";
    QTest::newRow("no-break space")               << ","  << "\u00A0" << ","  << "\u00A0";
    QTest::newRow("no grouping")                  << "."  << ""      << "."  << "";
    // Without a decimal separator the point is taken, and the grouping comma can stay because it
    // does not clash with it.
    QTest::newRow("no decimal separator")         << ""   << ","     << "."  << ",";
    // When both are the same the decimal separator wins and the grouping is dropped, so a comma in
    // a text has one meaning only.
    QTest::newRow("the same twice")               << ","  << ","     << ","  << "";
    // The decimal separator is settled first: a grouping "." then clashes with it.
    QTest::newRow("no decimal, grouping a point") << ""   << "."     << "."  << "";
    // clang-format on
}

void TestNumbers::settingsFromSeparators() {
    QFETCH(QString, decimal);
    QFETCH(QString, grouping);
    QFETCH(QString, expectedDecimal);
    QFETCH(QString, expectedGrouping);
    const NumberSettings ns =
        tellurin::settingsFromSeparators(decimal.toStdString(), grouping.toStdString());
    QCOMPARE(q(ns.decimal), expectedDecimal);
    QCOMPARE(q(ns.grouping), expectedGrouping);
}

// Runs the tests without an application object: these are plain conversions that need neither an
// event loop nor a display.
QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
