// SPDX-License-Identifier: GPL-3.0-or-later
// Typing figures through the hidden editor, and clicks on the grids.

#include "support/formfixture.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

namespace {
// A key stroke, written as one character or a {name}.
void keys(StartedForm& s, const QString& script) {
    // Plays the script from left to right, so "12{Enter}" sends 1, 2 and Return. A brace needs its
    // closing partner, because the index jumps there before the loop moves on.
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] == QLatin1Char('{')) {
            const qsizetype end = script.indexOf(QLatin1Char('}'), i);
            const QString name = script.mid(i + 1, end - i - 1);
            i = end;
            static const QHash<QString, Qt::Key> named = {
                {"Enter", Qt::Key_Return}, {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},
                {"Del", Qt::Key_Delete},   {"BS", Qt::Key_Backspace}, {"Esc", Qt::Key_Escape},
                {"Left", Qt::Key_Left},    {"End", Qt::Key_End},      {"Home", Qt::Key_Home},
                {"Space", Qt::Key_Space},  {"Print", Qt::Key_Print}};
            // The letter after "Ctrl+" must be a capital: for "Ctrl+V" the offset 'V' - 'A' is 21,
            // and Key_A + 21 is Key_V. Other names have to be in the table above, since value()
            // returns key 0 for an unknown one.
            if (name.startsWith(QLatin1String("Ctrl+")))
                s.key(Qt::Key(Qt::Key_A + (name.at(5).toLatin1() - 'A')), Qt::ControlModifier);
            else if (name == QLatin1String("Shift+Del"))
                s.key(Qt::Key_Delete, Qt::ShiftModifier);
            else
                s.key(named.value(name));
            continue;
        }
        // Sent to the window rather than to the editor, so the stroke reaches whichever widget has
        // the focus, as real typing would.
        QTest::keyClick(s.form->windowHandle(), script[i].toLatin1());
    }
}

} // namespace

// A fresh StartedForm begins on row 1 with an empty editor, blank figures and a yield of 4 in row
// 5. Tests drive it mostly through keys() and then compare three things that can differ: the
// editor's text, the grid cell and the value box. A slot ending in _data supplies the rows for the
// slot of the same name.
class TestEditing : public QObject {
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void invalidEntryKeepsCellAndEditor();
    void navigationSelectsWholeText();
    void backspaceAfterNavigationKeepsCell();
    void deleteWithCaretAtEnd();
    void releaseRecalculatesOnlyWithPositiveEarnings();
    void clipboardKeysChangeNothing();
    void valueNeverStale_data();
    void valueNeverStale();
    void dedicatedClipboardKeys_data();
    void dedicatedClipboardKeys();
    void editorHasNoContextMenu();
    void pasteOfTheSameTextWrites();
    void tabKeysMoveBetweenFigures();
    void gridClick_data();
    void gridClick();
    void labelColumnClick();
    void detailClickKeepsTable();
    void nestedNavigationDuringPendingEvents();
    void editorKeepsNoUndoSteps_data();
    void editorKeepsNoUndoSteps();
};

