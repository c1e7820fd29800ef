// SPDX-License-Identifier: GPL-3.0-or-later
// The growth and term chart: its controls, the drag that writes term and growth and
// recalculates, the cross-hairs, and the axis strips drawn at the first activation.

#include "mainwindow/chart.h"
#include "platform/twips.h"
#include "support/formfixture.h"

#include <QFontMetricsF>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

namespace {
const QColor kDarkBlue(0, 0, 128);
const QColor kDarkRed(128, 0, 0);
const QColor kSilver(192, 192, 192);

// Takes a position in logical pixels. A grabbed image has more pixels on a scaled screen: at a
// ratio of 2, position (44, 10) is read at (88, 20), the first of its four pixels.
QColor at(const QImage& img, int x, int y) {
    const int n = qRound(img.devicePixelRatio());
    return img.pixelColor(x * n, y * n);
}

// Runs of lines (rows or columns) of a band that hold any pixel other than the background,
// merged across gaps up to maxGap; each run as [first, last].
QList<QPair<int, int>> inkRuns(const QImage& img, const QRect& band, bool alongX, int maxGap,
                               const QColor& back) {
    QList<QPair<int, int>> runs;
    const int from = alongX ? band.left() : band.top();
    const int to = alongX ? band.right() : band.bottom();
    for (int i = from; i <= to; ++i) {
        bool ink = false;
        const int acrossFrom = alongX ? band.top() : band.left();
        const int acrossTo = alongX ? band.bottom() : band.right();
        // One pixel of ink settles the line, so the scan stops there. rgb() leaves transparency
        // out, so just the colour is compared.
        for (int j = acrossFrom; j <= acrossTo && !ink; ++j)
            ink = at(img, alongX ? i : j, alongX ? j : i).rgb() != back.rgb();
        if (!ink)
            continue;
        if (!runs.isEmpty() && i - runs.last().second <= maxGap + 1)
            runs.last().second = i;
        else
            runs.append({i, i});
    }
    return runs;
}

// The ink box of one run found by inkRuns, across the band.
QRect inkBox(const QImage& img, const QRect& band, const QColor& back) {
    // The box starts out null, and uniting a null rectangle with another gives the other. A band
    // without ink therefore returns a null rectangle.
    QRect box;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (at(img, x, y).rgb() != back.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

// The state a drag may change, taken before and after a mouse action so that "nothing happened" is
// one comparison. Keyboard focus is not part of it; a test that cares checks it separately.
struct Snapshot {
    QStringList cells;
    QString value;
    int row, col, sel[4];
    bool detailShown;
    double v[4], h[4];

    static Snapshot of(StartedForm& s) {
        Snapshot n;
        // Grid rows count from 1 but the list from 0, so cells[3] is row 4, the term.
        for (int r = 1; r <= 5; ++r)
            n.cells << s.cell(r);
        n.value = s.value();
        Grid& g = s.grid();
        n.row = g.row();
        n.col = g.col();
        n.sel[0] = g.selStartRow();
        n.sel[1] = g.selEndRow();
        n.sel[2] = g.selStartCol();
        n.sel[3] = g.selEndCol();
        n.detailShown = s.f().Detailgrid->isVisible();
        const Chart& c = *s.f().chart;
        const double v[4] = {c.v_Line->x1(), c.v_Line->y1(), c.v_Line->x2(), c.v_Line->y2()};
        const double h[4] = {c.H_line->x1(), c.H_line->y1(), c.H_line->x2(), c.H_line->y2()};
        // The ends are gathered in local arrays first because a member array cannot be assigned as
        // a whole.
        std::copy(v, v + 4, n.v);
        std::copy(h, h + 4, n.h);
        return n;
    }
    bool operator==(const Snapshot& o) const {
        // The line ends are compared exactly, without a tolerance: a line that was not moved keeps
        // the very same numbers.
        return cells == o.cells && value == o.value && row == o.row && col == o.col &&
               std::equal(sel, sel + 4, o.sel) && detailShown == o.detailShown &&
               std::equal(v, v + 4, o.v) && std::equal(h, h + 4, o.h);
    }
};

// A point of the main window for a position in the chart's drawing area, in whole pixels.
QPoint windowPoint(testing::OpenForm& f, int chartPixelX, int chartPixelY) {
    // The drawing area begins inside the border, while widget positions count from its outer edge.
    // With a border of 1, chart pixel (101, 83) is widget pixel (102, 84). Negative positions work
    // too and give points outside the chart.
    const int b = f.chart->Picture1->borderWidth();
    return f.chart->Picture1->mapTo(&f, QPoint(chartPixelX + b, chartPixelY + b));
}
} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void controls();
    void crossHairsAtStart();
    void drag_data();
    void drag();
    void dragRecalculates();
    void dragKeepsSelectionAndReturnsFocus();
    void buttons_data();
    void buttons();
    void realMouse();
    void growthAxis();
    void termAxis();
    void axesSurviveMinimising();
};

namespace {
// The ink of a printed label starts within 2 pixels of where it was printed and is as wide as
// its digits.
bool labelInkAt(const QRect& box, const QString& digits, double left, double top,
                const QFontMetricsF& fm) {
    // Built before the checks so that a failure tells which label it was and where its ink was
    // found.
    const QString where = QStringLiteral("label %1 at %2,%3 %4x%5")
                              .arg(digits)
                              .arg(box.left())
                              .arg(box.top())
                              .arg(box.width())
                              .arg(box.height());
    // The QVERIFY macros leave the function with a plain return, which does not compile in one
    // that returns bool. The lambda gives them a void function to leave, and the test's failed
    // state is then turned into the result.
    [&] {
        QVERIFY2(std::abs(box.left() - left) <= 2, qPrintable(where));
        QVERIFY2(std::abs(box.top() - top) <= 2, qPrintable(where));
        // The tight rectangle measures the drawn strokes, as the ink box does; the advance would
        // also count the space around the digits.
        QVERIFY2(std::abs(box.width() - fm.tightBoundingRect(digits).width()) <= 2,
                 qPrintable(where));
    }();
    return !QTest::currentTestFailed();
}
} // namespace

void TestChart::controls() {
    StartedForm s;
    Chart& c = *s.f().chart;
    // At 15 twips to a pixel the chart is 148 by 336 pixels, border included. The growth strip has
    // the same top and height, so a y in one is the same height in the other.
    QCOMPARE(c.Picture1->geometry(), twips::rect(840, 360, 2220, 5040));
    QCOMPARE(c.Picture2->geometry(), twips::rect(180, 360, 540, 5040));
    // The strip starts 540 twips left of the chart, so its x is the chart's x plus 540; the tick
    // positions in termAxis() rest on this.
    QCOMPARE(c.Picture3->geometry(), twips::rect(300, 5490, 2760, 345));
    QCOMPARE(c.Label2->geometry(), twips::rect(0, 60, 855, 255));
    QCOMPARE(c.Label3->geometry(), twips::rect(1380, 5850, 1215, 255));
    // The casts give the list one element type; pictures and labels would otherwise leave it
    // without a common one.
    for (QWidget* w : {static_cast<QWidget*>(c.Picture1), static_cast<QWidget*>(c.Picture2),
                       static_cast<QWidget*>(c.Picture3), static_cast<QWidget*>(c.Label2),
                       static_cast<QWidget*>(c.Label3)}) {
        QCOMPARE(w->parentWidget(), s.f().client);
        QVERIFY(w->isVisible());
    }

    QCOMPARE(c.Picture1->borderStyle(), PictureBox::Border::Single);
    QCOMPARE(c.Picture1->borderWidth(), 1);
    QCOMPARE(c.Picture1->backColor(), QApplication::palette().color(QPalette::Base));
    QCOMPARE(c.Picture1->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(c.Picture1->accessibleName(), QStringLiteral("Growth and term chart"));
    // Silver is a fixed colour, while the text colour comes from the palette. The strips share the
    // form's font, which the axis tests rely on when they measure labels.
    for (PictureBox* strip : {c.Picture2, c.Picture3}) {
        QCOMPARE(strip->borderStyle(), PictureBox::Border::None);
        QCOMPARE(strip->backColor(), kSilver);
        QCOMPARE(strip->foreColor(), QApplication::palette().color(QPalette::WindowText));
        QCOMPARE(strip->font(), s.f().font());
    }

    const struct {
        QLabel* label;
        const char* text;
    } titles[] = {{c.Label2, " Growth %"}, {c.Label3, " Term (Years)"}};
    for (const auto& t : titles) {
        QCOMPARE(t.label->text(), QString::fromLatin1(t.text));
        QCOMPARE(t.label->frameShape(), QFrame::Box);
        QCOMPARE(t.label->frameShadow(), QFrame::Plain);
        QCOMPARE(t.label->lineWidth(), 1);
        QCOMPARE(t.label->alignment(), Qt::Alignment(Qt::AlignCenter));
        // The label paints no background of its own, so the form shows through behind its text.
        QVERIFY(!t.label->autoFillBackground());
    }
    // The cross-hairs are no windows of their own.
    QVERIFY(c.Picture1->findChildren<QWidget*>().isEmpty());
}

void TestChart::crossHairsAtStart() {
    StartedForm s;
    Chart& c = *s.f().chart;
    // 660 twips are pixel 44, which lies in column 5 of the 120-twip cells.
    QCOMPARE(c.v_Line->x1(), 660.0);
    QCOMPARE(c.v_Line->y1(), 0.0);
    QCOMPARE(c.v_Line->x2(), 660.0);
    // The line is longer than the chart is high: 6180 twips are 412 pixels against 336, so it runs
    // through to the bottom edge.
    QCOMPARE(c.v_Line->y2(), 6180.0);
    QCOMPARE(c.H_line->x1(), 0.0);
    QCOMPARE(c.H_line->y1(), 2340.0);
    QCOMPARE(c.H_line->x2(), 2160.0);
    // 2160 twips are 144 pixels, two short of the 146 that lie inside the border.
    QCOMPARE(c.H_line->y2(), 2340.0);
    QCOMPARE(c.v_Line->borderColor(), kDarkBlue);
    QCOMPARE(c.H_line->borderColor(), kDarkRed);
    QCOMPARE(c.v_Line->borderWidth(), 2);
    QCOMPARE(c.H_line->borderWidth(), 2);

    // On screen: 2 pixels around x 44 and y 156 of the drawing area, inside a 1-pixel border.
    const QImage g = c.Picture1->grab().toImage();
    const QColor white = c.Picture1->backColor();
    // The image includes the border, so pixel 44 of the drawing area is 45 here. A line two pixels
    // wide around it covers 44 and 45 and leaves 43 and 46 white.
    QCOMPARE(at(g, 44, 10), kDarkBlue);
    QCOMPARE(at(g, 45, 300), kDarkBlue);
    QCOMPARE(at(g, 43, 10), white);
    QCOMPARE(at(g, 46, 10), white);
    // The same for the other line: y 156 becomes 157 with the border, and the line covers rows 156
    // and 157.
    QCOMPARE(at(g, 10, 156), kDarkRed);
    QCOMPARE(at(g, 140, 157), kDarkRed);
    QCOMPARE(at(g, 10, 155), white);
    QCOMPARE(at(g, 10, 158), white);
    // The horizontal line stops 2160 twips in, short of the right edge.
    QCOMPARE(at(g, 145, 156), white);
    // Column 0 is the border itself, drawn in the palette's text colour even where the line meets
    // it.
    QCOMPARE(at(g, 0, 156), QApplication::palette().color(QPalette::WindowText));
}

// The position is rounded to a whole twip, halves to the even one, then divided by 120 with the
// fraction dropped. The column is the term, and the growth is 41 minus the row: x 1515 gives 12
// and y 1245 gives row 10, so growth 31. The lines go to 120 times the column and row.
void TestChart::drag_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("growth");
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("hy");
    // clang-format off
    //                                           x         y         term       growth     vx           hy
    QTest::newRow("cell 12, 10")              << 1515.0 << 1245.0 << "12"    << "31"    << 1440.0    << 1200.0;
    QTest::newRow("top row, first twip")      << 300.0  << 0.0    << "2"     << "41"    << 240.0     << 0.0;
    QTest::newRow("top row, last twip")       << 300.0  << 119.0  << "2"     << "41"    << 240.0     << 0.0;
    // 119.5 lies halfway between 119 and 120 and goes to the even 120, the first twip of the
    // second row.
    QTest::newRow("119.5 is 120: second row") << 300.0  << 119.5  << "2"     << "40"    << 240.0     << 120.0;
    QTest::newRow("growth 1 from 4800")       << 0.0    << 4800.0 << "0"     << "1"     << 0.0       << 4800.0;
    QTest::newRow("growth 1 to 4919")         << 0.0    << 4919.0 << "0"     << "1"     << 0.0       << 4800.0;
    QTest::newRow("growth 0 from 4920")       << 0.0    << 4920.0 << "0"     << "0"     << 0.0       << 4920.0;
    QTest::newRow("growth 0 to 5039")         << 0.0    << 5039.0 << "0"     << "0"     << 0.0       << 4920.0;
    QTest::newRow("x 119.5 is 120")           << 119.5  << 600.0  << "1"     << "36"    << 120.0     << 600.0;
    // Halves do not always go up: 238.5 becomes 238 and stays in column 1, while 239.5 in the next
    // row becomes 240 and reaches column 2.
    QTest::newRow("x 238.5 is 238")           << 238.5  << 600.0  << "1"     << "36"    << 120.0     << 600.0;
    QTest::newRow("x 239.5 is 240")           << 239.5  << 600.0  << "2"     << "36"    << 240.0     << 600.0;
    QTest::newRow("x 120.5 is 120")           << 120.5  << 600.0  << "1"     << "36"    << 120.0     << 600.0;
    // -130 is column -1. The line follows it to -120, but the term stops at 0.
    QTest::newRow("left of the chart: -130")  << -130.0 << 600.0  << "0"     << "36"    << -120.0    << 600.0;
    // Dropping the fraction of -0.5 gives 0. Rounding down would give -1 and put the line at -120.
    QTest::newRow("-60 drops toward zero")    << -60.0  << 600.0  << "0"     << "36"    << 0.0       << 600.0;
    QTest::newRow("-239.5 is -240")           << -239.5 << 600.0  << "0"     << "36"    << -240.0    << 600.0;
    // The growth has no stop at the top: row -1 gives 42.
    QTest::newRow("above the chart: -130")    << 600.0  << -130.0 << "5"     << "42"    << 600.0     << -120.0;
    // Nor at the bottom: 5160 is row 43, and 41 minus 43 is -2. Just the term is held at 0.
    QTest::newRow("below the chart: 5160")    << 600.0  << 5160.0 << "5"     << "-2"    << 600.0     << 5160.0;
    // Column 25 lies beyond the chart's right edge at 2220 twips; the term still counts on, and
    // the line moves out of sight.
    QTest::newRow("right of the chart")       << 3000.0 << 600.0  << "25"    << "36"    << 3000.0    << 600.0;
    // 10000000 / 120 is 83333 and a fraction. The growth is 41 + 83333, and the lines stand at
    // 83333 x 120 on either side of zero.
    QTest::newRow("far off")                  << 1.0e7  << -1.0e7 << "83333" << "83374" << 9999960.0 << -9999960.0;
    // clang-format on
}

void TestChart::drag() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, term);
    QFETCH(QString, growth);
    QFETCH(double, vx);
    QFETCH(double, hy);
    StartedForm s;
    Chart& c = *s.f().chart;
    // The handler is called directly because it takes twips with fractions; a real mouse moves in
    // whole pixels, 15 twips apart, and could not reach the half twips.
    c.Picture1_MouseMove(Qt::LeftButton, x, y);
    QCOMPARE(s.cell(figure::Term), term);
    QCOMPARE(s.cell(figure::Growth), growth);
    // Both ends move together, so the line stays upright.
    QCOMPARE(c.v_Line->x1(), vx);
    QCOMPARE(c.v_Line->x2(), vx);
    QCOMPARE(c.H_line->y1(), hy);
    QCOMPARE(c.H_line->y2(), hy);
    // The other ends stay: the lines keep their lengths.
    QCOMPARE(c.v_Line->y1(), 0.0);
    QCOMPARE(c.v_Line->y2(), 6180.0);
    QCOMPARE(c.H_line->x1(), 0.0);
    QCOMPARE(c.H_line->x2(), 2160.0);
    // The rest of the figures is untouched.
    QCOMPARE(s.cell(figure::Earnings), QString());
    // The yield of 4 is the form's value at the start, and the earnings are still empty: a drag
    // does not need complete figures to write its two.
    QCOMPARE(s.cell(figure::Yield), QStringLiteral("4"));
}

