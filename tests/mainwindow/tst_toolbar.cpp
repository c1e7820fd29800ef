// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbar: its buttons and their pictures, the tooltip, press and release, the six actions
// and Clear. Mouse input goes through the window, so Qt's routing and implicit grab apply.

#include "mainwindow/toolbar.h"
#include "numbers/readings.h"
#include "platform/twips.h"
#include "support/formfixture.h"
#include "support/numbercolumns.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(tellurin::Answer)

namespace {

Toolbar& toolbar(StartedForm& s) {
    return *s.f().toolbar;
}
ImageButton* button(StartedForm& s, int k) {
    return toolbar(s).Thebutton[static_cast<std::size_t>(k)];
}
QLabel* tip(StartedForm& s) {
    return toolbar(s).Yellowbox;
}
int leftTwips(const QWidget* w) {
    return twips::fromPixels(w->x());
}

// A point of the window: the centre of w, or a point of w's own.
QPoint at(StartedForm& s, const QWidget* w, QPoint local = QPoint(-1, -1)) {
    if (local == QPoint(-1, -1))
        local = w->rect().center();
    return w->mapTo(s.form.get(), local);
}
// A point of the window's background, where no control lies.
QPoint background(StartedForm& s) {
    const QPoint p = twips::rect(4200, 3400, 0, 0).topLeft();
    return s.f().client->mapTo(s.form.get(), p);
}

void moveTo(StartedForm& s, QPoint windowPos) {
    QTest::mouseMove(s.form->windowHandle(), windowPos);
}
void pressAt(StartedForm& s, QPoint windowPos, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(s.form->windowHandle(), b, {}, windowPos);
}
void releaseAt(StartedForm& s, QPoint windowPos, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(s.form->windowHandle(), b, {}, windowPos);
}
void click(StartedForm& s, int k, Qt::MouseButton b = Qt::LeftButton) {
    const QPoint p = at(s, button(s, k));
    moveTo(s, p);
    pressAt(s, p, b);
    releaseAt(s, p, b);
}

void selectRow(StartedForm& s, int row) {
    Grid& g = s.grid();
    g.setRow(row);
    g.setSelStartRow(row);
    g.setSelEndRow(row);
}

qint64 pictureKey(StartedForm& s, int index) {
    return button(s, index)->picture().cacheKey();
}

const QString kTips[] = {"Clear", "Detail", "Close", "Up +1", "Down -1", "Help"};

} // namespace

class TestToolbar : public QObject {
    Q_OBJECT
private slots:
    void buttons_data();
    void buttons();
    void unusedIndicesAreEmpty();
    void tooltipJourney();
    void pressedUntilRelease_data();
    void pressedUntilRelease();
    void step_data();
    void step();
    void close_data();
    void close();
    void detailHidesAShownTable();
    void detailWithFigureMissingShowsNothing();
    void detailAlternates();
    void helpSendsF1();
    void accessiblePress();
    void clearAll_data();
    void clearAll();
};

void TestToolbar::buttons_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("left");
    // Lefts after the arrangement: 0 to 2 touch, a gap, 3 and 4 touch, 5 flush with the grid's
    // right edge (4560 + 3615 - 360).
    const int lefts[] = {4500, 4860, 5220, 5700, 6060, 7815};
    for (int k = 0; k < 6; ++k)
        QTest::newRow(qPrintable(kTips[k])) << k << lefts[k];
}

void TestToolbar::buttons() {
    QFETCH(int, k);
    QFETCH(int, left);
    StartedForm s;
    ImageButton* b = button(s, k);
    QVERIFY(b);
    QVERIFY(b->isVisible());
    QCOMPARE(leftTwips(b), left);
    QCOMPARE(twips::fromPixels(b->y()), 30);
    QCOMPARE(twips::fromPixels(b->width()), 360);
    QCOMPARE(twips::fromPixels(b->height()), 330);
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);

    // The pictures: raised at start, both 24 x 22, the stores never shown.
    ImageButton* raised = button(s, k + Toolbar::kRaised);
    ImageButton* pressed = button(s, k + Toolbar::kPressed);
    QVERIFY(raised && pressed);
    QVERIFY(!raised->isVisible());
    QVERIFY(!pressed->isVisible());
    QCOMPARE(raised->picture().size(), QSize(24, 22));
    QCOMPARE(pressed->picture().size(), QSize(24, 22));
    QVERIFY(raised->picture().toImage() != pressed->picture().toImage());
    QCOMPARE(b->picture().cacheKey(), raised->picture().cacheKey());

    // Assistive technology sees a named push button that can be pressed.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Button);
    QCOMPARE(a->text(QAccessible::Name), kTips[k]);
    QVERIFY(a->actionInterface());
    QVERIFY(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QVERIFY(!a->state().focusable);
}