// Each script runs with the given grid row current. The cell and editor columns differ where a key
// changes one without the other, and messages counts the "Invalid entry" boxes.
void TestEditing::typing_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("messages");
    // clang-format off
    //                                                  row  script                  cell       editor     messages
    QTest::newRow("digits")                          << 1 << "25"                 << "25"    << "25"    << 0;
    // Only earnings and growth take a sign. On the other three rows the minus is dropped without a
    // message, and the yield keeps its starting 4.
    QTest::newRow("minus on earnings")               << 1 << "-"                  << "-"     << "-"     << 0;
    QTest::newRow("minus on growth")                 << 3 << "-5"                 << "-5"    << "-5"    << 0;
    QTest::newRow("minus refused on dividends")      << 2 << "-"                  << ""      << ""      << 0;
    QTest::newRow("minus refused on term")           << 4 << "-"                  << ""      << ""      << 0;
    QTest::newRow("minus refused on yield")          << 5 << "-"                  << "4"     << ""      << 0;
    // The single message comes from the intermediate "-.", which is refused. The 5 then makes the
    // text valid and it is written.
    QTest::newRow("minus point five")                << 1 << "-.5"                << "-.5"   << "-.5"   << 1;
    QTest::newRow("second point")                    << 1 << "1.2."               << "1.2"   << "1.2."  << 1;
    // Removing the second point makes the text valid again, so the count stays at the one message
    // raised by "1.2.".
    QTest::newRow("second point then backspace")     << 1 << "1.2.{BS}"           << "1.2"   << "1.2"   << 1;
    QTest::newRow("grouped")                         << 1 << "1,000"              << "1,000" << "1,000" << 0;
    QTest::newRow("trailing sign on growth")         << 3 << "5-"                 << "5-"    << "5-"    << 0;
    QTest::newRow("letters blank plus escape")       << 1 << "a {Space}+{Esc}x"   << ""      << ""      << 0;
    // The third Backspace empties the editor, but an editor emptied this way is not written, so
    // the cell keeps the "1" from the step before.
    QTest::newRow("backspace keeps first character") << 1 << "123{BS}{BS}{BS}"    << "1"     << ""      << 0;
    QTest::newRow("delete at start writes the rest") << 1 << "12{Home}{Del}"      << "2"     << "2"     << 0;
    // Enter and Up return to row 1 with the whole text selected, so Delete empties the editor as
    // well as the cell.
    QTest::newRow("delete on whole selection")       << 1 << "12{Enter}{Up}{Del}" << ""      << ""      << 0;
    // With the caret at the end there is nothing for the editor to delete, yet the cell is cleared
    // all the same.
    QTest::newRow("shift delete clears too")         << 1 << "12{End}{Shift+Del}" << ""      << "12"    << 0;
    QTest::newRow("print screen code clears")        << 2 << "7{Print}"           << ""      << "7"     << 0;
    QTest::newRow("lone comma")                      << 2 << ","                  << ","     << ","     << 0;
    // clang-format on
}

void TestEditing::typing() {
    StartedForm s;
    QFETCH(int, row);
    QFETCH(QString, script);
    // The form starts on row 1, so row - 1 Enters reach the wanted row.
    for (int r = 1; r < row; ++r)
        keys(s, QStringLiteral("{Enter}"));
    // Navigation leaves Busy at 1. Clearing it lets the script start as if no row move had just
    // happened.
    s.f().Busy = 0;
    QCOMPARE(s.grid().row(), row);
    keys(s, script);
    QFETCH(QString, cell);
    QFETCH(QString, editor);
    QFETCH(int, messages);
    QCOMPARE(s.cell(row), cell);
    QCOMPARE(s.entry().text(), editor);
    QCOMPARE(int(s.services.messages.size()), messages);
    for (const MessageRequest& m : s.services.messages) {
        QCOMPARE(m.text, QStringLiteral("Invalid entry"));
        QCOMPARE(m.title, QStringLiteral("Tellurin"));
        QCOMPARE(m.buttons, Buttons::Ok);
        QCOMPARE(m.icon, Icon::None);
    }
    // Refused keys and invalid entries alike must stay silent.
    QCOMPARE(s.services.beeps, 0);
}

// A refused text stays in the editor with the caret behind it, while the cell holds the last
// accepted text. That is what lets the user carry on: the 5 turns "-." into "-.5", which is then
// written.
void TestEditing::invalidEntryKeepsCellAndEditor() {
    StartedForm s;
    keys(s, QStringLiteral("-."));
    QCOMPARE(s.services.messages.size(), size_t(1));
    QCOMPARE(s.cell(1), QStringLiteral("-"));
    QCOMPARE(s.entry().text(), QStringLiteral("-."));
    QCOMPARE(s.entry().cursorPosition(), 2);
    keys(s, QStringLiteral("5"));
    QCOMPARE(s.cell(1), QStringLiteral("-.5"));
}

