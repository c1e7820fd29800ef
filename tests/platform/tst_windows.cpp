// SPDX-License-Identifier: GPL-3.0-or-later
// A window that deletes itself waits for the outermost event loop; a message box is parented to
// the window that lives until the end, whichever window was active.

#include "platform/services.h"
#include "platform/windows.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tellurin;

namespace {

// Runs what it is given when it receives an event, `depth` deliveries deep: handlings nested in
// handlings, as a click's handling that lets pending events run, inside another one, makes them.
class Relay : public QObject {
public:
    Relay(int depth, std::function<void()> run) : depth_(depth), run_(std::move(run)) {}

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (depth_ > 1) {
            Relay next(depth_ - 1, run_);
            QEvent again(QEvent::User);
            QCoreApplication::sendEvent(&next, &again);
        } else {
            run_();
        }
        return true;
    }

private:
    int depth_;
    std::function<void()> run_;
};

void activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void closedInsideAHandlingOutlivesItsBox_data();
    void closedInsideAHandlingOutlivesItsBox();
    void waitsForAModalLoop();
};

void TestWindows::closedInsideAHandlingOutlivesItsBox_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    // How deep the handling that opens the box stands, and how deep inside its processing of
    // pending events the window is closed.
    QTest::newRow("a click, closed by a key") << 2 << 1;
    QTest::newRow("a click, closed inside a cell's click") << 2 << 4;
    QTest::newRow("from the outermost loop, closed deep") << 1 << 6;
}

void TestWindows::closedInsideAHandlingOutlivesItsBox() {
    QFETCH(int, outer);
    QFETCH(int, inner);
    QWidget main;
    activate(&main);
    QPointer<QWidget> window = new QWidget(&main, Qt::Window);
    activate(window);
    QtServices services;

    bool aliveInBox = false;
    QWidget* boxParent = nullptr;
    bool aliveAfterBox = false;
    // Still the active window when the box opens: its closing has not been handled yet.
    Relay closer(inner, [&] { deleteAtOutermostLoop(*window); });
    Relay handling(outer, [&] {
        QCoreApplication::postEvent(&closer, new QEvent(QEvent::User));
        services.processEvents();
        QTimer::singleShot(0, &main, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(qobject_cast<QMessageBox*>(box));
            // Pending events run in the box's loop: the deletion is not among them.
            QTest::qWait(20);
            aliveInBox = !window.isNull();
            boxParent = box->parentWidget();
            static_cast<QMessageBox*>(box)->accept();
        });
        services.messageBox({QStringLiteral("Are you sure?"), QStringLiteral("Exit"),
                             Buttons::YesNoCancel, Icon::Question});
        aliveAfterBox = !window.isNull();
    });
    QTimer::singleShot(0, &main, [&] {
        QEvent go(QEvent::User);
        QCoreApplication::sendEvent(&handling, &go);
    });
    QTRY_VERIFY(window.isNull());
    QVERIFY(aliveInBox);
    QCOMPARE(boxParent, &main);
    QVERIFY(aliveAfterBox);
}

void TestWindows::waitsForAModalLoop() {
    QWidget main;
    activate(&main);
    QPointer<QWidget> window = new QWidget(&main, Qt::Window);
    window->show();
    bool aliveInDialog = false;
    QDialog dialog(&main);
    QTimer::singleShot(0, &dialog, [&] {
        window->hide();
        deleteAtOutermostLoop(*window);
        QTest::qWait(300);
        aliveInDialog = !window.isNull();
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(aliveInDialog);
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
