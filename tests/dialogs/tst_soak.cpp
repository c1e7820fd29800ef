// SPDX-License-Identifier: GPL-3.0-or-later
// A random-event soak of the whole window: key strokes, clicks, drags, toolbar presses, menu
// commands and the conversions dialog, from a printed, reproducible seed. After every event the
// window must still keep its promises.
//
// TELLURIN_SOAK_SEED and TELLURIN_SOAK_EVENTS choose the random run; the fixed seeds below are
// earlier runs kept as regression cases.

#include "dialogdriver.h"
#include "mainwindow/chart.h"
#include "mainwindow/toolbar.h"
#include "menus/menus.h"
#include "numbers/readings.h"
#include "platform/imagebutton.h"
#include "support/formfixture.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::DialogDriver;
using tellurin::testing::StartedForm;

namespace {

// Accepts a whole text only: a plain 0, or groups of three digits with commas, an optional minus,
// two optional decimals and an optional note. "-1,234.50 (No dividends)" matches; "1234" does not,
// since a fourth digit needs a comma before the last three.
const QRegularExpression
    kValueText(QStringLiteral(R"(^(0|-?\d{1,3}(,\d{3})*(\.\d\d)?( \(No dividends\))?)$)"));
// The texts the value box may show in place of a number; check() reports anything outside this
// list and kValueText.
const QStringList kStatusTexts = {"?",
                                  "Annual Earnings missing",
                                  "Yield missing",
                                  "Term missing",
                                  "Term too long",
                                  "Missing or incorrect data"};

// Drives one form through random events and stops at the first fault. run() has step() perform an
// event, then looks at broken_, which afterRecalc() fills from inside the event, and then at
// check(), which inspects the window at rest. Each random choice, including those made within the
// dialog, draws from rng_, so adding or removing a draw changes everything a fixed seed does
// afterwards.
class Soak {
public:
    Soak(quint64 seed) : rng_(seed) {
        menus_ = std::make_unique<Menus>(s_.f());
        // Connected once the form is up, so recalculations during its construction are neither
        // counted nor checked. The form is the context object, so the connection ends with it.
        QObject::connect(&s_.f().sheet(), &FigureSheet::recalculated, &s_.f(),
                         [this] { afterRecalc(); });
        driver_ = std::make_unique<DialogDriver>([this](Conversionform& d) { fillDialog(d); });
    }

    // Runs the events; returns an empty text or the first broken promise.
    QString run(int events) {
        for (int i = 0; i < events; ++i) {
            QElapsedTimer clock;
            clock.start();
            const QString what = step();
            // The time covers the event itself, including a dialog filled within it, but not the
            // checks that follow.
            slowest_ = std::max(slowest_, clock.nsecsElapsed());
            // A fault found during a recalculation is reported before check() runs, because it
            // happened earlier in the event.
            if (!broken_.isEmpty())
                return QStringLiteral("event %1 (%2): %3").arg(i).arg(what, broken_);
            const QString fault = check();
            if (!fault.isEmpty())
                return QStringLiteral("event %1 (%2): %3").arg(i).arg(what, fault);
        }
        return {};
    }
    [[nodiscard]] qint64 slowestNs() const { return slowest_; }
    [[nodiscard]] int recalculations() const { return recalcs_; }
    [[nodiscard]] int dialogs() const { return driver_->opened; }
    [[nodiscard]] int messages() const { return static_cast<int>(s_.services.messages.size()); }

private:
    // Gives a number from 0 to n - 1, so it can index a list of n entries directly.
    int pick(qsizetype n) { return static_cast<int>(rng_.bounded(static_cast<quint32>(n))); }

    // One time in three a second part is joined to the first, which makes texts such as "-2.5" or
    // "1,000abc". The part "1e39" lies above the largest float, about 3.4e38.
    QString randomText() {
        static const QStringList parts = {"",      "0",     "1",    "2.5",  "-",       ".",  ",",
                                          "1,000", "abc",   "1e3",  "1e39", "-3",      "3-", " 7 ",
                                          "10000", "10001", "-100", "0.5",  "99999999"};
        return parts[pick(parts.size())] + (pick(3) == 0 ? parts[pick(parts.size())] : QString());
    }

