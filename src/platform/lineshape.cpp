// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lineshape.h"

#include "platform/twips.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tellurin {

LineShape::LineShape(QWidget* surface) : surface_(surface) {}

void LineShape::setX1(double twips) {
    x1_ = twips;
    changed();
}

void LineShape::setY1(double twips) {
    y1_ = twips;
    changed();
}

void LineShape::setX2(double twips) {
    x2_ = twips;
    changed();
}

void LineShape::setY2(double twips) {
    y2_ = twips;
    changed();
}

void LineShape::setBorderColor(const QColor& c) {
    color_ = c;
    changed();
}

void LineShape::setBorderWidth(int pixels) {
    width_ = std::max(1, pixels);
    changed();
}

void LineShape::setVisible(bool visible) {
    visible_ = visible;
    changed();
}

void LineShape::changed() {
    if (surface_)
        surface_->update();
}

void LineShape::paint(QPainter& p) const {
    if (!visible_)
        return;
    // Far-off end points are clamped so the rasteriser never sees absurd numbers; a line that far
    // away is out of sight anyway.
    auto px = [](double t) { return std::clamp(std::round(t / twips::kPerPixel), -1.0e6, 1.0e6); };
    // An even width straddles the pixel boundary, an odd one is centred on the pixel.
    const double centre = (width_ % 2) * 0.5;
    QPen pen(color_, width_);
    pen.setCapStyle(Qt::FlatCap);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.drawLine(QPointF(px(x1_) + centre, px(y1_) + centre),
               QPointF(px(x2_) + centre, px(y2_) + centre));
    p.restore();
}

} // namespace tellurin
