// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A started main window with its menus and the Analysis menu attached, as the program has them,
// and the two windows opened through the menu's commands.

#include "analysis/analysismenu.h"
#include "analysis/marketpricewindow.h"
#include "analysis/sensitivitymodel.h"
#include "analysis/sensitivitywindow.h"
#include "dialogs/menus.h"
#include "support/formfixture.h"

#include <QLineEdit>
#include <QTest>

namespace tellurin::testing {

struct AnalysisForm : StartedForm {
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
    void typePrice(const QString& text) {
        MarketPriceWindow& w = price();
        w.Pricebox->clear();
        QTest::keyClicks(w.Pricebox, text);
    }
    QString centreCell() {
        SensitivityWindow& t = table();
        const QModelIndex centre =
            t.model->index(SensitivityWindow::kSteps, SensitivityWindow::kSteps);
        return t.model->data(centre, Qt::DisplayRole).toString();
    }

    Menus menus;
    AnalysisMenu analysis;
};

} // namespace tellurin::testing