void TestChart::dragRecalculates() {
    StartedForm s;
    // The growth and the term are left empty, so the drag itself has to supply them before a value
    // can be worked out.
    s.setFigures({"2", "1", "", "", "8"});
    Chart& c = *s.f().chart;
    // Term 5, growth 10: the worked example's figures.
    c.Picture1_MouseMove(Qt::LeftButton, 660, 3780);
    // 660 / 120 is 5.5, so term 5; 3780 / 120 is 31.5, so row 31 and growth 10.
    QCOMPARE(s.cell(figure::Term), QStringLiteral("5"));
    QCOMPARE(s.cell(figure::Growth), QStringLiteral("10"));
    QCOMPARE(s.value(), QStringLiteral("33"));
    // The numbers used for the calculation must follow the cells' text, not just the display.
    QCOMPARE(s.f().params.Term, 5.0f);
    QCOMPARE(s.f().params.Growth, 10.0f);
    // Every move recalculates, also within one cell; out to a term of 0 the value goes away.
    c.Picture1_MouseMove(Qt::LeftButton, 700, 3800);
    // 700 and 3800 twips are still column 5 and row 31, so the same value must stand.
    QCOMPARE(s.value(), QStringLiteral("33"));
    // Left of the chart the term is held at 0, which the calculation reports as a missing term.
    c.Picture1_MouseMove(Qt::LeftButton, -10, 3800);
    QCOMPARE(s.cell(figure::Term), QStringLiteral("0"));
    QCOMPARE(s.value(), QStringLiteral("Term missing"));
}

