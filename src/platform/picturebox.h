// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface whose drawing persists: lines and texts go into an image that repaints the
// widget, so covering, minimising and restoring the window keep them. Positions are in twips
// relative to the drawing area (inside the border). The drawing cursor (CurrentX, CurrentY)
// follows two rules: a line leaves it at the line's end point, and printing with a line end
// leaves it at the left edge of the next text line. Line shapes added to the surface are painted
// over the drawing and move without leaving traces.

#include "numbers/settings.h"
#include "platform/lineshape.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace tellurin {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Border { None, Single };

    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    // The properties read back as set, also where the program only writes them (border,
    // colours): a surface's set-up is checked through them rather than through its pixels.
    [[nodiscard]] Border borderStyle() const { return border_; }
    void setBorderStyle(Border b);
    // Border width in pixels: the offset of the drawing area inside the widget.
    [[nodiscard]] int borderWidth() const { return border_ == Border::Single ? 1 : 0; }
    [[nodiscard]] QRect drawingArea() const;

    // Setting the background clears the drawing, as on the classic picture box.
    [[nodiscard]] QColor backColor() const { return back_; }
    void setBackColor(const QColor& c);
    [[nodiscard]] QColor foreColor() const { return fore_; }
    void setForeColor(const QColor& c);

    [[nodiscard]] double currentX() const { return curX_; }
    [[nodiscard]] double currentY() const { return curY_; }
    void setCurrentX(double twips) { curX_ = twips; }
    void setCurrentY(double twips) { curY_ = twips; }

    // A one-pixel line in the drawing colour; the end point itself is left out, as the classic
    // line drawing does. The cursor moves to (x2, y2).
    void line(double x1, double y1, double x2, double y2);
    // Text in the surface's font, its top at CurrentY, starting at CurrentX. With a line end the
    // cursor goes to the left edge of the next text line, otherwise right after the text.
    void print(const QString& text, bool lineEnd = true);
    // A number as print shows it: a blank for the sign of a positive number, the general number
    // format, and a blank after it ("5" prints " 5 ", -2 prints "-2 ").
    void printNumber(double value, bool lineEnd = true);
    [[nodiscard]] QString numberText(double value) const;
    void setNumberSettings(const NumberSettings& ns) { numbers_ = ns; }
    // Clears the drawing to the background and puts the cursor at the top-left corner. Nothing in
    // the program clears (the chart draws its axes once); kept as the drawing calls' counterpart.
    void cls();

    // Height of one text line in the surface's font, twips.
    [[nodiscard]] double lineHeight() const;
    [[nodiscard]] double textWidth(const QString& text) const;

    // A line shape painted by this surface, owned by it.
    LineShape* addLine();

    // The persistent drawing, size() of the drawing area times the device-pixel ratio. Only the
    // surface paints from it; it is open so that what was drawn can be checked, shown or not.
    [[nodiscard]] const QImage& image() const { return image_; }

    // Pointer moves over the surface, or anywhere while it holds the mouse: the buttons held and
    // the position in twips relative to the drawing area.
    std::function<void(Qt::MouseButtons buttons, double x, double y)> onMouseMove;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Brings the image to the drawing area's size and the current pixel ratio, keeping what is
    // drawn.
    void ensureImage();

    QImage image_;
    Border border_ = Border::None;
    QColor back_;
    QColor fore_;
    double curX_ = 0;
    double curY_ = 0;
    NumberSettings numbers_;
    std::vector<std::unique_ptr<LineShape>> lines_;
};

} // namespace tellurin
