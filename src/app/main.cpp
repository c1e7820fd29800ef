#include "dialogs/menus.h"
#include "mainwindow/morvaneform.h"
#include "platform/locale.h"
#include "platform/services.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (QGuiApplication::platformName().isEmpty()) {
        std::fputs("tellurin: no display\n", stderr);
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Tellurin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tellurin.xpm")));
    tellurin::QtServices services;
    tellurin::Morvaneform form(services, tellurin::userNumberSettings());
    tellurin::Menus menus(form);
    form.Load();
    return QApplication::exec();
}