void TestEditing::navigationSelectsWholeText() {
    // Wrap-around both ways; the new row is not loaded into the editor.
    StartedForm s;
    // Written to row 1 only. The editor goes on holding "12" on the rows visited below, which
    // shows that moving neither loads the new cell nor writes to it.
    keys(s, QStringLiteral("12"));
    const int enterFrom[] = {1, 2, 3, 4, 5};
    for (int from : enterFrom) {
        QCOMPARE(s.grid().row(), from);
        keys(s, QStringLiteral("{Enter}"));
        QCOMPARE(s.grid().row(), from == 5 ? 1 : from + 1);
        QCOMPARE(s.grid().selStartRow(), s.grid().row());
        QCOMPARE(s.grid().selEndRow(), s.grid().row());
        QCOMPARE(s.grid().selStartCol(), 1);
        // Busy stays at 1 after a move until the next typed figure clears it, as the end of this
        // test checks.
        QCOMPARE(s.f().Busy, std::int16_t(1));
        QCOMPARE(s.entry().text(), QStringLiteral("12"));
        QCOMPARE(s.entry().selectedText(), QStringLiteral("12"));
    }
    keys(s, QStringLiteral("{Up}"));
    QCOMPARE(s.grid().row(), 5);
    keys(s, QStringLiteral("{Down}"));
    QCOMPARE(s.grid().row(), 1);
    keys(s, QStringLiteral("{Down}{Down}"));
    QCOMPARE(s.grid().row(), 3);
    // The text is still selected after the moves, so the digit replaces "12" instead of extending
    // it to "127".
    keys(s, QStringLiteral("7"));
    QCOMPARE(s.cell(3), QStringLiteral("7"));
    QCOMPARE(s.f().Busy, std::int16_t(0));
}

void TestEditing::backspaceAfterNavigationKeepsCell() {
    StartedForm s;
    keys(s, QStringLiteral("12{Enter}"));
    // The 3 is put straight into the cell while the editor still holds the selected "12".
    // Backspace then empties the editor, and the cell must not follow.
    s.grid().setRow(2);
    s.writeCell(QStringLiteral("3"));
    keys(s, QStringLiteral("{BS}"));
    QCOMPARE(s.cell(2), QStringLiteral("3"));
    QVERIFY(s.entry().text().isEmpty());
    // A point typed before any digit writes without recalculating.
    s.f().Valuebox->setText(QStringLiteral("marker"));
    // Zero earnings rule out the recalculation that a release does for positive earnings, so only
    // a change in the figures can trigger one.
    s.f().sheet().setFigure(figure::Earnings, 0);
    // Press and release are sent separately here to observe the state between them.
    QTest::sendKeyEvent(QTest::Press, s.form->windowHandle(), Qt::Key_Period, '.', {});
    QCOMPARE(s.cell(2), QStringLiteral("."));
    QCOMPARE(s.value(), QStringLiteral("marker"));
    // Its release does, since the dividends went from 3 to 0 without a recalculation: the value
    // box may not stand beside other figures than its own.
    QTest::sendKeyEvent(QTest::Release, s.form->windowHandle(), Qt::Key_Period, '.', {});
    QCOMPARE(s.value(), QStringLiteral("Term missing"));
    // A release after which the figures are those of the value box leaves the box alone.
    s.f().Valuebox->setText(QStringLiteral("marker"));
    s.f().sheet().setFigure(figure::Earnings, 0);
    QTest::keyRelease(s.form->windowHandle(), Qt::Key_Shift);
    QCOMPARE(s.value(), QStringLiteral("marker"));
}

// Clearing the cell leaves the editor at "12", so the two disagree for a moment. The next digit
// writes the editor's full text, giving "123" and not "3".
void TestEditing::deleteWithCaretAtEnd() {
    StartedForm s;
    keys(s, QStringLiteral("12{Del}"));
    QVERIFY(s.cell(1).isEmpty());
    QCOMPARE(s.entry().text(), QStringLiteral("12"));
    keys(s, QStringLiteral("3"));
    QCOMPARE(s.cell(1), QStringLiteral("123"));
}

