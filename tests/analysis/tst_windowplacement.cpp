// SPDX-License-Identifier: GPL-3.0-or-later
// Where an analysis window goes: beside the main window (right of it, then below, then left) when
// there is room, never off the screen, and otherwise where it covers least of the grid and value
// box, then least of the windows. Checked against a search of every position on the screen.

#include "analysis/windowplacement.h"
#include "mainwindow/layout.h"
#include "mainwindow/placement.h"
#include "platform/twips.h"

#include <QtTest>
#include <tuple>

using namespace tellurin;

Q_DECLARE_METATYPE(std::vector<QRect>)

namespace {
constexpr int kGap = 8;
// What the windows measure under openbox on this machine's fonts, frame included.
const QSize kMarketPrice(362, 333);
const QSize kTable(563, 346);

// The main window where it places itself on a screen of that size, with the grid and value box
// below a menu bar of 20 pixels.
Surroundings around(QSize screen, std::vector<QRect> others = {}) {
    Surroundings s;
    s.screen = QRect(QPoint(0, 0), screen);
    const int left = placement::windowLeft(screen.width() * 15, layout::kOuterWidth);
    const int top = placement::windowTop(screen.height() * 15, layout::kOuterHeight);
    s.main = twips::rect(left, top, layout::kOuterWidth, layout::kOuterHeight);
    const QRect figures = twips::rect(layout::Thegrid).united(twips::rect(layout::Valuebox));
    s.keepClear = figures.translated(s.main.topLeft() + QPoint(0, 20));
    s.others = std::move(others);
    s.gap = kGap;
    return s;
}

// The least cover any position on the screen gives: of the grid first, then of the windows.
std::tuple<long long, long long> leastCover(QSize frame, const Surroundings& s) {
    std::tuple<long long, long long> best{-1, -1};
    for (int y = s.screen.top(); y + frame.height() <= s.screen.bottom() + 1; ++y) {
        for (int x = s.screen.left(); x + frame.width() <= s.screen.right() + 1; ++x) {
            const Cover c = coverAt({x, y}, frame, s);
            const std::tuple<long long, long long> cost{c.keepClear, c.windows};
            if (std::get<0>(best) < 0 || cost < best)
                best = cost;
        }
    }
    return best;
}
} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void placed_data();
    void placed();
    void largerThanTheScreen();
};

void TestWindowPlacement::placed_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<std::vector<QRect>>("others");
    QTest::addColumn<QString>("where");
    // where: "right", "below" or "left" of the main window, level with its top or left edge (or
    // under the other window); "least" where no place is free.
    const QSize full(1920, 1080);
    const QSize big(1280, 1024);
    const QSize mid(1024, 768);
    const QSize small(800, 600);
    // The Market Price window where the first test of each size puts it.
    const auto market = [](QSize screen) {
        const Surroundings s = around(screen);
        return std::vector<QRect>{QRect(placeWindow(kMarketPrice, s), kMarketPrice)};
    };
    // clang-format off
    //                                                   screen  frame           the others        where
    QTest::newRow("1920: Market Price")             << full  << kMarketPrice << std::vector<QRect>{} << "right";
    QTest::newRow("1920: the table under it")       << full  << kTable       << market(full)          << "right";
    QTest::newRow("1280: Market Price")             << big   << kMarketPrice << std::vector<QRect>{} << "below";
    QTest::newRow("1280: the table, Market Price")  << big   << kTable       << market(big)           << "least";
    QTest::newRow("1280: the table alone")          << big   << kTable       << std::vector<QRect>{} << "below";
    QTest::newRow("1024: Market Price")             << mid   << kMarketPrice << std::vector<QRect>{} << "least";
    QTest::newRow("1024: the table, Market Price")  << mid   << kTable       << market(mid)           << "least";
    QTest::newRow("800: Market Price")              << small << kMarketPrice << std::vector<QRect>{} << "least";
    QTest::newRow("800: the table, Market Price")   << small << kTable       << market(small)         << "least";
    QTest::newRow("800: the table alone")           << small << kTable       << std::vector<QRect>{} << "least";
    // clang-format on
}

void TestWindowPlacement::placed() {
    QFETCH(QSize, screen);
    QFETCH(QSize, frame);
    QFETCH(std::vector<QRect>, others);
    QFETCH(QString, where);
    const Surroundings s = around(screen, others);
    const QPoint at = placeWindow(frame, s);
    const QRect placed(at, frame);
    QVERIFY(s.screen.contains(placed));
    const Cover c = coverAt(at, frame, s);
    const QRect& m = s.main;
    if (where == QLatin1String("right")) {
        QCOMPARE(at.x(), m.right() + 1 + kGap);
        QVERIFY(at.y() == m.top() || (!others.empty() && at.y() == others[0].bottom() + 1 + kGap));
    } else if (where == QLatin1String("below")) {
        QCOMPARE(at.y(), m.bottom() + 1 + kGap);
        QVERIFY(at.x() == m.left() || (!others.empty() && at.x() == others[0].right() + 1 + kGap));
    } else if (where == QLatin1String("left")) {
        QCOMPARE(at.x(), m.left() - kGap - frame.width());
    }
    if (where != QLatin1String("least")) {
        QCOMPARE(c.keepClear, 0);
        QCOMPARE(c.windows, 0);
    }
    // Nowhere on the screen covers less, of the grid first and of the windows then.
    QCOMPARE(std::make_tuple(c.keepClear, c.windows), leastCover(frame, s));
}

void TestWindowPlacement::largerThanTheScreen() {
    // Its top-left corner stays on the screen, where the title bar can be reached.
    const Surroundings s = around({800, 600});
    const QPoint at = placeWindow({1000, 700}, s);
    QCOMPARE(at, QPoint(0, 0));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
