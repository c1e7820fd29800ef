// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing surface: persistent drawing, the drawing cursor, printed numbers, one-pixel lines,
// the line shapes painted over the drawing, and pointer positions in twips. Runs at a scale
// factor of 2, so a logical pixel is four device pixels and every pixel check covers them all.

#include "platform/picturebox.h"
#include "platform/twips.h"
#include "support/numbercolumns.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QtTest>

using namespace tellurin;

namespace {
const QColor kFore(0, 0, 0);
const QColor kBack(192, 192, 192);

// True when every device pixel of the logical pixel (x, y) has the colour c.
bool logicalPixelIs(const QImage& img, int x, int y, const QColor& c) {
    const qreal dpr = img.devicePixelRatio();
    const int n = qRound(dpr);
    for (int dy = 0; dy < n; ++dy)
        for (int dx = 0; dx < n; ++dx) {
            const QPoint d(x * n + dx, y * n + dy);
            if (!img.rect().contains(d) || img.pixelColor(d).rgb() != c.rgb())
                return false;
        }
    return true;
}

// The logical pixels of img whose colour is not the background.
QRect inkBounds(const QImage& img, const QRect& logical, const QColor& back) {
    const int n = qRound(img.devicePixelRatio());
    QRect out;
    for (int y = logical.top(); y <= logical.bottom(); ++y)
        for (int x = logical.left(); x <= logical.right(); ++x) {
            const QPoint d(x * n, y * n);
            if (img.rect().contains(d) && img.pixelColor(d).rgb() != back.rgb())
                out |= QRect(x, y, 1, 1);
        }
    return out;
}

struct Box {
    explicit Box(QSize px, PictureBox::Border border = PictureBox::Border::None) {
        w.resize(px);
        w.setBorderStyle(border);
        w.setBackColor(kBack);
        w.setForeColor(kFore);
    }
    PictureBox w;
};

struct MoveSeen {
    Qt::MouseButtons buttons;
    double x;
    double y;
};

class ParentMoves : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove)
            ++count;
        return false;
    }
};
} // namespace

class TestPictureBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numberText_data();
    void numberText();
    void cursorRules_data();
    void cursorRules();
    void linePixels_data();
    void linePixels();
    void textTopAtCursor();
    void drawingSurvivesRepaints();
    void drawingKeptWhenResized();
    void backColorClearsDrawing();
    void lineShapesPaintOverDrawing();
    void pointerPositionInTwips_data();
    void pointerPositionInTwips();
    void pressStaysWithSurface();
};

void TestPictureBox::initTestCase() {
    PictureBox probe;
    QCOMPARE(probe.devicePixelRatioF(), 2.0);
}

void TestPictureBox::numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("text");
    // clang-format off
    //                                                      value    settings    text
    QTest::newRow("five")                                << 5.0   << kEnglish << " 5 ";
    QTest::newRow("minus two: the sign takes the blank") << -2.0  << kEnglish << "-2 ";
    QTest::newRow("zero")                                << 0.0   << kEnglish << " 0 ";
    QTest::newRow("forty")                               << 40.0  << kEnglish << " 40 ";
    QTest::newRow("fraction")                            << 2.5   << kEnglish << " 2.5 ";
    QTest::newRow("negative fraction")                   << -0.25 << kEnglish << "-0.25 ";
    QTest::newRow("user's decimal comma")                << 2.5   << kGerman  << " 2,5 ";
    // clang-format on
}

void TestPictureBox::numberText() {
    QFETCH(double, value);
    QFETCH(NumberSettings, settings);
    QFETCH(QString, text);
    Box a(QSize(80, 30)), b(QSize(80, 30));
    a.w.setNumberSettings(settings);
    QCOMPARE(a.w.numberText(value), text);

    // Printing the number is printing that text, and the cursor moves by its width.
    a.w.setCurrentX(30);
    a.w.setCurrentY(15);
    a.w.printNumber(value, false);
    b.w.setCurrentX(30);
    b.w.setCurrentY(15);
    b.w.print(text, false);
    QCOMPARE(a.w.image(), b.w.image());
    QCOMPARE(a.w.currentX(), 30 + a.w.textWidth(text));
    QVERIFY(a.w.textWidth(text) > a.w.textWidth(text.trimmed()));
}