void TestChart::dragKeepsSelectionAndReturnsFocus() {
    StartedForm s;
    // Leaves the selection on a cell that the drag does not write, so a drag that moved it to the
    // term or the growth would show.
    s.key(Qt::Key_Down);
    s.type(QStringLiteral("7"));
    QCOMPARE(s.cell(figure::Dividends), QStringLiteral("7"));
    s.f().Detailgrid->show();
    // The focus is put elsewhere first; otherwise its return to the entry field at the end would
    // prove nothing.
    s.f().Yieldlist->setFocus();
    // Focus changes arrive through the event loop, so the check is repeated until it holds or time
    // runs out.
    QTRY_VERIFY(s.f().Yieldlist->hasFocus());

    s.f().chart->Picture1_MouseMove(Qt::LeftButton, 1515, 1245);
    QCOMPARE(s.cell(figure::Term), QStringLiteral("12"));
    Grid& g = s.grid();
    QCOMPARE(g.row(), figure::Dividends);
    QCOMPARE(g.col(), 1);
    QCOMPARE(g.selStartRow(), figure::Dividends);
    QCOMPARE(g.selEndRow(), figure::Dividends);
    QCOMPARE(g.selStartCol(), 1);
    QCOMPARE(g.selEndCol(), 1);
    // The entry field still belongs to the dividends cell: it shows 7, not the term or growth just
    // written.
    QCOMPARE(s.entry().text(), QStringLiteral("7"));
    // A drag also hides the detail table, which was shown above for this check.
    QVERIFY(!s.f().Detailgrid->isVisible());
    QTRY_VERIFY(s.entry().hasFocus());
}

