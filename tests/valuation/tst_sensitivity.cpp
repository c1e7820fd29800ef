// SPDX-License-Identifier: GPL-3.0-or-later
#include "valuation/sensitivity.h"

#include "pricecases.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using namespace tellurin;
using namespace tellurin::testing;

// Checks the sensitivity table, a grid of values over growth rates (rows) and yields (columns)
// centred on the figures given, against the code that values one set of figures.
// ComputeSensitivity builds the table; Evaluate gives the text and status its cells must show, and
// ComputeValue the outcome and bits they must hold. The tests also cover the axis texts in two
// number formats, the limits on steps, and filling the rows in separate calls. They share no
// state: each works on its own table and its own copies of the figures.
class TestSensitivity : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, and the test then runs once for each row. Renaming one of a pair without the other
    // leaves the test without its data.
    void tableCentreIsValueBox_data();
    void tableCentreIsValueBox();
    void tableFigureTexts_data();
    void tableFigureTexts();
    void tableCellsAreWhatTheWindowShows();
    void tableOptions();
    void rowsFilledApart();
    void cellsAreTheEnginesToTheBit_data();
    void cellsAreTheEnginesToTheBit();
};

// addFigureColumns must come first, as each row below streams its five figures before the
// settings. Qt Test matches the values to the columns by order and type, so the figures are
// written as floats (2.f, not 2).
void TestSensitivity::tableCentreIsValueBox_data() {
    testing::addFigureColumns();
    QTest::addColumn<NumberSettings>("settings");
    // clang-format off
    //                                  E       D      G        T         Y        settings
    QTest::newRow("worked")          << 2.f  << 1.f << 10.f  << 5.f    << 8.f   << kEnglish;
    QTest::newRow("worked, de")      << 2.f  << 1.f << 10.f  << 5.f    << 8.f   << kGerman;
    QTest::newRow("no dividends")    << 3.5f << 0.f << 12.f  << 10.f   << 10.f  << kEnglish;
    QTest::newRow("odd figures")     << 1.f  << 0.5f << 0.1f << 2.5f   << 6.3f  << kEnglish;
    QTest::newRow("long term")       << 2.f  << 1.f << 0.5f  << 10000.f << 5.f  << kEnglish;
    // From here on the rows are figures expected to give a status instead of a value. The centre
    // cell must then show the same status text as the value box and count as failed too.
    QTest::newRow("earnings missing") << 0.f << 1.f << 10.f  << 5.f    << 8.f   << kEnglish;
    QTest::newRow("term too long")   << 2.f  << 1.f << 10.f  << 20000.f << 8.f  << kEnglish;
    QTest::newRow("NaN growth")      << 2.f  << 1.f << kNaN  << 5.f    << 8.f   << kEnglish;
    QTest::newRow("yield -100")      << 2.f  << 1.f << 10.f  << 5.f    << -100.f << kEnglish;
    // clang-format on
}

// With the options left alone there are four steps to each side, so 2 x 4 + 1 = 9 figures an axis,
// 9 x 9 = 81 cells, and the figures given lie at row 4, column 4.
void TestSensitivity::tableCentreIsValueBox() {
    const ParameterSet p = fetchFigures();
    QFETCH(NumberSettings, settings);
    const NumberSettings& ns = settings;

    const SensitivityTable table = ComputeSensitivity(p, ns);
    QCOMPARE(int(table.Growths.size()), 9);
    QCOMPARE(int(table.Yields.size()), 9);
    QCOMPARE(int(table.Cells.size()), 81);
    // Evaluate leaves the value in the set passed to it, so it gets a copy; the comparison below
    // reads q.TheoreticValue from there.
    ParameterSet q = p;
    const Evaluation box = Evaluate(q, ns);
    const SensitivityCell& centre = table.at(4, 4);
    QCOMPARE(CellText(table, centre), box.Text);
    QCOMPARE(centre.failed(), box.Failed);
    if (!box.Failed)
        QCOMPARE(centre.Value, q.TheoreticValue);
}

