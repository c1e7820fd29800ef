// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the window stands on the screen, and where its help file lies. Twips throughout.

#include <QChar>
#include <QString>

namespace tellurin::placement {

// Centred horizontally when the screen has room for the window and 600 twips; else at 60.
int windowLeft(int screenWidth, int windowWidth);
// 720 below the screen's top when there is room for the window and 900 twips; else at 60.
int windowTop(int screenHeight, int windowHeight);

// The executable's folder (with one trailing separator), its file name without the extension,
// then ".hlp".
QString helpFilePath(const QString& executablePath, QChar separator);

// The help file the program opens: the one helpFilePath names when it is there, else the file of
// that name in ../share/tellurin/ from the executable's folder, where an installed package keeps
// it. When neither is there, helpFilePath's, so that the viewer's message names the first place.
QString findHelpFile(const QString& executablePath, QChar separator);

} // namespace tellurin::placement
