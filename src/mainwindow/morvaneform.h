// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator's main window: it owns the controls and the shared state; each area's
// handlers live in their own class and reach the shared state through the form. The window's
// Unload is closeEvent; its MouseMove is the toolbar's Form_MouseMove.

#include "mainwindow/layout.h"
#include "platform/editbox.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/services.h"
#include "valuation/engine.h"

#include <QLabel>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace tellurin {

class ParameterEditing;
class YieldPicker;
class Chart;
class Toolbar;
class DetailView;

// A figure the program itself writes into the grid: the row and the cell's new text.
struct FigureEntry {
    int row = 0;
    QString text;
};

// Rows and columns of the parameter grid: a heading row, then one row a figure; a label column,
// then the figures' column.
namespace figure {
inline constexpr int HeadingRow = 0;
inline constexpr int Earnings = 1;
inline constexpr int Dividends = 2;
inline constexpr int Growth = 3;
inline constexpr int Term = 4;
inline constexpr int Yield = 5;
inline constexpr int First = Earnings;
inline constexpr int Last = Yield;
inline constexpr int Count = Last - First + 1;
inline constexpr int LabelColumn = 0;
inline constexpr int Column = 1;
} // namespace figure

class Morvaneform : public QMainWindow {
    Q_OBJECT
public:
    Morvaneform(Services& services, const NumberSettings& numbers, QWidget* parent = nullptr);
    ~Morvaneform() override;

    // Start-up; ends by showing the window.
    void Form_Load();
    // Runs once the window has become active (after the toolkit's own switch is complete); the
    // first time it completes the set-up.
    void Form_Activate();

    // Reads the five figures from the grid and shows their value. "error" when none was computed.
    QString Recalculate();
    // Recalculate's work, with what it came to: Outcome::Incorrect for a cell without a float,
    // otherwise the engine's outcome.
    Outcome recalculate();
    // Whether the grid's figures (as Recalculate reads them) differ from the ones the value box
    // was computed from; also true when the last reading failed.
    bool figuresChangedSinceValue() const;
    // Whether the last Recalculate read all five figures: params then holds the grid's figures.
    bool figuresRead() const { return shownFigures_.has_value(); }
    // The one way the program's windows put figures into the grid, as a user's OK would: each
    // text goes into its row, the last row written is highlighted with the editor emptied (the
    // next key typed starts a new figure there), then beforeRecalculate runs (a dialog closes
    // itself there) and the value is recalculated once.
    void enterFigures(std::initializer_list<FigureEntry> entries,
                      const std::function<void()>& beforeRecalculate = {});
    void ShowDetail();
    void ClearAll();
    void FillYieldList();
    void ArrangeToolbar();
    void DrawChartAxes();

    // Outer size in twips (the frame included where a window manager draws one).
    void setOuterSize(int widthTwips, int heightTwips);

    Services& services;
    NumberSettings numbers;
    ParameterSet params;
    std::int16_t Busy = 0;
    std::int16_t FirstActivation = 0;
    QString AppTitle;
    QString AppDate;
    QString helpFile;

    QWidget* client = nullptr;
    Grid* Thegrid = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Valuebox = nullptr;
    QLabel* Warningbox = nullptr;
    Grid* Detailgrid = nullptr;
    EditBox* Entry[1] = {};
    ListBox* Yieldlist = nullptr;
    QLabel* Thelabel[1] = {};

    std::unique_ptr<ParameterEditing> editing;
    std::unique_ptr<YieldPicker> yieldPicker;
    std::unique_ptr<Chart> chart;
    std::unique_ptr<Toolbar> toolbar;
    std::unique_ptr<DetailView> detail;

signals:
    // After every Recalculate, whatever its outcome.
    void recalculated();
    // Clear has begun: the detail table is gone, the figures go next. The Convert menu answers
    // it by offering its Yield to Dividends item again.
    void clearing();
    // F1 in a window of the program's that the main window's own shortcut does not reach (the
    // modal conversions dialog): whoever shows the help answers it.
    void helpRequested();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createControls();
    void keepEditorOutOfSight();
    // A cell's text as Recalculate stores it: its reading rounded to a float; none beyond the
    // float range.
    std::optional<float> readFigure(const QString& text) const;
    void fitFrame();
    // The window manager's frame (outer size minus client size) the size was last fitted to.
    QSize knownFrame_{0, 0};
    QSize outerTwips_{layout::kOuterWidth, layout::kOuterHeight};
    bool activationQueued_ = false;
    // The figures of the last value the box shows; none after a failed reading.
    std::optional<std::array<float, figure::Count>> shownFigures_;
};

} // namespace tellurin
