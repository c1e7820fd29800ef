// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: captions and keys, the Convert menu's enabling rule, the Convert shortcuts, Exit,
// TechInfo, Online Help and F1.

#include "dialogdriver.h"
#include "helpwindow.h"
#include "menus/menus.h"
#include "platform/helpviewer.h"
#include "support/formfixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::DialogDriver;
using tellurin::testing::helpWindow;
using tellurin::testing::page;
using tellurin::testing::StartedForm;

namespace {

// Base classes are built before members, so the form already exists when Menus receives f(), and
// the menus are destroyed before the form they belong to.
struct MenuForm : StartedForm {
    MenuForm() : menus(f()) {}
    Menus menus;

    // Moves the current row and both ends of the selection together, so that the selection stays
    // one row high and agrees with the current cell, whichever of the three the tested code reads.
    void goToRow(int row) {
        grid().setRow(row);
        grid().setSelStartRow(row);
        grid().setSelEndRow(row);
    }
    // Opens the Convert menu with its access key, as the user does, and closes it again.
    void openConvertMenu() {
        // Alt+C works through the access key in the caption "&Convert". The menu may appear only
        // after further events have run, so visibility is polled for up to two seconds. On a
        // timeout the macro returns from this helper, not from the calling test.
        key(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(menus.conversionsmenu->isVisible(), 2000);
        menus.conversionsmenu->hide();
        QTRY_VERIFY(!menus.conversionsmenu->isVisible());
    }
};

// The texts keep their ampersands, so comparing the lists checks the access keys as well as the
// words and their order.
QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out << a->text();
    return out;
}

} // namespace

// Each test builds its own MenuForm, so rows, flags and recorded services start afresh. Commands
// are checked through what the fixture's services record, dialogs through a DialogDriver, and help
// through helpWindow(). A slot ending in _data fills the table for the slot named before the
// suffix.
class TestMenus : public QObject {
    Q_OBJECT
private slots:
    void menuTree();
    void bothItemsEnabledBeforeFirstOpening();
    void enablingRule_data();
    void enablingRule();
    void clearEnablesYieldToDividends_data();
    void clearEnablesYieldToDividends();
    void convertShortcuts_data();
    void convertShortcuts();
    void menuItemOpensDialog();
    void exitEndsAtOnce();
    void techInfo();
    void onlineHelpQueuesF1();
    void f1OpensHelpAtContents();
    void postedF1OpensHelp();
    void missingHelpFileNamedInViewer();
};

void TestMenus::menuTree() {
    MenuForm s;
    const QList<QAction*> bar = s.f().menuBar()->actions();
    // The extra parentheses stop the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    QCOMPARE(captions(bar), (QStringList{"&File", "&Convert", "&Help"}));
    QCOMPARE(captions(s.menus.mnuExit->actions()), QStringList{"E&xit System"});
    QCOMPARE(captions(s.menus.conversionsmenu->actions()),
             (QStringList{"PE to Earnings", "Yield to Dividends"}));
    QCOMPARE(captions(s.menus.Helpmenu->actions()), (QStringList{"Online &Help", "&TechInfo"}));
    // value() gives a null pointer for an index past the end, so a menu that lost an item fails
    // the comparison instead of reading outside the list.
    QCOMPARE(s.menus.PEtoearnings, s.menus.conversionsmenu->actions().value(0));
    QCOMPARE(s.menus.yieldtodividends, s.menus.conversionsmenu->actions().value(1));
    // The menu shows the keys beside the items; they belong to the window's shortcuts.
    QCOMPARE(s.menus.PEtoearnings->shortcut().toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+E"));
    QCOMPARE(s.menus.yieldtodividends->shortcut().toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+D"));
    // The key shown in the menu and the key of the window's shortcut are set on two objects;
    // changing one without the other fails here.
    QCOMPARE(s.menus.peShortcut->key(), s.menus.PEtoearnings->shortcut());
    QCOMPARE(s.menus.dividendsShortcut->key(), s.menus.yieldtodividends->shortcut());
}

void TestMenus::bothItemsEnabledBeforeFirstOpening() {
    MenuForm s;
    // Row 4 is one where the rule would disable both items, so finding them enabled shows that the
    // rule has not run yet.
    s.goToRow(4);
    QVERIFY(s.menus.PEtoearnings->isEnabled());
    QVERIFY(s.menus.yieldtodividends->isEnabled());
}

void TestMenus::enablingRule_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("pe");
    QTest::addColumn<bool>("dividends");
    // clang-format off
    //                               row  pe       dividends
    QTest::newRow("earnings")     << 1 << true  << false;
    QTest::newRow("dividends")    << 2 << false << true;
    QTest::newRow("growth")       << 3 << false << false;
    QTest::newRow("term")         << 4 << false << false;
    QTest::newRow("target yield") << 5 << false << false;
    // clang-format on
}

// Checks that opening the menu sets both flags from the current row. On row 1 the flags go in as
// false and true and must come out as true and false.
void TestMenus::enablingRule() {
    QFETCH(int, row);
    QFETCH(bool, pe);
    QFETCH(bool, dividends);
    MenuForm s;
    s.goToRow(row);
    // Start from the opposite state: the rule rewrites both flags.
    s.menus.PEtoearnings->setEnabled(!pe);
    s.menus.yieldtodividends->setEnabled(!dividends);
    s.openConvertMenu();
    QCOMPARE(s.menus.PEtoearnings->isEnabled(), pe);
    QCOMPARE(s.menus.yieldtodividends->isEnabled(), dividends);
    // The flags persist after the menu has closed; the row is left alone.
    QCOMPARE(s.grid().row(), row);
    // The new row is one for which the rule gives other flags: from row 4 the move to row 1 would
    // enable PE to Earnings. Unchanged flags therefore show that moving alone recomputes nothing.
    s.goToRow(row == 1 ? 2 : 1);
    QCOMPARE(s.menus.PEtoearnings->isEnabled(), pe);
    QCOMPARE(s.menus.yieldtodividends->isEnabled(), dividends);
}

// There is no column for Yield to Dividends because it must be enabled after the clear in each
// case. On rows 1 and 4 that is a change from what the opening left.
void TestMenus::clearEnablesYieldToDividends_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("pe");
    // clang-format off
    //                                      row  pe
    QTest::newRow("opened on earnings")  << 1 << true;
    QTest::newRow("opened on dividends") << 2 << false;
    QTest::newRow("opened on term")      << 4 << false;
    // clang-format on
}

