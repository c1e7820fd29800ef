// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analysis windows on a figure sheet alone, for what needs no main window; and a started main
// window with its menus and the Analysis menu attached, as the program has them, with the two
// windows opened through the menu's commands.

#include "analysis/marketpricewindow.h"
#include "analysis/sensitivitymodel.h"
#include "analysis/sensitivitywindow.h"
#include "menus/analysismenu.h"
#include "menus/menus.h"
#include "support/formfixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace tellurin::testing {

// What both fixtures do with the windows they open through their own price() and table().
template <typename Fixture> struct WindowVerbs {
    void typePrice(const QString& text) {
        MarketPriceWindow& w = self().price();
        w.Pricebox->clear();
        QTest::keyClicks(w.Pricebox, text);
    }
    QString centreCell() {
        SensitivityWindow& t = self().table();
        const QModelIndex centre =
            t.model->index(SensitivityWindow::kSteps, SensitivityWindow::kSteps);
        return t.model->data(centre, Qt::DisplayRole).toString();
    }

private:
    Fixture& self() { return static_cast<Fixture&>(*this); }
};

// The sheet and the windows on it, opened on first use; no main window, no menus.
struct AnalysisSheet : WindowVerbs<AnalysisSheet> {
    explicit AnalysisSheet(const NumberSettings& ns = kEnglish) : sheet(services, ns) {}
    ~AnalysisSheet() {
        delete price_;
        delete table_;
    }
    AnalysisSheet(const AnalysisSheet&) = delete;
    AnalysisSheet& operator=(const AnalysisSheet&) = delete;

    // The worked example: E 2, D 1, G 10, T 5, Y 8, worth 33.
    void workedExample() {
        for (int row = figure::First; row <= figure::Last; ++row)
            sheet.setText(row, QStringList{"2", "1", "10", "5", "8"}.value(row - figure::First));
        sheet.recalculate();
    }
    MarketPriceWindow& price() {
        if (!price_)
            price_ = new MarketPriceWindow(sheet, nullptr);
        price_->present();
        return *price_;
    }
    SensitivityWindow& table() {
        if (!table_)
            table_ = new SensitivityWindow(sheet, nullptr);
        table_->present();
        return *table_;
    }
    [[nodiscard]] QString value() const { return sheet.valueText(); }
    [[nodiscard]] QString cell(int row) const { return sheet.text(row); }

    RecordingServices services;
    FigureSheet sheet;

private:
    QPointer<MarketPriceWindow> price_;
    QPointer<SensitivityWindow> table_;
};

struct AnalysisForm : StartedForm, WindowVerbs<AnalysisForm> {
    explicit AnalysisForm(const NumberSettings& ns = kEnglish)
        : StartedForm(ns), menus(f()), analysis(f(), menus) {}

    // The worked example: E 2, D 1, G 10, T 5, Y 8, worth 33.
    void workedExample() {
        setFigures({"2", "1", "10", "5", "8"});
        f().Recalculate();
    }
    MarketPriceWindow& price() {
        analysis.marketPriceItem_Click();
        return *analysis.marketPrice();
    }
    SensitivityWindow& table() {
        analysis.sensitivityItem_Click();
        return *analysis.sensitivity();
    }

    Menus menus;
    AnalysisMenu analysis;
};

} // namespace tellurin::testing