    // Of the 100 values, 64 are keys, 14 clicks, 8 drags, 9 toolbar buttons and 5 menu commands.
    // The same number is handed on to split keys and clicks further, so moving a limit here also
    // shifts the shares inside those functions.
    QString step() {
        const int kind = pick(100);
        if (kind < 64)
            return keyStep(kind);
        if (kind < 78)
            return clickStep(kind);
        if (kind < 86)
            return dragStep();
        if (kind < 95)
            return buttonStep();
        return menuStep();
    }

    // A key typed, a named key, a Ctrl key or Shift+Delete, by `kind` (below 64).
    QString keyStep(int kind) {
        auto& f = s_.f();
        if (kind < 45) {
            static const char keys[] = "0123456789.,.-,-axz +";
            // sizeof counts the closing null character, hence the minus one. The period, comma and
            // minus stand twice in the string and so come up twice as often as a digit.
            const char c = keys[pick(sizeof keys - 1)];
            QTest::keyClick(f.windowHandle(), c);
            return QStringLiteral("key %1").arg(QLatin1Char(c));
        }
        if (kind < 60) {
            // The draw that returns the focus to the editor follows any of these keys, not just
            // Tab.
            static const Qt::Key named[] = {
                Qt::Key_Return, Qt::Key_Up,   Qt::Key_Down, Qt::Key_Delete, Qt::Key_Backspace,
                Qt::Key_Left,   Qt::Key_Home, Qt::Key_End,  Qt::Key_Escape, Qt::Key_Tab};
            const Qt::Key k = named[pick(std::size(named))];
            QTest::keyClick(f.windowHandle(), k);
            // Tab moves the focus on, as it would for a user; bring it back now and then.
            if (pick(2) == 0)
                f.Entry[0]->setFocus();
            return QStringLiteral("key 0x%1").arg(int(k), 0, 16);
        }
        if (kind < 63) {
            // E and D are the Convert shortcuts, so this branch can open the dialog in the middle
            // of an event.
            static const char ctrl[] = "CVXZED";
            const char c = ctrl[pick(sizeof ctrl - 1)];
            QTest::keyClick(f.windowHandle(), c, Qt::ControlModifier);
            return QStringLiteral("ctrl+%1").arg(QLatin1Char(c));
        }
        QTest::keyClick(f.windowHandle(), Qt::Key_Delete, Qt::ShiftModifier);
        return QStringLiteral("shift+delete");
    }

    // A click on a grid's cell or label (`kind` below 72) or on a yield of the list.
    QString clickStep(int kind) {
        auto& f = s_.f();
        if (kind < 72) {
            Grid& g = s_.grid();
            // Grid rows count from 1 to 5, while the header's sections and the model's rows count
            // from 0, hence the row - 1 below. One click in six goes to the label.
            const int row = 1 + pick(5);
            if (pick(6) == 0) {
                QTest::mouseClick(
                    g.verticalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(10, g.verticalHeader()->sectionViewportPosition(row - 1) + 8));
                return QStringLiteral("label click %1").arg(row);
            }
            const QRect r = g.visualRect(g.model()->index(row - 1, 0));
            QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
            return QStringLiteral("cell click %1").arg(row);
        }
        const int item = pick(101);
        // The item is scrolled into view first, because its rectangle is given in viewport
        // coordinates and the click must land inside the viewport. The list has to hold at least
        // 101 items, 0 to 100.
        f.Yieldlist->scrollToItem(f.Yieldlist->item(item));
        QTest::mouseClick(f.Yieldlist->viewport(), Qt::LeftButton, {},
                          f.Yieldlist->visualItemRect(f.Yieldlist->item(item)).center());
        return QStringLiteral("yield %1").arg(item);
    }

