// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysiswindow.h"

#include "analysis/windowplacement.h"
#include "mainwindow/figuresheet.h"
#include "mainwindow/layout.h"
#include "numbers/texts.h"
#include "platform/twips.h"
#include "platform/windows.h"
#include "valuation/engine.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <tuple>

namespace tellurin {

namespace {
// Handed to placeWindow and coverAt as Surroundings::gap, in the same coordinates as the window
// frames.
constexpr int kGap = 8;

// Reported as a window (a plain widget would be a "filler"), named by its title.
QAccessibleInterface* accessibleAnalysisWindow(const QString& className, QObject* object) {
    // Qt asks a factory by the class name in the meta-object, namespace included. Renaming either
    // class or the namespace without changing these strings still compiles, but the window loses
    // its role.
    const bool ours = className == QLatin1String("tellurin::MarketPriceWindow") ||
                      className == QLatin1String("tellurin::SensitivityWindow");
    if (ours && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}
} // namespace

// All six markers are filled by one arg call, so a text already put in is not searched for markers
// again. A Term of 1 gives "1 year", 5 gives "5 years".
QString assumedFigures(const ParameterSet& p, const NumberSettings& ns) {
    const auto text = [&ns](float v) { return QString::fromStdString(formatGeneral(v, ns)); };
    return QStringLiteral("at %1 / %2 / %3 % / %4 %5 / %6 %")
        .arg(text(p.Earnings), text(p.Dividends), text(p.Growth), text(p.Term),
             p.Term == 1.0f ? QStringLiteral("year") : QStringLiteral("years"), text(p.Yield));
}

AnalysisWindow::AnalysisWindow(FigureSheet& sheet, QWidget* owner, const QString& title,
                               const QString& section)
    : QWidget(owner, Qt::Window), sheet_(sheet) {
    // The static's initialiser runs once per process, so opening further windows does not install
    // the factory again.
    static const bool factoryInstalled =
        (QAccessible::installFactory(&accessibleAnalysisWindow), true);
    Q_UNUSED(factoryInstalled);
    setWindowTitle(title);
    setAccessibleName(title);
    setProperty(kHelpSection, section);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

// Both sides of the frame added up: a frame of 808 by 634 around a window of 800 by 600 gives 8 by
// 34. Zero in either direction counts as not framed yet.
QSize AnalysisWindow::frameMargins() const {
    // Before the window manager has framed a new window its frame is not known; the main
    // window's, framed by the same manager, is the best guess.
    const QSize own = frameGeometry().size() - geometry().size();
    if (!own.isEmpty() || !parentWidget())
        return own;
    return parentWidget()->frameGeometry().size() - parentWidget()->geometry().size();
}

Surroundings AnalysisWindow::surroundings() const {
    Surroundings s;
    const QWidget* main = parentWidget();
    const QScreen* screen =
        main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    s.screen = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    s.gap = kGap;
    if (!main)
        return s;
    s.main = main->frameGeometry();
    if (const auto* form = qobject_cast<const QMainWindow*>(main); form && form->centralWidget()) {
        const QRect figures = twips::rect(layout::Thegrid).united(twips::rect(layout::Valuebox));
        s.keepClear = QRect(form->centralWidget()->mapToGlobal(figures.topLeft()), figures.size());
    }
    // A closed window that still waits for its deletion is hidden, so it takes up no room here.
    for (const AnalysisWindow* w :
         main->findChildren<const AnalysisWindow*>(Qt::FindDirectChildrenOnly)) {
        if (w != this && w->isVisible())
            s.others.push_back(w->frameGeometry());
    }
    return s;
}

// The order matters. The width is cut to the screen first, since wrapped labels need more height
// in a narrower window; only then is the height for that width asked. The minimum size comes last
// and wins even over the screen.
QSize AnalysisWindow::contentSize() const {
    QSize want = sizeHint().expandedTo(minimumSizeHint());
    const QSize room = surroundings().screen.size() - frameMargins();
    want = want.boundedTo(room);
    if (layout() && layout()->hasHeightForWidth())
        want.setHeight(std::max(want.height(), layout()->totalHeightForWidth(want.width())));
    return want.boundedTo(room).expandedTo(minimumSize());
}

void AnalysisWindow::fitToContent() {
    const QSize want = contentSize().expandedTo(size());
    if (want == size())
        return;
    resize(want);
    const Surroundings around = surroundings();
    const QSize frame = size() + frameMargins();
    const QPoint best = placeWindow(frame, around);
    const Cover here = coverAt(pos(), frame, around);
    const Cover there = coverAt(best, frame, around);
    // Stays where the user put it unless it would leave the screen or the new place covers
    // strictly less. The figures count first, other windows only on a tie: covering (0, 900) beats
    // (10, 0), and equal cover does not move it.
    if (!around.screen.contains(QRect(pos(), frame)) ||
        std::tie(there.keepClear, there.windows) < std::tie(here.keepClear, here.windows))
        move(best);
}

void AnalysisWindow::present() {
    // Only the first call sizes and places the window; later ones keep what the user made of it.
    // The resize comes before the move because the placement works from size().
    if (!placed_) {
        placed_ = true;
        resize(contentSize());
        move(placeWindow(size() + frameMargins(), surroundings()));
    }
    bringToFront(*this);
}

void AnalysisWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    activateWhenExposed(*this);
}

void AnalysisWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // A second close event can arrive before the deferred deletion; closed() and the deletion are
    // still asked for once.
    if (!closing_) {
        closing_ = true;
        emit closed();
        deleteAtOutermostLoop(*this);
    }
    // Without a window manager the activation does not go back to the main window by itself.
    QWidget* owner = parentWidget();
    if (owner && owner->isVisible() && isActiveWindow())
        owner->activateWindow();
}

} // namespace tellurin
