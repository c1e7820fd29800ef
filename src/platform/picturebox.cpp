// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picturebox.h"

#include "numbers/texts.h"
#include "platform/twips.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tellurin {

namespace {
// Pixel of a twips position. Far-off positions are clamped: nothing there is visible, and the
// rasteriser must not see absurd numbers.
int toPixel(double twipsValue) {
    const double px = std::round(twipsValue / twips::kPerPixel);
    // Written as a negation so that NaN, for which every comparison is false, ends here too
    // instead of reaching the integer cast, which is undefined for it.
    if (!(px > -1.0e6))
        return -1'000'000;
    return static_cast<int>(std::min(px, 1.0e6));
}
} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    back_ = palette().color(QPalette::Window);
    fore_ = palette().color(QPalette::WindowText);
    // Qt no longer erases the background before a paint, so paintEvent has to cover the widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button count too, and they belong to this surface, not to what lies below.
    setMouseTracking(true);
}

PictureBox::~PictureBox() = default;

void PictureBox::setBorderStyle(Border b) {
    border_ = b;
    ensureImage();
    update();
}

QRect PictureBox::drawingArea() const {
    const int b = borderWidth();
    return rect().adjusted(b, b, -b, -b);
}

void PictureBox::setBackColor(const QColor& c) {
    back_ = c;
    // Filling wipes all that was drawn, but unlike cls it leaves the current print position where
    // it was.
    if (!image_.isNull())
        image_.fill(back_);
    update();
}

void PictureBox::setForeColor(const QColor& c) {
    fore_ = c;
}

// Keeps the image at the size of the drawing area in device pixels. Drawing and painting call it
// first, since border, size or pixel ratio may have changed since the last call.
void PictureBox::ensureImage() {
    const qreal dpr = devicePixelRatioF();
    // A widget smaller than its two borders gives a negative size, which is raised to zero here.
    const QSize area = drawingArea().size().expandedTo(QSize(0, 0));
    // Rounded up so that a fractional ratio leaves no uncovered strip: 101 logical pixels at 1.25
    // are 126.25, so 127 are allocated.
    const QSize device(static_cast<int>(std::ceil(area.width() * dpr)),
                       static_cast<int>(std::ceil(area.height() * dpr)));
    if (image_.size() == device && image_.devicePixelRatio() == dpr)
        return;
    if (device.isEmpty()) {
        // Nothing to draw on; what was drawn is kept for when the surface grows again.
        return;
    }
    QImage next(device, QImage::Format_RGB32);
    next.setDevicePixelRatio(dpr);
    next.fill(back_);
    // The old image carries its own pixel ratio, so its content keeps its logical size when the
    // ratio changes. Whatever a smaller image cuts off is lost, and growing again shows the
    // background colour there. The painter ends with this block, before next is moved from.
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(QPointF(0, 0), image_);
    }
    image_ = std::move(next);
}

void PictureBox::line(double x1, double y1, double x2, double y2) {
    // The current position moves to the end point before the early returns, so a later print
    // starts there even if no pixel was drawn.
    curX_ = x2;
    curY_ = y2;
    ensureImage();
    if (image_.isNull())
        return;
    const int ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
    const int dx = bx - ax, dy = by - ay;
    if (dx == 0 && dy == 0)
        return;
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (dy == 0) {
        // The start pixel is drawn and the end pixel is not, in both directions: from 2 to 5 fills
        // 2, 3 and 4, while from 5 to 2 starts at bx + 1 and fills 3, 4 and 5.
        p.fillRect(dx > 0 ? QRect(ax, ay, dx, 1) : QRect(bx + 1, ay, -dx, 1), fore_);
    } else if (dx == 0) {
        p.fillRect(dy > 0 ? QRect(ax, ay, 1, dy) : QRect(ax, by + 1, 1, -dy), fore_);
    } else {
        // Bresenham-like steps along the longer axis, the end point left out; only the steps
        // that can fall inside the image are walked.
        const int n = std::max(std::abs(dx), std::abs(dy));
        const bool alongX = std::abs(dx) >= std::abs(dy);
        const int start = alongX ? ax : ay;
        const int step = (alongX ? dx : dy) > 0 ? 1 : -1;
        const int extent = alongX ? image_.width() : image_.height();
        const int limit = static_cast<int>(std::ceil(extent / image_.devicePixelRatio()));
        int first = 0, last = n - 1;
        // Step t stands at start + t or start - t on the longer axis, and first and last keep that
        // within 0 to limit - 1. Going down from 120 with limit 100, first is 21 (pixel 99) and
        // last at most 120 (pixel 0). Without this, clamped end points could still cost two
        // million steps.
        if (step > 0) {
            first = std::max(first, -start);
            last = std::min(last, limit - 1 - start);
        } else {
            first = std::max(first, start - (limit - 1));
            last = std::min(last, start);
        }
        for (int t = first; t <= last; ++t) {
            // Computed from t rather than summed up, so skipping the first steps does not shift
            // the remaining pixels.
            const double f = static_cast<double>(t) / n;
            const int x = ax + static_cast<int>(std::lround(dx * f));
            const int y = ay + static_cast<int>(std::lround(dy * f));
            p.fillRect(QRect(x, y, 1, 1), fore_);
        }
    }
    update();
}