    // A drag over the chart, with a random state of the buttons.
    QString dragStep() {
        auto& f = s_.f();
        static const Qt::MouseButtons states[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                  Qt::LeftButton | Qt::RightButton, Qt::NoButton};
        const Qt::MouseButtons b = states[pick(std::size(states))];
        // x runs from -600 to 3399.9 and y from -700 to 5799.9, in steps of a tenth. The handler
        // is called directly, so these numbers reach it without conversion from pixels.
        const double x = pick(4000) - 600 + pick(10) / 10.0;
        const double y = pick(6500) - 700 + pick(10) / 10.0;
        f.chart->Picture1_MouseMove(b, x, y);
        return QStringLiteral("drag %1,%2").arg(x).arg(y);
    }

    // A toolbar button, pressed and released, now and then with an answer queued for its box.
    QString buttonStep() {
        auto& f = s_.f();
        const int k = pick(6);
        // The answer must be queued before the press that may ask for it. Yes comes up one time in
        // eight; No and Cancel share the rest equally.
        if (k == 2)
            s_.services.answers.push_back(pick(8) == 0 ? Answer::Yes
                                                       : (pick(2) ? Answer::No : Answer::Cancel));
        ImageButton* b = f.toolbar->Thebutton[static_cast<size_t>(k)];
        const Qt::MouseButton button = pick(4) == 0 ? Qt::RightButton : Qt::LeftButton;
        QTest::mousePress(b, button, {}, QPoint(5, 5));
        // The release may be up to 29 pixels to the right of the press.
        QTest::mouseRelease(b, button, {}, QPoint(5 + pick(30), 5));
        // Set after the release, because a recalculation during the press would reset it. It only
        // permits an empty value box in check(); it does not demand one.
        if (k == 0)
            cleared_ = true;
        return QStringLiteral("button %1").arg(k);
    }

    // One of the menus' commands.
    QString menuStep() {
        // The handlers are called directly, not through the menu's actions, so a conversion
        // command also runs while its item is disabled.
        switch (pick(5)) {
        case 0:
            menus_->conversionsmenu_Click();
            return QStringLiteral("convert menu opened");
        case 1:
            menus_->PEtoearnings_Click();
            return QStringLiteral("PE to Earnings");
        case 2:
            menus_->yieldtodividends_Click();
            return QStringLiteral("Yield to Dividends");
        case 3:
            menus_->mnuTechInfo_Click();
            return QStringLiteral("TechInfo");
        default:
            // The fixture's services take the request to end, so the run continues.
            menus_->mnuExitsub_Click();
            return QStringLiteral("Exit System");
        }
    }

    void fillDialog(Conversionform& d) {
        d.Conversionbox[0]->setText(randomText());
        d.Conversionbox[1]->setText(randomText());
        // One time in four the boxes are filled but the button is not pressed.
        if (pick(4) != 0)
            d.Thebutton_Click(0);
    }

    void afterRecalc() {
        ++recalcs_;
        // A recalculation writes the value box again, so an empty box is no longer excused by an
        // earlier Clear.
        cleared_ = false;
        // The figures are what the grid's texts read as, up to the row that failed.
        auto& f = s_.f();
        // The order must follow the grid's rows, since got[r - 1] is compared with row r.
        const float got[] = {f.params.Earnings, f.params.Dividends, f.params.Growth, f.params.Term,
                             f.params.Yield};
        const bool failed = f.Valuebox->text() == QLatin1String(statusText(Outcome::Incorrect));
        for (int r = 1; r <= 5; ++r) {
            const double read = readCell(s_.cell(r).toStdString(), f.numbers);
            // The text is read as a double and then narrowed. With comma grouping "1,000" gives
            // 1000, which Earnings must equal exactly if it stands in row 1. A value beyond a
            // float's range gives no result, and the value box must then show the failure text.
            const std::optional<float> stored = toFloat(read);
            if (!stored) {
                if (!failed)
                    broken_ = QStringLiteral("row %1 is out of range but no failure shown").arg(r);
                // Later rows are not compared once one is out of range.
                return;
            }
            if (!(*stored == got[r - 1])) {
                broken_ = QStringLiteral("row %1 reads %2 but the figure is %3")
                              .arg(r)
                              .arg(double(*stored))
                              .arg(double(got[r - 1]));
                return;
            }
        }
    }

