// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/menus.h"

#include "dialogs/conversionform.h"
#include "mainwindow/morvaneform.h"
#include "platform/helpviewer.h"
#include "platform/windows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace tellurin {

Menus::Menus(Morvaneform& form)
    : QObject(&form), form_(form), sheet_(form.sheet()),
      host_(std::make_unique<ConversionHost>(
          ConversionHost{form, *form.editor(), [this] { showHelp(); }})) {
    QMenuBar* bar = form_.menuBar();
    mnuExit = bar->addMenu(QStringLiteral("&File"));
    mnuExitsub = mnuExit->addAction(QStringLiteral("E&xit System"));
    conversionsmenu = bar->addMenu(QStringLiteral("&Convert"));
    PEtoearnings = conversionsmenu->addAction(QStringLiteral("PE to Earnings"));
    yieldtodividends = conversionsmenu->addAction(QStringLiteral("Yield to Dividends"));
    Helpmenu = bar->addMenu(QStringLiteral("&Help"));
    helpsubmenu = Helpmenu->addAction(QStringLiteral("Online &Help"));
    mnuTechInfo = Helpmenu->addAction(QStringLiteral("&TechInfo"));

    connect(mnuExitsub, &QAction::triggered, this, &Menus::mnuExitsub_Click);
    connect(conversionsmenu, &QMenu::aboutToShow, this, &Menus::conversionsmenu_Click);
    connect(PEtoearnings, &QAction::triggered, this, &Menus::PEtoearnings_Click);
    connect(yieldtodividends, &QAction::triggered, this, &Menus::yieldtodividends_Click);
    connect(helpsubmenu, &QAction::triggered, this, &Menus::helpsubmenu_Click);
    connect(mnuTechInfo, &QAction::triggered, this, &Menus::mnuTechInfo_Click);

    // The items carry their shortcuts so that the menu shows them, but a disabled action ignores
    // its shortcut, and the rule must run before the key acts. So the keys belong to shortcuts
    // of the window; the items' own are confined to the menu bar's focus, and should they ever
    // fire there they take the same way.
    const QKeySequence ctrlE(Qt::CTRL | Qt::Key_E);
    const QKeySequence ctrlD(Qt::CTRL | Qt::Key_D);
    for (QAction* item : {PEtoearnings, yieldtodividends}) {
        item->setShortcutContext(Qt::WidgetShortcut);
        item->installEventFilter(this);
    }
    PEtoearnings->setShortcut(ctrlE);
    yieldtodividends->setShortcut(ctrlD);

    peShortcut = new QShortcut(ctrlE, &form_);
    dividendsShortcut = new QShortcut(ctrlD, &form_);
    helpShortcut = new QShortcut(QKeySequence(Qt::Key_F1), &form_);
    for (QShortcut* s : {peShortcut, dividendsShortcut, helpShortcut}) {
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(false);
    }
    // F1 opens the help from every window of the program that no modal dialog blocks; the
    // conversions dialog and the help window have their own.
    helpShortcut->setContext(Qt::ApplicationShortcut);
    connect(peShortcut, &QShortcut::activated, this, [this] { convertShortcut(PEtoearnings); });
    connect(peShortcut, &QShortcut::activatedAmbiguously, this,
            [this] { convertShortcut(PEtoearnings); });
    connect(dividendsShortcut, &QShortcut::activated, this,
            [this] { convertShortcut(yieldtodividends); });
    connect(dividendsShortcut, &QShortcut::activatedAmbiguously, this,
            [this] { convertShortcut(yieldtodividends); });
    connect(helpShortcut, &QShortcut::activated, this, &Menus::showHelp);
    // Clear offers Yield to Dividends again; PE to Earnings keeps its state.
    connect(&sheet_, &FigureSheet::clearing, yieldtodividends,
            [this] { yieldtodividends->setEnabled(true); });
}

Menus::~Menus() = default;

void Menus::mnuExitsub_Click() {
    sheet_.services().endProgram();
}

void Menus::conversionsmenu_Click() {
    PEtoearnings->setEnabled(false);
    yieldtodividends->setEnabled(false);
    const int row = form_.currentRow();
    if (row == figure::Earnings)
        PEtoearnings->setEnabled(true);
    else if (row == figure::Dividends)
        yieldtodividends->setEnabled(true);
}

void Menus::PEtoearnings_Click() {
    ShowConversions(sheet_, *host_, conversion::kPeRatio);
}

void Menus::yieldtodividends_Click() {
    ShowConversions(sheet_, *host_, conversion::kDividendYield);
}

void Menus::helpsubmenu_Click() {
    sheet_.services().postKey(Qt::Key_F1);
}

void Menus::mnuTechInfo_Click() {
    sheet_.services().messageBox(
        {QStringLiteral("Application: ") + form_.appTitle() + QStringLiteral(" ") + form_.appDate(),
         QStringLiteral("TechInfo"), Buttons::Ok, Icon::Information});
}

void Menus::showHelp() {
    if (!help_)
        help_ = std::make_unique<HelpViewer>();
    QString section;
    if (const QWidget* active = QApplication::activeWindow())
        section = active->property(kHelpSection).toString();
    help_->open(form_.helpFilePath(), section);
}

void Menus::convertShortcut(QAction* item) {
    // Keys pressed while a menu is open reach the menu, not the window; should one get here,
    // the menu goes first.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    conversionsmenu_Click();
    if (!item->isEnabled())
        return;
    if (item == PEtoearnings)
        PEtoearnings_Click();
    else
        yieldtodividends_Click();
}

bool Menus::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Shortcut && (watched == PEtoearnings || watched == yieldtodividends)) {
        convertShortcut(static_cast<QAction*>(watched));
        return true;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace tellurin