void TestSensitivity::tableFigureTexts_data() {
    QTest::addColumn<float>("growth");
    QTest::addColumn<float>("yield");
    QTest::addColumn<double>("growthStep");
    QTest::addColumn<double>("yieldStep");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QStringList>("growths");
    QTest::addColumn<QStringList>("yields");
    // clang-format off
    //                               growth   yield   steps        settings
    QTest::newRow("defaults")     << 10.f  << 8.f  << 2.0 << 1.0 << kEnglish
        << QStringList{"2", "4", "6", "8", "10", "12", "14", "16", "18"}
        << QStringList{"4", "5", "6", "7", "8", "9", "10", "11", "12"};
    // The sums are decimal: 0.1 - 0.1 is 0, not a double's remainder.
    QTest::newRow("tenths")       << 0.1f  << 0.3f << 0.1 << 0.1 << kEnglish
        << QStringList{"-0.3", "-0.2", "-0.1", "0", "0.1", "0.2", "0.3", "0.4", "0.5"}
        << QStringList{"-0.1", "0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"};
    // The decimal sign follows the settings in both axes: the first growth is 2.5 - 4 x 0.5 = 0.5,
    // shown as "0,5", and the second yield is 6.3 - 3 x 0.25 = 5.55, shown as "5,55".
    QTest::newRow("German")       << 2.5f  << 6.3f << 0.5 << 0.25 << kGerman
        << QStringList{"0,5", "1", "1,5", "2", "2,5", "3", "3,5", "4", "4,5"}
        << QStringList{"5,3", "5,55", "5,8", "6,05", "6,3", "6,55", "6,8", "7,05", "7,3"};
    // No digits may be lost when a step is added: 1.234567 - 4 x 2 = -6.765433 keeps all six
    // decimals.
    QTest::newRow("seven digits") << 1.234567f << 8.f << 2.0 << 1.0 << kEnglish
        << QStringList{"-6.765433", "-4.765433", "-2.765433", "-0.765433", "1.234567", "3.234567",
                       "5.234567", "7.234567", "9.234567"}
        << QStringList{"4", "5", "6", "7", "8", "9", "10", "11", "12"};
    // clang-format on
}

// Only growth, yield and their steps vary by row; earnings 2, dividends 1 and term 5 are fixed.
// Whole lists are compared, so a missing or extra figure fails as well as a wrong text.
void TestSensitivity::tableFigureTexts() {
    QFETCH(float, growth);
    QFETCH(float, yield);
    QFETCH(double, growthStep);
    QFETCH(double, yieldStep);
    QFETCH(NumberSettings, settings);
    QFETCH(QStringList, growths);
    QFETCH(QStringList, yields);
    const NumberSettings& ns = settings;

    SensitivityOptions options;
    options.GrowthStep = growthStep;
    options.YieldStep = yieldStep;
    const SensitivityTable table = ComputeSensitivity(figures(2, 1, growth, 5, yield), ns, options);
    QStringList rowTexts, columnTexts;
    for (const SensitivityAxis& a : table.Growths)
        rowTexts << QString::fromStdString(a.Text);
    for (const SensitivityAxis& a : table.Yields)
        columnTexts << QString::fromStdString(a.Text);
    QCOMPARE(rowTexts, growths);
    QCOMPARE(columnTexts, yields);
}

// Each cell is the value box after the window writes its row's and column's texts into the grid.
void TestSensitivity::tableCellsAreWhatTheWindowShows() {
    for (const NumberSettings* ns : {&kEnglish, &kGerman}) {
        const ParameterSet p = figures(1, 0.5f, 0.1f, 2.5f, 2.3f);
        const SensitivityTable table = ComputeSensitivity(p, *ns);
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                const SensitivityAxis& g = table.Growths[std::size_t(row)];
                const SensitivityAxis& y = table.Yields[std::size_t(column)];
                QVERIFY(!g.Failed && !y.Failed);
                ParameterSet q = p;
                // The axis text is read back as the window would read it and must give the very
                // figure the axis holds. Otherwise a user typing the heading shown would get
                // another value than the cell's.
                q.Growth = windowReading(g.Text, *ns).value();
                q.Yield = windowReading(y.Text, *ns).value();
                QCOMPARE(q.Growth, g.Figure);
                QCOMPARE(q.Yield, y.Figure);
                const Evaluation e = Evaluate(q, *ns);
                const SensitivityCell& cell = table.at(row, column);
                QCOMPARE(CellText(table, cell), e.Text);
                QCOMPARE(cell.failed(), e.Failed);
                if (!e.Failed)
                    QCOMPARE(cell.Value, q.TheoreticValue);
            }
        }
        // The yield column at 0 (2.3 - 2 x 1.15) shows the value box's own status.
        SensitivityOptions halves;
        halves.YieldStep = 1.15;
        const SensitivityTable zero = ComputeSensitivity(p, *ns, halves);
        // Column 2 is two steps left of the centre column 4, hence the yield of 0; row 4 keeps the
        // growth given. The axis figure itself is valid there, so the cell reports YieldMissing
        // and not Incorrect.
        QCOMPARE(zero.Yields[2].Text, std::string("0"));
        QCOMPARE(zero.at(4, 2).Result, Outcome::YieldMissing);
        QCOMPARE(CellText(zero, zero.at(4, 2)), std::string(statusText(Outcome::YieldMissing)));
    }
}