void TestToolbar::unusedIndicesAreEmpty() {
    StartedForm s;
    const auto& all = toolbar(s).Thebutton;
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        const bool used = i % 10 < 6;
        QVERIFY2((all[static_cast<std::size_t>(i)] != nullptr) == used,
                 qPrintable(QString::number(i)));
    }
}

void TestToolbar::tooltipJourney() {
    StartedForm s;
    QLabel* y = tip(s);
    QCOMPARE(y->text(), QString());
    QCOMPARE(leftTwips(y), 4500);
    QCOMPARE(twips::fromPixels(y->y()), 390);
    QVERIFY(!y->autoFillBackground());
    QVERIFY(s.f().client->childAt(s.f().client->mapFrom(s.form.get(), background(s))) == nullptr);
    // The text's width in the window's font and 84 twips more: 84 twips are 5.6 pixels of 15,
    // of which the label takes the 5 whole ones.
    const QFontMetrics fm(s.f().font());
    const auto widthFor = [&](const QString& t) { return fm.horizontalAdvance(t) + 5; };

    moveTo(s, at(s, button(s, 0)));
    QCOMPARE(y->text(), QStringLiteral("Clear"));
    QCOMPARE(leftTwips(y), 4500);
    QCOMPARE(y->width(), widthFor(QStringLiteral("Clear")));

    moveTo(s, at(s, button(s, 3)));
    QCOMPARE(y->text(), QStringLiteral("Up +1"));
    QCOMPARE(leftTwips(y), 5700);
    QCOMPARE(y->width(), widthFor(QStringLiteral("Up +1")));
    QCOMPARE(twips::fromPixels(y->y()), 390);

    // Within one button nothing is touched, not even a geometry changed behind its back.
    const QRect placed = y->geometry();
    const QRect moved = placed.adjusted(7, 0, 16, 0);
    y->setGeometry(moved);
    moveTo(s, at(s, button(s, 3), {3, 4}));
    QCOMPARE(y->text(), QStringLiteral("Up +1"));
    QCOMPARE(y->geometry(), moved);
    y->setGeometry(placed);

    // The background empties it and leaves its place.
    moveTo(s, background(s));
    QCOMPARE(y->text(), QString());
    QCOMPARE(leftTwips(y), 5700);

    // From a button straight onto the parameter grid: it stays.
    moveTo(s, at(s, button(s, 1)));
    QCOMPARE(y->text(), QStringLiteral("Detail"));
    QCOMPARE(leftTwips(y), 4860);
    moveTo(s, at(s, s.f().Thegrid->viewport()));
    QCOMPARE(y->text(), QStringLiteral("Detail"));
    moveTo(s, at(s, s.f().Valuebox));
    QCOMPARE(y->text(), QStringLiteral("Detail"));

    // Button 5 stands at its arranged place, not its design one.
    moveTo(s, at(s, button(s, 5)));
    QCOMPARE(y->text(), QStringLiteral("Help"));
    QCOMPARE(leftTwips(y), 7815);

    // The tooltip itself empties it.
    moveTo(s, at(s, y, {1, 1}));
    QCOMPARE(y->text(), QString());
    QCOMPARE(leftTwips(y), 7815);
}

void TestToolbar::pressedUntilRelease_data() {
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<QString>("releaseOver");
    // clang-format off
    //                                                     mouse               releaseOver
    QTest::newRow("left")                               << Qt::LeftButton   << "button";
    QTest::newRow("right")                              << Qt::RightButton  << "button";
    QTest::newRow("middle")                             << Qt::MiddleButton << "button";
    QTest::newRow("left, released over the background") << Qt::LeftButton   << "background";
    QTest::newRow("right, released over the grid")      << Qt::RightButton  << "grid";
    // clang-format on
}

void TestToolbar::pressedUntilRelease() {
    QFETCH(Qt::MouseButton, mouse);
    QFETCH(QString, releaseOver);
    StartedForm s;
    const int k = 3; // Up +1 on the empty earnings row shows whether and how often it ran
    const QPoint on = at(s, button(s, k));
    const bool leave = releaseOver != QLatin1String("button");
    const QPoint off =
        releaseOver == QLatin1String("grid") ? at(s, s.f().Thegrid->viewport()) : background(s);
    moveTo(s, on);
    pressAt(s, on, mouse);
    QCOMPARE(pictureKey(s, k), pictureKey(s, k + Toolbar::kPressed));
    QCOMPARE(s.cell(1), QString());
    QPoint releasePos = on;
    if (leave) {
        // The held button keeps the pointer's moves for itself: over the background they still
        // count as moves over the button, with its mouse button down.
        tip(s)->setText(QString());
        moveTo(s, off);
        QCOMPARE(pictureKey(s, k), pictureKey(s, k + Toolbar::kPressed));
        QCOMPARE(tip(s)->text(), QStringLiteral("Up +1"));
        releasePos = off;
    }
    releaseAt(s, releasePos, mouse);
    QCOMPARE(pictureKey(s, k), pictureKey(s, k + Toolbar::kRaised));
    QCOMPARE(s.cell(1), QStringLiteral("1"));
    QVERIFY(s.entry().hasFocus());
}

