// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/detail.h"

#include "support/figurecolumns.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tellurin;

namespace {

using testing::figures;

// Converts the cells to Qt strings, row by row in the same order, so that QCOMPARE can check a
// whole table against the expected lists.
QList<QStringList> texts(const DetailTable& table) {
    QList<QStringList> out;
    for (const DetailRow& row : table.rows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << QString::fromStdString(cell);
        out << cells;
    }
    return out;
}

// The table's first row. It is the same under English and German settings.
const QStringList kHeadings{"Year", "Earnings", "Dividends", "End Value", "Present value"};

// Swaps "." and "," so that an English table reads as its German counterpart.
QString toGerman(QString text) {
    // The "#" holds the place of the decimal point while the commas change: "2,662.00" becomes
    // "2,662#00", then "2.662#00", then "2.662,00". Swapping directly would turn both marks into
    // the same one.
    text.replace('.', '#').replace(',', '.').replace('#', ',');
    return text;
}

// The amount a shown two-decimal text stands for, in cents, read digit by digit: exact however
// large the figure.
qint64 cents(const std::string& text, const NumberSettings& ns) {
    QString digits = QString::fromStdString(text);
    const QString decimal = QString::fromStdString(ns.decimal);
    // The decimal mark must be the third character from the end, which proves that exactly two
    // decimals follow. Empty cells and texts of another form get the lowest qint64, which callers
    // treat as unreadable.
    if (digits.size() < 3 || digits.mid(digits.size() - 3, 1) != decimal)
        return std::numeric_limits<qint64>::min();
    // With both marks gone the digits are the cents: "2,311.04" becomes 231104. This is right only
    // because the two decimals were checked first.
    digits.remove(QString::fromStdString(ns.grouping)).remove(decimal);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // The conversion also fails when the digits exceed 64 bits, and then gives the same marker as
    // a malformed text.
    return ok ? value : std::numeric_limits<qint64>::min();
}

} // namespace

// Checks the year-by-year table from three sides: fixed rows worked out by hand, properties that
// must hold for any figures (German against English, the total against the shown amounts), and
// inputs for which there must be no table. The tests compare cell texts, because the table's later
// figures rest on the rounded amounts it shows.
class TestDetail : public QObject {
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void germanSettings_data();
    void germanSettings();
    void valuationIsSumOfShownValues_data();
    void valuationIsSumOfShownValues();
    void failures_data();
    void failures();
};

void TestDetail::table_data() {
    testing::addFigureColumns();
    // The expected table includes the heading row and the closing "Valuation" row, so a row too
    // many or too few fails as well.
    QTest::addColumn<QList<QStringList>>("rows");

    // The documented worked example: the end value rests on the shown 3.22.
    QTest::newRow("worked example") << 2.f << 1.f << 10.f << 5.f << 8.f
                                    << QList<QStringList>{kHeadings,
                                                          {"1", "2.20", "1.10", "", "1.02"},
                                                          {"2", "2.42", "1.21", "", "1.04"},
                                                          {"3", "2.66", "1.33", "", "1.06"},
                                                          {"4", "2.93", "1.46", "", "1.08"},
                                                          {"5", "3.22", "1.61", "40.25", "28.49"},
                                                          {"", "", "", "Valuation", "32.69"}};
    // The first year is also the last, so its row carries the end value: 2.20 / 0.08 = 27.50, and
    // (1.10 + 27.50) / 1.08 = 26.48.
    QTest::newRow("term 1") << 2.f << 1.f << 10.f << 1.f << 8.f
                            << QList<QStringList>{kHeadings,
                                                  {"1", "2.20", "1.10", "27.50", "26.48"},
                                                  {"", "", "", "Valuation", "26.48"}};
    // Fractional term: rows for years 1 and 2, the end value discounted over 2.5 years.
    QTest::newRow("term 2.5") << 1.f << 0.5f << 5.f << 2.5f << 6.f
                              << QList<QStringList>{kHeadings,
                                                    {"1", "1.05", "0.53", "", "0.50"},
                                                    {"2", "1.10", "0.55", "18.33", "16.34"},
                                                    {"", "", "", "Valuation", "16.84"}};
    // 2.66 / 0.08 = 33.25; 33.25 / 1.08^3 = 26.39.
    QTest::newRow("no dividends") << 2.f << 0.f << 10.f << 3.f << 8.f
                                  << QList<QStringList>{kHeadings,
                                                        {"1", "2.20", "0.00", "", "0.00"},
                                                        {"2", "2.42", "0.00", "", "0.00"},
                                                        {"3", "2.66", "0.00", "33.25", "26.39"},
                                                        {"", "", "", "Valuation", "26.39"}};
    // 0.73 / 1.08^3 = 0.58 plus 1.46 / 0.08 / 1.08^3 = 14.49.
    QTest::newRow("negative growth") << 2.f << 1.f << -10.f << 3.f << 8.f
                                     << QList<QStringList>{kHeadings,
                                                           {"1", "1.80", "0.90", "", "0.83"},
                                                           {"2", "1.62", "0.81", "", "0.69"},
                                                           {"3", "1.46", "0.73", "18.25", "15.07"},
                                                           {"", "", "", "Valuation", "16.59"}};
    // Grouped texts read back: 133.10 / 0.05 = 2,662.00.
    QTest::newRow("grouped figures")
        << 100.f << 10.f << 10.f << 3.f << 5.f
        << QList<QStringList>{kHeadings,
                              {"1", "110.00", "11.00", "", "10.48"},
                              {"2", "121.00", "12.10", "", "10.98"},
                              {"3", "133.10", "13.31", "2,662.00", "2,311.04"},
                              {"", "", "", "Valuation", "2,332.50"}};
}

