// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Analysis menu, between Convert and Help: Market Price... (Ctrl+P) and Sensitivity
// Table... (Ctrl+T), each opening its window beside the main window, or bringing it forward.
// The keys are free in the editor, which turns Ctrl+H, I, J and M into characters; the Convert
// menu has Ctrl+E and Ctrl+D. The price typed in the one window colours the other's table.

#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QAction;

namespace tellurin {

class Menus;
class Morvaneform;
class FigureSheet;
class MarketPriceWindow;
class SensitivityWindow;

class AnalysisMenu : public QObject {
    Q_OBJECT
public:
    AnalysisMenu(Morvaneform& form, Menus& menus);

    QMenu* analysismenu = nullptr;
    QAction* marketPriceItem = nullptr;
    QAction* sensitivityItem = nullptr;

    void marketPriceItem_Click();
    void sensitivityItem_Click();

    // The open windows; null while closed.
    [[nodiscard]] MarketPriceWindow* marketPrice() const;
    [[nodiscard]] SensitivityWindow* sensitivity() const;

private:
    void priceChanged();

    Morvaneform& form_;
    FigureSheet& sheet_;
    QPointer<MarketPriceWindow> price_;
    QPointer<SensitivityWindow> table_;
    QString keptPrice_;
};

} // namespace tellurin
