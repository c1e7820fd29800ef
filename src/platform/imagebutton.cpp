// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/imagebutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tellurin {

namespace {

// Paints a picture and passes mouse presses, moves and releases on as signals, while assistive
// technology sees a push button whose press action ends in those signals too. Qt asks the
// installed factory for an interface, and the wrapper it returns sends the press action to the
// button's accessiblePress. That emits the press at once and the release from the event loop,
// whereas real mouse events emit straight from their handlers.
class AccessibleImageButton : public QAccessibleWidget {
public:
    explicit AccessibleImageButton(ImageButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    [[nodiscard]] QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<ImageButton*>(widget())->accessiblePress();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    // Qt passes the meta-object's class name, namespace included, so this text has to change along
    // with the class or its namespace.
    if (className == QLatin1String("tellurin::ImageButton")) {
        if (auto* button = qobject_cast<ImageButton*>(object))
            return new AccessibleImageButton(button);
    }
    return nullptr;
}

} // namespace

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    // A function-local static runs the installation once, with the first button; the comma
    // expression only supplies a value to initialise it with.
    static const bool factoryInstalled = (QAccessible::installFactory(&accessibleFactory), true);
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void ImageButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

QSize ImageButton::sizeHint() const {
    return picture_.deviceIndependentSize().toSize();
}

void ImageButton::accessiblePress() {
    emit mouseDown(Qt::LeftButton);
    // With this as the timer's context, the release is dropped if the button is destroyed before
    // the event loop gets to it.
    QTimer::singleShot(0, this, [this] { emit mouseUp(Qt::LeftButton); });
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void ImageButton::mousePressEvent(QMouseEvent* e) {
    e->accept();
    emit mouseDown(e->button());
}

void ImageButton::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    emit mouseMove(e->buttons());
}

void ImageButton::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    emit mouseUp(e->button());
}

} // namespace tellurin