void TestSensitivity::tableOptions() {
    const ParameterSet p = figures(2, 1, 10, 5, 8);
    SensitivityOptions one;
    // No steps and a negative count both leave just the centre figure, so the table is a single
    // cell and the centre is at (0, 0).
    one.GrowthSteps = 0;
    one.YieldSteps = -3;
    const SensitivityTable single = ComputeSensitivity(p, kEnglish, one);
    QCOMPARE(int(single.Cells.size()), 1);
    QCOMPARE(QString::fromStdString(CellText(single, single.at(0, 0))), QString("33"));

    SensitivityOptions wide;
    // The count of steps to one side is capped at kMaxSensitivitySteps, which bounds the table's
    // size; the other axis keeps its own count, 2 x 1 + 1 = 3 columns.
    wide.GrowthSteps = 1000;
    wide.YieldSteps = 1;
    const SensitivityTable clamped = ComputeSensitivity(p, kEnglish, wide);
    QCOMPARE(int(clamped.Growths.size()), 2 * kMaxSensitivitySteps + 1);
    QCOMPARE(int(clamped.Yields.size()), 3);

    // A step that is no number leaves only the centre's figures.
    SensitivityOptions broken;
    // The centre must be taken from the figure given and not from a sum with the step, since even
    // 0 x NaN is NaN. The other rows fail as a whole, and their cells read Incorrect.
    broken.GrowthStep = std::numeric_limits<double>::quiet_NaN();
    const SensitivityTable table = ComputeSensitivity(p, kEnglish, broken);
    for (int row = 0; row < 9; ++row) {
        QCOMPARE(table.Growths[std::size_t(row)].Failed, row != 4);
        QCOMPARE(table.at(row, 4).failed(), row != 4);
        if (row != 4)
            QCOMPARE(table.at(row, 4).Result, Outcome::Incorrect);
    }
    QCOMPARE(QString::fromStdString(CellText(table, table.at(4, 4))), QString("33"));
}

// A table whose rows are valued in parts, as a caller with threads of its own does, is the table
// valued at once; a cell's text carries the value box's suffix.
void TestSensitivity::rowsFilledApart() {
    for (const ParameterSet& p : {figures(2, 1, 10, 5, 8), figures(3.5f, 0, 12, 10, 10)}) {
        SensitivityOptions options;
        // Six steps to each side give 13 rows, 0 to 12, with the centre at row 6; the columns keep
        // their nine.
        options.GrowthSteps = 6;
        const SensitivityTable whole = ComputeSensitivity(p, kGerman, options);
        // SensitivityAxes already sizes the cells to the full table, so the calls below can fill
        // them in any order. They take the figures again, which must be the ones the axes were
        // made from.
        SensitivityTable parts = SensitivityAxes(p, kGerman, options);
        QCOMPARE(parts.Cells.size(), whole.Cells.size());
        // Five rows from each start cover the 13 rows out of order: 8 to 12, 0 to 4, then 13
        // onwards, which lies wholly past the end, and 3 to 7. Rows 3 and 4 are valued twice and
        // must come out the same.
        for (int first : {8, 0, 13, 3})
            FillSensitivityRows(parts, p, first, first + 5); // rows beyond the table are left
        for (std::size_t i = 0; i < whole.Cells.size(); ++i) {
            QCOMPARE(parts.Cells[i].Result, whole.Cells[i].Result);
            QCOMPARE(parts.Cells[i].Value, whole.Cells[i].Value);
        }
        ParameterSet centre = p;
        QCOMPARE(CellText(parts, parts.at(6, 4)), Evaluate(centre, kGerman).Text);
    }
}

