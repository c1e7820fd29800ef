// SPDX-License-Identifier: GPL-3.0-or-later
// The Watch List window: loading a row into the calculator, adding the calculator's figures,
// copy and paste, the keys, the status line, the title and the unsaved-changes question.

#include "listfixture.h"
#include "watchlist/watchlistproxy.h"
#include "watchlist/watchlistwindow.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace tellurin;
using namespace tellurin::watchlist;
using tellurin::testing::kHeader;
using tellurin::testing::setList;

namespace {

// Stands in for the calculator and records what the window does to it. enterFigures both logs the
// texts and replaces grid, so figures() afterwards returns what was loaded last; the five texts
// run earnings, dividends, growth, term, yield.
class FakeCalculator : public Calculator {
public:
    FigureTexts grid{"2", "1", "10", "5", "8"};
    // Empty means that no price has been typed. setPrice only adds to prices and leaves this
    // alone, so a test that needs a price to be read back sets it here.
    std::optional<QString> typedPrice;
    QList<FigureTexts> entered;
    QStringList prices;
    int fronts = 0;

    [[nodiscard]] FigureTexts figures() const override { return grid; }
    void enterFigures(const FigureTexts& texts) override {
        entered << texts;
        grid = texts;
    }
    [[nodiscard]] std::optional<QString> price() const override { return typedPrice; }
    void setPrice(const QString& price) override { prices << price; }
    void bringToFront() override { ++fronts; }
};

// Name, five figures, price, notes. The rows differ on purpose: Acme's price 25 is under its Value
// of 33, Beta's 45 is over its 42, Gamma has a growth that is no number, and Delta has neither
// term nor price. Tests refer to the rows by index, so a changed order or text changes their
// expected results.
const QList<QStringList> kFour{
    {"Acme, Inc.", "2", "1", "10", "5", "8", "25", "steady payer"},
    {"Beta Corp", "3.5", "0", "12", "10", "10", "45", "no dividend, yet"},
    {"Gamma", "2", "1", "abc", "5", "8", "20", "typo in growth"},
    {"Delta", "2", "1", "10", "", "8", "", "term not filled in"},
};

struct Fixture {
    // Declared before window because the window is built with a reference to it and has to be gone
    // before it is.
    FakeCalculator calculator;
    // Deletes itself when closed.
    QPointer<WatchListWindow> window = new WatchListWindow(calculator, kEnglish);
    QList<WatchListWindow::Keep> answers;
    int asked = 0;
    QStringList errors;

    // Puts the callbacks in place before the window is shown, so that questions, file choices and
    // errors end up in the fixture and no dialog waits for a person.
    Fixture() {
        window->askToKeep = [this] {
            ++asked;
            // Answers are used up in order; with none queued the question gets Cancel, which keeps
            // the window open.
            return answers.isEmpty() ? WatchListWindow::Keep::Cancel : answers.takeFirst();
        };
        // An empty name is what a cancelled file dialog gives.
        window->pickFile = [](bool) { return QString(); };
        window->reportError = [this](const QString& e) { errors << e; };
        setList(*window->model, kHeader, kFour);
        // Keys go to the focus widget, and there is one only while the window is active, so both
        // waits must come before any key is sent.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // A window that has closed and deleted itself has already set the QPointer to null, and
    // deleting null does nothing.
    ~Fixture() { delete window.data(); }
    [[nodiscard]] QTableView& table() const { return *window->Table; }
    // A cell's editor has the focus.
    [[nodiscard]] bool editing() const {
        QWidget* w = QApplication::focusWidget();
        // The filter box is a QLineEdit too; only a cell editor has the table's viewport as its
        // parent. With no focus widget the cast gives null and the parent is not looked at.
        return qobject_cast<QLineEdit*>(w) && w->parentWidget() == table().viewport();
    }
    // Sends the key to the window and not to a particular widget, so it arrives wherever the focus
    // is, as real typing does.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) const {
        QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(k), m);
    }
    // Takes a row of the proxy, which matches the model's row while nothing is filtered or sorted.
    // Just this one cell is left selected, and the table gets the focus so that the next key
    // reaches it.
    void current(int viewRow, int column) const {
        table().setFocus();
        table().selectionModel()->setCurrentIndex(window->proxy->index(viewRow, column),
                                                  QItemSelectionModel::ClearAndSelect);
    }
};

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void loadsARowIntoTheCalculator_data();
    void loadsARowIntoTheCalculator();
    void addsTheCurrentFigures();
    void statusLine();
    void titleShowsUnsavedChanges();
    void closingAsksAboutChanges_data();
    void closingAsksAboutChanges();
    void keys();
    void copiesAsASpreadsheetPastes();
    void pastesRows_data();
    void pastesRows();
    void everyControlIsNamed();
};