void TestPictureBox::cursorRules_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPointF>("cursor");
    // op 0: line from -> to; 1: print "40" with a line end at from; 2: without one.
    // For the prints, the cursor's y is given in lines below from, x in text widths.
    // clang-format off
    //                                                    op   from                  to                   cursor
    QTest::newRow("line leaves the cursor at its end") << 0 << QPointF(360, 120)  << QPointF(480, 120) << QPointF(480, 120);
    QTest::newRow("line back up and left")             << 0 << QPointF(540, 120)  << QPointF(-45, -30) << QPointF(-45, -30);
    QTest::newRow("line of no length")                 << 0 << QPointF(100, 100)  << QPointF(100, 100) << QPointF(100, 100);
    QTest::newRow("print with a line end")             << 1 << QPointF(1070, 150) << QPointF()         << QPointF(0, 1);
    QTest::newRow("print without a line end")          << 2 << QPointF(60, 40)    << QPointF()         << QPointF(1, 0);
    // clang-format on
}

void TestPictureBox::cursorRules() {
    QFETCH(int, op);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QPointF, cursor);
    Box b(QSize(120, 40));
    b.w.setCurrentX(777);
    b.w.setCurrentY(-5);
    const QFontMetricsF fm(b.w.font(), &b.w);
    if (op == 0) {
        b.w.line(from.x(), from.y(), to.x(), to.y());
        QCOMPARE(b.w.currentX(), cursor.x());
        QCOMPARE(b.w.currentY(), cursor.y());
        return;
    }
    b.w.setCurrentX(from.x());
    b.w.setCurrentY(from.y());
    b.w.print(QStringLiteral("40"), op == 1);
    const double width = fm.horizontalAdvance(QStringLiteral("40")) * twips::kPerPixel;
    const double line = fm.lineSpacing() * twips::kPerPixel;
    QVERIFY(line > 0);
    QCOMPARE(b.w.lineHeight(), line);
    const double x = op == 1 ? 0.0 : from.x() + width;
    QCOMPARE(b.w.currentX(), x);
    QCOMPARE(b.w.currentY(), from.y() + cursor.y() * line);
}

void TestPictureBox::linePixels_data() {
    QTest::addColumn<QRectF>("twipsLine"); // from topLeft to bottomRight
    QTest::addColumn<QList<QPoint>>("drawn");
    QTest::addColumn<QList<QPoint>>("clear");
    // The end point is left out; everything else is one logical pixel wide.
    QTest::newRow("across") << QRectF(QPointF(360, 120), QPointF(480, 120))
                            << QList<QPoint>{{24, 8}, {28, 8}, {31, 8}}
                            << QList<QPoint>{{23, 8}, {32, 8}, {28, 7}, {28, 9}};
    QTest::newRow("down") << QRectF(QPointF(660, 0), QPointF(660, 120))
                          << QList<QPoint>{{44, 0}, {44, 7}}
                          << QList<QPoint>{{44, 8}, {43, 3}, {45, 3}};
    QTest::newRow("right to left")
        << QRectF(QPointF(480, 120), QPointF(360, 120)) << QList<QPoint>{{32, 8}, {25, 8}}
        << QList<QPoint>{{24, 8}, {33, 8}};
    QTest::newRow("from outside the left edge")
        << QRectF(QPointF(-150, 30), QPointF(150, 30)) << QList<QPoint>{{0, 2}, {9, 2}}
        << QList<QPoint>{{10, 2}, {0, 1}, {0, 3}};
    QTest::newRow("diagonal") << QRectF(QPointF(0, 0), QPointF(150, 150))
                              << QList<QPoint>{{0, 0}, {5, 5}, {9, 9}}
                              << QList<QPoint>{{10, 10}, {5, 4}, {4, 5}};
    QTest::newRow("steep, from above the top edge")
        << QRectF(QPointF(30, -150), QPointF(60, 150)) << QList<QPoint>{{3, 0}, {4, 9}}
        << QList<QPoint>{{4, 10}, {2, 0}};
    QTest::newRow("far-off ends") << QRectF(QPointF(-1e12, 0), QPointF(1e12, 15))
                                  << QList<QPoint>{{0, 1}, {50, 1}, {99, 1}}
                                  << QList<QPoint>{{0, 0}, {99, 0}};
}

