// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolbar of picture buttons, its tooltip label, and Clear.

#include "platform/imagebutton.h"

#include <QLabel>
#include <QObject>
#include <array>

namespace tellurin {

class Morvaneform;

class Toolbar : public QObject {
    Q_OBJECT
public:
    explicit Toolbar(Morvaneform& form);
    ~Toolbar() override;

    void ArrangeToolbar();
    void ClearAll();
    // The pointer moved over the window's own background. The MouseMove over Yellowbox does the
    // same, in eventFilter.
    void Form_MouseMove();

    // 0 to 5 are the shown buttons; element 10 + k keeps the raised and element 20 + k the
    // pressed picture of button k. The stores are never shown. Other indices stay null.
    std::array<ImageButton*, 26> Thebutton{};
    QLabel* Yellowbox = nullptr;

    static constexpr int kButtons = 6;
    static constexpr int kRaised = 10;
    static constexpr int kPressed = 20;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct ButtonKind {
        int index;
        const char* tooltip;
        const char* name;
        // The raised and the pressed picture, as XPM data.
        const char* const* raised;
        const char* const* pressed;
        void (Toolbar::*action)();
    };
    static const ButtonKind kKinds[kButtons];

    void Thebutton_MouseMove(int k);
    void Thebutton_MouseDown(int k);
    void Thebutton_MouseUp(int k);

    void detailAction();
    void closeAction();
    void upAction();
    void downAction();
    void helpAction();
    // The current cell gets the number in the general format; a value with no such text is not
    // written.
    void writeNumber(double value);

    Morvaneform& f_;
};

} // namespace tellurin