// The cells share their rows' and columns' powers; each is still ComputeValue on its row's and
// column's figures, outcome and float to the bit, also where some cells of a row or column fail
// and others do not: values past the float range, powers past the double range or at 0, a
// column at a yield of 0, figures the checks refuse.
void TestSensitivity::cellsAreTheEnginesToTheBit_data() {
    testing::addFigureColumns();
    QTest::addColumn<double>("growthStep");
    QTest::addColumn<double>("yieldStep");
    // clang-format off
    //                                          E       D       G       T        Y      steps
    QTest::newRow("ordinary")                << 2.f  << 1.f  << 10.f << 5.f   << 8.f  << 2.0 << 1.0;
    QTest::newRow("no dividends")            << 3.5f << 0.f  << 12.f << 10.f  << 10.f << 2.0 << 1.0;
    QTest::newRow("fractional term")         << 1.f  << 0.5f << 0.1f << 2.5f  << 6.3f << 0.7 << 0.3;
    QTest::newRow("term below a year")       << 1.f  << 0.5f << 3.f  << 0.25f << 6.f  << 2.0 << 1.0;
    QTest::newRow("negative term")           << 1.f  << 0.5f << 3.f  << -7.f  << 6.f  << 2.0 << 1.0;
    // Column 2 has the yield 2 - 2 x 1 = 0, between columns that have ordinary yields.
    QTest::newRow("a column at a yield of 0") << 2.f << 1.f  << 10.f << 5.f   << 2.f  << 2.0 << 1.0;
    // Row 0 reaches a growth of -96 - 4 x 1 = -100.
    QTest::newRow("growth to -100")          << 2.f  << 1.f  << -96.f << 30.f << 8.f  << 1.0 << 1.0;
    // Column 1 reaches a yield of -97 - 3 x 1 = -100, and column 0 goes past it to -101.
    QTest::newRow("yield to -100")           << 2.f  << 1.f  << 10.f << 30.f  << -97.f << 2.0 << 1.0;
    // Growth runs from 400 - 4 x 100 = 0 to 800. With earnings of 1e30, some eight powers of ten
    // are left below the largest float, about 3.4e38.
    QTest::newRow("values past the floats")  << 1e30f << 1e30f << 400.f << 60.f << 0.5f << 100.0 << 0.2;
    // Yields run from 200 - 4 x 50 = 0 to 400 over a term of 500.
    QTest::newRow("powers past the doubles") << 2.f  << 1.f  << 5.f  << 500.f << 200.f << 2.0 << 50.0;
    QTest::newRow("long whole term")         << 2.f  << 1.f  << 0.5f << 1200.f << 5.f << 0.5 << 0.5;
    QTest::newRow("earnings missing")        << 0.f  << 1.f  << 10.f << 5.f   << 8.f  << 2.0 << 1.0;
    QTest::newRow("term too long")           << 2.f  << 1.f  << 10.f << 20000.f << 8.f << 2.0 << 1.0;
    QTest::newRow("NaN dividends")           << 2.f  << kNaN << 10.f << 5.f   << 8.f  << 2.0 << 1.0;
    // clang-format on
}

void TestSensitivity::cellsAreTheEnginesToTheBit() {
    const ParameterSet p = fetchFigures();
    QFETCH(double, growthStep);
    QFETCH(double, yieldStep);
    SensitivityOptions options;
    options.GrowthStep = growthStep;
    options.YieldStep = yieldStep;
    const SensitivityTable table = ComputeSensitivity(p, kEnglish, options);
    int valued = 0;
    for (int row = 0; row < int(table.Growths.size()); ++row) {
        for (int column = 0; column < int(table.Yields.size()); ++column) {
            const SensitivityCell& cell = table.at(row, column);
            const QString where = QString("row %1, column %2").arg(row).arg(column);
            // A failed axis has no figure to value, so ComputeValue is not asked; the cell must
            // read Incorrect.
            if (table.Growths[std::size_t(row)].Failed ||
                table.Yields[std::size_t(column)].Failed) {
                QVERIFY2(cell.Result == Outcome::Incorrect, qPrintable(where));
                continue;
            }
            ParameterSet q = p;
            q.Growth = table.Growths[std::size_t(row)].Figure;
            q.Yield = table.Yields[std::size_t(column)].Figure;
            const Outcome outcome = ComputeValue(q);
            QVERIFY2(cell.Result == outcome, qPrintable(where));
            // A cell without a value must hold exactly 0, whatever ComputeValue leaves in q.
            const float value = outcome == Outcome::Value ? q.TheoreticValue : 0.0f;
            // The bits are compared because QCOMPARE takes two floats as equal when they are
            // merely close, and == would not tell 0 from -0.
            QVERIFY2(std::bit_cast<std::uint32_t>(cell.Value) ==
                         std::bit_cast<std::uint32_t>(value),
                     qPrintable(where));
            valued += outcome == Outcome::Value;
        }
    }
    // Figures the checks accept give values in some cells: values are compared, not only failures.
    if (p.Earnings != 0 && p.Term <= kTermCap && std::isfinite(p.Dividends))
        QVERIFY(valued > 0);
}

// The tests run without an application object, so nothing here may depend on one or on its event
// loop. The moc include after it is needed because a class with Q_OBJECT is defined in a source
// file.
QTEST_APPLESS_MAIN(TestSensitivity)
#include "tst_sensitivity.moc"
