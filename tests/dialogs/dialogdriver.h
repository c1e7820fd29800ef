// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Works a modal conversions dialog from inside its own event loop. Every dialog that opens while
// the driver lives is handed once to `inside`, after its activation, and then closed with Close
// if it is still open, so a test never hangs in exec().

#include "dialogs/conversionform.h"
#include "support/formfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace tellurin::testing {

class DialogDriver : public QObject {
public:
    explicit DialogDriver(std::function<void(Conversionform&)> inside = {})
        : inside_(std::move(inside)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &DialogDriver::tick);
        timer_.start();
    }

    int opened = 0;
    // The kind caption the dialog showed once activated, for the last dialog.
    QString caption;
    bool upperBoxFocused = false;

private:
    void tick() {
        auto* d = qobject_cast<Conversionform*>(QApplication::activeModalWidget());
        if (busy_ || !d || !d->isVisible() || d->property("driven").toBool())
            return;
        if (d != waiting_) {
            waiting_ = d;
            clock_.start();
        }
        // The activation sets the caption; give up waiting for it after a while.
        if (!d->isActiveWindow() && clock_.elapsed() < 2000)
            return;
        busy_ = true;
        d->setProperty("driven", true);
        ++opened;
        caption = d->Conversionlabel[0]->text();
        upperBoxFocused = d->Conversionbox[0]->hasFocus();
        if (inside_)
            inside_(*d);
        if (d->isVisible())
            d->Thebutton[1]->click();
        waiting_ = nullptr;
        busy_ = false;
    }

    std::function<void(Conversionform&)> inside_;
    QTimer timer_;
    QElapsedTimer clock_;
    Conversionform* waiting_ = nullptr;
    bool busy_ = false;
};

// The dialog as the Convert menu opens it over the started window: modal to it, the keys back to
// its editor afterwards.
inline void showConversions(StartedForm& s, const QString& kind) {
    const ConversionHost host{s.f(), s.entry(), {}};
    ShowConversions(s.f().sheet(), host, kind);
}

} // namespace tellurin::testing
