// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/conversionform.h"

#include "dialogs/conversionlayout.h"
#include "mainwindow/figuresheet.h"
#include "numbers/readings.h"
#include "numbers/texts.h"
#include "platform/locale.h"
#include "platform/style.h"
#include "platform/twips.h"
#include "valuation/engine.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <limits>

namespace tellurin {

QString ConversionKind;

namespace {
constexpr twips::Box kWindow = conversionlayout::Conversionform;

bool isEnter(const QKeyEvent* e) {
    const bool enterKey = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Ctrl+Enter types a line feed, not an Enter.
    return enterKey && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
} // namespace

Conversionform::Conversionform(FigureSheet& sheet, const ConversionHost& host)
    : QDialog(&host.owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint),
      sheet_(sheet), host_(host) {
    setObjectName(QStringLiteral("Conversionform"));
    setWindowTitle(QStringLiteral("Conversions"));
    // Modal to the main window only: the help window that F1 opens from here stays usable.
    setWindowModality(Qt::WindowModal);
    setFont(style::sans(8.25, true));
    style::setWindowClassBackground(
        this, QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
    move(twips::toPixels(kWindow.left), twips::toPixels(kWindow.top));
    setFixedSize(twips::toPixels(kWindow.width), twips::toPixels(kWindow.height));

    const QColor windowText = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    const QColor white = style::fromBgr(0x00FFFFFF);

    Conversionlabel[0] = new QLabel(QStringLiteral("Conversionlabel"), this);
    Conversionlabel[0]->setGeometry(twips::rect(conversionlayout::Conversionlabel0));
    Conversionbox[0] = new QLineEdit(this);
    Conversionbox[0]->setGeometry(twips::rect(conversionlayout::Conversionbox0));
    Conversionlabel[1] = new QLabel(QStringLiteral("Stock Price"), this);
    Conversionlabel[1]->setGeometry(twips::rect(conversionlayout::Conversionlabel1));
    Conversionbox[1] = new QLineEdit(this);
    Conversionbox[1]->setGeometry(twips::rect(conversionlayout::Conversionbox1));
    for (int i = 0; i < 2; ++i) {
        style::setForeground(Conversionlabel[i], windowText);
        // Each label names its box for a screen reader.
        Conversionlabel[i]->setBuddy(Conversionbox[i]);
        Conversionbox[i]->setObjectName(QStringLiteral("Conversionbox%1").arg(i));
        Conversionbox[i]->setMaxLength(std::numeric_limits<int>::max());
        style::setBackground(Conversionbox[i], white);
        style::setForeground(Conversionbox[i], style::readableOn(white, windowText));
        Conversionbox[i]->installEventFilter(this);
    }

    Thebutton[0] = new QPushButton(QStringLiteral("&OK"), this);
    Thebutton[0]->setGeometry(twips::rect(conversionlayout::Thebutton0));
    Thebutton[1] = new QPushButton(QStringLiteral("&Close"), this);
    Thebutton[1]->setGeometry(twips::rect(conversionlayout::Thebutton1));
    for (int i = 0; i < 2; ++i) {
        Thebutton[i]->setObjectName(QStringLiteral("Thebutton%1").arg(i));
        Thebutton[i]->setAutoDefault(false);
        Thebutton[i]->setDefault(false);
        connect(Thebutton[i], &QPushButton::clicked, this, [this, i] { Thebutton_Click(i); });
    }

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        if (host_.help)
            host_.help();
    });

    // The price is asked first: price box, upper box, OK, Close.
    setTabOrder(Conversionbox[1], Conversionbox[0]);
    setTabOrder(Conversionbox[0], Thebutton[0]);
    setTabOrder(Thebutton[0], Thebutton[1]);
}

void Conversionform::Form_Activate() {
    Conversionlabel[0]->setText(ConversionKind);
    Conversionbox[0]->setFocus();
}

void Conversionform::Thebutton_Click(int index) {
    if (index == 0)
        ok();
    else
        unload();
}

void Conversionform::ok() {
    const QString caption = Conversionlabel[0]->text();
    const bool pe = caption == conversion::kPeRatio;
    if (pe || caption == conversion::kDividendYield) {
        // The first step that fails ends the handling; everything before any change.
        const auto upper = strictNumber(Conversionbox[0]->text().toStdString(), sheet_.numbers());
        if (!upper)
            return;
        const auto price = strictNumber(Conversionbox[1]->text().toStdString(), sheet_.numbers());
        if (!price)
            return;
        double result = 0;
        if (pe) {
            if (*upper == 0)
                return;
            result = *price / *upper;
        } else {
            result = *upper * *price / 100;
        }
        const std::optional<float> stored = toFloat(result);
        if (!stored)
            return;
        const int row = pe ? figure::Earnings : figure::Dividends;
        sheet_.setFigure(row, *stored);
        sheet_.enterFigures(
            {{row, QString::fromStdString(formatPattern000x(*stored, sheet_.numbers()))}}, [this] {
                unload();
                host_.editor.setFocus();
            });
        return;
    }
    sheet_.recalculate();
}

void Conversionform::unload() {
    done(QDialog::Rejected);
}

void Conversionform::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Once per showing: coming back from another application changes nothing.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void Conversionform::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    activateWhenExposed(*this, [this] { fitFrame(); });
}

void Conversionform::fitFrame() {
    // The window manager reports its frame some time after the showing, and may change it: the
    // outer size is what the layout was made for, whenever the frame is new.
    if (!frame_.changed(*this))
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(twips::toPixels(kWindow.width) - frame.width(),
                 twips::toPixels(kWindow.height) - frame.height());
}

void Conversionform::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    fitFrame();
}

void Conversionform::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    fitFrame();
}

void Conversionform::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // No cancel button: Esc leaves the dialog open.
        e->accept();
        return;
    }
    if (isEnter(e)) {
        // Neither button is the default, but a focused button answers Enter as it does Space.
        for (QPushButton* button : Thebutton) {
            if (button->hasFocus()) {
                e->accept();
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(e);
}

bool Conversionform::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress &&
        (watched == Conversionbox[0] || watched == Conversionbox[1])) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The dialog's access keys (Alt+O, Alt+C) are shortcuts and never get here; any other
        // Alt chord would type its letter into the box.
        if ((k->modifiers() & Qt::AltModifier) && !(k->modifiers() & Qt::ControlModifier) &&
            !k->text().isEmpty())
            return true;
        if (const QString separator = separatorTyped(*k, sheet_.numbers()); !separator.isEmpty()) {
            static_cast<QLineEdit*>(watched)->insert(separator);
            return true;
        }
        return Conversionbox_KeyPress(k);
    }
    return QDialog::eventFilter(watched, e);
}

bool Conversionform::Conversionbox_KeyPress(QKeyEvent* e) {
    if (!isEnter(e))
        return false;
    sheet_.services().postKey(Qt::Key_Tab);
    return true;
}

void ShowConversions(FigureSheet& sheet, const ConversionHost& host, const QString& kind) {
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    ConversionKind = kind;
    {
        Conversionform dialog(sheet, host);
        dialog.exec();
    }
    QWidget& form = host.owner;
    // Without a window manager the main window is not given the focus back by itself.
    if (form.isVisible() && !form.isActiveWindow())
        form.activateWindow();
    // The focus goes back where it was; opened from the keyboard while a menu was open, that is
    // the menu bar, which would keep the keyboard: then the keys are the editor's again.
    QWidget* back = focusBefore;
    if (!back || back->window() != &form || qobject_cast<QMenuBar*>(back))
        back = &host.editor;
    back->setFocus(Qt::OtherFocusReason);
}

} // namespace tellurin
