// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/toolbar.h"

#include "mainwindow/layout.h"
#include "mainwindow/morvaneform.h"
#include "numbers/readings.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <QAction>
#include <QFontMetrics>
#include <QMouseEvent>
#include <cmath>
#include <utility>

// The pictures as compiled-in XPM data: reading an image file makes Qt load every image-format
// plugin first.
namespace xpm {
#include "toolbar/clear_down.xpm"
#include "toolbar/clear_up.xpm"
#include "toolbar/close_down.xpm"
#include "toolbar/close_up.xpm"
#include "toolbar/detail_down.xpm"
#include "toolbar/detail_up.xpm"
#include "toolbar/down_down.xpm"
#include "toolbar/down_up.xpm"
#include "toolbar/help_down.xpm"
#include "toolbar/help_up.xpm"
#include "toolbar/up_down.xpm"
#include "toolbar/up_up.xpm"
} // namespace xpm

namespace tellurin {

// Builds the picture buttons from one table and turns their mouse signals into commands on the
// form. An entry's index has to equal its position in the table, because the handlers use the same
// number k for kKinds and Thebutton. Pressing a button swaps in its pressed picture; releasing it
// restores the raised one, lets the paint happen and then calls the entry's action. The form's
// client area must exist before construction, and its grid before ArrangeToolbar. The up and down
// actions rewrite the grid's current cell and recalculate.
const Toolbar::ButtonKind Toolbar::kKinds[kButtons] = {
    {0, "Clear", "clear", xpm::clear_up, xpm::clear_down, &Toolbar::ClearAll},
    {1, "Detail", "detail", xpm::detail_up, xpm::detail_down, &Toolbar::detailAction},
    {2, "Close", "close", xpm::close_up, xpm::close_down, &Toolbar::closeAction},
    {3, "Up +1", "up", xpm::up_up, xpm::up_down, &Toolbar::upAction},
    {4, "Down -1", "down", xpm::down_up, xpm::down_down, &Toolbar::downAction},
    {5, "Help", "help", xpm::help_up, xpm::help_down, &Toolbar::helpAction},
};

namespace {
int leftOf(const QWidget* w) {
    return twips::fromPixels(w->x());
}
int widthOf(const QWidget* w) {
    return twips::fromPixels(w->width());
}
void setLeft(QWidget* w, int twipsLeft) {
    w->move(twips::toPixels(twipsLeft), w->y());
}
} // namespace

Toolbar::Toolbar(Morvaneform& form) : f_(form) {
    for (const ButtonKind& kind : kKinds) {
        const int k = kind.index;
        const QPixmap raised(kind.raised);
        const QPixmap pressed(kind.pressed);
        const QRect box = twips::rect(layout::Thebutton[k]);

        // The stores only keep pictures; hidden, they get no mouse input.
        const std::pair<int, QPixmap> stores[] = {{k + kRaised, raised}, {k + kPressed, pressed}};
        for (const auto& [index, pix] : stores) {
            auto* store = new ImageButton(f_.client);
            store->setGeometry(box);
            store->setPicture(pix);
            store->hide();
            // Button 2, for example, has its raised picture in element 12 and its pressed one in
            // element 22.
            Thebutton[index] = store;
        }

        auto* b = new ImageButton(f_.client);
        b->setGeometry(box);
        b->setPicture(raised);
        b->setAccessibleName(QString::fromLatin1(kind.tooltip));
        b->setObjectName(QString::fromLatin1(kind.name));
        Thebutton[k] = b;
        // k is captured by value, since the variable ends with this pass of the loop.
        connect(b, &ImageButton::mouseMove, this, [this, k] { Thebutton_MouseMove(k); });
        connect(b, &ImageButton::mouseDown, this, [this, k] { Thebutton_MouseDown(k); });
        connect(b, &ImageButton::mouseUp, this, [this, k] { Thebutton_MouseUp(k); });
    }

    // Transparent: only the text is drawn, over the window's background.
    Yellowbox = new QLabel(f_.client);
    Yellowbox->setGeometry(twips::rect(layout::Yellowbox));
    Yellowbox->setAutoFillBackground(false);
    Yellowbox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    style::setForeground(
        Yellowbox, style::readableOn(style::kSilver, f_.palette().color(QPalette::WindowText)));
    Yellowbox->setAccessibleDescription(QStringLiteral("Tooltip"));
    // Without tracking, move events would arrive only while a mouse button is held, and the filter
    // would not clear the text on a plain hover.
    Yellowbox->setMouseTracking(true);
    Yellowbox->installEventFilter(this);
}

Toolbar::~Toolbar() = default;

void Toolbar::ArrangeToolbar() {
    ImageButton* const* b = Thebutton.data();
    // The order matters: button 2 is placed from the position button 1 has just been given. Button
    // 3 stays where the constructor put it and carries button 4; button 5 ends flush with the
    // grid's right edge.
    setLeft(b[1], leftOf(b[0]) + widthOf(b[0]));
    setLeft(b[2], leftOf(b[1]) + widthOf(b[1]));
    setLeft(b[4], leftOf(b[3]) + widthOf(b[3]));
    setLeft(b[5], f_.Thegrid->leftTwips() + f_.Thegrid->widthTwips() - widthOf(b[5]));
}

void Toolbar::ClearAll() {
    f_.Detailgrid->hide();
    // Emptying the editor runs its change handling, which may recalculate; the sheet's clearing
    // undoes all of it: every figure 0, the value box and the figures' cells empty.
    f_.sheet_.clear([this] { f_.Entry[0]->setText(QString()); });
    // Clearing the selection runs no click handling, so no yield is written back into the emptied
    // sheet.
    f_.Yieldlist->setListIndex(-1);
    f_.Thegrid->placeAt(figure::First, figure::Column);
    f_.Entry[0]->setFocus();
}

void Toolbar::Form_MouseMove() {
    Yellowbox->setText(QString());
}

bool Toolbar::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Yellowbox && e->type() == QEvent::MouseMove) {
        Yellowbox->setText(QString());
        return true;
    }
    return QObject::eventFilter(watched, e);
}

