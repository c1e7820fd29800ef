// SPDX-License-Identifier: GPL-3.0-or-later
// The Watch List window in the program: its menu item and keys, a row loaded into the grid and
// the Market Price window, the grid's figures added as a row, and the question before the
// program ends with unsaved changes.

#include "analysis/analysisfixture.h"
#include "menus/watchlistmenu.h"
#include "platform/windows.h"
#include "watchlist/listfixture.h"
#include "watchlist/watchlistproxy.h"
#include "watchlist/watchlistwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace tellurin;
using namespace tellurin::watchlist;

namespace {

struct ListForm : testing::AnalysisForm {
    ListForm() : list(f(), analysis) {}

    WatchListWindow& window() {
        list.watchListItem_Click();
        WatchListWindow& w = *list.window();
        w.askToKeep = [this] {
            ++asked;
            return answers.isEmpty() ? WatchListWindow::Keep::Cancel : answers.takeFirst();
        };
        return w;
    }
    void rows(const QList<QStringList>& rows) {
        QList<QStringList> full;
        for (const QStringList& r : rows)
            full << r + QStringList{""};
        testing::setList(*window().model, testing::kHeader, full);
    }

    WatchListMenu list;
    QList<WatchListWindow::Keep> answers;
    int asked = 0;
};

} // namespace

class TestWatchListMenu : public QObject {
    Q_OBJECT
private slots:
    void itemBelowTheAnalysisWindows();
    void loadsARowIntoTheGridAndThePrice();
    void addsTheGridsFigures();
    void opensAListDroppedOnTheMainWindow();
    void endingAsksAboutUnsavedChanges_data();
    void endingAsksAboutUnsavedChanges();
    void closedInsideItsBoxOutlivesTheBox();
};

void TestWatchListMenu::itemBelowTheAnalysisWindows() {
    ListForm s;
    const QList<QAction*> items = s.analysis.analysismenu->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[2], s.list.watchListItem);
    QCOMPARE(items[2]->text(), QStringLiteral("Watch List..."));
    QCOMPARE(items[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QVERIFY(!s.list.window());
    QTest::keyClick(s.f().windowHandle(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(s.list.window());
    QCOMPARE(s.list.window()->windowTitle(), QStringLiteral("Watch List \u2013 Untitled[*]"));
    // F1 there opens the help at the window's own section.
    QCOMPARE(s.list.window()->property(kHelpSection).toString(), QStringLiteral("watchlist"));
    // Once open, the item brings the same window forward.
    WatchListWindow* first = s.list.window();
    s.list.watchListItem_Click();
    QCOMPARE(s.list.window(), first);
}

void TestWatchListMenu::loadsARowIntoTheGridAndThePrice() {
    ListForm s;
    s.rows({{"Acme", "2", "1", "10", "5", "8", "25"}, {"Beta", "3.5", "0", "12", "10", "10", ""}});
    MarketPriceWindow& price = s.price();
    WatchListWindow& w = s.window();
    w.loadRow(0);
    QCOMPARE(s.value(), QStringLiteral("33"));
    QCOMPARE(price.Pricebox->text(), QStringLiteral("25"));
    QCOMPARE(price.Marginfigure->text(), QStringLiteral("23.52%"));
    // A row without a price leaves the typed one.
    w.loadRow(1);
    QCOMPARE(s.value(), QStringLiteral("42 (No dividends)"));
    QCOMPARE(price.Pricebox->text(), QStringLiteral("25"));
    QVERIFY(!w.isModified());
}

void TestWatchListMenu::addsTheGridsFigures() {
    ListForm s;
    s.workedExample();
    s.typePrice(QStringLiteral("27.5"));
    // From the main window's own key, typed into its editor; the window opens for it.
    s.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.f()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A,
                    Qt::ControlModifier | Qt::ShiftModifier);
    WatchListWindow* w = s.list.window();
    QVERIFY(w);
    QCOMPARE(w->model->rowCount(), 1);
    QStringList got;
    for (int c = column::Earnings; c <= column::Price; ++c)
        got << w->model->text(0, c);
    QCOMPARE(got, (QStringList{"2", "1", "10", "5", "8", "27.5"}));
    QCOMPARE(w->model->text(0, column::Value), QStringLiteral("33"));
}

void TestWatchListMenu::opensAListDroppedOnTheMainWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropped.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("name,earnings,dividends,growth,term,yield\nAcme,2,1,10,5,8\n");
    f.close();
    ListForm s;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = s.f().rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s.f(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s.f(), &drop);
    QTRY_VERIFY(s.list.window());
    QTRY_COMPARE(s.list.window()->windowTitle(),
                 QStringLiteral("Watch List \u2013 dropped.csv[*]"));
    QCOMPARE(s.list.window()->model->text(0, column::Value), QStringLiteral("33"));
}

void TestWatchListMenu::endingAsksAboutUnsavedChanges_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("asked");
    using K = WatchListWindow::Keep;
    QTest::newRow("no changes") << false << int(K::Cancel) << true << 0;
    QTest::newRow("cancel") << true << int(K::Cancel) << false << 1;
    QTest::newRow("discard") << true << int(K::Discard) << true << 1;
}

void TestWatchListMenu::endingAsksAboutUnsavedChanges() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    QFETCH(int, asked);
    ListForm s;
    s.rows({{"Acme", "2", "1", "10", "5", "8", "25"}});
    if (changed)
        s.window().model->setCellText(0, column::Price, QStringLiteral("30"));
    s.answers << static_cast<WatchListWindow::Keep>(answer);
    // Closing the main window: refused, the event ignored, when the user keeps the list.
    QCloseEvent close;
    QCoreApplication::sendEvent(&s.f(), &close);
    QCOMPARE(close.isAccepted(), ends);
    QCOMPARE(s.asked, asked);
    // Once let go, the end of the program asks no more.
    QCOMPARE(s.list.mayEnd(), ends);
    QCOMPARE(s.asked, ends ? asked : asked + 1);
}

void TestWatchListMenu::closedInsideItsBoxOutlivesTheBox() {
    // The window closed while its own message box stands (a key, a click of the main window's
    // processed in the box's loop): the menu lets go at once, but the window, and the box, live
    // until the box is done; then the window goes.
    ListForm s;
    QPointer<WatchListWindow> old = &s.window();
    bool letGo = false;
    bool aliveInBox = false;
    QWidget* boxParent = nullptr;
    QTimer::singleShot(0, &s.f(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(old->close());
        letGo = !s.list.window();
        QTest::qWait(200);
        aliveInBox = !old.isNull();
        boxParent = box->parentWidget();
        box->accept();
    });
    old->reportError(QStringLiteral("The file cannot be read."));
    QVERIFY(letGo);
    QVERIFY(aliveInBox);
    QCOMPARE(boxParent, &s.f());
    QVERIFY(!old.isNull());
    QTRY_VERIFY(old.isNull());
    // The item opens a new window.
    s.list.watchListItem_Click();
    QVERIFY(s.list.window());
    QVERIFY(s.list.window()->isVisible());
}

QTEST_MAIN(TestWatchListMenu)
#include "tst_watchlistmenu.moc"
