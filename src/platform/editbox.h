// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single-line text box with the four events the program's handlers work with:
// KeyDown (a changeable key code), KeyPress (a changeable character code; 0 consumes the key),
// Change (the text changed, typed or set by the program) and KeyUp (once per physical release).
// The shift state is not passed on: handlers judge keys and characters alone.

#include "numbers/settings.h"

#include <QLineEdit>
#include <functional>

namespace tellurin {

namespace keycode {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int PrintScreen = 44;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
} // namespace keycode

class EditBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EditBox(QWidget* parent = nullptr);

    // The separators "." and "," and the keypad's decimal key type (see separatorTyped).
    void setNumberSettings(const NumberSettings& ns) { numbers_ = ns; }

    std::function<void(int& keyCode)> onKeyDown;
    std::function<void(int& charCode)> onKeyPress;
    std::function<void()> onKeyUp;

    [[nodiscard]] int selStart() const;
    [[nodiscard]] int selLength() const;
    // Moves the caret to start, selecting nothing.
    void setSelStart(int start);
    // Selects length characters from the current SelStart.
    void setSelLength(int length);
    // SelStart 0, SelLength the length of the text.
    void selectWholeText();

    // The key code of a Qt key as the handlers see it (the Windows virtual-key numbering);
    // keys without such a code keep a code above 0xFFFF.
    static int keyCodeOf(const QKeyEvent& event);
    // The character a key stroke produces, or -1 for a key that produces none.
    static int charCodeOf(const QKeyEvent& event);

    // A press that a filter of the window's turned into another key for the box: its release
    // is the box's all the same.
    void pressTakenOver(const QKeyEvent& press);

signals:
    void change();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // Keeps the caret and the selection: a line edit drops its selection when the focus goes
    // to the menu bar (Alt+H, say), and the next digit would then be appended instead of
    // replacing the text the user left selected.
    void focusOutEvent(QFocusEvent* e) override;
    // Dead keys and Compose sequences arrive as an input method's commit, with no key press: each
    // committed character goes through KeyDown and KeyPress like a typed one.
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    void keyDown(QKeyEvent* e);
    void pasteText();
    // The box has no undo; a line edit keeps a step for every edit until its text is set.
    void dropUndoSteps();
    NumberSettings numbers_;
    void fitDisplay(qsizetype length);
    // The keys whose press the box received and whose release has not come yet: a release
    // whose press went elsewhere (to a menu, a button or a box that the press closed) is no
    // key of the box's.
    QList<quint64> pressed_;
    // A committed composition's last key is released without a press of its own.
    bool commitReleasePending_ = false;
};

} // namespace tellurin