void TestMenus::clearEnablesYieldToDividends() {
    QFETCH(int, row);
    QFETCH(bool, pe);
    MenuForm s;
    s.setFigures({"2", "1", "10", "5", "8"});
    s.goToRow(row);
    s.openConvertMenu();
    // The menu must be opened first, so that its flags come from the row. The clear then enables
    // the second item and leaves the first as it was: true from row 1, false from rows 2 and 4.
    s.f().ClearAll();
    QVERIFY(s.menus.yieldtodividends->isEnabled());
    QCOMPARE(s.menus.PEtoearnings->isEnabled(), pe);
}

// An empty kind means that no dialog may open for that key on that row.
void TestMenus::convertShortcuts_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("kind");
    // clang-format off
    //                                         row  key               kind
    QTest::newRow("Ctrl+E on earnings")     << 1 << int(Qt::Key_E) << "P/E Ratio";
    QTest::newRow("Ctrl+D on dividends")    << 2 << int(Qt::Key_D) << "Dividend Yield";
    // The items start enabled: the rule, not the last flags, decides.
    QTest::newRow("Ctrl+E on dividends")    << 2 << int(Qt::Key_E) << "";
    QTest::newRow("Ctrl+D on earnings")     << 1 << int(Qt::Key_D) << "";
    QTest::newRow("Ctrl+E on growth")       << 3 << int(Qt::Key_E) << "";
    QTest::newRow("Ctrl+D on target yield") << 5 << int(Qt::Key_D) << "";
    // clang-format on
}

void TestMenus::convertShortcuts() {
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(QString, kind);
    MenuForm s;
    s.setFigures({"7", "3"});
    s.goToRow(row);
    // The key must reach the editor, or the later check that it typed nothing would prove little.
    QTRY_VERIFY(s.entry().hasFocus());
    // ConversionKind lives outside the form, so a value left by an earlier case could otherwise
    // pass for this one's result.
    ConversionKind.clear();
    DialogDriver driver;
    s.key(Qt::Key(key), Qt::ControlModifier);
    // The pause gives a late dialog time to show, which makes a count of 0 meaningful. Ctrl+E on
    // row 2 must end with no dialog, an empty kind, and only Yield to Dividends enabled.
    QTest::qWait(50);
    QCOMPARE(driver.opened, kind.isEmpty() ? 0 : 1);
    QCOMPARE(ConversionKind, kind);
    if (!kind.isEmpty())
        QCOMPARE(driver.caption, kind);
    // The key typed nothing, and the flags are the ones the opened menu would show.
    QCOMPARE(s.entry().text(), QString());
    QCOMPARE(s.cell(1), QStringLiteral("7"));
    QCOMPARE(s.cell(2), QStringLiteral("3"));
    QCOMPARE(s.menus.PEtoearnings->isEnabled(), row == 1);
    QCOMPARE(s.menus.yieldtodividends->isEnabled(), row == 2);
}

