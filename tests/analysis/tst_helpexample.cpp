// SPDX-License-Identifier: GPL-3.0-or-later
// The help file's worked examples for the two windows, read from the help file itself and
// checked against what the windows show for the same figures.

#include "analysisfixture.h"
#include "support/helpsource.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::AnalysisForm;

namespace {
// Takes its expected results from the help text: section() fetches a help section, plain() strips
// its markup, and regular expressions and tableRows() pick out prices, headings and results as
// strings. Each test builds a form of its own, fills it through workedExample(), types a price
// where one is needed, and compares the help's strings with labels, grid cells or the table model.
// A change of wording in the help can therefore fail a test even when the figures still agree.
QString plain(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // Line breaks in the HTML become single blanks, so a pattern matches wherever the source
    // wraps.
    return html.simplified();
}

void workedExample(AnalysisForm& s) {
    s.workedExample();
    // A mismatch returns from this helper only; the calling test runs on, already marked as
    // failed.
    QCOMPARE(s.value(), QStringLiteral("33"));
}
} // namespace

class TestHelpExample : public QObject {
    Q_OBJECT
private slots:
    void marketPrice();
    void marketPriceButtons_data();
    void marketPriceButtons();
    void sensitivityTable();
};

void TestHelpExample::marketPrice() {
    const QString help = helpsource::section(QStringLiteral("marketprice"));
    QVERIFY(!help.isEmpty());
    AnalysisForm s;
    workedExample(s);
    const QRegularExpressionMatch price =
        QRegularExpression(QStringLiteral("At a price of (\\S+) the window shows"))
            .match(plain(help));
    QVERIFY(price.hasMatch());
    s.typePrice(price.captured(1));
    MarketPriceWindow& w = s.price();
    const QMap<QString, QLabel*> figures{{"Theoretic value", w.Valuefigure},
                                         {"Margin of safety", w.Marginfigure},
                                         {"Implied yield", w.Yieldfigure},
                                         {"Implied growth", w.Growthfigure}};
    const QList<QStringList> rows = helpsource::tableRows(help, plain);
    // With the name check below, this makes a row added, dropped or renamed in the help fail.
    QCOMPARE(rows.size(), figures.size());
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 2);
        // On this const map, operator[] gives a null pointer for an unknown name, so the check
        // must come before text().
        QVERIFY2(figures.contains(row[0]), qPrintable(row[0]));
        QCOMPARE(figures[row[0]]->text(), row[1]);
    }
}

void TestHelpExample::marketPriceButtons_data() {
    QTest::addColumn<bool>("yield");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("row");
    // The closing part of the pattern keeps the sentence's full stop out of the capture but not
    // the decimal point: "25.00." before a blank gives 25.00.
    QTest::newRow("Use as Target Yield")
        << true
        << "Press Use as Target Yield: the Target Yield row reads (\\S+) and the value "
           "box (\\S+)\\.(?:\\s|$)"
        << 5;
    QTest::newRow("Use as Growth")
        << false
        << "Use as Growth instead: the growth row reads (\\S+) and the value box again "
           "(\\S+)\\.(?:\\s|$)"
        << 3;
}

void TestHelpExample::marketPriceButtons() {
    QFETCH(bool, yield);
    QFETCH(QString, pattern);
    QFETCH(int, row);
    const QRegularExpressionMatch said = QRegularExpression(pattern).match(
        plain(helpsource::section(QStringLiteral("marketprice"))));
    // An empty help section fails here too, since the pattern cannot match it.
    QVERIFY(said.hasMatch());
    AnalysisForm s;
    workedExample(s);
    // The patterns capture no price, so this 25 must be kept in step with the help's example by
    // hand.
    s.typePrice(QStringLiteral("25"));
    MarketPriceWindow& w = s.price();
    (yield ? w.UseYield : w.UseGrowth)->click();
    QCOMPARE(s.cell(row), said.captured(1));
    QCOMPARE(s.value(), said.captured(2));
}

void TestHelpExample::sensitivityTable() {
    const QString help = helpsource::section(QStringLiteral("sensitivity"));
    QVERIFY(!help.isEmpty());
    AnalysisForm s;
    workedExample(s);
    SensitivityWindow& t = s.table();
    const QList<QStringList> rows = helpsource::tableRows(help, plain);
    QCOMPARE(rows.size(), 4);
    const QStringList yields = rows[0].mid(1);
    int checked = 0;
    for (const QStringList& r : rows.mid(1)) {
        QCOMPARE(r.size(), yields.size() + 1);
        for (int i = 0; i < yields.size(); ++i) {
            // Find the cell under these headings in the window's table.
            bool found = false;
            // Searching by heading text lets the help show just an extract of the window's larger
            // table.
            for (int gr = 0; gr < t.model->rowCount(); ++gr) {
                for (int yc = 0; yc < t.model->columnCount(); ++yc) {
                    if (t.model->headerData(gr, Qt::Vertical, Qt::DisplayRole) == r[0] &&
                        t.model->headerData(yc, Qt::Horizontal, Qt::DisplayRole) == yields[i]) {
                        found = true;
                        QCOMPARE(t.model->data(t.model->index(gr, yc), Qt::DisplayRole).toString(),
                                 r[i + 1]);
                        ++checked;
                    }
                }
            }
            QVERIFY2(found, qPrintable(r[0] + QLatin1Char(' ') + yields[i]));
        }
    }
    // Three growth rows times three yields; a heading that matched twice would raise the count.
    QCOMPARE(checked, 9);
    // The prices the section names colour the cells as it says.
    const QString words = plain(help);
    QVERIFY(words.contains(QStringLiteral("With a price of 25 every one of these cells is green")));
    s.typePrice(QStringLiteral("25"));
    // Index kSteps is the centre, the grid's own figures, so this covers the 3 x 3 block around
    // it.
    for (int gr = SensitivityWindow::kSteps - 1; gr <= SensitivityWindow::kSteps + 1; ++gr)
        for (int yc = SensitivityWindow::kSteps - 1; yc <= SensitivityWindow::kSteps + 1; ++yc)
            QCOMPARE(t.model->against(gr, yc), Against::Above);
    const QRegularExpressionMatch at30 =
        QRegularExpression(QStringLiteral("at a price of 30, (\\S+), (\\S+) and (\\S+) turn red"))
            .match(words);
    QVERIFY(at30.hasMatch());
    s.typePrice(QStringLiteral("30"));
    QStringList red;
    // Cells are gathered row by row, left to right, so the help must name them in that order; a
    // fourth red cell fails the comparison as well.
    for (int gr = SensitivityWindow::kSteps - 1; gr <= SensitivityWindow::kSteps + 1; ++gr)
        for (int yc = SensitivityWindow::kSteps - 1; yc <= SensitivityWindow::kSteps + 1; ++yc)
            if (t.model->against(gr, yc) == Against::Below)
                red << t.model->data(t.model->index(gr, yc), Qt::DisplayRole).toString();
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(red, (QStringList{at30.captured(1), at30.captured(2), at30.captured(3)}));
}

QTEST_MAIN(TestHelpExample)
#include "tst_helpexample.moc"
