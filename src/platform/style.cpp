// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/style.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <map>

namespace tellurin::style {

// Supplies a font, derives text colours from contrast ratios and writes colours into palettes.
// Both readableOn and mutedText measure with contrast, which rests on luminance, and mutedText
// starts from readableOn's answer. The setters change a few roles in a copied palette and hand it
// back; setWindowClassBackground alone keeps state between calls, one record per class name.
QFont sans(double pointSize, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

namespace {
// Each channel is first turned from its sRGB coding into linear light, since the weights hold only
// there. They add up to 1, so black gives 0 and white 1; alpha plays no part.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger on top makes the argument order irrelevant. The 0.05 keeps the divisor
    // above zero: black on white gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& wanted) {
    if (contrast(background, wanted) >= 4.5)
        return wanted;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return contrast(background, black) >= contrast(background, white) ? black : white;
}

QColor mutedText(const QColor& background, const QColor& text) {
    const QColor bg = background.toRgb();
    const QColor fg = readableOn(bg, text.toRgb());
    const auto mix = [&](double t) {
        const auto channel = [t](int a, int b) {
            return static_cast<int>(std::lround(a + (b - a) * t));
        };
        return QColor(channel(fg.red(), bg.red()), channel(fg.green(), bg.green()),
                      channel(fg.blue(), bg.blue()));
    };
    // Bisect the share of the background that keeps 4.5:1, with a little room for rounding.
    double lo = 0;
    // The start at 0 is the unmixed text colour, which readableOn has already brought to 4.5. If
    // no tried mix reaches 4.6, lo stays there and that colour is returned.
    double hi = 0.5;
    for (int i = 0; i < 20; ++i) {
        const double t = (lo + hi) / 2;
        (contrast(mix(t), bg) >= 4.6 ? lo : hi) = t;
    }
    return mix(lo);
}

void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setWindowClassBackground(QWidget* window, const QColor& c) {
    struct Built {
        qint64 from = 0;
        QRgb colour = 0;
    };
    static std::map<QByteArray, Built> built;
    const QByteArray className = window->metaObject()->className();
    const QPalette desktop = QGuiApplication::palette();
    Built& b = built[className];
    // Keyed by class name, so windows of one class share a record: asking for another colour
    // replaces the palette for the whole class.
    if (b.from != desktop.cacheKey() || b.colour != c.rgba()) {
        QPalette p = desktop;
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        // No roles of its own to resolve: the window and its controls take it as it is.
        p.setResolveMask(0);
        QApplication::setPalette(p, className.constData());
        b = {desktop.cacheKey(), c.rgba()};
    }
    window->setAutoFillBackground(true);
}

void setForeground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace tellurin::style
