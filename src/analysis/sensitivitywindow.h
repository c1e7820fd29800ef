// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Sensitivity Table window: the theoretic value over growth rates and target yields around
// the main window's figures, kept current with every recalculation. A cell clicked (or Enter on
// it) puts its growth and yield into the grid; the table copies as tab-separated text.

#include "analysis/analysiswindow.h"
#include "valuation/analysis.h"

#include <optional>

class QLabel;
class QMenu;
class QTableView;

namespace tellurin {

class LatestWork;
class SensitivityModel;
class StepBox;

class SensitivityWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit SensitivityWindow(Morvaneform& form);

    // The market price the cells are held against; none leaves them uncoloured.
    void setPrice(std::optional<double> price);
    bool computing() const;

    void refresh();
    // Writes the cell's growth and yield into the grid.
    void Cell_Click(int row, int column);
    void copyTable() const;

    static constexpr const char* kTitle = "Sensitivity Table";
    static constexpr int kSteps = 4; // rows and columns on each side of the centre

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
    void startAtCentre();
    void comingHeadings(const ParameterSet& p, const NumberSettings& ns,
                        const SensitivityOptions& options);

    LatestWork* work_;
    QLabel* legend_ = nullptr;
    QMenu* menu_ = nullptr;
    std::optional<double> price_;
};

} // namespace tellurin