void TestToolbar::step_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<NumberSettings>("settings");
    // Up +1 reads the number the cell shows (0 when none) and has no limit.
    // clang-format off
    //                                        k    row  text       after     beeps settings
    QTest::newRow("up, empty")             << 3 << 1 << ""      << "1"    << 0 << kEnglish;
    QTest::newRow("up, letters")           << 3 << 1 << "abc"   << "1"    << 0 << kEnglish;
    QTest::newRow("up, -0.5")              << 3 << 1 << "-0.5"  << "0.5"  << 0 << kEnglish;
    QTest::newRow("up, term 4")            << 3 << 4 << "4"     << "5"    << 0 << kEnglish;
    QTest::newRow("up, yield 2.5")         << 3 << 5 << "2.5"   << "3.5"  << 0 << kEnglish;
    QTest::newRow("up, leading number")    << 3 << 2 << "12abc" << "13"   << 0 << kEnglish;
    QTest::newRow("up, German 2,5")        << 3 << 2 << "2,5"   << "3,5"  << 0 << kGerman;
    // Down -1: earnings and growth go below zero, with the below-zero beep.
    QTest::newRow("down, earnings 0.5")    << 4 << 1 << "0.5"   << "-0.5" << 1 << kEnglish;
    QTest::newRow("down, growth empty")    << 4 << 3 << ""      << "-1"   << 1 << kEnglish;
    QTest::newRow("down, growth 3")        << 4 << 3 << "3"     << "2"    << 0 << kEnglish;
    // The other rows stop at zero: a refusal beeps, and so does a text that is no number.
    QTest::newRow("down, term 1")          << 4 << 4 << "1"     << "0"    << 0 << kEnglish;
    QTest::newRow("down, term 0.5")        << 4 << 4 << "0.5"   << "0.5"  << 1 << kEnglish;
    QTest::newRow("down, term empty")      << 4 << 4 << ""      << ""     << 2 << kEnglish;
    QTest::newRow("down, term -3")         << 4 << 4 << "-3"    << "-3"   << 2 << kEnglish;
    QTest::newRow("down, yield letters")   << 4 << 5 << "abc"   << "abc"  << 2 << kEnglish;
    QTest::newRow("down, dividends 2.3")   << 4 << 2 << "2.3"   << "1.3"  << 0 << kEnglish;
    QTest::newRow("down, dividends 12abc") << 4 << 2 << "12abc" << "11"   << 0 << kEnglish;
    QTest::newRow("down, German 2,3")      << 4 << 2 << "2,3"   << "1,3"  << 0 << kGerman;
    // clang-format on
}

void TestToolbar::step() {
    QFETCH(int, k);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(int, beeps);
    QFETCH(NumberSettings, settings);
    StartedForm s(settings);
    selectRow(s, row);
    s.writeCell(text);
    // Signs that Recalculate ran even where the cell stays as it was.
    s.f().Detailgrid->show();
    s.f().Valuebox->setText(QStringLiteral("stale"));
    s.f().sheet().setFigure(figure::Earnings, 99);
    const int beepsBefore = s.services.beeps;

    click(s, k);

    QCOMPARE(s.cell(row), after);
    QCOMPARE(s.services.beeps - beepsBefore, beeps);
    QVERIFY(!s.f().Detailgrid->isVisible());
    QVERIFY(s.value() != QStringLiteral("stale"));
    QCOMPARE(s.f().params.Earnings, float(readCell(s.cell(1).toStdString(), s.f().numbers)));
    QCOMPARE(s.grid().row(), row);
    QCOMPARE(s.grid().col(), 1);
    QCOMPARE(s.grid().selStartRow(), row);
}

void TestToolbar::close_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("ends");
    // clang-format off
    //                         answer            ends
    QTest::newRow("No")     << Answer::No     << 0;
    QTest::newRow("Cancel") << Answer::Cancel << 0;
    QTest::newRow("Yes")    << Answer::Yes    << 1;
    // clang-format on
}

