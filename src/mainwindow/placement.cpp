// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/placement.h"

#include <QFileInfo>

namespace tellurin::placement {

// Works out where the window stands and which help file goes with the executable, from plain sizes
// and path text; only findHelpFile looks at the disk. It takes the name that helpFilePath builds
// and tries it beside the executable, then in the shared data folder.
int windowLeft(int screenWidth, int windowWidth) {
    if (screenWidth < windowWidth + 600)
        return 60;
    return (screenWidth - windowWidth) / 2;
}

int windowTop(int screenHeight, int windowHeight) {
    if (screenHeight < windowHeight + 900)
        return 60;
    // At least 180 twips stay free below the window here, since the screen exceeds it by 900 or
    // more.
    return 720;
}

QString helpFilePath(const QString& executablePath, QChar separator) {
    const qsizetype cut = executablePath.lastIndexOf(separator);
    QString folder = cut < 0 ? QString() : executablePath.left(cut + 1);
    const QString file = cut < 0 ? executablePath : executablePath.mid(cut + 1);
    if (!folder.endsWith(separator))
        folder += separator;
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: ".calc" gives ".calc.hlp", while "calc.v2.exe" gives
    // "calc.v2.hlp".
    const QString base = dot > 0 ? file.left(dot) : file;
    return folder + base + QStringLiteral(".hlp");
}

QString findHelpFile(const QString& executablePath, QChar separator) {
    QString beside = helpFilePath(executablePath, separator);
    if (QFileInfo(beside).isFile())
        return beside;
    const qsizetype cut = beside.lastIndexOf(separator);
    const QString dataFolder = QStringLiteral("..") + separator + QStringLiteral("share") +
                               separator + QStringLiteral("tellurin") + separator;
    const QFileInfo installed(beside.left(cut + 1) + dataFolder + beside.mid(cut + 1));
    if (!installed.isFile())
        return beside;
    // Resolved by the file system rather than by cutting text: "bin/.." is the parent of where a
    // linked bin folder really points.
    const QString resolved = installed.canonicalFilePath();
    // canonicalFilePath is empty if the file has gone since the check; the unresolved path then
    // serves.
    return resolved.isEmpty() ? installed.filePath() : resolved;
}

} // namespace tellurin::placement