void TestEditing::releaseRecalculatesOnlyWithPositiveEarnings() {
    StartedForm s;
    s.setFigures({"", "1", "10", "5", "8"});
    // Earnings 0: a release does not recalculate, so a stale value box stays.
    s.f().Recalculate();
    s.f().Valuebox->setText(QStringLiteral("marker"));
    // Shift types nothing, so any effect on the value box comes from the release alone.
    QTest::keyPress(s.form->windowHandle(), Qt::Key_Shift);
    QTest::keyRelease(s.form->windowHandle(), Qt::Key_Shift);
    QCOMPARE(s.value(), QStringLiteral("marker"));
    // Positive earnings: the digit recalculates in the change handling and again on release.
    keys(s, QStringLiteral("2"));
    // The 2 completes the figures 2, 1, 10, 5 and 8, whose value is 33.
    QCOMPARE(s.value(), QStringLiteral("33"));
    s.f().Valuebox->setText(QStringLiteral("marker"));
    QTest::keyPress(s.form->windowHandle(), Qt::Key_Shift);
    QTest::keyRelease(s.form->windowHandle(), Qt::Key_Shift);
    QCOMPARE(s.value(), QStringLiteral("33"));
    // A release whose press the editor never received (the press went to a menu, or to a box
    // that it closed) is not its key's release.
    s.f().Valuebox->setText(QStringLiteral("marker"));
    QTest::sendKeyEvent(QTest::Release, s.form->windowHandle(), Qt::Key_2, '2', Qt::NoModifier);
    QCOMPARE(s.value(), QStringLiteral("marker"));
    // Auto-repeat releases are not key releases.
    s.f().Valuebox->setText(QStringLiteral("marker"));
    // The last argument marks the event as auto-repeat. It goes directly to the editor because the
    // event is built by hand.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), true);
    QCoreApplication::sendEvent(&s.entry(), &repeat);
    QCOMPARE(s.value(), QStringLiteral("marker"));
}

void TestEditing::clipboardKeysChangeNothing() {
    StartedForm s;
    // The text 999 exposes both directions: a paste would bring it into the editor, and a copy or
    // cut would replace it with 12 on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("999"));
    keys(s, QStringLiteral("12{Home}"));
    // Everything is selected so that copy, cut and paste would each have something to act on.
    s.entry().selectAll();
    keys(s, QStringLiteral("{Ctrl+C}{Ctrl+X}{Ctrl+V}{Ctrl+Z}"));
    QCOMPARE(s.entry().text(), QStringLiteral("12"));
    QCOMPARE(s.cell(1), QStringLiteral("12"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("999"));
    QCOMPARE(s.services.beeps, 0);
}

void TestEditing::valueNeverStale_data() {
    // Negative earnings, so that releases alone do not recalculate. The script ends with the
    // grid changed by a key that recalculated nothing on its way.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("growth");
    // clang-format off
    QTest::newRow("Delete after a row move") << "-2{Enter}1{Enter}10{Enter}5{Up}{Del}"  << "";
    // Up returns to growth with the "5" selected, so the minus replaces it and overwrites the 10
    // in the cell.
    QTest::newRow("minus after a row move")  << "-2{Enter}1{Enter}10{Enter}5{Up}-"      << "-";
    // On growth, "1.2." is refused and leaves 1.2 in the cell. Delete at the start clears the
    // cell, and the remaining ".2." is refused too, so the cell ends up empty.
    QTest::newRow("Delete, then refused")    << "-2{Enter}1{Enter}{Enter}5{Up}1.2.{Home}{Del}" << "";
    // clang-format on
}

void TestEditing::valueNeverStale() {
    QFETCH(QString, script);
    QFETCH(QString, growth);
    StartedForm s;
    keys(s, script);
    QCOMPARE(s.cell(3), growth);
    // Keeps what the user would see before forcing a recalculation. If both texts agree, the value
    // box already matched the grid when the script ended.
    const QString shown = s.value();
    QVERIFY(!s.f().Detailgrid->isVisible());
    s.f().Recalculate();
    QCOMPARE(shown, s.value());
}

void TestEditing::dedicatedClipboardKeys_data() {
    // key, modifiers, the editor's and the cell's text afterwards ("12" selected before)
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("Cut key")      << int(Qt::Key_Cut)    << int(Qt::NoModifier)      << "12";
    QTest::newRow("F20 (Cut)")    << int(Qt::Key_F20)    << int(Qt::NoModifier)      << "12";
    QTest::newRow("Copy key")     << int(Qt::Key_Copy)   << int(Qt::NoModifier)      << "12";
    QTest::newRow("F16 (Copy)")   << int(Qt::Key_F16)    << int(Qt::NoModifier)      << "12";
    QTest::newRow("Ctrl+Insert")  << int(Qt::Key_Insert) << int(Qt::ControlModifier) << "12";
    QTest::newRow("Paste key")    << int(Qt::Key_Paste)  << int(Qt::NoModifier)      << "999";
    QTest::newRow("F18 (Paste)")  << int(Qt::Key_F18)    << int(Qt::NoModifier)      << "999";
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier)   << "999";
    // clang-format on
}