void TestPictureBox::linePixels() {
    QFETCH(QRectF, twipsLine);
    QFETCH(QList<QPoint>, drawn);
    QFETCH(QList<QPoint>, clear);
    Box b(QSize(100, 40));
    b.w.line(twipsLine.left(), twipsLine.top(), twipsLine.right(), twipsLine.bottom());
    const QImage& img = b.w.image();
    QCOMPARE(img.devicePixelRatio(), 2.0);
    for (const QPoint& p : drawn)
        QVERIFY2(logicalPixelIs(img, p.x(), p.y(), kFore),
                 qPrintable(QStringLiteral("not drawn at %1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint& p : clear)
        QVERIFY2(logicalPixelIs(img, p.x(), p.y(), kBack),
                 qPrintable(QStringLiteral("drawn at %1,%2").arg(p.x()).arg(p.y())));
}

void TestPictureBox::textTopAtCursor() {
    Box b(QSize(120, 60));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    b.w.setFont(f);
    b.w.setCurrentX(300);
    b.w.setCurrentY(450);
    b.w.print(QStringLiteral("EH"));
    const QFontMetricsF fm(f, &b.w);
    const QRect ink = inkBounds(b.w.image(), QRect(0, 0, 120, 60), kBack);
    QVERIFY(!ink.isEmpty());
    // Capitals reach from the baseline up to the cap height; the text's top is at CurrentY.
    const double top = 450.0 / twips::kPerPixel;
    QVERIFY2(std::abs(ink.top() - (top + fm.ascent() - fm.capHeight())) <= 1.5,
             qPrintable(QString::number(ink.top())));
    QVERIFY2(std::abs(ink.bottom() + 1 - (top + fm.ascent())) <= 1.5,
             qPrintable(QString::number(ink.bottom())));
    QVERIFY2(std::abs(ink.left() - 300.0 / twips::kPerPixel) <= 1.5,
             qPrintable(QString::number(ink.left())));
}

void TestPictureBox::drawingSurvivesRepaints() {
    Box b(QSize(90, 50), PictureBox::Border::Single);
    b.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.w));
    b.w.line(0, 150, 600, 150);
    b.w.setCurrentX(30);
    b.w.setCurrentY(300);
    b.w.printNumber(40);
    const QImage before = b.w.grab().toImage();
    // Inside the border: the line at drawing-area row 10 is widget row 11.
    QVERIFY(logicalPixelIs(before, 1, 11, kFore));
    QVERIFY(logicalPixelIs(before, 0, 11, b.w.palette().color(QPalette::WindowText)));
    QVERIFY(!inkBounds(before, QRect(1, 20, 60, 20), kBack).isEmpty());

    b.w.repaint();
    QCOMPARE(b.w.grab().toImage(), before);
    b.w.hide();
    QCoreApplication::processEvents();
    b.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.w));
    QCOMPARE(b.w.grab().toImage(), before);
    b.w.showMinimized();
    QCoreApplication::processEvents();
    b.w.showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(&b.w));
    QCOMPARE(b.w.grab().toImage(), before);
}

void TestPictureBox::drawingKeptWhenResized() {
    Box b(QSize(60, 30), PictureBox::Border::Single);
    QCOMPARE(b.w.image().size(), QSize(58, 28) * 2);
    b.w.line(0, 150, 900, 150);
    b.w.resize(80, 40);
    // A hidden widget hears of its new size no sooner than the next drawing.
    b.w.line(0, 450, 15, 450);
    QCOMPARE(b.w.image().size(), QSize(78, 38) * 2);
    QCOMPARE(b.w.image().devicePixelRatio(), b.w.devicePixelRatioF());
    QVERIFY(logicalPixelIs(b.w.image(), 0, 10, kFore));
    QVERIFY(logicalPixelIs(b.w.image(), 57, 10, kFore));
    // The new part is background until something is drawn there.
    QVERIFY(logicalPixelIs(b.w.image(), 60, 10, kBack));
    b.w.resize(20, 20);
    b.w.resize(80, 40);
    QVERIFY(logicalPixelIs(b.w.image(), 10, 10, kFore));
}