void TestChart::buttons_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("counts");
    // clang-format off
    //                                  buttons                                   counts
    QTest::newRow("left alone")      << int(Qt::LeftButton)                    << true;
    QTest::newRow("no button")       << int(Qt::NoButton)                      << false;
    QTest::newRow("right")           << int(Qt::RightButton)                   << false;
    QTest::newRow("middle")          << int(Qt::MiddleButton)                  << false;
    // The left button must be the only one held. A handler that merely tested whether it is among
    // the buttons would accept this row and the next.
    QTest::newRow("left and right")  << int(Qt::LeftButton | Qt::RightButton)  << false;
    QTest::newRow("left and middle") << int(Qt::LeftButton | Qt::MiddleButton) << false;
    // clang-format on
}

void TestChart::buttons() {
    QFETCH(int, buttons);
    QFETCH(bool, counts);
    StartedForm s;
    s.setFigures({"2", "1", "", "", "8"});
    // The detail table is open and the focus is in the list, the two side effects that show
    // whether a move was taken as a drag.
    s.f().Detailgrid->show();
    s.f().Yieldlist->setFocus();
    QTRY_VERIFY(s.f().Yieldlist->hasFocus());
    // Taken after the set-up, so that the comparison sees just what the mouse move did.
    const Snapshot before = Snapshot::of(s);
    s.f().chart->Picture1_MouseMove(Qt::MouseButtons::fromInt(buttons), 660, 3780);
    const Snapshot after = Snapshot::of(s);
    if (counts) {
        // Index 3 is the term, and 660 twips are column 5.
        QCOMPARE(after.cells[3], QStringLiteral("5"));
        QVERIFY(!after.detailShown);
        QTRY_VERIFY(s.entry().hasFocus());
        return;
    }
    // The position would give term 5 and growth 10, so a move wrongly taken would change the
    // cells.
    QVERIFY(after == before);
    QVERIFY(s.f().Yieldlist->hasFocus());
}

