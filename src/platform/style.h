// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts and colours of the window, in one place.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tellurin::style {

// The window's sans-serif at a given point size (the layouts were made for an 8-point dialog
// font); Liberation Sans keeps the metrics of the classic Windows faces where it is installed.
QFont sans(double pointSize, bool bold = false);

// A colour value in the &H00BBGGRR notation.
inline QColor fromBgr(unsigned value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

inline const QColor kSilver{192, 192, 192};

// The wanted text colour where it stands out on the background (a contrast ratio of 4.5:1, the
// usual rule for readable text), otherwise black or white, whichever stands out more. For text on
// the backgrounds the layout fixes (silver, white), whatever the desktop's palette.
QColor readableOn(const QColor& background, const QColor& wanted);
double contrast(const QColor& a, const QColor& b);
// A secondary text colour: the text colour moved towards the background as far as it still
// stands out on it by 4.5:1, and no further than halfway. Opaque, whatever alpha the inputs have.
QColor mutedText(const QColor& background, const QColor& text);

void setBackground(QWidget* w, const QColor& c);
// The background of a window that is made again for every opening (a dialog): the palette is the
// application's for the window's class, made once (again only when the desktop's palette
// changes). The style keeps a control's drawn pictures under its palette's key, and a palette set
// on a widget is resolved into a new one, under a new key, for every widget made below it: set on
// every opening, each opening would add pictures to that cache that none reuses.
void setWindowClassBackground(QWidget* window, const QColor& c);
void setForeground(QWidget* w, const QColor& c);

} // namespace tellurin::style