void TestWindow::loadsARowIntoTheCalculator_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QStringList>("prices");
    QTest::newRow("priced") << 1 << true << QStringList{"45"};
    // Delta's term is empty as well: a figure not filled in is loaded as empty text, and setPrice
    // is not called for the empty price.
    QTest::newRow("no price") << 3 << true << QStringList{};
    QTest::newRow("figure no number") << 2 << false << QStringList{};
}

void TestWindow::loadsARowIntoTheCalculator() {
    QFETCH(int, row);
    QFETCH(bool, loads);
    QFETCH(QStringList, prices);
    Fixture f;
    f.current(row, column::Name);
    // Enter, as a double-click does.
    f.key(Qt::Key_Return);
    if (!loads) {
        QVERIFY(f.calculator.entered.isEmpty());
        // The message counts rows from 1, so row index 2 is reported as Row 3.
        QVERIFY(f.window->Statusline->text().contains(
            QStringLiteral("Row 3 cannot be loaded: growth 'abc' is not a number")));
        return;
    }
    QCOMPARE(f.calculator.entered.size(), 1);
    FigureTexts want;
    // Index i + 1 steps over the name: figure 0 is the earnings in column 1, figure 4 the yield in
    // column 5.
    for (int i = 0; i < 5; ++i)
        want[static_cast<std::size_t>(i)] = kFour[row][i + 1];
    QCOMPARE(f.calculator.entered.first(), want);
    QCOMPARE(f.calculator.prices, prices);
    QCOMPARE(f.calculator.fronts, 1);
    // Loading changes nothing in the list.
    QVERIFY(!f.window->isModified());
}

void TestWindow::addsTheCurrentFigures() {
    Fixture f;
    // The decimal comma in "1,5" must reach the list as typed, not rewritten as a number.
    f.calculator.grid = {"1,5", "0", "7", "20", "9"};
    f.calculator.typedPrice = QStringLiteral("12");
    // Leaves only Beta Corp in view. A new row with no name yet would not match, so the window has
    // to clear the filter before it can open the name for editing.
    f.window->Filterbox->setText(QStringLiteral("corp"));
    f.key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    WatchListModel& m = *f.window->model;
    QCOMPARE(m.rowCount(), 5);
    QCOMPARE((QStringList{m.text(4, column::Earnings), m.text(4, column::Dividends),
                          m.text(4, column::Growth), m.text(4, column::Term),
                          m.text(4, column::Yield), m.text(4, column::Price)}),
             (QStringList{"1,5", "0", "7", "20", "9", "12"}));
    // The filter that would hide it is gone, and its name is being typed.
    QVERIFY(f.window->Filterbox->text().isEmpty());
    QCOMPARE(f.window->currentRow(), 4);
    QCOMPARE(f.table().currentIndex().column(), column::Name);
    QVERIFY(f.editing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Zeta"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key is done with.
    QTRY_COMPARE(m.text(4, column::Name), QStringLiteral("Zeta"));
    QVERIFY(f.window->isModified());
    // Two steps: the addition and the name.
    f.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m.text(4, column::Name), QString());
    f.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m.rowCount(), 4);
    // Undoing both steps brings the list back to its starting state, which counts as unmodified
    // again.
    QVERIFY(!f.window->isModified());
}

void TestWindow::statusLine() {
    Fixture f;
    QCOMPARE(f.window->Statusline->text(),
             QStringLiteral("4 shares \u00b7 1 below value \u00b7 2 with problems"));
    // Gamma is the one row without an "e" in its name or notes. It is still among the 2 with
    // problems, because those counts cover the whole list and not just the rows shown.
    f.window->Filterbox->setText(QStringLiteral("e"));
    QCOMPARE(f.window->Statusline->text(),
             QStringLiteral("3 of 4 shares shown \u00b7 1 below value \u00b7 2 with problems"));
    f.window->Filterbox->clear();
    // With growth 10 Gamma has the same figures as Acme, so its Value is 33 and its price of 20 is
    // below that: one more below value, one problem fewer, and the singular wording.
    f.window->model->setCellText(2, column::Growth, QStringLiteral("10"));
    QCOMPARE(f.window->Statusline->text(),
             QStringLiteral("4 shares \u00b7 2 below value \u00b7 1 with a problem"));
    // The list has an edit by now and a question would be answered with Cancel, yet the list is
    // expected to be emptied all the same.
    f.window->newList();
    QCOMPARE(f.window->Statusline->text(),
             QStringLiteral("0 shares \u00b7 0 below value \u00b7 0 with problems"));
}

