#include "mainwindow/placement.h"

namespace tellurin::placement {

int windowLeft(int screenWidth, int windowWidth) {
    if (screenWidth < windowWidth + 600)
        return 60;
    return (screenWidth - windowWidth) / 2;
}

int windowTop(int screenHeight, int windowHeight) {
    if (screenHeight < windowHeight + 900)
        return 60;
    return 720;
}

QString helpFilePath(const QString& executablePath, QChar separator) {
    const qsizetype cut = executablePath.lastIndexOf(separator);
    QString folder = cut < 0 ? QString() : executablePath.left(cut + 1);
    const QString file = cut < 0 ? executablePath : executablePath.mid(cut + 1);
    if (!folder.endsWith(separator))
        folder += separator;
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? file.left(dot) : file;
    return folder + base + QStringLiteral(".hlp");
}

} // namespace tellurin::placement
