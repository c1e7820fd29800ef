// SPDX-License-Identifier: GPL-3.0-or-later
// The detail table in the window: built from the figures, shown with its "Valuation" row
// selected, hidden again by every recalculation; the editor and grid reset afterwards.

#include "mainwindow/detailview.h"
#include "support/formfixture.h"

#include <QClipboard>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

namespace {
// Reads one grid row as displayed text, column by column, so that a whole line can be compared at
// once. Row 0 holds the headings, and the years start at row 1.
QStringList row(const Grid& d, int r) {
    QStringList out;
    for (int c = 0; c < d.cols(); ++c)
        out << d.cellText(r, c);
    return out;
}
} // namespace

// Each test slot builds its own StartedForm, so nothing carries over between tests. The five
// strings given to setFigures() go in grid order: earnings, dividends, growth in percent, term in
// years, yield in percent.
class TestDetailView : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
    void notShown_data();
    void notShown();
    void shorterTermLeavesNothingBehind();
    void fractionalTerm();
    void copyPutsWholeTableOnClipboard();
};

// Earnings grow by 10 % a year from 2, so year 5 shows 2 * 1.1^5 = 3.22. The end value divides
// that rounded figure by the yield, 3.22 / 0.08 = 40.25, where unrounded earnings would give
// 40.26. The last present value covers dividend and end value together: (1.61 + 40.25) / 1.08^5 =
// 28.49.
void TestDetailView::workedExample() {
    StartedForm s;
    s.entry().setText(QStringLiteral("8"));
    s.setFigures({"2", "1", "10", "5", "8"});
    // Moves the parameter grid away from row 1 first, otherwise the reset checked at the end would
    // pass without having happened.
    s.grid().setRow(5);
    s.grid().setSelStartRow(5);
    s.grid().setSelEndRow(5);
    s.f().ShowDetail();
    const Grid& d = *s.f().Detailgrid;
    QVERIFY(d.isVisible());
    QCOMPARE(s.value(), QStringLiteral("33"));
    // The heading, five years and the valuation line.
    QCOMPARE(d.rows(), 7);
    QCOMPARE(row(d, 0),
             (QStringList{"Year", "Earnings", "Dividends", "End Value", "Present value"}));
    QCOMPARE(row(d, 1), (QStringList{"1", "2.20", "1.10", "", "1.02"}));
    QCOMPARE(row(d, 4), (QStringList{"4", "2.93", "1.46", "", "1.08"}));
    QCOMPARE(row(d, 5), (QStringList{"5", "3.22", "1.61", "40.25", "28.49"}));
    // The total adds the present values as displayed: 1.02 + 1.04 + 1.06 + 1.08 + 28.49 = 32.69.
    // It is a separate figure from the value box, which shows 33 for the same input.
    QCOMPARE(row(d, 6), (QStringList{"", "", "", "Valuation", "32.69"}));
    QCOMPARE(d.colWidth(0), 600);
    QCOMPARE(d.colWidth(2), 900);
    QCOMPARE(d.colWidth(4), 1200);
    QCOMPARE(d.selStartRow(), 6);
    QCOMPARE(d.selEndRow(), 6);
    QCOMPARE(d.selStartCol(), 0);
    QCOMPARE(d.selEndCol(), 4);
    // Right-aligned, headings and body.
    const auto align = d.model()->data(d.model()->index(0, 2), Qt::TextAlignmentRole);
    QVERIFY(align.value<Qt::Alignment>() & Qt::AlignRight);
    const auto head = d.model()->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole);
    QVERIFY(head.value<Qt::Alignment>() & Qt::AlignRight);
    // The closing resets the parameter grid and selects the editor's whole text.
    QCOMPARE(s.grid().row(), 1);
    QCOMPARE(s.grid().selStartRow(), 1);
    QCOMPARE(s.grid().selEndRow(), 1);
    QCOMPARE(s.entry().selectedText(), QStringLiteral("8"));
    // Focus can arrive later through the event loop, so this polls instead of checking once.
    QTRY_VERIFY(s.entry().hasFocus());
    // Every recalculation hides it again.
    s.f().Recalculate();
    QVERIFY(!d.isVisible());
}