void TestToolbar::close() {
    QFETCH(Answer, answer);
    QFETCH(int, ends);
    StartedForm s;
    s.type(QStringLiteral("2"));
    s.services.answers.push_back(answer);

    click(s, 2);

    QCOMPARE(s.services.messages.size(), std::size_t(1));
    const MessageRequest& m = s.services.messages.front();
    QCOMPARE(m.text, QStringLiteral("Are you sure you want to exit the system?"));
    QCOMPARE(m.title, QStringLiteral("Exit"));
    QCOMPARE(m.buttons, Buttons::YesNoCancel);
    QCOMPARE(m.icon, Icon::Question);
    QCOMPARE(s.services.endRequests, ends);
    QCOMPARE(s.cell(1), QStringLiteral("2"));
    QCOMPARE(s.entry().text(), QStringLiteral("2"));
    QCOMPARE(s.value(), QStringLiteral("Term missing"));
    QVERIFY(s.entry().hasFocus());
}

void TestToolbar::detailHidesAShownTable() {
    StartedForm s;
    s.f().Detailgrid->show();
    click(s, 1);
    QVERIFY(!s.f().Detailgrid->isVisible());
}

void TestToolbar::detailWithFigureMissingShowsNothing() {
    StartedForm s;
    s.setFigures({"2", "1", "10", "", "8"});
    s.f().Recalculate();
    for (int i = 0; i < 2; ++i) {
        click(s, 1);
        QVERIFY(!s.f().Detailgrid->isVisible());
    }
    QVERIFY(s.f().Warningbox->isVisible());
}

void TestToolbar::detailAlternates() {
    StartedForm s;
    s.setFigures({"2", "1", "10", "5", "8"});
    s.f().Recalculate();
    for (const bool shown : {true, false, true}) {
        click(s, 1);
        QCOMPARE(s.f().Detailgrid->isVisible(), shown);
    }
}

void TestToolbar::helpSendsF1() {
    StartedForm s;
    click(s, 5);
    QCOMPARE(s.services.postedKeys, std::vector<int>{Qt::Key_F1});
}

void TestToolbar::accessiblePress() {
    StartedForm s;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button(s, 3));
    QVERIFY(a && a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(s.cell(1), QStringLiteral("1"));
    QCOMPARE(pictureKey(s, 3), pictureKey(s, 3 + Toolbar::kRaised));
    QVERIFY(s.entry().hasFocus());
}

void TestToolbar::clearAll_data() {
    QTest::addColumn<bool>("menus");
    QTest::addColumn<int>("busy");
    // clang-format off
    //                                        menus    busy
    QTest::newRow("menus listening")       << true  << 0;
    QTest::newRow("menus listening, busy") << true  << 1;
    QTest::newRow("without menus")         << false << 0;
    // clang-format on
}

void TestToolbar::clearAll() {
    QFETCH(bool, menus);
    QFETCH(int, busy);
    StartedForm s;
    auto& f = s.f();
    // The fixture builds no menus: the test listens where they do, and notes what the form
    // shows at that moment. The menus act after the detail table, before the figures go.
    int announced = 0;
    bool detailHidden = false;
    QString earnings;
    if (menus) {
        QObject::connect(&f.sheet(), &FigureSheet::clearing, &f, [&] {
            ++announced;
            detailHidden = !f.Detailgrid->isVisible();
            earnings = s.cell(1);
        });
    }
    s.type(QStringLiteral("2"));
    s.setFigures({"2", "1", "10", "5", "8"});
    f.Yieldlist->setListIndex(8); // writes 8 and recalculates, then selects the top item
    QCOMPARE(s.value(), QStringLiteral("33"));
    QVERIFY(f.Yieldlist->listIndex() != -1);
    selectRow(s, 3);
    f.Detailgrid->show();
    f.Busy = static_cast<std::int16_t>(busy);

    click(s, 0);

    for (int r = 1; r <= 5; ++r)
        QVERIFY2(s.cell(r).isEmpty(), qPrintable(QString::number(r)));
    QCOMPARE(s.grid().cellText(1, 0), QStringLiteral("Annual Earnings per Share"));
    QCOMPARE(s.entry().text(), QString());
    QCOMPARE(s.value(), QString());
    const ParameterSet& p = f.params;
    for (const float v : {p.Earnings, p.Dividends, p.Growth, p.Term, p.Yield, p.TheoreticValue})
        QCOMPARE(v, 0.0f);
    QVERIFY(!f.Detailgrid->isVisible());
    QCOMPARE(f.Yieldlist->listIndex(), -1);
    QCOMPARE(s.grid().row(), 1);
    QCOMPARE(s.grid().col(), 1);
    QCOMPARE(s.grid().selStartRow(), 1);
    QCOMPARE(s.grid().selEndRow(), 1);
    QCOMPARE(s.grid().selStartCol(), 1);
    QCOMPARE(s.grid().selEndCol(), 1);
    QCOMPARE(f.Busy, static_cast<std::int16_t>(busy));
    QTRY_VERIFY(s.entry().hasFocus());
    if (menus) {
        QCOMPARE(announced, 1);
        QVERIFY(detailHidden);
        QCOMPARE(earnings, QStringLiteral("2"));
    }
}

QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