void TestChart::realMouse() {
    StartedForm s;
    auto& f = s.f();
    Chart& c = *f.chart;
    // Events go to the window and not to the chart, so finding the widget under the mouse and
    // holding on to it during a drag are tested too.
    QWindow* win = f.windowHandle();
    s.setFigures({"2", "1", "", "", "8"});
    const Snapshot start = Snapshot::of(s);

    // Pixel (101, 83) of the drawing area is (1515, 1245) twips.
    QTest::mousePress(win, Qt::LeftButton, {}, windowPoint(f, 101, 83));
    QVERIFY2(Snapshot::of(s) == start, "a press alone moves nothing");
    QTest::mouseMove(win, windowPoint(f, 101, 84));
    // The move is one pixel down, to 1260 twips, still in row 10. The cell is the one that was
    // pressed, but now it is written.
    QCOMPARE(s.cell(figure::Term), QStringLiteral("12"));
    QCOMPARE(s.cell(figure::Growth), QStringLiteral("31"));
    QCOMPARE(c.v_Line->x1(), 1440.0);
    QCOMPARE(c.H_line->y1(), 1200.0);

    // The chart keeps the mouse: left of it and below it.
    QTest::mouseMove(win, windowPoint(f, -9, 40));
    QCOMPARE(s.cell(figure::Term), QStringLiteral("0"));
    // Pixel -9 is -135 twips, column -1: the line leaves the chart while the term stays at 0.
    QCOMPARE(c.v_Line->x1(), -120.0);
    QCOMPARE(s.value(), QStringLiteral("Term missing"));
    QTest::mouseMove(win, windowPoint(f, 44, 344));
    // Pixel 344 lies below the chart's 336. It is 5160 twips, row 43, hence the growth of -2.
    QCOMPARE(s.cell(figure::Term), QStringLiteral("5"));
    QCOMPARE(s.cell(figure::Growth), QStringLiteral("-2"));

    // A second button held: nothing, until it is released again.
    QTest::mouseMove(win, windowPoint(f, 44, 252));
    // Pixel (44, 252) is (660, 3780) twips, so term 5 and growth 10. The value is back, which
    // shows that the drag goes on after leaving the chart.
    QCOMPARE(s.value(), QStringLiteral("33"));
    QTest::mousePress(win, Qt::RightButton, {}, windowPoint(f, 44, 252));
    // Taken after the second press, so what is compared is the move alone.
    const Snapshot both = Snapshot::of(s);
    QTest::mouseMove(win, windowPoint(f, 100, 100));
    QVERIFY2(Snapshot::of(s) == both, "left and right held");
    QTest::mouseRelease(win, Qt::RightButton, {}, windowPoint(f, 100, 100));
    QTest::mouseMove(win, windowPoint(f, 80, 110));
    // The left button was held all along, so the drag goes on without a new press: pixel 80 is
    // 1200 twips, column 10.
    QCOMPARE(s.cell(figure::Term), QStringLiteral("10"));
    QTest::mouseRelease(win, Qt::LeftButton, {}, windowPoint(f, 80, 110));

    // No button, then the right one alone.
    const Snapshot released = Snapshot::of(s);
    QTest::mouseMove(win, windowPoint(f, 20, 20));
    QVERIFY2(Snapshot::of(s) == released, "no button");
    QTest::mousePress(win, Qt::RightButton, {}, windowPoint(f, 20, 20));
    QTest::mouseMove(win, windowPoint(f, 30, 30));
    QTest::mouseRelease(win, Qt::RightButton, {}, windowPoint(f, 30, 30));
    // Still compared with the state after the left button's release, so this covers the press, the
    // move and the release of the right button together.
    QVERIFY2(Snapshot::of(s) == released, "right button");
}

