// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display.h"
#include "cli/commands.h"
#include "mainwindow/morvaneform.h"
#include "menus/analysismenu.h"
#include "menus/menus.h"
#include "menus/watchlistmenu.h"
#include "platform/locale.h"
#include "platform/services.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <cmath>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <thread>

// Compiled-in XPM data: reading an image file makes Qt load every image-format plugin first.
namespace xpm {
#include "icons/tellurin.xpm"
} // namespace xpm

namespace {
// The menu bar's extension button asks the style for a PNG icon, which loads those plugins too;
// the button only shows when the menu bar is too narrow for its menus, which never happens here.
// So do a message box's buttons (OK, Yes, No, Cancel), whose pictures come from the icon theme
// or else from image files: they go without (the box's own picture is drawn by the program).
class NoFileIcons : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap sp, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (sp == SP_ToolBarHorizontalExtensionButton || sp == SP_ToolBarVerticalExtensionButton)
            return QIcon();
        return QProxyStyle::standardIcon(sp, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The toolkit takes any number for QT_SCALE_FACTOR: at 0 (or a few hundredths of a pixel per
// pixel, or no finite number) it never shows the window and never ends. A text that is no number
// it ignores itself, and so does this.
bool scaleFactorRefused() {
    const QByteArray given = qgetenv("QT_SCALE_FACTOR");
    bool isNumber = false;
    const double factor = QString::fromLocal8Bit(given).toDouble(&isNumber);
    if (!isNumber || (std::isfinite(factor) && factor >= 0.01))
        return false;
    std::fprintf(stderr,
                 "tellurin: QT_SCALE_FACTOR=%s is no scale factor; give one above 0 (1 is the "
                 "screen's own) or unset it\n",
                 given.constData());
    return true;
}
// `tellurin watch.csv`: the window, with the list. A name the command line does not know, with
// a list's extension or naming a file; "value", "batch" and "help" stay commands.
bool isListFile(int argc, char* argv[]) {
    if (argc < 2 || argv[1][0] == '-')
        return false;
    const QString a = QString::fromLocal8Bit(argv[1]);
    if (a == u"value" || a == u"batch" || a == u"help")
        return false;
    return a.endsWith(u".csv", Qt::CaseInsensitive) || a.endsWith(u".txt", Qt::CaseInsensitive) ||
           QFileInfo(a).isFile();
}
} // namespace

int main(int argc, char* argv[]) {
    if (!isListFile(argc, argv) && tellurin::cli::isCommandLine(argc, argv))
        return tellurin::cli::runCommandLine(argc, argv);
    if (scaleFactorRefused())
        return 1;
    tellurin::DisplayProbe display(argc, argv);
    if (!display.available()) {
        std::fprintf(stderr,
                     "tellurin: no display found; start it under a virtual one: xvfb-run -a %s\n",
                     argc > 0 ? argv[0] : "tellurin");
        return 1;
    }
    // Reading the font configuration is most of the first text measurement's cost; it overlaps
    // with the toolkit's own start here, and is done before the window needs a font.
    std::thread fonts([] {
        FcInit();
        FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    });
    QApplication app(argc, argv);
    display.release();
    fonts.join();
    if (QGuiApplication::platformName().isEmpty()) {
        std::fputs("tellurin: no display\n", stderr);
        return 1;
    }
    QApplication::setStyle(new NoFileIcons);
    QApplication::setApplicationName(QStringLiteral("Tellurin"));
    QApplication::setWindowIcon(QIcon(QPixmap(xpm::tellurin)));
    tellurin::QtServices services;
    tellurin::Morvaneform form(services, tellurin::userNumberSettings());
    tellurin::Menus menus(form);
    tellurin::AnalysisMenu analysis(form, menus);
    tellurin::WatchListMenu watchList(form, analysis);
    services.mayEnd = [&watchList] { return watchList.mayEnd(); };
    form.Form_Load();
    // What is left once the toolkit has taken its options: a list to open.
    if (const QStringList args = QCoreApplication::arguments(); args.size() > 1)
        watchList.openList(args.at(1));
    const int status = QApplication::exec();
    services.mayEnd = nullptr;
    return status;
}