void TestDetailView::notShown_data() {
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("value");
    // clang-format off
    //                                      figures                                     value
    QTest::newRow("figure missing")      << QStringList{"2", "1", "10", "", "8"}     << "Term missing";
    // The value is still worked out here, but there is no whole year for the table to list.
    QTest::newRow("term below one year") << QStringList{"2", "1", "10", "0.5", "8"}  << "25.20";
    QTest::newRow("term too long")       << QStringList{"2", "1", "0", "10001", "8"} << "Term too long";
    // clang-format on
}

void TestDetailView::notShown() {
    StartedForm s;
    QFETCH(QStringList, figures);
    s.entry().setText(QStringLiteral("8"));
    s.setFigures(figures);
    // Row 3 makes the reset to row 1 visible. The reset and the selection of the editor's text are
    // expected even when no table is shown.
    s.grid().setRow(3);
    s.grid().setSelStartRow(3);
    s.grid().setSelEndRow(3);
    s.f().ShowDetail();
    QVERIFY(!s.f().Detailgrid->isVisible());
    QFETCH(QString, value);
    QCOMPARE(s.value(), value);
    QCOMPARE(s.grid().row(), 1);
    QCOMPARE(s.grid().selStartRow(), 1);
    QCOMPARE(s.grid().selEndRow(), 1);
    QCOMPARE(s.entry().selectedText(), QStringLiteral("8"));
}

// Uses one form for both terms on purpose: the table must shrink from 8 rows to 3, with the
// valuation line directly after year 1 and no leftovers from the longer run.
void TestDetailView::shorterTermLeavesNothingBehind() {
    StartedForm s;
    s.setFigures({"2", "1", "10", "6", "8"});
    s.f().ShowDetail();
    QCOMPARE(s.f().Detailgrid->rows(), 8);
    s.setFigures({"2", "1", "10", "1", "8"});
    s.f().ShowDetail();
    const Grid& d = *s.f().Detailgrid;
    QCOMPARE(d.rows(), 3);
    QCOMPARE(row(d, 1), (QStringList{"1", "2.20", "1.10", "27.50", "26.48"}));
    QCOMPARE(row(d, 2), (QStringList{"", "", "", "Valuation", "26.48"}));
    QCOMPARE(s.value(), QStringLiteral("26.40"));
}

// Only the two whole years get a line, but the end value is discounted over all 2.5 years: 0.55 /
// 1.06^2 + 18.33 / 1.06^2.5 = 0.49 + 15.85 = 16.34. Year 1 adds 0.50, which gives 16.84.
void TestDetailView::fractionalTerm() {
    StartedForm s;
    s.setFigures({"1", "0.5", "5", "2.5", "6"});
    s.f().ShowDetail();
    const Grid& d = *s.f().Detailgrid;
    QVERIFY(d.isVisible());
    QCOMPARE(d.rows(), 4);
    QCOMPARE(row(d, 2), (QStringList{"2", "1.10", "0.55", "18.33", "16.34"}));
    QCOMPARE(row(d, 3), (QStringList{"", "", "", "Valuation", "16.84"}));
    QCOMPARE(s.value(), QStringLiteral("17.20"));
}

// Cells are separated by tabs and each row ends in a newline, the last one included. Empty cells
// keep their tabs, so the columns still line up after pasting.
void TestDetailView::copyPutsWholeTableOnClipboard() {
    StartedForm s;
    s.setFigures({"2", "1", "10", "2", "8"});
    s.f().ShowDetail();
    s.f().detail->copyTable();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Year\tEarnings\tDividends\tEnd Value\tPresent value\n"
                            "1\t2.20\t1.10\t\t1.02\n"
                            "2\t2.42\t1.21\t30.25\t26.97\n"
                            "\t\t\tValuation\t27.99\n"));
}

QTEST_MAIN(TestDetailView)
#include "tst_detailview.moc"