void TestChart::growthAxis() {
    StartedForm s;
    PictureBox* strip = s.f().chart->Picture2;
    const QImage g = strip->grab().toImage();
    const QColor ink = strip->foreColor();
    QCOMPARE(ink, QApplication::palette().color(QPalette::WindowText));
    // 41 ticks from x 360 to 480 at y 120, 240, ... 4920: pixels 24 to 31 of rows 8, 16, ... 328.
    for (int k = 1; k <= 41; ++k) {
        // Works out at 8 pixels a tick. Tick k stands at the top edge of the chart's row k, whose
        // growth is 41 - k: the first tick is 40 and the last is 0.
        const int y = 120 * k / twips::kPerPixel;
        for (int x : {24, 28, 31})
            QVERIFY2(at(g, x, y) == ink, qPrintable(QStringLiteral("tick %1 at %2").arg(k).arg(x)));
        // The end of a line is not drawn: 480 twips are pixel 32, so the tick ends at 31. Halfway
        // to the next tick, 4 pixels down, the strip must be blank.
        QVERIFY2(at(g, 32, y) == kSilver, qPrintable(QString::number(k)));
        QVERIFY2(at(g, 28, y + 4) == kSilver, qPrintable(QString::number(k)));
    }
    QCOMPARE(at(g, 28, 0), kSilver);

    // Labels left of the ticks; each printed at x 60 with a blank before its digits, its top at
    // the y where it was printed.
    const QFontMetricsF fm(s.f().font());
    // Columns 0 to 23 lie left of the ticks, whose ink would otherwise join the labels. The height
    // is divided by the ratio because at() takes logical pixels.
    const QRect band(0, 0, 24, g.height() / qRound(g.devicePixelRatio()));
    const auto rows = inkRuns(g, band, false, 2, kSilver);
    // This also guards the loop below, which takes one run for each of the five labels.
    QCOMPARE(rows.size(), 5);
    const struct {
        const char* text;
        // Each label is printed 80 twips above its tick: 40 at y 40 has its tick at 120, and 30 at
        // y 1240 has it at 1320.
        int y;
    } labels[] = {{"40", 40}, {"30", 1240}, {"20", 2440}, {"10", 3640}, {"0", 4840}};
    for (int i = 0; i < 5; ++i) {
        const QRect box =
            inkBox(g, QRect(0, rows[i].first, 24, rows[i].second - rows[i].first + 1), kSilver);
        const QString digits = QString::fromLatin1(labels[i].text);
        // 60 twips are 4 pixels, and the blank printed before the digits pushes their ink further
        // right by its own width.
        const double left = 60.0 / twips::kPerPixel + fm.horizontalAdvance(QLatin1Char(' '));
        // A text is placed by the top of its line, but digits start lower. The ascent leads down
        // to the baseline and the height of a capital back up to about the top of the digits.
        const double top = labels[i].y / double(twips::kPerPixel) + fm.ascent() - fm.capHeight();
        // A failed check inside the helper does not end this function, so it has to return by
        // itself.
        if (!labelInkAt(box, digits, left, top, fm))
            return;
    }
}

