// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A straight line shown on a drawing surface. It is no window of its own: the surface paints it
// on top of its drawing, so moving it never disturbs what was drawn, and it takes no mouse input.
// End points are in twips relative to the surface's drawing area.

#include <QColor>

class QPainter;
class QWidget;

namespace tellurin {

class LineShape {
public:
    explicit LineShape(QWidget* surface);

    // The properties read back as set, also where the program only writes them: where a line
    // stands and how it looks is checked through them rather than through the surface's pixels.
    [[nodiscard]] double x1() const { return x1_; }
    [[nodiscard]] double y1() const { return y1_; }
    [[nodiscard]] double x2() const { return x2_; }
    [[nodiscard]] double y2() const { return y2_; }
    void setX1(double twips);
    void setY1(double twips);
    void setX2(double twips);
    void setY2(double twips);

    [[nodiscard]] QColor borderColor() const { return color_; }
    void setBorderColor(const QColor& c);
    // Width in pixels.
    [[nodiscard]] int borderWidth() const { return width_; }
    void setBorderWidth(int pixels);

    [[nodiscard]] bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    // Paints the line; the painter's origin is the drawing area's top-left corner.
    void paint(QPainter& p) const;

private:
    void changed();

    QWidget* surface_;
    double x1_ = 0;
    double y1_ = 0;
    double x2_ = 0;
    double y2_ = 0;
    QColor color_{Qt::black};
    int width_ = 1;
    bool visible_ = true;
};

} // namespace tellurin
