// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calculator's main window: it owns the controls and shows the figure sheet; each area's
// handlers live in their own class and reach the controls through the form (no one else does:
// other windows take the sheet). The window's Unload is closeEvent; its MouseMove is the
// toolbar's Form_MouseMove.

#include "mainwindow/figuresheet.h"
#include "mainwindow/layout.h"
#include "platform/editbox.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/services.h"
#include "platform/windows.h"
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

class Morvaneform : public QMainWindow, private SheetView {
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
    // Recalculate's work, with what it came to.
    Outcome recalculate() { return sheet_.recalculate(); }
    void ShowDetail();
    void ClearAll();
    void FillYieldList();
    void ArrangeToolbar();
    void DrawChartAxes();

    // Outer size in twips (the frame included where a window manager draws one).
    void setOuterSize(int widthTwips, int heightTwips);

    FigureSheet& sheet() { return sheet_; }
    // What the menus show and open: the grid's current row (the figure being edited), the
    // program's title and date, the help file; and the editor, which takes the keys back when a
    // dialog has gone.
    [[nodiscard]] int currentRow() const { return Thegrid->row(); }
    [[nodiscard]] const QString& appTitle() const { return AppTitle; }
    [[nodiscard]] const QString& appDate() const { return AppDate; }
    [[nodiscard]] const QString& helpFilePath() const { return helpFile; }
    [[nodiscard]] QWidget* editor() const { return Entry[0]; }

protected:
    // The controls and the form-level state belong to the main window's own areas.
    friend class ParameterEditing;
    friend class YieldPicker;
    friend class Chart;
    friend class Toolbar;
    friend class DetailView;

    // Writes the grid's current cell: a figure's goes into the sheet, which the grid shows.
    void writeCell(const QString& text);
    void writeNumber(double value);

    Services& services;
    NumberSettings numbers;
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

    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createControls();
    void showSheet();
    void showText(int row, const QString& text) override;
    void recalculating() override;
    void showValue(const QString& text) override;
    void figuresEntered(int row) override;
    void keepEditorOutOfSight();
    void fitFrame();
    FigureSheet sheet_;
    FrameWatch frame_;
    QSize outerTwips_{layout::kOuterWidth, layout::kOuterHeight};
    bool activationQueued_ = false;
};

} // namespace tellurin