    // Returns the first broken rule, or an empty text. The selection is tested before the current
    // cell, because the latter is judged against it.
    QString check() {
        auto& f = s_.f();
        const Grid& g = s_.grid();
        if (g.selStartRow() != g.selEndRow() || g.selStartCol() != 1 || g.selEndCol() != 1)
            return QStringLiteral("the selection is not one cell of the value column");
        if (g.selStartRow() < 1 || g.selStartRow() > 5)
            return QStringLiteral("the selection left the parameter rows");
        if (g.col() != 1 || g.row() != g.selStartRow())
            return QStringLiteral("the current cell (%1, %2) is not the selected one (%3, 1)")
                .arg(g.row())
                .arg(g.col())
                .arg(g.selStartRow());
        const QString value = f.Valuebox->text();
        if (value.isEmpty()) {
            if (!cleared_)
                return QStringLiteral("the value box is empty without a Clear");
        } else if (!kStatusTexts.contains(value) && !kValueText.match(value).hasMatch()) {
            return QStringLiteral("the value box shows %1").arg(value);
        }
        // Dialogs open and close within an event, so a modal window still active here was left
        // behind.
        if (QApplication::activeModalWidget())
            return QStringLiteral("a modal window stayed open");
        return {};
    }

    // Members are destroyed in reverse order, so the driver and the menus go before the form they
    // work on.
    StartedForm s_;
    std::unique_ptr<Menus> menus_;
    std::unique_ptr<DialogDriver> driver_;
    QRandomGenerator rng_;
    QString broken_;
    qint64 slowest_ = 0;
    int recalcs_ = 0;
    // A Clear has emptied the value box and nothing has recalculated since.
    bool cleared_ = false;
};

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void soak_data();
    void soak();
};

void TestSoak::soak_data() {
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("events");
    bool ok = false;
    quint64 seed = qEnvironmentVariable("TELLURIN_SOAK_SEED").toULongLong(&ok);
    // An unset or unreadable variable leaves ok false and a fresh seed is drawn; a seed of 0 is
    // accepted.
    if (!ok)
        seed = QRandomGenerator::global()->generate64();
    int events = qEnvironmentVariableIntValue("TELLURIN_SOAK_EVENTS", &ok);
    // Zero, negative or unreadable counts fall back to 100000. The fixed seeds run 5000 events
    // whatever the variables say.
    if (!ok || events <= 0)
        events = 100000;
    // clang-format off
    //                                seed                 events
    QTest::newRow("random")        << seed              << events;
    QTest::newRow("seed 1")        << quint64(1)        << 5000;
    QTest::newRow("seed 20261220") << quint64(20261220) << 5000;
    // clang-format on
}

namespace {
// Also marks whether the filter is installed. Installing it again for the next seed would return
// quietHandler as the previous handler, and it would then call itself without end.
QtMessageHandler previousHandler = nullptr;
// The offscreen platform says this about every dialog it shows; thousands of dialogs would
// drown the seed and the figures.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints")))
        previousHandler(type, context, message);
}
} // namespace

void TestSoak::soak() {
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(quietHandler);
    QFETCH(quint64, seed);
    QFETCH(int, events);
    // Printed before the run, so that the seed is known even if an event crashes the program.
    qInfo("soak seed %llu, %d events (TELLURIN_SOAK_SEED=%llu to repeat)", seed, events, seed);
    Soak soak(seed);
    const QString fault = soak.run(events);
    // Nanoseconds are divided by a million: 2500000 prints as 2.50 ms. The figures come before the
    // verdict, so a failed run shows them too.
    qInfo("slowest event %.2f ms; %d recalculations, %d conversions dialogs, %d message boxes",
          static_cast<double>(soak.slowestNs()) / 1e6, soak.recalculations(), soak.dialogs(),
          soak.messages());
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(fault)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