void TestWindow::titleShowsUnsavedChanges() {
    Fixture f;
    // windowTitle() returns the [*] placeholder as it was set. Qt draws the asterisk there from
    // the isWindowModified flag, so the flag is what the other checks look at.
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Watch List \u2013 Untitled[*]"));
    QVERIFY(!f.window->isWindowModified());
    f.window->model->setCellText(0, column::Price, QStringLiteral("30"));
    QVERIFY(f.window->isWindowModified());
    f.window->model->undoStack()->undo();
    QVERIFY(!f.window->isWindowModified());
}

void TestWindow::closingAsksAboutChanges_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("closes");
    using K = WatchListWindow::Keep;
    // Cancel is queued here too, so a question asked by mistake would show twice: in the count and
    // in a window that stays open.
    QTest::newRow("no changes: no question") << false << int(K::Cancel) << 0 << true;
    QTest::newRow("cancel stays") << true << int(K::Cancel) << 1 << false;
    QTest::newRow("discard closes") << true << int(K::Discard) << 1 << true;
    // No file yet and the save dialog cancelled: nothing saved, so the window stays.
    QTest::newRow("save without a file stays") << true << int(K::Save) << 1 << false;
}

void TestWindow::closingAsksAboutChanges() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(int, asked);
    QFETCH(bool, closes);
    Fixture f;
    if (changed)
        f.window->model->setCellText(0, column::Name, QStringLiteral("Acme"));
    f.answers << static_cast<WatchListWindow::Keep>(answer);
    // Esc closes the window, through the same question.
    f.current(0, column::Name);
    // No cell editor is open, so Esc goes to the window; inside an editor it would only end the
    // edit.
    f.key(Qt::Key_Escape);
    QCOMPARE(f.asked, asked);
    QTest::qWait(0);
    // A deferred delete is not carried out by ordinary event processing at this level, so it is
    // delivered explicitly; otherwise the QPointer might still be set after a successful close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f.window.isNull(), closes);
}

void TestWindow::keys() {
    Fixture f;
    WatchListModel& m = *f.window->model;
    // F2 edits in place; Esc leaves the edit without a change and keeps the window.
    f.current(1, column::Growth);
    f.key(Qt::Key_F2);
    QVERIFY(f.editing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The typed "x" replaces the whole "12", so an edit that was kept by mistake would be seen in
    // the cell.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!f.editing());
    QVERIFY(f.window->isVisible());
    QCOMPARE(m.text(1, column::Growth), QStringLiteral("12"));
    // Typing starts an edit, Enter ends it; the Value follows.
    f.current(2, column::Growth);
    // The key goes to the table, which opens the editor with "1" in place of "abc"; the "0" then
    // goes to that editor and makes "10".
    QTest::keyClick(&f.table(), Qt::Key_1);
    QVERIFY(f.editing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(m.text(2, column::Growth), QStringLiteral("10"));
    QCOMPARE(m.text(2, column::Value), QStringLiteral("33"));
    // Delete removes the selected rows; Ctrl+Z brings them back, Ctrl+Shift+Z removes again.
    f.current(0, column::Name);
    // Select without Clear adds Delta to the selected Acme. One cell in each row is enough for
    // Delete to take out both rows, and a single undo has to bring both back.
    f.table().selectionModel()->select(f.window->proxy->index(3, 0), QItemSelectionModel::Select);
    f.key(Qt::Key_Delete);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.text(0, column::Name), QStringLiteral("Beta Corp"));
    f.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m.rowCount(), 4);
    f.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m.rowCount(), 2);
    // Ctrl+Down moves the current row in the file's order.
    f.current(0, column::Name);
    // Beta is first after the deletion and changes places with Gamma. The current row goes along
    // with it, so pressing the key again would move the same share.
    f.key(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(m.text(1, column::Name), QStringLiteral("Beta Corp"));
    QCOMPARE(f.window->currentRow(), 1);
}

