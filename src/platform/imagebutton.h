// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture control that acts as a button: it shows one picture at its natural size and reports
// the raw mouse events (MouseDown, MouseMove, MouseUp) to its handlers, without any click logic
// of its own. It never takes the keyboard focus, so the editor keeps it. To assistive
// technology it is a push button named by its accessible name; the press action runs a press
// followed by a release, as a mouse click would.

#include <QPixmap>
#include <QWidget>

namespace tellurin {

class ImageButton : public QWidget {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    [[nodiscard]] const QPixmap& picture() const { return picture_; }
    // Drawn at its natural size from the top left corner; the control keeps its own size.
    void setPicture(const QPixmap& picture);

    // What the accessible press action does: MouseDown now, MouseUp once the event loop runs
    // again, so an action that opens a modal box does not block the caller.
    void accessiblePress();

    [[nodiscard]] QSize sizeHint() const override;

signals:
    void mouseDown(Qt::MouseButton button);
    void mouseMove(Qt::MouseButtons buttons);
    void mouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
};

} // namespace tellurin