// Unlike the Ctrl+letter shortcuts, the paste keys do work here: 999 replaces the selection and is
// written to the cell. The cut and copy keys change neither the text nor the clipboard.
void TestEditing::dedicatedClipboardKeys() {
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, text);
    StartedForm s;
    QGuiApplication::clipboard()->setText(QStringLiteral("999"));
    keys(s, QStringLiteral("12"));
    s.entry().selectWholeText();
    // These keys type no text, so the press names none.
    QTest::sendKeyEvent(QTest::Click, s.form->windowHandle(), Qt::Key(key), QString(),
                        Qt::KeyboardModifiers(mods));
    QCOMPARE(s.entry().text(), text);
    QCOMPARE(s.cell(1), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("999"));
}

void TestEditing::editorHasNoContextMenu() {
    // The editor is never seen: neither the Menu key nor Shift+F10 may pop up its own menu.
    StartedForm s;
    keys(s, QStringLiteral("12"));
    s.key(Qt::Key_Menu);
    s.key(Qt::Key_F10, Qt::ShiftModifier);
    // Sent directly as well, so that the check does not depend on whether the platform turns the
    // two keys into a context menu event.
    QContextMenuEvent byKeyboard(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                 s.entry().mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&s.entry(), &byKeyboard);
    // Gives a menu opened by a queued event the chance to appear before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(s.entry().findChildren<QMenu*>().isEmpty());
    QCOMPARE(s.entry().text(), QStringLiteral("12"));
    QVERIFY(s.entry().hasFocus());
}

