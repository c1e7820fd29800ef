// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Market Price window: what a price typed here implies for the sheet's figures (the margin of
// safety, the implied yield and growth), kept current with every recalculation, and two buttons
// that put an implied figure into the grid.

#include "analysis/analysiswindow.h"
#include "valuation/analysis.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tellurin {

class LatestWork;

class MarketPriceWindow : public AnalysisWindow {
    Q_OBJECT
public:
    MarketPriceWindow(FigureSheet& sheet, QWidget* owner);

    // The price typed, while it is a number.
    [[nodiscard]] std::optional<double> price() const { return price_; }
    // Whether a result for the current figures and price is still being computed.
    [[nodiscard]] bool computing() const;

    // Reads the sheet's figures and the price afresh and shows what follows.
    void refresh();
    void UseYield_Click();
    void UseGrowth_Click();

    QLineEdit* Pricebox = nullptr;
    QLabel* Figuresline = nullptr;
    QLabel* Statusline = nullptr;
    QLabel* Valuefigure = nullptr;
    QLabel* Marginfigure = nullptr;
    QLabel* Yieldfigure = nullptr;
    QLabel* Growthfigure = nullptr;
    QPushButton* UseYield = nullptr;
    QPushButton* UseGrowth = nullptr;
    // The line under each figure that says what it means.
    [[nodiscard]] const std::vector<QLabel*>& explanations() const { return explanations_; }

    static constexpr const char* kTitle = "Market Price";
    // Shown in place of a figure that is being computed, and of one that has no meaning yet.
    static constexpr const char* kWorking = "Working\u2026";
    static constexpr const char* kNone = "\u2014";

signals:
    // The typed price has changed (become a number, another one, or none).
    void priceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void showAnalysis(const PriceAnalysis& analysis);
    void showFigures(const QString& value, const QString& rest);
    void muteExplanations();

    // The figures and the price text that what is shown (or being worked out) is for.
    struct Asked {
        std::array<float, 5> figures;
        QString price;
        bool operator==(const Asked&) const = default;
    };
    std::optional<Asked> asked_;
    LatestWork* work_;
    std::vector<QLabel*> explanations_;
    std::optional<double> price_;
    // The implied figures' grid texts, while they are current and found.
    QString yieldText_;
    QString growthText_;
};

} // namespace tellurin
