// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysiswindow.h"
#include "platform/windows.h"

#include "dialogs/menus.h"
#include "mainwindow/morvaneform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

namespace tellurin {

namespace {
constexpr int kGap = 8;

// Reported as a window (a plain widget would be a "filler"), named by its title.
QAccessibleInterface* accessibleAnalysisWindow(const QString& className, QObject* object) {
    const bool ours = className == QLatin1String("tellurin::MarketPriceWindow") ||
                      className == QLatin1String("tellurin::SensitivityWindow");
    if (ours && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}
} // namespace

AnalysisWindow::AnalysisWindow(Morvaneform& form, const QString& title, const QString& section)
    : QWidget(&form, Qt::Window), f_(form) {
    static const bool factoryInstalled =
        (QAccessible::installFactory(&accessibleAnalysisWindow), true);
    Q_UNUSED(factoryInstalled);
    setWindowTitle(title);
    setAccessibleName(title);
    setProperty(Menus::kHelpSection, section);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void AnalysisWindow::placeBeside(int below) {
    const QRect main = f_.frameGeometry();
    QPoint at(main.right() + 1 + kGap, main.top() + below);
    if (const QScreen* screen = f_.screen() ? f_.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - outer.width())));
        at.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - outer.height())));
    }
    move(at);
}

void AnalysisWindow::present(int below) {
    if (!placed_) {
        placed_ = true;
        adjustSize();
        placeBeside(below);
    }
    bringToFront(*this);
}

void AnalysisWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Without a window manager nothing activates a new window: do it once it is exposed.
    QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow())
            activateWindow();
    });
}

void AnalysisWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (!closing_) {
        closing_ = true;
        emit closed();
        deleteAtOutermostLoop(*this);
    }
    // Without a window manager the activation does not go back to the main window by itself.
    if (f_.isVisible() && isActiveWindow())
        f_.activateWindow();
}

} // namespace tellurin