void TestPictureBox::backColorClearsDrawing() {
    PictureBox w;
    w.resize(40, 20);
    QCOMPARE(w.foreColor(), w.palette().color(QPalette::WindowText));
    w.line(0, 75, 600, 75);
    QVERIFY(logicalPixelIs(w.image(), 3, 5, w.foreColor()));
    w.setBackColor(Qt::white);
    QCOMPARE(inkBounds(w.image(), QRect(0, 0, 40, 20), Qt::white), QRect());
    w.setBackColor(kBack);
    w.line(0, 75, 600, 75);
    w.cls();
    QCOMPARE(inkBounds(w.image(), QRect(0, 0, 40, 20), kBack), QRect());
    QCOMPARE(w.currentX(), 0.0);
    QCOMPARE(w.currentY(), 0.0);
}

void TestPictureBox::lineShapesPaintOverDrawing() {
    const QColor blue(0, 0, 128), red(128, 0, 0), white(255, 255, 255);
    Box b(QSize(150, 100), PictureBox::Border::Single);
    b.w.setBackColor(white);
    b.w.line(0, 300, 2000, 300); // drawing-area row 20
    LineShape* v = b.w.addLine();
    v->setBorderColor(blue);
    v->setBorderWidth(2);
    v->setX1(660);
    v->setY1(0);
    v->setX2(660);
    v->setY2(6180);
    LineShape* h = b.w.addLine();
    h->setBorderColor(red);
    h->setBorderWidth(2);
    h->setX1(0);
    h->setY1(600);
    h->setX2(900);
    h->setY2(600);

    QImage g = b.w.grab().toImage();
    // Two pixels wide around x 44 and y 40 of the drawing area (widget + 1 for the border).
    for (int x : {44, 45})
        QVERIFY2(logicalPixelIs(g, x, 70, blue), qPrintable(QString::number(x)));
    for (int x : {43, 46})
        QVERIFY2(logicalPixelIs(g, x, 70, white), qPrintable(QString::number(x)));
    for (int y : {40, 41})
        QVERIFY2(logicalPixelIs(g, 10, y, red), qPrintable(QString::number(y)));
    QVERIFY(logicalPixelIs(g, 10, 39, white));
    QVERIFY(logicalPixelIs(g, 10, 42, white));
    // The red line ends at 900 twips, and the blue one is clipped at the border.
    QVERIFY(logicalPixelIs(g, 62, 40, white));
    QVERIFY(logicalPixelIs(g, 44, 99, b.w.palette().color(QPalette::WindowText)));

    // Moving a shape leaves the drawing under it as it was; the drawing itself never holds it.
    v->setX1(1440);
    v->setX2(1440);
    g = b.w.grab().toImage();
    QVERIFY(logicalPixelIs(g, 44, 21, kFore));
    QVERIFY(logicalPixelIs(g, 44, 70, white));
    QVERIFY(logicalPixelIs(g, 96, 70, blue));
    QVERIFY(logicalPixelIs(b.w.image(), 95, 20, kFore));
    QVERIFY(logicalPixelIs(b.w.image(), 95, 30, white));

    // Out of sight to the left: nothing of it shows, not even over the border.
    v->setX1(-120);
    v->setX2(-120);
    g = b.w.grab().toImage();
    QVERIFY(logicalPixelIs(g, 0, 70, b.w.palette().color(QPalette::WindowText)));
    QCOMPARE(inkBounds(g, QRect(1, 50, 148, 30), white), QRect());

    h->setVisible(false);
    g = b.w.grab().toImage();
    QVERIFY(logicalPixelIs(g, 10, 40, white));
}