void TestWindow::copiesAsASpreadsheetPastes() {
    Fixture f;
    f.current(0, column::Name);
    // Selects a block of two rows from Name to Value. The current cell stays at row 0, which
    // decides where the paste below puts its rows.
    f.table().selectionModel()->select(QItemSelection(f.window->proxy->index(0, column::Name),
                                                      f.window->proxy->index(1, column::Value)),
                                       QItemSelectionModel::ClearAndSelect);
    f.key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Name\tEarnings\tDividends\tGrowth %\tTerm\tYield %\tPrice\tValue\n"
                            "Acme, Inc.\t2\t1\t10\t5\t8\t25\t33\n"
                            "Beta Corp\t3.5\t0\t12\t10\t10\t45\t42 (No dividends)\n"));
    // What was copied pastes back as the same rows.
    const QString copied = QApplication::clipboard()->text();
    f.window->pasteText(copied);
    WatchListModel& m = *f.window->model;
    // Four rows and two copies: the heading line in the copied text is recognised as such and does
    // not become a row.
    QCOMPARE(m.rowCount(), 6);
    // After the current row: the copies of Acme and Beta, then Beta itself.
    for (int c = column::Name; c <= column::Value; ++c) {
        QCOMPARE(m.text(1, c), m.text(0, c));
        QCOMPARE(m.text(2, c), m.text(3, c));
    }
}

void TestWindow::pastesRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows"); // name to price, notes
    // clang-format off
    QTest::newRow("tabs, no heading") << "Omega\t2\t1\t10\t5\t8\t25\n"
        << QList<QStringList>{{"Omega", "2", "1", "10", "5", "8", "25", ""}};
    // Columns are matched by heading whatever its case, so the leading 8 goes to the yield and
    // "new" to the notes. Price has no column and stays empty, and the \r of the line ends must
    // not stick to the last cell.
    QTest::newRow("tabs, heading in another order") << "Yield\tname\tEarnings\tdividends\tgrowth\tterm\tnotes\r\n8\tOmega\t2\t1\t10\t5\tnew\r\n9\tPsi\t3\t0\t4\t6\t\r\n"
        << QList<QStringList>{{"Omega", "2", "1", "10", "5", "8", "", "new"}, {"Psi", "3", "0", "4", "6", "9", "", ""}};
    QTest::newRow("commas") << "name,earnings,dividends,growth,term,yield\nOmega,2,1,10,5,8\n"
        << QList<QStringList>{{"Omega", "2", "1", "10", "5", "8", "", ""}};
    // A line with nothing but a tab counts as blank too. The short line fills name and earnings,
    // and the rest stays empty.
    QTest::newRow("blank lines skipped") << "\n\nOmega\t2\n\t\n"
        << QList<QStringList>{{"Omega", "2", "", "", "", "", "", ""}};
    // clang-format on
}

void TestWindow::pastesRows() {
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    Fixture f;
    f.current(0, column::Name);
    f.window->pasteText(text);
    WatchListModel& m = *f.window->model;
    QCOMPARE(m.rowCount(), 4 + rows.size());
    // Looked up by role because Notes does not follow Price directly; the calculated Value column
    // lies between them and is left out of the comparison.
    const int notes = m.tableColumn(Role::Notes);
    for (int i = 0; i < rows.size(); ++i) {
        QStringList got;
        // Pasted rows go in after the current row 0, so pasted row i is found at 1 + i.
        for (int c = column::Name; c <= column::Price; ++c)
            got << m.text(1 + i, c);
        got << m.text(1 + i, notes);
        QCOMPARE(got, rows[i]);
    }
    // One step undoes the paste.
    m.undoStack()->undo();
    QCOMPARE(m.rowCount(), 4);
}

void TestWindow::everyControlIsNamed() {
    Fixture f;
    const auto widgets = f.window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Hidden widgets and those that Tab cannot reach are left out. The check relies on the
        // fixture having shown the window, since no child is visible before that.
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A push button's own text serves as its accessible name, so only a button without text
        // needs one set.
        const bool named =
            !w->accessibleName().isEmpty() ||
            (qobject_cast<QPushButton*>(w) && !static_cast<QPushButton*>(w)->text().isEmpty());
        QVERIFY2(named,
                 qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
    }
    // Tab goes from the filter to the table to the buttons.
    f.window->Filterbox->setFocus();
    QCOMPARE(QApplication::focusWidget(), f.window->Filterbox);
    f.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &f.table());
    // Tab has to leave the table here and not step to the next cell, or keyboard users could not
    // get on to the buttons.
    f.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window->LoadButton);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because a class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