void Toolbar::Thebutton_MouseMove(int k) {
    const QString text = QString::fromLatin1(kKinds[k].tooltip);
    // Moves within one button redraw nothing.
    if (Yellowbox->text() == text)
        return;
    Yellowbox->setText(text);
    const int width = twips::fromPixels(QFontMetrics(f_.font()).horizontalAdvance(text)) + 84;
    // The label takes the button's left edge and a width to suit this text, while its top and
    // height stay as they were.
    Yellowbox->setGeometry(Thebutton[k]->x(), Yellowbox->y(), twips::toPixels(width),
                           Yellowbox->height());
}

void Toolbar::Thebutton_MouseDown(int k) {
    Thebutton[k]->setPicture(Thebutton[k + kPressed]->picture());
}

void Toolbar::Thebutton_MouseUp(int k) {
    Thebutton[k]->setPicture(Thebutton[k + kRaised]->picture());
    // The raised picture is painted before the action runs.
    f_.services.processEvents();
    (this->*kKinds[k].action)();
}

void Toolbar::detailAction() {
    if (f_.Detailgrid->isVisible())
        f_.Detailgrid->hide();
    else
        f_.ShowDetail();
}

void Toolbar::closeAction() {
    const Answer answer =
        f_.services.messageBox({QStringLiteral("Are you sure you want to exit the system?"),
                                QStringLiteral("Exit"), Buttons::YesNoCancel, Icon::Question});
    // No and Cancel both leave the program running.
    if (answer == Answer::Yes)
        f_.services.endProgram();
}

void Toolbar::writeNumber(double value) {
    // An infinity or NaN leaves the cell as it was; the callers still recalculate.
    if (std::isfinite(value))
        f_.writeNumber(value);
}

void Toolbar::upAction() {
    const double v = readCell(f_.Thegrid->text().toStdString(), f_.numbers);
    writeNumber(v + 1);
    f_.Recalculate();
}

// Takes 1 from the current cell. A Term of 1 becomes 0, but a Term of 0.5 is kept with a beep, as
// it would fall to -0.5; Earnings of 0.5 do become -0.5.
void Toolbar::downAction() {
    Grid* g = f_.Thegrid;
    const double v = readCell(g->text().toStdString(), f_.numbers);
    // Earnings and growth may go below zero; the other figures stop at it.
    if (g->row() == figure::Earnings || g->row() == figure::Growth || v >= 1)
        writeNumber(v - 1);
    else
        f_.services.beep();
    // Read again after the write: a cell that holds no number, or one below zero, beeps. Growth
    // going from 0 to -1 is therefore written and still signalled.
    const std::optional<double> now = strictNumber(g->text().toStdString(), f_.numbers);
    if (!now || *now < 0)
        f_.services.beep();
    f_.Recalculate();
}

void Toolbar::helpAction() {
    // Posts the key that the menus' help shortcut listens for, instead of opening the viewer from
    // here.
    f_.services.postKey(Qt::Key_F1);
}

} // namespace tellurin
