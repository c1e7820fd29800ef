// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/yieldlist.h"

#include "mainwindow/layout.h"
#include "mainwindow/morvaneform.h"
#include "platform/style.h"
#include "platform/twips.h"

namespace tellurin {

YieldPicker::YieldPicker(Morvaneform& form) : f_(form) {
    ListBox* list = f_.Yieldlist;
    list->setGeometry(twips::rect(layout::Yieldlist));
    list->setFont(style::sans(8.25, true));
    list->setAccessibleName(QStringLiteral("Target Yield"));
    QLabel* label = f_.Thelabel[0];
    label->setText(QStringLiteral("Target Yield:"));
    label->setGeometry(twips::rect(layout::Thelabel));
    style::setForeground(label, Qt::black);
    QObject::connect(list, &ListBox::itemSelected, list,
                     [this](int index) { Yieldlist_Click(index); });
}

void YieldPicker::FillYieldList() {
    ListBox* list = f_.Yieldlist;
    list->addItem(QString());
    for (int k = 1; k <= 100; ++k)
        list->addItem(QString::number(k));
    list->setListIndex(4);
    list->setListIndex(-1);
}

void YieldPicker::Yieldlist_Click(int index) {
    if (f_.Busy == 1)
        return;
    Grid* grid = f_.Thegrid;
    grid->setRow(figure::Yield);
    f_.writeCell(f_.Yieldlist->item(index)->text());
    grid->selectCell(figure::Yield, figure::Column);
    f_.Recalculate();
    // Back to the empty top item, which also scrolls the list to its top; that selection runs
    // this handling again, which the flag stops.
    f_.Busy = 1;
    f_.Yieldlist->setListIndex(0);
    f_.Busy = 0;
}

} // namespace tellurin
