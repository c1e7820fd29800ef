// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/services.h"

#include "platform/twips.h"
#include "platform/windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <map>
#include <utility>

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
// The box's picture, drawn here: the style's own would be read from an image file, and reading
// one loads every image-format plugin and walks the icon themes first. Drawn once per size.
QPixmap messageIcon(Icon icon, const QWidget& box) {
    static std::map<std::pair<int, qreal>, QPixmap> drawn[2];
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const qreal ratio = box.devicePixelRatioF();
    QPixmap& pixmap = drawn[icon == Icon::Question ? 1 : 0][{size, ratio}];
    if (!pixmap.isNull())
        return pixmap;
    pixmap = QPixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1, 1, size - 2, size - 2);
    // A blue disc with a white glyph, 5.6:1 between the two.
    p.setPen(QPen(QColor(0, 64, 128), 1));
    p.setBrush(QColor(0, 102, 204));
    p.drawEllipse(disc);
    QFont font = box.font();
    font.setBold(true);
    font.setPixelSize(std::max(1, size * 2 / 3));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter,
               icon == Icon::Question ? QStringLiteral("?") : QStringLiteral("i"));
    return pixmap;
}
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
    if (request.icon == Icon::None)
        box.setIcon(QMessageBox::NoIcon);
    else
        box.setIconPixmap(messageIcon(request.icon, box));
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
