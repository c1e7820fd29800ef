// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu bar and its commands, the Convert shortcuts and F1 help: the wiring
// between the main window and the windows it opens.

#include <QObject>
#include <memory>

class QMenu;
class QAction;
class QShortcut;

namespace tellurin {

class Morvaneform;
class FigureSheet;
class HelpViewer;
struct ConversionHost;

class Menus : public QObject {
    Q_OBJECT
public:
    explicit Menus(Morvaneform& form);
    ~Menus() override;

    QMenu* mnuExit = nullptr;
    QAction* mnuExitsub = nullptr;
    QMenu* conversionsmenu = nullptr;
    QAction* PEtoearnings = nullptr;
    QAction* yieldtodividends = nullptr;
    QMenu* Helpmenu = nullptr;
    QAction* helpsubmenu = nullptr;
    QAction* mnuTechInfo = nullptr;

    // Ctrl+E, Ctrl+D and F1 of the main window.
    QShortcut* peShortcut = nullptr;
    QShortcut* dividendsShortcut = nullptr;
    QShortcut* helpShortcut = nullptr;

    void mnuExitsub_Click();
    // The enabling rule: only the conversion whose result belongs to the current row.
    void conversionsmenu_Click();
    void PEtoearnings_Click();
    void yieldtodividends_Click();
    void helpsubmenu_Click();
    void mnuTechInfo_Click();
    // F1: the help file at its contents, or at the section that the active window names in its
    // property kHelpSection (the analysis windows do).
    void showHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A Convert shortcut acts exactly when the opened menu would offer its item.
    void convertShortcut(QAction* item);

    Morvaneform& form_;
    FigureSheet& sheet_;
    std::unique_ptr<ConversionHost> host_;
    std::unique_ptr<HelpViewer> help_;
};

} // namespace tellurin
