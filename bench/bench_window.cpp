// SPDX-License-Identifier: GPL-3.0-or-later
// Latency of the window's hot paths: a key press to the updated value box, filling the grid.

#include "analysis/marketpricewindow.h"
#include "analysis/sensitivitywindow.h"
#include "mainwindow/layout.h"
#include "mainwindow/morvaneform.h"
#include "menus/analysismenu.h"
#include "menus/menus.h"
#include "platform/grid.h"
#include "support/openform.h"
#include "support/recordingservices.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tellurin;

namespace {

struct Window {
    Window() {
        form = std::make_unique<testing::OpenForm>(services, kEnglish);
        form->Form_Load();
        form->Form_Activate();
        QCoreApplication::processEvents();
    }
    // Rows 2 to 5 get the texts; typing then starts in the earnings row with "2".
    void readyToType(const QStringList& rows2to5) {
        for (int row = 2; row <= 5; ++row)
            form->sheet().setText(row, rows2to5.value(row - 2));
        form->Thegrid->setRow(1);
        form->Entry[0]->setFocus();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
        QCoreApplication::sendEvent(form->windowHandle(), &e);
    }
    RecordingServices services;
    std::unique_ptr<testing::OpenForm> form;
};

void press(QWindow* w, Qt::Key key, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &e);
}

void release(QWindow* w, Qt::Key key, const QString& text) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &e);
}

// Presses 3 and Backspace by turns.
void typeOrErase(QWindow* w, bool& digit) {
    if (digit)
        press(w, Qt::Key_3, QStringLiteral("3"));
    else
        press(w, Qt::Key_Backspace, QStringLiteral("\b"));
    digit = !digit;
}

// A digit typed into the earnings row, then Backspace: every press recalculates.
void BM_KeyPressToValue(benchmark::State& state) {
    Window w;
    // No growth and a small yield, so that even 10,000 years stay within the float range.
    w.readyToType({"1", "0", QString::number(state.range(0)), "2"});
    QWindow* win = w.form->windowHandle();
    bool digit = true;
    for (auto _ : state) {
        typeOrErase(win, digit);
        benchmark::DoNotOptimize(w.form->Valuebox->text());
    }
    if (w.form->Valuebox->text().isEmpty() || w.form->params.Term != float(state.range(0)) ||
        w.form->Valuebox->text() == QLatin1String(statusText(Outcome::Incorrect)))
        state.SkipWithError("the key did not reach the value box");
}
BENCHMARK(BM_KeyPressToValue)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole stroke: the press recalculates, and so does the release while earnings are positive.
void BM_KeyStroke(benchmark::State& state) {
    Window w;
    w.readyToType({"1", "10", "100", "8"});
    QWindow* win = w.form->windowHandle();
    bool digit = true;
    for (auto _ : state) {
        const Qt::Key k = digit ? Qt::Key_3 : Qt::Key_Backspace;
        const QString t = digit ? QStringLiteral("3") : QStringLiteral("\b");
        press(win, k, t);
        release(win, k, t);
        digit = !digit;
    }
}
BENCHMARK(BM_KeyStroke)->Unit(benchmark::kMicrosecond);

// The detail table's size at the term cap: 10,002 rows, five columns filled through the cell API.
void BM_GridFill(benchmark::State& state) {
    Grid grid(2, 5, 1, 0);
    grid.resize(twips::rect(layout::Detailgrid).size());
    grid.show();
    for (auto _ : state) {
        grid.setRows(2);
        grid.setRows(10002);
        for (int r = 1; r < 10002; ++r) {
            grid.setRow(r);
            for (int c = 0; c < 5; ++c) {
                grid.setCol(c);
                grid.setText(QString::number(r * 5 + c));
            }
        }
    }
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);

// The detail table at the term cap: 10,002 rows computed, written and shown.
void BM_ShowDetailAtCap(benchmark::State& state) {
    Window w;
    const char* figures[] = {"2", "1", "0", "10000", "2"};
    for (int row = 1; row <= 5; ++row)
        w.form->sheet().setText(row, QString::fromLatin1(figures[row - 1]));
    for (auto _ : state) {
        w.form->ShowDetail();
        if (!w.form->Detailgrid->isVisible()) {
            state.SkipWithError("the table was not shown");
            break;
        }
    }
    state.counters["rows"] = w.form->Detailgrid->rows();
}
BENCHMARK(BM_ShowDetailAtCap)->Unit(benchmark::kMillisecond);

