// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services.h"

#include "platform/twips.h"
#include "platform/windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace tellurin {

namespace {
// Without a window manager nothing hands the activation back when a box closes: to the window
// that was active, or, where that one has closed meanwhile, to the one that parents the box.
struct ReactivateAfterwards {
    QPointer<QWidget> window = QApplication::activeWindow();
    QPointer<QWidget> lasting = lastingWindow(window);
    ~ReactivateAfterwards() {
        QWidget* back = window && window->isVisible() ? window.data() : lasting.data();
        if (back && back->isVisible() && !back->isActiveWindow())
            back->activateWindow();
    }
};
} // namespace

Answer QtServices::messageBox(const MessageRequest& request) {
    const ReactivateAfterwards reactivate;
    const NestedEvents nested;
    // Parented to a window that outlives the box: the active one may be closing, and its
    // deletion would take a box it parents with it.
    QMessageBox box(reactivate.lasting);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (request.buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        return Answer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QtServices::beep() {
    QApplication::beep();
}

void QtServices::postKey(int qtKey) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier));
}

void QtServices::processEvents() {
    const NestedEvents nested;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtServices::endProgram() {
    if (mayEnd && !mayEnd())
        return;
    // Nothing else is stored, so nothing else needs saving. Every window goes at once; every event
    // loop, nested modal ones included, ends, and main() returns 0.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        w->hide();
    QCoreApplication::exit(0);
}

QSize QtServices::screenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize s = screen->size();
    return {twips::fromPixels(s.width()), twips::fromPixels(s.height())};
}

QString QtServices::executablePath() {
    return QCoreApplication::applicationFilePath();
}

} // namespace tellurin
