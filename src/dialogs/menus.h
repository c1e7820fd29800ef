#pragma once
// The main window's menu bar and its commands.

#include <QObject>

class QMenu;
class QAction;

namespace tellurin {

class Morvaneform;

class Menus : public QObject {
    Q_OBJECT
public:
    explicit Menus(Morvaneform& form);

    QMenu* mnuExit = nullptr;
    QAction* mnuExitsub = nullptr;
    QMenu* conversionsmenu = nullptr;
    QMenu* Helpmenu = nullptr;
    QAction* helpsubmenu = nullptr;
    QAction* mnuTechInfo = nullptr;

private:
    Morvaneform& f_;
};

} // namespace tellurin