// Pasting a megabyte into the editor (Shift+Insert) up to the "Invalid entry" answer.
void BM_PasteMegabyte(benchmark::State& state) {
    Window w;
    w.form->Entry[0]->setFocus();
    const QString clip(1 << 20, state.range(0) ? QLatin1Char('7') : QLatin1Char('x'));
    QGuiApplication::clipboard()->setText(clip);
    QWindow* win = w.form->windowHandle();
    for (auto _ : state) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
        QCoreApplication::sendEvent(win, &e);
        state.PauseTiming();
        w.form->Entry[0]->setText(QString());
        state.ResumeTiming();
    }
    if (w.services.messages.empty())
        state.SkipWithError("the paste was not refused");
}
BENCHMARK(BM_PasteMegabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// A keystroke (with its repaint) while the cell holds a huge valid text: megabytes of blanks and
// then a digit, as a paste may bring. The cost must not grow with the text.
void BM_KeyWithHugeCell(benchmark::State& state) {
    Window w;
    w.readyToType({"1", "10", "5", "8"});
    QWindow* win = w.form->windowHandle();
    QGuiApplication::clipboard()->setText(QString(state.range(0) << 20, QLatin1Char(' ')) +
                                          QStringLiteral("2"));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    w.form->Entry[0]->selectAll();
    QCoreApplication::sendEvent(win, &paste);
    QCoreApplication::processEvents();
    if (w.form->Thegrid->cellText(1, 1).size() < (state.range(0) << 20)) {
        state.SkipWithError("the huge text did not reach the cell");
        return;
    }
    bool digit = true;
    for (auto _ : state) {
        const Qt::Key k = digit ? Qt::Key_3 : Qt::Key_Backspace;
        const QString t = digit ? QStringLiteral("3") : QStringLiteral("\b");
        press(win, k, t);
        release(win, k, t);
        w.form->Thegrid->repaint();
        digit = !digit;
    }
}
BENCHMARK(BM_KeyWithHugeCell)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

namespace {
// The main window with both analysis windows open and a price typed, ready to type as above.
struct AnalysedWindow : Window {
    explicit AnalysedWindow(qint64 term) : menus(*form), analysis(*form, menus) {
        readyToType({"1", "0", QString::number(term), "2"});
        analysis.marketPriceItem_Click();
        analysis.sensitivityItem_Click();
        analysis.marketPrice()->Pricebox->setText(QStringLiteral("40"));
        form->activateWindow();
        form->Entry[0]->setFocus();
        settle();
    }
    [[nodiscard]] bool computing() const {
        return analysis.marketPrice()->computing() || analysis.sensitivity()->computing();
    }
    // Lets the work started off the keystroke path finish and show.
    void settle() const {
        while (computing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
    // The windows show the value box's figures, or nothing yet: never other figures' results.
    [[nodiscard]] bool consistent() const {
        const QString working = QString::fromUtf8(MarketPriceWindow::kWorking);
        if (analysis.marketPrice()->Valuefigure->text() != form->Valuebox->text())
            return false;
        if (computing())
            return analysis.marketPrice()->Yieldfigure->text() == working ||
                   analysis.sensitivity()->Statusline->text() == working;
        return analysis.sensitivity()->Statusline->text().isEmpty();
    }
    Menus menus;
    AnalysisMenu analysis;
};
} // namespace

// The key-press benchmark with both analysis windows open: the press updates the value box and
// both windows. Up to the long-term threshold the windows compute in the press; beyond it they
// start their work off this path and show "Working..." until it is done.
void BM_KeyPressWithAnalysis(benchmark::State& state) {
    AnalysedWindow w(state.range(0));
    QWindow* win = w.form->windowHandle();
    bool digit = true;
    for (auto _ : state) {
        typeOrErase(win, digit);
        benchmark::DoNotOptimize(w.analysis.marketPrice()->Yieldfigure->text());
    }
    if (!w.consistent() || w.form->params.Term != float(state.range(0)))
        state.SkipWithError("the windows did not follow the key");
    w.settle();
}
BENCHMARK(BM_KeyPressWithAnalysis)->Arg(100)->Arg(250)->Arg(10000)->Unit(benchmark::kMicrosecond);

// At the term cap: from the key press until both windows show the new figures' results.
void BM_KeyPressToAnalysisAtCap(benchmark::State& state) {
    AnalysedWindow w(10000);
    QWindow* win = w.form->windowHandle();
    bool digit = true;
    for (auto _ : state) {
        typeOrErase(win, digit);
        w.settle();
    }
    if (!w.consistent() || w.analysis.marketPrice()->Yieldfigure->text() ==
                               QString::fromUtf8(MarketPriceWindow::kWorking))
        state.SkipWithError("the windows did not show the figures");
}
BENCHMARK(BM_KeyPressToAnalysisAtCap)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
