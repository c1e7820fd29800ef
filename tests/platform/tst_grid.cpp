// SPDX-License-Identifier: GPL-3.0-or-later
// The grid: a current cell apart from the highlighted selection, cell clicks only from the user,
// numbers stored in the general number format, fixed cells as headings.

#include "platform/grid.h"

#include "mainwindow/layout.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

using namespace tellurin;

namespace {
// A parameter-grid shape on screen, two columns of 100 pixels, ready for the mouse.
void showForClicks(Grid& g) {
    g.setColWidth(0, 1500);
    g.setColWidth(1, 1500);
    g.resize(300, 150);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
}
} // namespace

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void currentCellApartFromSelection();
    void numbers_data();
    void numbers();
    void rows();
    void clicksComeFromTheUserOnly();
    void pressReleasedElsewhereMovesNothing();
    void longTextKeptButShownInPart();
    void lastColumnInsideTheFrame();
    void fixedCellsAreHeadings();
    void batchUpdateShowsEverything();
};

void TestGrid::currentCellApartFromSelection() {
    Grid g(6, 2, 1, 1);
    QSignalSpy clicks(&g, &Grid::cellClicked);
    QCOMPARE(g.row(), 1);
    QCOMPARE(g.col(), 1);
    g.setSelStartRow(1);
    g.setSelEndRow(1);
    QVERIFY(g.setRow(4));
    g.setText(QStringLiteral("x"));
    QCOMPARE(g.cellText(4, 1), QStringLiteral("x"));
    QCOMPARE(g.selStartRow(), 1);
    QCOMPARE(g.selEndRow(), 1);
    QVERIFY(g.isSelected(1, 1));
    QVERIFY(!g.isSelected(4, 1));
    // Out of the table: refused, nothing moves.
    QVERIFY(!g.setRow(6));
    QVERIFY(!g.setCol(-1));
    QVERIFY(!g.setSelStartRow(9));
    QCOMPARE(g.row(), 4);
    QCOMPARE(clicks.count(), 0);
}

void TestGrid::numbers_data() {
    QTest::addColumn<bool>("single");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // clang-format off
    //                             single   value           text
    QTest::newRow("2.5 + 1")    << false << 2.5 + 1      << "3.5";
    QTest::newRow("2.3 - 1")    << false << 2.3 - 1      << "1.3";
    QTest::newRow("whole")      << false << 5.0          << "5";
    QTest::newRow("negative")   << false << -2.0         << "-2";
    QTest::newRow("single 0.1") << true  << double(0.1f) << "0.1";
    // clang-format on
}

void TestGrid::numbers() {
    QFETCH(bool, single);
    QFETCH(double, value);
    Grid g(3, 2, 1, 1);
    g.setRow(1);
    if (single)
        g.setNumber(static_cast<float>(value));
    else
        g.setNumber(value);
    QTEST(g.text(), "text");
    // The user's decimal separator.
    g.setNumberSettings(kGerman);
    g.setNumber(2.5);
    QCOMPARE(g.text(), QStringLiteral("2,5"));
}

void TestGrid::rows() {
    Grid g(2, 5, 1, 0);
    QVERIFY(g.setRows(10002));
    QCOMPARE(g.model()->rowCount(), 10001);
    g.setRow(10001);
    g.setCol(4);
    g.setText(QStringLiteral("last"));
    g.setSelStartRow(10001);
    g.setSelEndRow(10001);
    QVERIFY(g.setRows(3));
    QCOMPARE(g.row(), 2);
    QCOMPARE(g.selStartRow(), 2);
    QVERIFY(g.setRows(10002));
    QVERIFY(g.cellText(10001, 4).isEmpty());
    QVERIFY(!g.setRows(0));
    QVERIFY(!g.setRows(Grid::kMaxRows + 1));
    QCOMPARE(g.rows(), 10002);
}