void TestEditing::pasteOfTheSameTextWrites() {
    // After 5, Enter the editor still holds "5", selected; pasting "5" writes it into row 2 as
    // typing it would.
    StartedForm s;
    keys(s, QStringLiteral("5{Enter}"));
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    s.key(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(s.cell(1), QStringLiteral("5"));
    QCOMPARE(s.cell(2), QStringLiteral("5"));
    // Earnings and dividends are now filled but the term is still blank, so the value box reports
    // that.
    QCOMPARE(s.value(), QStringLiteral("Term missing"));
}

void TestEditing::tabKeysMoveBetweenFigures() {
    StartedForm s;
    // Tab as Enter, Shift+Tab as Up: 2 Tab 1 fills two rows, the focus stays in the editor.
    keys(s, QStringLiteral("2"));
    s.key(Qt::Key_Tab);
    keys(s, QStringLiteral("1"));
    QCOMPARE(s.cell(1), QStringLiteral("2"));
    QCOMPARE(s.cell(2), QStringLiteral("1"));
    QVERIFY(s.entry().hasFocus());
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, hence this pair.
    s.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(s.grid().row(), 1);
    QCOMPARE(s.grid().selStartRow(), 1);
    QCOMPARE(s.f().Busy, std::int16_t(1));
    // The move selected the "1" in the editor, so the 3 replaces it and overwrites the 2 in row 1.
    keys(s, QStringLiteral("3"));
    QCOMPARE(s.cell(1), QStringLiteral("3"));
    QCOMPARE(s.cell(5), QStringLiteral("4"));
    // Ctrl+Tab reaches the list, which shows its current item without picking it, and back.
    s.key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(s.f().Yieldlist->hasFocus());
    QVERIFY(s.f().Yieldlist->currentIndex().isValid());
    // A current item is only highlighted. A list index of -1 means nothing was picked, so the
    // yield in row 5 stays as it was.
    QCOMPARE(s.f().Yieldlist->listIndex(), -1);
    QCOMPARE(s.cell(5), QStringLiteral("4"));
    s.key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(s.entry().hasFocus());
    // Coming back by Ctrl+Tab does not select the text, unlike a row move, so the 4 is appended to
    // the 3.
    keys(s, QStringLiteral("4"));
    QCOMPARE(s.cell(1), QStringLiteral("34"));
}

void TestEditing::gridClick_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("editor");
    // clang-format off
    //                                      row  text      editor
    QTest::newRow("figure")              << 3 << "12.5" << "12.5";
    // Only the editor is emptied. The click must leave the "0" in the cell.
    QTest::newRow("zero loads as empty") << 4 << "0"    << "";
    QTest::newRow("empty")               << 2 << ""     << "";
    // clang-format on
}

void TestEditing::gridClick() {
    StartedForm s;
    QFETCH(int, row);
    QFETCH(QString, text);
    s.setFigures({"2", "1", "10", "5", "8"});
    s.grid().setRow(row);
    s.writeCell(text);
    // Goes back to row 1 after preparing the cell, so that the click itself has to make the row
    // current.
    s.grid().setRow(1);
    // Shown without any figures behind it, just so that the click has a visible table to hide.
    s.f().Detailgrid->show();
    // The model leaves out the heading row and the label column: grid row 3 is model row 2, and
    // grid column 1 is model column 0.
    const QModelIndex index = s.grid().model()->index(row - 1, 0);
    QTest::mouseClick(s.grid().viewport(), Qt::LeftButton, {}, s.grid().visualRect(index).center());
    QFETCH(QString, editor);
    QCOMPARE(s.grid().row(), row);
    QCOMPARE(s.grid().selStartRow(), row);
    QCOMPARE(s.grid().selEndRow(), row);
    QCOMPARE(s.entry().text(), editor);
    QCOMPARE(s.entry().selectedText(), editor);
    QCOMPARE(s.cell(row), text);
    QVERIFY(!s.f().Detailgrid->isVisible());
    QTRY_VERIFY(s.entry().hasFocus());
    // The next digit replaces the figure.
    keys(s, QStringLiteral("3"));
    QCOMPARE(s.cell(row), QStringLiteral("3"));
}

// The labels are drawn by the vertical header, which takes its own mouse clicks. Such a click is
// reported but selects no figure, loads nothing into the editor and leaves the detail table open.
void TestEditing::labelColumnClick() {
    StartedForm s;
    keys(s, QStringLiteral("9"));
    s.f().Detailgrid->show();
    QSignalSpy clicks(&s.grid(), &Grid::cellClicked);
    QTest::mouseClick(s.grid().verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(20, s.grid().verticalHeader()->sectionViewportPosition(2) + 8));
    // Proves that the click arrived; without this, the unchanged state checked below could just
    // mean that it missed.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(s.grid().col(), 1);
    QCOMPARE(s.grid().row(), 1);
    QCOMPARE(s.grid().selStartRow(), 1);
    QCOMPARE(s.entry().text(), QStringLiteral("9"));
    QVERIFY(s.f().Detailgrid->isVisible());
}