void TestDetail::table() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);
    QFETCH(QList<QStringList>, rows);

    const auto table = ComputeDetail(figures(E, D, G, T, Y), kEnglish);
    // QVERIFY leaves the test when it fails, so the empty optional is never dereferenced below.
    QVERIFY(table.has_value());
    QCOMPARE(texts(*table), rows);
}

void TestDetail::germanSettings_data() {
    testing::addFigureColumns();
    // clang-format off
    //                                  E         D        G       T        Y
    QTest::newRow("worked example")  << 2.f    << 1.f   << 10.f << 5.f   << 8.f;
    // Here the end value reaches the thousands, so the grouping mark and the decimal mark both
    // appear and both must change.
    QTest::newRow("grouped figures") << 100.f  << 10.f  << 10.f << 3.f   << 5.f;
    // The fractional term makes 25 year rows, with the end value discounted over 25.5 years.
    QTest::newRow("large figures")   << 1234.f << 567.f << 12.f << 25.5f << 3.f;
    // clang-format on
}

// The same figures under German settings: the same table, separators swapped.
void TestDetail::germanSettings() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);

    const auto english = ComputeDetail(figures(E, D, G, T, Y), kEnglish);
    const auto german = ComputeDetail(figures(E, D, G, T, Y), kGerman);
    // Both tables must exist before either is read. A failure under one setting alone would
    // already be a difference.
    QVERIFY(english && german);
    QList<QStringList> expected = texts(*english);
    // The expected table is the English one with its marks swapped. Year numbers, empty cells and
    // "Valuation" hold no marks and pass through unchanged.
    for (QStringList& row : expected)
        for (QString& cell : row)
            cell = toGerman(cell);
    // Ties the German headings to the fixed list, not to whatever the English table produced.
    expected[0] = kHeadings;
    QCOMPARE(texts(*german), expected);
}

void TestDetail::valuationIsSumOfShownValues_data() {
    testing::addFigureColumns();
    // clang-format off
    //                                      E          D          G       T          Y
    QTest::newRow("worked example")      << 2.f     << 1.f     << 10.f << 5.f     << 8.f;
    QTest::newRow("long term")           << 3.f     << 1.5f    << 7.f  << 40.f    << 9.f;
    // A term of 12.75 years gives 12 year rows.
    QTest::newRow("fractional term")     << 1.f     << 0.5f    << 5.f  << 12.75f  << 6.f;
    QTest::newRow("negative figures")    << -2.f    << -1.f    << 3.f  << 8.f     << 10.f;
    // The discount factor is 0.95, so discounting makes the amounts larger instead of smaller.
    QTest::newRow("negative yield")      << 2.f     << 1.f     << 5.f  << 6.f     << -5.f;
    QTest::newRow("large figures")       << 98765.f << 43210.f << 15.f << 60.f    << 4.f;
    // The longest term allowed, giving 10,002 rows. Over so many roundings, a total taken from
    // unrounded amounts would drift away from the shown ones.
    QTest::newRow("many years")          << 0.37f   << 0.11f   << 0.5f << 10000.f << 2.f;
    // Present values near 1e14: a double no longer holds their cents.
    QTest::newRow("beyond double cents") << 1.f     << 0.5f    << 0.f  << 18.f    << -115.f;
    // clang-format on
}

