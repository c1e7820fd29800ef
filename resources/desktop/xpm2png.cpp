// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: the application icon for the desktop's icon theme, a PNG made from the XPM that
// the program carries, so that the two never differ.

#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: tellurin_xpm2png ICON.xpm ICON.png\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
    if (icon.isNull()) {
        std::fprintf(stderr, "tellurin_xpm2png: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!icon.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "tellurin_xpm2png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
