// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/editbox.h"

#include "platform/locale.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

namespace tellurin {

namespace {
// The box is never seen, but a line edit lays its whole text out at every change: beyond this
// length (far beyond any number) it keeps its text without showing it.
constexpr qsizetype kLongText = 1000;

// The keyboards' own clipboard keys (on X11, F16 is Copy, F18 Paste and F20 Cut), which no
// platform's key bindings are sure to name.
bool isCutOrCopyKey(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Cut:
    case Qt::Key_Copy:
    case Qt::Key_F16:
    case Qt::Key_F20:
        return true;
    case Qt::Key_Insert:
        return (e.modifiers() & Qt::ControlModifier) != 0;
    default:
        return e.matches(QKeySequence::Cut) || e.matches(QKeySequence::Copy);
    }
}

bool isPasteKey(const QKeyEvent& e) {
    return e.key() == Qt::Key_Paste || e.key() == Qt::Key_F18 || e.matches(QKeySequence::Paste);
}

// Which physical key an event is, for matching a release with its press: the X server's key
// code where there is one (the Qt key of a release can differ from its press's when a modifier
// was let go in between), else the Qt key of a synthetic event.
quint64 physicalKey(const QKeyEvent& e) {
    if (e.nativeScanCode() != 0)
        return e.nativeScanCode();
    return (quint64(1) << 32) | quint32(e.key());
}
} // namespace

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {
    // Never seen, so its own Undo ... Select All menu never shows (Menu key, Shift+F10).
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& t) { fitDisplay(t.size()); });
    connect(this, &QLineEdit::textChanged, this, &EditBox::change);
}

void EditBox::fitDisplay(qsizetype length) {
    const EchoMode wanted = length > kLongText ? NoEcho : Normal;
    if (echoMode() != wanted)
        setEchoMode(wanted);
}

int EditBox::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int EditBox::selLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

void EditBox::setSelStart(int start) {
    deselect();
    setCursorPosition(std::clamp(start, 0, static_cast<int>(text().size())));
}

void EditBox::setSelLength(int length) {
    const int start = selStart();
    const int len = std::clamp(length, 0, static_cast<int>(text().size()) - start);
    if (len == 0) {
        setSelStart(start);
        return;
    }
    setSelection(start, len);
}

void EditBox::selectWholeText() {
    setSelStart(0);
    setSelLength(static_cast<int>(text().size()));
}

int EditBox::keyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return keycode::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return keycode::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return keycode::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keycode::Enter;
    case Qt::Key_Escape:
        return keycode::Escape;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_End:
        return keycode::End;
    case Qt::Key_Home:
        return keycode::Home;
    case Qt::Key_Left:
        return keycode::Left;
    case Qt::Key_Up:
        return keycode::Up;
    case Qt::Key_Right:
        return keycode::Right;
    case Qt::Key_Down:
        return keycode::Down;
    case Qt::Key_Print:
        return keycode::PrintScreen;
    case Qt::Key_Insert:
        return keycode::Insert;
    case Qt::Key_Delete:
        return keycode::Delete;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0x10000 + (key & 0xFFFF);
    }
}

int EditBox::charCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keycode::Enter;
    case Qt::Key_Backspace:
        return keycode::Backspace;
    case Qt::Key_Escape:
        return keycode::Escape;
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const auto mods = event.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        // Ctrl with a letter types a control character; Ctrl with anything else types nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return key - Qt::Key_A + 1;
        return -1;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return -1;
    const char32_t c = text.toUcs4().value(0);
    if (c < 32 || c == 127)
        return -1;
    return static_cast<int>(c);
}

bool EditBox::event(QEvent* e) {
    // Leave Ctrl and Alt combinations to the window's shortcuts (menus bind Ctrl+E and Ctrl+D,
    // which a line edit would otherwise claim as editing keys); a Ctrl character that does reach
    // the box is consumed by the character filter anyway.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            e->ignore();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void EditBox::pressTakenOver(const QKeyEvent& press) {
    if (!press.isAutoRepeat() && !pressed_.contains(physicalKey(press)))
        pressed_.append(physicalKey(press));
}

void EditBox::keyPressEvent(QKeyEvent* e) {
    pressTakenOver(*e);
    keyDown(e);
    dropUndoSteps();
}