double PictureBox::lineHeight() const {
    return QFontMetricsF(font(), this).lineSpacing() * twips::kPerPixel;
}

double PictureBox::textWidth(const QString& text) const {
    return QFontMetricsF(font(), this).horizontalAdvance(text) * twips::kPerPixel;
}

void PictureBox::print(const QString& text, bool lineEnd) {
    ensureImage();
    if (!image_.isNull() && !text.isEmpty()) {
        const QFontMetricsF fm(font(), this);
        QPainter p(&image_);
        p.setFont(font());
        p.setPen(fore_);
        // drawText expects the baseline, while curY_ is the top of the text line, hence the added
        // ascent.
        p.drawText(QPointF(curX_ / twips::kPerPixel, curY_ / twips::kPerPixel + fm.ascent()), text);
        update();
    }
    // The position advances even when nothing could be painted. A line end returns to the left
    // edge, not to where the text began.
    if (lineEnd) {
        curX_ = 0;
        curY_ += lineHeight();
    } else {
        curX_ += textWidth(text);
    }
}

QString PictureBox::numberText(double value) const {
    QString digits = QString::fromStdString(formatGeneral(value, numbers_));
    // A number without a minus sign gets a blank in its place, and each one is followed by a
    // blank: "5" becomes " 5 " and "-5" becomes "-5 ".
    if (!digits.startsWith(QLatin1Char('-')))
        digits.prepend(QLatin1Char(' '));
    return digits + QLatin1Char(' ');
}

void PictureBox::printNumber(double value, bool lineEnd) {
    print(numberText(value), lineEnd);
}

void PictureBox::cls() {
    if (!image_.isNull())
        image_.fill(back_);
    curX_ = 0;
    curY_ = 0;
    update();
}

LineShape* PictureBox::addLine() {
    // The box owns the line; as it is held by pointer, the address returned stays valid when
    // lines_ grows.
    lines_.push_back(std::make_unique<LineShape>(this));
    update();
    return lines_.back().get();
}

void PictureBox::paintEvent(QPaintEvent*) {
    ensureImage();
    QPainter p(this);
    const QRect area = drawingArea();
    if (image_.isNull())
        p.fillRect(area, back_);
    else
        p.drawImage(area.topLeft(), image_);
    if (border_ == Border::Single) {
        // Whole logical pixels at every pixel ratio.
        const QColor c = palette().color(QPalette::WindowText);
        const int w = width(), h = height();
        p.fillRect(QRect(0, 0, w, 1), c);
        p.fillRect(QRect(0, h - 1, w, 1), c);
        p.fillRect(QRect(0, 0, 1, h), c);
        p.fillRect(QRect(w - 1, 0, 1, h), c);
    }
    // The lines go onto the widget, not into the image, and the clip keeps them off the border. It
    // is set before the translation because area is in widget coordinates.
    p.setClipRect(area);
    p.translate(area.topLeft());
    for (const auto& l : lines_)
        l->paint(p);
}

void PictureBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ensureImage();
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    // Accepted, so the press stays with this surface and does not reach the window behind it.
    e->accept();
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (!onMouseMove)
        return;
    // Event positions count from the widget's corner, so the border is subtracted to get drawing
    // area coordinates; over the left or top border they are negative.
    const double border = twips::fromPixels(static_cast<double>(borderWidth()));
    onMouseMove(e->buttons(), twips::fromPixels(e->position().x()) - border,
                twips::fromPixels(e->position().y()) - border);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

} // namespace tellurin
