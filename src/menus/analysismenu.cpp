// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/analysismenu.h"

#include "analysis/marketpricewindow.h"
#include "analysis/sensitivitywindow.h"
#include "mainwindow/morvaneform.h"
#include "menus/menus.h"

#include <QLineEdit>
#include <QTableView>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tellurin {

// Adds the Analysis menu and keeps at most one open window of each kind: a command creates its
// window when the pointer is null and otherwise shows the existing one. A price change travels
// from the price window through priceChanged to the table, and a table opened later gets the
// current price the same way. Menus has to be built first, since the new menu is inserted before
// its Help menu.
AnalysisMenu::AnalysisMenu(Morvaneform& form, Menus& menus)
    : QObject(&form), form_(form), sheet_(form.sheet()) {
    analysismenu = new QMenu(QStringLiteral("&Analysis"), form_.menuBar());
    form_.menuBar()->insertMenu(menus.Helpmenu->menuAction(), analysismenu);
    marketPriceItem = analysismenu->addAction(QStringLiteral("Market Price..."));
    sensitivityItem = analysismenu->addAction(QStringLiteral("Sensitivity Table..."));
    marketPriceItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    sensitivityItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // From the analysis windows too: each key brings the other window forward.
    for (QAction* item : {marketPriceItem, sensitivityItem}) {
        item->setShortcutContext(Qt::ApplicationShortcut);
        item->setAutoRepeat(false);
    }
    connect(marketPriceItem, &QAction::triggered, this, &AnalysisMenu::marketPriceItem_Click);
    connect(sensitivityItem, &QAction::triggered, this, &AnalysisMenu::sensitivityItem_Click);
}

MarketPriceWindow* AnalysisMenu::marketPrice() const {
    return price_;
}

SensitivityWindow* AnalysisMenu::sensitivity() const {
    return table_;
}

void AnalysisMenu::marketPriceItem_Click() {
    if (!price_) {
        price_ = new MarketPriceWindow(sheet_, &form_);
        // The price typed is there again when the window is opened again (a stray Esc closes
        // it); the program forgets it when it ends.
        price_->Pricebox->setText(keptPrice_);
        // Connected after setText, so putting the kept text back does not pass through these
        // handlers; the priceChanged call at the end hands the price to the table.
        connect(price_->Pricebox, &QLineEdit::textChanged, this,
                [this](const QString& text) { keptPrice_ = text; });
        connect(price_, &MarketPriceWindow::priceChanged, this, &AnalysisMenu::priceChanged);
        // A closed window takes its price with it.
        connect(price_, &AnalysisWindow::closed, this, [this] {
            // Set to null by hand, so that the next command builds a new window even if the closed
            // one has not been destroyed yet.
            price_ = nullptr;
            if (table_)
                table_->setPrice(std::nullopt);
        });
    }
    price_->present();
    price_->Pricebox->setFocus();
    priceChanged();
}

void AnalysisMenu::sensitivityItem_Click() {
    if (!table_) {
        table_ = new SensitivityWindow(sheet_, &form_);
        connect(table_, &AnalysisWindow::closed, this, [this] { table_ = nullptr; });
    }
    table_->present();
    table_->Table->setFocus();
    priceChanged();
}

void AnalysisMenu::priceChanged() {
    // The table gets no price when the price window is closed or has none to give.
    if (table_)
        table_->setPrice(price_ ? price_->price() : std::nullopt);
}

} // namespace tellurin