void EditBox::dropUndoSteps() {
    if (!isUndoAvailable())
        return;
    // Setting the same text keeps the text (and signals no change) and drops the history; the
    // caret and the selection are put back as they were.
    const bool selected = hasSelectedText();
    const int start = selectionStart();
    const int length = selectionLength();
    const int caret = cursorPosition();
    setText(text());
    if (!selected)
        setCursorPosition(caret);
    else if (caret == start)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
}

void EditBox::keyDown(QKeyEvent* e) {
    int keyCode = keyCodeOf(*e);
    if (onKeyDown)
        onKeyDown(keyCode);
    if (keyCode == 0)
        return;
    const int original = charCodeOf(*e);
    if (original < 0) {
        if (e->key() == Qt::Key_Delete) {
            // A plain Delete whatever the modifiers: Shift+Delete would otherwise cut to the
            // clipboard and Ctrl+Delete remove a whole word.
            QKeyEvent plain(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QLineEdit::keyPressEvent(&plain);
            return;
        }
        // Cut and copy are consumed like the other control keys: the clipboard and the text
        // stay as they are.
        if (isCutOrCopyKey(*e))
            return;
        if (isPasteKey(*e)) {
            pasteText();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    // A separator key types the user's separator where the key's own character is none.
    const QString separator = separatorTyped(*e, numbers_);
    const QString typed = separator.isEmpty() ? e->text() : separator;
    const int given =
        separator.isEmpty() ? original : static_cast<int>(separator.toUcs4().value(0));
    int charCode = given;
    if (onKeyPress)
        onKeyPress(charCode);
    if (charCode == 0)
        return;
    if (charCode == given && given >= 32) {
        // A printable character goes in as itself, without the modifiers' editing meanings.
        insert(typed);
        return;
    }
    if (charCode == keycode::Backspace) {
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QLineEdit::keyPressEvent(&plain);
        return;
    }
    if (charCode == keycode::Enter || charCode == keycode::Escape || charCode < 32) {
        // Not text: a line edit would only signal or ignore it.
        e->ignore();
        return;
    }
    const char32_t c = static_cast<char32_t>(charCode);
    insert(QString::fromUcs4(&c, 1));
}

void EditBox::pasteText() {
    // One replacement of the selection instead of the line edit's own insert, which records an
    // undo step for every character and takes seconds over a long text.
    // Line breaks at the ends go, as a spreadsheet cell's copy ends in one.
    const QString pasted = QGuiApplication::clipboard()->text();
    QStringView clip = pasted;
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (!clip.isEmpty() && isBreak(clip.front()))
        clip = clip.sliced(1);
    while (!clip.isEmpty() && isBreak(clip.back()))
        clip.chop(1);
    if (clip.isEmpty())
        return;
    const QString old = text();
    const int start = selStart();
    const int end = start + selLength();
    QString updated;
    updated.reserve(old.size() - (end - start) + clip.size());
    updated.append(QStringView(old).left(start)).append(clip).append(QStringView(old).mid(end));
    fitDisplay(updated.size());
    setText(updated);
    setCursorPosition(start + static_cast<int>(clip.size()));
    // Typing runs the change handling even where the text stays the same; so does a paste.
    if (updated == old)
        emit change();
}

void EditBox::inputMethodEvent(QInputMethodEvent* e) {
    // The text being composed is not shown (the box is never seen); only what is committed
    // counts, one character at a time.
    const QString committed = e->commitString();
    e->accept();
    if (!committed.isEmpty())
        commitReleasePending_ = true;
    for (const char32_t c : committed.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        keyDown(&press);
    }
    dropUndoSteps();
}

void EditBox::focusOutEvent(QFocusEvent* e) {
    const int start = selStart();
    const int length = selLength();
    const int caret = cursorPosition();
    QLineEdit::focusOutEvent(e);
    if (length > 0 && selLength() == 0 && start + length <= text().size()) {
        // Restored the way it was made, so the caret stays at the same end.
        if (caret == start)
            setSelection(start + length, -length);
        else
            setSelection(start, length);
    }
}

void EditBox::keyReleaseEvent(QKeyEvent* e) {
    // Auto-repeat arrives as (release, press) pairs: only the final release counts.
    if (e->isAutoRepeat())
        return;
    const bool ours = pressed_.removeAll(physicalKey(*e)) > 0 || commitReleasePending_;
    commitReleasePending_ = false;
    if (ours && onKeyUp)
        onKeyUp();
    QLineEdit::keyReleaseEvent(e);
}

} // namespace tellurin