// The "Valuation" cell is the sum of the shown present values, to the cent; the table has one
// row per whole year and the end value only in the last of them.
void TestDetail::valuationIsSumOfShownValues() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);

    // The rule is checked under both settings, since cents reads the marks from the settings the
    // table was written with.
    for (const NumberSettings* ns : {&kEnglish, &kGerman}) {
        const auto table = ComputeDetail(figures(E, D, G, T, Y), *ns);
        QVERIFY(table.has_value());
        const auto& rows = table->rows;
        const int n = static_cast<int>(std::floor(T));
        // One heading row, one row for each whole year and the valuation row: a term of 5 gives 7
        // rows. This check also keeps the indexing below within the table.
        QCOMPARE(int(rows.size()), n + 2);
        // Whole cents in an integer add up exactly, where a double would lose them in the largest
        // row.
        qint64 sum = 0;
        for (int k = 1; k <= n; ++k) {
            QCOMPARE(rows[k][0], std::to_string(k));
            // The end value cell is filled in year n and empty in every other year.
            QCOMPARE(rows[k][3].empty(), k != n);
            const qint64 shown = cents(rows[k][4], *ns);
            // An unreadable cell must stop the test here; adding the marker to the sum would spoil
            // it or overflow.
            QVERIFY2(shown != std::numeric_limits<qint64>::min(), rows[k][4].c_str());
            sum += shown;
        }
        const DetailRow& last = rows[n + 1];
        // Joining the three cells checks in one step that all of them are empty.
        QCOMPARE(last[0] + last[1] + last[2], std::string());
        QCOMPARE(last[3], std::string("Valuation"));
        // For the worked example 102 + 104 + 106 + 108 + 2849 = 3269, which is the 32.69 shown.
        QCOMPARE(cents(last[4], *ns), sum);
    }
}

void TestDetail::failures_data() {
    testing::addFigureColumns();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    //                                                    E        D      G        T           Y
    QTest::newRow("term 0.5")                          << 2.f   << 1.f << 10.f  << 0.5f     << 8.f;
    // The term must not be rounded up to 1: without a whole year there is no row to carry the end
    // value.
    QTest::newRow("term just below 1")                 << 2.f   << 1.f << 10.f  << 0.99999f << 8.f;
    QTest::newRow("term 0")                            << 2.f   << 1.f << 10.f  << 0.f      << 8.f;
    QTest::newRow("negative term")                     << 2.f   << 1.f << 10.f  << -3.f     << 8.f;
    // Every ordered comparison with NaN is false, so a range check has to be written so that NaN
    // falls on the rejecting side.
    QTest::newRow("NaN term")                          << 2.f   << 1.f << 10.f  << nan      << 8.f;
    QTest::newRow("term above cap")                    << 2.f   << 1.f << 0.f   << 10000.5f << 8.f;
    // The end value divides the last earnings by the yield, so a yield of 0 leaves it undefined.
    QTest::newRow("yield 0")                           << 2.f   << 1.f << 10.f  << 5.f      << 0.f;
    // The discount factor is 1 - 1 = 0, and each present value would divide by it.
    QTest::newRow("yield -100")                        << 2.f   << 1.f << 10.f  << 5.f      << -100.f;
    // The factor is -0.5, and a negative number has no real power of 2.5. With a whole term a
    // yield below -100 does work, as the -115 row of the sum test shows.
    QTest::newRow("yield below -100, fractional term") << 2.f   << 1.f << 10.f  << 2.5f     << -150.f;
    // NaN carries through all later arithmetic, so no amount in the table could be shown.
    QTest::newRow("NaN growth")                        << 2.f   << 1.f << nan   << 5.f      << 8.f;
    // 2^k leaves the double range in year 1024.
    QTest::newRow("earnings beyond double")            << 1.f   << 1.f << 100.f << 2000.f   << 8.f;
    // The cap term with no growth: 1.08^10000 is beyond the double range.
    QTest::newRow("discount beyond double")            << 2.f   << 1.f << 0.f   << 10000.f  << 8.f;
    // A present value of about 1e17 has more ten-thousandths than 64 bits hold.
    QTest::newRow("sum beyond 64 bits")                << 1e15f << 0.f << 0.f   << 1.f      << 1.f;
    // clang-format on
}

void TestDetail::failures() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);
    // A failure is an empty optional, never a partly filled table. It carries no reason, so the
    // test can check only that there is no result.
    QVERIFY(!ComputeDetail(figures(E, D, G, T, Y), kEnglish).has_value());
}

QTEST_APPLESS_MAIN(TestDetail)
#include "tst_detail.moc"