void TestGrid::clicksComeFromTheUserOnly() {
    Grid g(6, 2, 1, 1);
    showForClicks(g);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy clicks(&g, &Grid::cellClicked);
    g.setRow(3);
    g.setSelStartRow(3);
    QCOMPARE(clicks.count(), 0);
    const QRect cell = g.visualRect(g.model()->index(3, 0)); // row 4
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(g.row(), 4);
    QCOMPARE(g.col(), 1);
    // The selection is the caller's business.
    QCOMPARE(g.selStartRow(), 3);
    // A right click neither clicks nor moves the current cell.
    QTest::mouseClick(g.viewport(), Qt::RightButton, {},
                      g.visualRect(g.model()->index(1, 0)).center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(g.row(), 4);
    // A label: its row stays, the column becomes the label column.
    QTest::mouseClick(g.verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(5, g.verticalHeader()->sectionViewportPosition(0) + 8));
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(g.row(), 4);
    QCOMPARE(g.col(), 0);
}

void TestGrid::pressReleasedElsewhereMovesNothing() {
    Grid g(6, 2, 1, 1);
    showForClicks(g);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy clicks(&g, &Grid::cellClicked);
    g.placeAt(1, 1);
    const QRect growth = g.visualRect(g.model()->index(2, 0));
    const QRect term = g.visualRect(g.model()->index(3, 0));
    // Pressed near the bottom of the growth cell, released a few pixels lower in the term cell.
    const QPoint press(growth.center().x(), growth.bottom() - 1);
    const QPoint release(term.center().x(), term.top() + 3);
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, press);
    QCOMPARE(g.row(), 1);
    QTest::mouseMove(g.viewport(), release);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, release);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(g.row(), 1);
    // Released outside the grid.
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, press);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(g.row(), 1);
    // Pressed and released on one cell: a click, which makes that cell current.
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, press);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, growth.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(g.row(), 3);
}

void TestGrid::longTextKeptButShownInPart() {
    Grid g(6, 2, 1, 1);
    g.setRow(1);
    g.setCol(1);
    const QString huge = QString(1 << 20, QLatin1Char(' ')) + QStringLiteral("5");
    g.setText(huge);
    QCOMPARE(g.text(), huge);
    const QModelIndex i = g.model()->index(0, 0);
    for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
        const QString shown = g.model()->data(i, role).toString();
        QVERIFY(shown.size() <= 1001);
        QVERIFY(huge.startsWith(shown.chopped(1)));
    }
    g.setText(QStringLiteral("12.5"));
    QCOMPARE(g.model()->data(i, Qt::DisplayRole).toString(), QStringLiteral("12.5"));
}

void TestGrid::lastColumnInsideTheFrame() {
    // The parameter grid: 3615 twips wide, columns of 2160 and 1440 that add up to its outer
    // width, so the value column would overshoot the inside by the frame.
    Grid g(6, 2, 1, 1);
    g.resize(twips::rect(layout::Thegrid).size());
    g.setColWidth(0, layout::kLabelColumnWidth);
    g.setColWidth(1, layout::kFigureColumnWidth);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCOMPARE(g.colWidth(1), layout::kFigureColumnWidth);
    QCOMPARE(g.horizontalHeader()->length(), g.viewport()->width());
    // A table really wider than its grid keeps its widths and scrolls.
    Grid wide(2, 5, 1, 0);
    wide.resize(twips::rect(layout::Detailgrid).size());
    for (int c = 0; c < 5; ++c)
        wide.setColWidth(c, 1500);
    QCOMPARE(wide.columnWidth(4), 100);
}

void TestGrid::fixedCellsAreHeadings() {
    Grid g(6, 2, 1, 1);
    g.setRow(0);
    g.setCol(0);
    g.setText(QStringLiteral("PARAMETERS:"));
    g.setRow(2);
    g.setText(QStringLiteral("Label"));
    QCOMPARE(g.model()->rowCount(), 5);
    QCOMPARE(g.model()->columnCount(), 1);
    QCOMPARE(g.model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("Label"));
    QVERIFY(!(g.model()->flags(g.model()->index(0, 0)) & Qt::ItemIsSelectable));
    g.setColWidth(0, 2160);
    g.setColWidth(1, 1440);
    QCOMPARE(g.verticalHeader()->width(), 144);
    QCOMPARE(g.columnWidth(0), 96);
    g.setColAlignment(1, Grid::Alignment::Right);
    const auto align = g.model()->data(g.model()->index(0, 0), Qt::TextAlignmentRole);
    QVERIFY(align.value<Qt::Alignment>() & Qt::AlignRight);
}

void TestGrid::batchUpdateShowsEverything() {
    Grid g(2, 2, 1, 0);
    g.beginUpdate();
    g.setRows(4);
    g.setRow(3);
    g.setCol(1);
    g.setText(QStringLiteral("z"));
    g.endUpdate();
    QCOMPARE(g.model()->rowCount(), 3);
    QCOMPARE(g.model()->data(g.model()->index(2, 1)).toString(), QStringLiteral("z"));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