void TestChart::termAxis() {
    StartedForm s;
    PictureBox* strip = s.f().chart->Picture3;
    const QImage g = strip->grab().toImage();
    const QColor ink = strip->foreColor();
    const int width = g.width() / qRound(g.devicePixelRatio());
    QCOMPARE(width, 2760 / twips::kPerPixel);
    // Ticks at x 660, 780, ... from y 0 to 120; those for 19 and 20 (2820, 2940) lie beyond the
    // strip's right edge.
    for (int i = 1; i <= 18; ++i) {
        // Works out at 44 for the first tick and 8 pixels more for each further one. The 540 is
        // the strip's offset from the chart, so tick i stands under the left edge of column i.
        const int x = (540 + 120 * i) / twips::kPerPixel;
        // The tick runs from y 0 to 120 twips, 8 pixels without its end: rows 0 and 7 are ink, row
        // 8 is blank.
        QVERIFY2(at(g, x, 0) == ink && at(g, x, 7) == ink, qPrintable(QString::number(i)));
        QVERIFY2(at(g, x, 8) == kSilver, qPrintable(QString::number(i)));
        QVERIFY2(at(g, x - 4, 3) == kSilver, qPrintable(QString::number(i)));
    }
    // Tick 19 would be at pixel 188 of a strip 184 wide, which is why the loop stops at 18.
    QVERIFY((540 + 120 * 19) / twips::kPerPixel >= width);

    // Labels 5, 10 and 15 below the ticks; 20 would start at 2820, out of sight.
    const QFontMetricsF fm(s.f().font());
    // Starts at row 8, just below the ticks, so that they do not count as ink of the labels.
    const QRect band(0, 8, width, g.height() / qRound(g.devicePixelRatio()) - 8);
    // A gap of up to 3 columns keeps the two digits of "10" and "15" in one run, while the labels
    // themselves lie far further apart.
    const auto cols = inkRuns(g, band, true, 3, kSilver);
    QCOMPARE(cols.size(), 3);
    const struct {
        const char* text;
        // The steps are uneven: 5 is printed 70 twips left of its tick at 1140, while 10 and 15
        // are printed 120 left of theirs.
        int x;
    } labels[] = {{"5", 1070}, {"10", 1620}, {"15", 2220}};
    for (int i = 0; i < 3; ++i) {
        const QRect box = inkBox(
            g, QRect(cols[i].first, 8, cols[i].second - cols[i].first + 1, band.height()), kSilver);
        const QString digits = QString::fromLatin1(labels[i].text);
        const double left =
            labels[i].x / double(twips::kPerPixel) + fm.horizontalAdvance(QLatin1Char(' '));
        // The labels are printed at y 150, pixel 10, two pixels below the ends of the ticks.
        const double top = 150.0 / twips::kPerPixel + fm.ascent() - fm.capHeight();
        if (!labelInkAt(box, digits, left, top, fm))
            return;
    }
}

void TestChart::axesSurviveMinimising() {
    StartedForm s;
    auto& f = s.f();
    // Both strips are kept as they look after the first activation, to be compared pixel by pixel
    // later.
    const QImage growth = f.chart->Picture2->grab().toImage();
    const QImage term = f.chart->Picture3->grab().toImage();
    f.showMinimized();
    QCoreApplication::processEvents();
    f.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Called directly so that a later activation surely takes place, whatever the window system
    // does on restoring the window.
    f.Form_Activate();
    QCOMPARE(f.chart->Picture2->grab().toImage(), growth);
    // Also unchanged by the later activation: labels printed twice would come out bolder.
    QCOMPARE(f.chart->Picture3->grab().toImage(), term);
}

// Widgets need an application object, which this macro creates before it runs the tests.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
