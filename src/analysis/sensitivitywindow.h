// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Sensitivity Table window: the theoretic value over growth rates and target yields around
// the sheet's figures, kept current with every recalculation. A cell clicked (or Enter on
// it) puts its growth and yield into the grid; the table copies as tab-separated text.

#include "analysis/analysiswindow.h"
#include "valuation/analysis.h"

#include <optional>
#include <utility>

class QLabel;
class QMenu;
class QTableView;
class QTimer;

namespace tellurin {

class LatestWork;
class SensitivityModel;
class StepBox;

class SensitivityWindow : public AnalysisWindow {
    Q_OBJECT
public:
    SensitivityWindow(FigureSheet& sheet, QWidget* owner);

    // The market price the cells are held against; none leaves them uncoloured.
    void setPrice(std::optional<double> price);
    [[nodiscard]] bool computing() const;

    void refresh();
    // Writes the cell's growth and yield into the grid.
    void Cell_Click(int row, int column);
    // Copies the table as tab-separated text under a line that says what it is.
    void copyTable() const;
    [[nodiscard]] QString copyTitle() const;

    static constexpr const char* kTitle = "Sensitivity Table";
    static constexpr int kSteps = 4; // rows and columns on each side of the centre
    static constexpr const char* kWorking = "Working\u2026";
    // How long work goes on before the window says so.
    static constexpr int kWorkingAfter = 150; // ms

    QLabel* Statusline = nullptr;
    QLabel* Stepnote = nullptr;
    StepBox* GrowthStep = nullptr;
    StepBox* YieldStep = nullptr;
    QTableView* Table = nullptr;
    SensitivityModel* model = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void contextMenu(const QPoint& pos);
    void updateLegend();
    void updateStepnote();
    void keepKeyboardCell();
    void comingHeadings(const SensitivityTable& headings);

    // The figures and steps a table was asked for: the one in view, or being worked out.
    struct Request {
        ParameterSet p;
        double growthStep = 0;
        double yieldStep = 0;
        bool operator==(const Request& o) const;
    };
    std::optional<Request> asked_;
    std::optional<std::pair<int, int>> keyboardCell_;
    QTimer* workingSoon_ = nullptr;

    LatestWork* work_;
    QLabel* legend_ = nullptr;
    QMenu* menu_ = nullptr;
    std::optional<double> price_;
};

} // namespace tellurin
