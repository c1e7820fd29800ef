// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/editing.h"

#include "mainwindow/layout.h"
#include "mainwindow/morvaneform.h"
#include "numbers/readings.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <limits>

namespace tellurin {

namespace {
// The usual keys of a form: Tab goes to the next figure and Shift+Tab to the one before, as Enter
// and Up do; Ctrl+Tab (Ctrl+Shift+Tab too) takes the focus to the target-yield list and back.
// Without this, Tab would quietly move the focus to the list, where the next digit picks a
// yield.
class FormKeys : public QObject {
public:
    FormKeys(EditBox* entry, ListBox* list) : QObject(entry), entry_(entry), list_(list) {
        entry->installEventFilter(this);
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (!tab || (k->modifiers() & Qt::AltModifier))
            return false;
        if (k->modifiers() & Qt::ControlModifier) {
            if (watched == entry_)
                list_->setFocus(Qt::TabFocusReason);
            else
                entry_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (watched != entry_)
            return false;
        const bool back = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        // The same physical key, so that its release is the editor's.
        QKeyEvent as(QEvent::KeyPress, back ? Qt::Key_Up : Qt::Key_Return, Qt::NoModifier,
                     k->nativeScanCode(), k->nativeVirtualKey(), k->nativeModifiers(),
                     back ? QString() : QStringLiteral("\r"), k->isAutoRepeat());
        entry_->pressTakenOver(*k);
        QCoreApplication::sendEvent(entry_, &as);
        return true;
    }

private:
    EditBox* entry_;
    ListBox* list_;
};

// A click anywhere on the detail table, its heading row included, gives the focus back.
class HeadingClicks : public QObject {
public:
    HeadingClicks(QWidget* headings, std::function<void()> clicked)
        : QObject(headings), clicked_(std::move(clicked)) {
        headings->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            clicked_();
        return false;
    }

private:
    std::function<void()> clicked_;
};
} // namespace

ParameterEditing::ParameterEditing(Morvaneform& form) : f_(form) {
    EditBox* entry = f_.Entry[0];
    entry->setGeometry(twips::rect(layout::Entry));
    style::setBackground(entry, style::fromBgr(0x0080FFFF));
    entry->setAccessibleName(QStringLiteral("Figure"));
    // No length limit of its own: what is too long to be a number is refused as one.
    entry->setMaxLength(std::numeric_limits<int>::max());
    entry->onKeyDown = [this](int& code) { Entry_KeyDown(code); };
    entry->onKeyPress = [this](int& code) { Entry_KeyPress(code); };
    entry->onKeyUp = [this] { Entry_KeyUp(); };
    QObject::connect(entry, &EditBox::change, entry, [this] { Entry_Change(); });
    entry->setNumberSettings(f_.numbers);
    decimalCode_ = static_cast<int>(QString::fromStdString(f_.numbers.decimal).toUcs4().value(0));
    QObject::connect(f_.Thegrid, &Grid::cellClicked, entry, [this] { Thegrid_Click(); });
    QObject::connect(f_.Detailgrid, &Grid::cellClicked, entry, [this] { Detailgrid_Click(); });
    new HeadingClicks(f_.Detailgrid->horizontalHeader()->viewport(),
                      [this] { Detailgrid_Click(); });
}

void ParameterEditing::attachFormKeys() {
    new FormKeys(f_.Entry[0], f_.Yieldlist);
}

void ParameterEditing::Entry_KeyDown(int& keyCode) {
    switch (keyCode) {
    case keycode::Down:
        keyCode = 0;
        navigate(f_.Thegrid->row() == figure::Yield ? figure::Earnings : f_.Thegrid->row() + 1);
        break;
    case keycode::Up:
        keyCode = 0;
        navigate(f_.Thegrid->row() == figure::Earnings ? figure::Yield : f_.Thegrid->row() - 1);
        break;
    case keycode::Delete:
    case keycode::PrintScreen:
        // The cell is cleared; the editor then does its own Delete.
        f_.writeCell(QString());
        break;
    default:
        break;
    }
}

void ParameterEditing::Entry_KeyPress(int& charCode) {
    const int k = charCode;
    if (k == keycode::Enter) {
        charCode = 0;
        navigate(f_.Thegrid->row() == figure::Yield ? figure::Earnings : f_.Thegrid->row() + 1);
        return;
    }
    if (k >= '0' && k <= '9') {
        f_.Busy = 0;
        return;
    }
    const int r = f_.Thegrid->row();
    const bool signAllowed = r == figure::Earnings || r == figure::Growth;
    // The user's decimal separator passes too, wherever it is no "." or "," (Arabic "\u066b").
    const bool passes = k == keycode::Backspace || k == '.' || k == ',' ||
                        (signAllowed && k == '-') || k == decimalCode_;
    if (!passes)
        charCode = 0;
}

void ParameterEditing::navigate(int newRow) {
    f_.Busy = 1;
    Grid* grid = f_.Thegrid;
    grid->setRow(newRow);
    grid->selectCell(newRow, figure::Column);
    EditBox* entry = f_.Entry[0];
    entry->selectWholeText();
    entry->setFocus();
    f_.services.processEvents();
}

void ParameterEditing::Entry_Change() {
    const QString t = f_.Entry[0]->text();
    if (!QStringView(t).trimmed().isEmpty()) { // a view: no copy of a long text
        const bool starter =
            t == QLatin1String(".") || t == QLatin1String("-") || t == QLatin1String(",");
        if (!starter && !strictNumber(t.toStdString(), f_.numbers)) {
            f_.services.messageBox({QStringLiteral("Invalid entry"), QStringLiteral("Tellurin"),
                                    Buttons::Ok, Icon::None});
            return;
        }
        f_.writeCell(t);
    }
    if (f_.Busy != 1)
        f_.Recalculate();
}

void ParameterEditing::Entry_KeyUp() {
    // While earnings are not above 0 a release recalculates only when a figure has changed
    // without a recalculation (after a row move, or when Delete emptied a cell whose new text was
    // then refused): the value box never stands beside other figures than its own.
    if (f_.sheet_.params().Earnings > 0 || f_.sheet_.figuresChangedSinceValue())
        f_.Recalculate();
}

void ParameterEditing::Thegrid_Click() {
    f_.services.processEvents();
    Grid* grid = f_.Thegrid;
    if (grid->col() == figure::LabelColumn) {
        grid->setCol(figure::Column);
        return;
    }
    f_.Detailgrid->hide();
    EditBox* entry = f_.Entry[0];
    entry->setText(grid->text());
    if (entry->text() == QLatin1String("0"))
        entry->setText(QString());
    grid->selectCell(grid->row(), grid->col());
    entry->selectWholeText();
    entry->setFocus();
}

void ParameterEditing::Detailgrid_Click() {
    f_.Entry[0]->setFocus();
}

} // namespace tellurin