void TestEditing::detailClickKeepsTable() {
    StartedForm s;
    // One of the three rows is the heading, which leaves two body rows to click on.
    s.f().Detailgrid->setRows(3);
    s.f().Detailgrid->show();
    // The focus is moved to the list first, so that its return to the editor can be seen.
    s.f().Yieldlist->setFocus();
    const QModelIndex index = s.f().Detailgrid->model()->index(0, 1);
    QTest::mouseClick(s.f().Detailgrid->viewport(), Qt::LeftButton, {},
                      s.f().Detailgrid->visualRect(index).center());
    QVERIFY(s.f().Detailgrid->isVisible());
    QTRY_VERIFY(s.entry().hasFocus());
    // The heading row too.
    s.f().Yieldlist->setFocus();
    // The headings are a separate widget with its own viewport, so the click on the body does not
    // cover them.
    QHeaderView* headings = s.f().Detailgrid->horizontalHeader();
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                      QPoint(headings->sectionViewportPosition(2) + 5, headings->height() / 2));
    QVERIFY(s.f().Detailgrid->isVisible());
    QTRY_VERIFY(s.entry().hasFocus());
}

// The typed Enter moves to row 2, the queued Return goes on to row 3 and the queued 7 lands there.
// Row 2 stays empty. Busy must end at 0, as after any typed digit, even though the outer
// navigation finishes last.
void TestEditing::nestedNavigationDuringPendingEvents() {
    // Keys typed ahead are handled while a navigation lets pending events run.
    StartedForm s;
    keys(s, QStringLiteral("2"));
    // postEvent() takes ownership of the event, so it has to be allocated on the heap.
    QCoreApplication::postEvent(&s.entry(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                          Qt::NoModifier, QStringLiteral("\r")));
    QCoreApplication::postEvent(&s.entry(), new QKeyEvent(QEvent::KeyPress, Qt::Key_7,
                                                          Qt::NoModifier, QStringLiteral("7")));
    keys(s, QStringLiteral("{Enter}"));
    QCOMPARE(s.grid().row(), 3);
    QCOMPARE(s.cell(3), QStringLiteral("7"));
    QCOMPARE(s.cell(2), QString());
    QCOMPARE(s.f().Busy, std::int16_t(0));
}

void TestEditing::editorKeepsNoUndoSteps_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");
    // clang-format off
    //                                    script             editor  caret selected
    QTest::newRow("digits")            << "123"             << "123"  << 3 << "";
    // The caret sits between 1 and 2, so the 3 goes in there and the caret stays behind it at
    // position 2, not at the end.
    QTest::newRow("a digit between")   << "12{Left}3"       << "132"  << 2 << "";
    QTest::newRow("Backspace")         << "123{BS}"         << "12"   << 2 << "";
    QTest::newRow("Delete at the start") << "123{Home}{Del}" << "23"  << 0 << "";
    // Selecting the whole text puts the caret at its end, and the next digit would replace
    // everything, as the following row shows.
    QTest::newRow("after a row move")  << "12{Enter}"       << "12"   << 2 << "12";
    QTest::newRow("typed over")        << "12{Enter}7"      << "7"    << 1 << "";
    QTest::newRow("an invalid entry")  << "1.2."            << "1.2." << 4 << "";
    // clang-format on
}

void TestEditing::editorKeepsNoUndoSteps() {
    // The editor has no undo: a step kept for every key would grow without bound.
    QFETCH(QString, script);
    StartedForm s;
    keys(s, script);
    // Checked along with text, caret and selection, since dropping the undo steps must not disturb
    // any of them.
    QVERIFY(!s.entry().isUndoAvailable());
    // QTEST looks up the expected value in the named data column itself, so only the script needs
    // fetching.
    QTEST(s.entry().text(), "editor");
    QTEST(s.entry().cursorPosition(), "caret");
    QTEST(s.entry().selectedText(), "selected");
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
