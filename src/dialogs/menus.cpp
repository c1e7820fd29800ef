/*
 * Builds the File, Convert and Help menus on the main window's own menu bar and keeps the
 * resulting menus and actions as pointers; no handler is attached to a command here.
 */
#include "dialogs/menus.h"

#include "mainwindow/morvaneform.h"

#include <QMenuBar>

namespace tellurin {

Menus::Menus(Morvaneform& form) : QObject(&form), f_(form) {
    QMenuBar* bar = f_.menuBar();
    mnuExit = bar->addMenu(QStringLiteral("&File"));
    mnuExitsub = mnuExit->addAction(QStringLiteral("E&xit System"));
    conversionsmenu = bar->addMenu(QStringLiteral("&Convert"));
    // The two conversion actions are stored on the form, the other ones in this object.
    f_.PEtoearnings = conversionsmenu->addAction(QStringLiteral("PE to Earnings"));
    f_.yieldtodividends = conversionsmenu->addAction(QStringLiteral("Yield to Dividends"));
    Helpmenu = bar->addMenu(QStringLiteral("&Help"));
    helpsubmenu = Helpmenu->addAction(QStringLiteral("Online &Help"));
    mnuTechInfo = Helpmenu->addAction(QStringLiteral("&TechInfo"));
}

} // namespace tellurin