void TestMenus::menuItemOpensDialog() {
    MenuForm s;
    s.goToRow(2);
    DialogDriver driver;
    // openConvertMenu() is not used here because it hides the menu again, and the Return key below
    // needs it open.
    s.key(Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(s.menus.conversionsmenu->isVisible(), 2000);
    // Only the second item is enabled: the keyboard lands on it.
    QCOMPARE(s.menus.conversionsmenu->activeAction(), s.menus.yieldtodividends);
    QTest::keyClick(s.menus.conversionsmenu, Qt::Key_Return);
    QTRY_COMPARE(driver.opened, 1);
    QCOMPARE(driver.caption, QStringLiteral("Dividend Yield"));
    QVERIFY(driver.upperBoxFocused);
}

void TestMenus::exitEndsAtOnce() {
    MenuForm s;
    s.menus.mnuExitsub->trigger();
    // The fixture's services count the request to end instead of ending the process, so the test
    // can go on to check that no question was asked first.
    QCOMPARE(s.services.endRequests, 1);
    QVERIFY(s.services.messages.empty());
}

void TestMenus::techInfo() {
    MenuForm s;
    s.menus.mnuTechInfo->trigger();
    // QCOMPARE leaves the test on a mismatch, so front() is not reached with an empty list.
    QCOMPARE(s.services.messages.size(), size_t(1));
    const MessageRequest& m = s.services.messages.front();
    QCOMPARE(m.text, QStringLiteral("Application: Tellurin v4.1 (19-Apr-97)"));
    QCOMPARE(m.title, QStringLiteral("TechInfo"));
    QCOMPARE(m.buttons, Buttons::Ok);
    QCOMPARE(m.icon, Icon::Information);
    QCOMPARE(s.services.endRequests, 0);
}

void TestMenus::onlineHelpQueuesF1() {
    MenuForm s;
    s.menus.helpsubmenu->trigger();
    QCOMPARE(s.services.postedKeys, std::vector<int>{Qt::Key_F1});
    // Queued only: the help opens when the key stroke comes round.
    QVERIFY(helpWindow() == nullptr);
}

void TestMenus::f1OpensHelpAtContents() {
    // Declared before the form, the folder is destroyed after it, so the help file exists for as
    // long as the form does.
    QTemporaryDir dir;
    QFile help(dir.filePath("tellurin.hlp"));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("<html><head><title>Probe Help</title></head><body><p>Contents</p></body></html>");
    // Closing flushes the buffered text to disk before the viewer reads it.
    help.close();
    MenuForm s;
    s.f().helpFile = help.fileName();
    s.type(QStringLiteral("2"));
    QTRY_VERIFY(s.entry().hasFocus());
    // The editor does not keep F1 to itself.
    s.key(Qt::Key_F1);
    HelpViewer* viewer = helpWindow();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Probe Help"));
    QVERIFY(page(*viewer)->toPlainText().contains(QStringLiteral("Contents")));
    QCOMPARE(s.entry().text(), QStringLiteral("2"));
    QCOMPARE(s.cell(1), QStringLiteral("2"));
    // One viewer: the next F1 brings the same window back.
    viewer->hide();
    // The form has to be the active window again before the second F1 is sent.
    s.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.f()));
    s.key(Qt::Key_F1);
    QCOMPARE(helpWindow(), viewer);
    QVERIFY(viewer->isVisible());
}

void TestMenus::postedF1OpensHelp() {
    // Online Help and the toolbar post the key to the focused control, as QtServices does.
    MenuForm s;
    QTRY_VERIFY(s.entry().hasFocus());
    // A real QtServices stands in for the recording one of the fixture, so the key is truly queued
    // and arrives only when events run. The next line polls for that, testing the pointer before
    // its visibility.
    QtServices().postKey(Qt::Key_F1);
    QTRY_VERIFY(helpWindow() && helpWindow()->isVisible());
    QCOMPARE(page(*helpWindow())->toPlainText(), HelpViewer::missingText(s.f().helpFile));
    QCOMPARE(s.entry().text(), QString());
}

void TestMenus::missingHelpFileNamedInViewer() {
    MenuForm s;
    s.f().helpFile = QStringLiteral("/nonexistent/folder/tellurin.hlp");
    s.key(Qt::Key_F1);
    QVERIFY(helpWindow());
    QVERIFY(page(*helpWindow())->toPlainText().contains(s.f().helpFile));
    // A missing file is reported in the viewer's page alone, without a message box or a beep.
    QVERIFY(s.services.messages.empty());
    QCOMPARE(s.services.beeps, 0);
}

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