void TestPictureBox::pointerPositionInTwips_data() {
    QTest::addColumn<bool>("border");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QPointF>("twipsPos");
    // clang-format off
    //                                          border   pos                   buttons                twipsPos
    QTest::newRow("inside the border")       << true  << QPointF(102, 84)   << int(Qt::LeftButton) << QPointF(1515, 1245);
    QTest::newRow("fractions kept")          << true  << QPointF(8.9, 2.25) << int(Qt::LeftButton) << QPointF(118.5, 18.75);
    QTest::newRow("on the border")           << true  << QPointF(0, 0)      << int(Qt::LeftButton) << QPointF(-15, -15);
    QTest::newRow("outside, left and above") << true  << QPointF(-8, -10)   << int(Qt::LeftButton) << QPointF(-135, -165);
    QTest::newRow("no border")               << false << QPointF(8, 2)      << int(Qt::LeftButton) << QPointF(120, 30);
    QTest::newRow("no button")               << true  << QPointF(20, 20)    << int(Qt::NoButton)   << QPointF(285, 285);
    QTest::newRow("two buttons")             << true  << QPointF(20, 20)    << int(Qt::LeftButton | Qt::RightButton) << QPointF(285, 285);
    // clang-format on
}

void TestPictureBox::pointerPositionInTwips() {
    QFETCH(bool, border);
    QFETCH(QPointF, pos);
    QFETCH(int, buttons);
    QFETCH(QPointF, twipsPos);
    QWidget parent;
    parent.setMouseTracking(true);
    ParentMoves parentMoves;
    parent.installEventFilter(&parentMoves);
    auto* b = new PictureBox(&parent);
    b->setGeometry(20, 20, 150, 100);
    b->setBorderStyle(border ? PictureBox::Border::Single : PictureBox::Border::None);
    std::vector<MoveSeen> seen;
    b->onMouseMove = [&seen](Qt::MouseButtons bs, double x, double y) {
        seen.push_back({bs, x, y});
    };
    const auto held = Qt::MouseButtons::fromInt(buttons);
    QMouseEvent move(QEvent::MouseMove, pos, b->mapToGlobal(pos), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen[0].buttons, held);
    QCOMPARE(seen[0].x, twipsPos.x());
    QCOMPARE(seen[0].y, twipsPos.y());
    // The move belongs to the surface, not to the window behind it.
    QCOMPARE(parentMoves.count, 0);
}

void TestPictureBox::pressStaysWithSurface() {
    QWidget parent;
    parent.resize(300, 200);
    auto* b = new PictureBox(&parent);
    b->setGeometry(50, 40, 100, 80);
    b->setBorderStyle(PictureBox::Border::Single);
    std::vector<MoveSeen> seen;
    b->onMouseMove = [&seen](Qt::MouseButtons bs, double x, double y) {
        seen.push_back({bs, x, y});
    };
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QWindow* win = parent.windowHandle();
    // Pressed inside, the surface keeps the mouse: moves outside it arrive with positions
    // beyond its edges.
    QTest::mousePress(win, Qt::LeftButton, {}, QPoint(60, 50));
    // The pointer arriving before the press is a move without a button; the press is none.
    for (const MoveSeen& m : seen)
        QCOMPARE(m.buttons, Qt::MouseButtons(Qt::NoButton));
    seen.clear();
    QTest::mouseMove(win, QPoint(20, 150));
    QTest::mouseMove(win, QPoint(250, 10));
    QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(250, 10));
    QCOMPARE(seen.size(), size_t(2));
    QCOMPARE(seen[0].buttons, Qt::MouseButtons(Qt::LeftButton));
    QCOMPARE(seen[0].x, (20 - 50 - 1) * 15.0);
    QCOMPARE(seen[0].y, (150 - 40 - 1) * 15.0);
    QCOMPARE(seen[1].x, (250 - 50 - 1) * 15.0);
    QCOMPARE(seen[1].y, (10 - 40 - 1) * 15.0);
}

int main(int argc, char** argv) {
    // Device and logical pixels must differ for the pixel checks to mean anything.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPictureBox test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picturebox.moc"
