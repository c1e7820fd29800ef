// SPDX-License-Identifier: GPL-3.0-or-later
// The watch list's table: its shape under QAbstractItemModelTester, the computed columns against
// the batch's and the Market Price window's texts, edits with undo and redo, the sort, the
// filter, the summary and a long list valued on worker threads.

#include "listfixture.h"
#include "platform/style.h"
#include "support/numbercolumns.h"
#include "watchlist/watchlistproxy.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace tellurin;
using namespace tellurin::watchlist;
using tellurin::testing::allTexts;
using tellurin::testing::kHeader;
using tellurin::testing::rowTexts;
using tellurin::testing::setList;

namespace {

// The reason names the field and quotes the text as entered. Rows with this fault show it in their
// Value cell.
const QString kNotANumber = QStringLiteral("growth 'abc' is not a number");

// Takes the base class, so the same call reads the model in list order or the proxy as sorted and
// filtered.
QString cell(const QAbstractItemModel& m, int row, int column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, column), role).toString();
}

// One column from top to bottom as the given model shows it. Through the proxy, this gives both
// which rows are shown and their order.
QStringList columnTexts(const QAbstractItemModel& m, int column) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << cell(m, r, column);
    return out;
}

// Waits for a valuation on worker threads to end.
bool waitForValues(WatchListModel& m) {
    // qWaitFor keeps handling events while it waits, so results sent from the worker threads can
    // arrive. After 20 seconds it gives up and returns false.
    return QTest::qWaitFor([&] { return !m.computing(); }, 20000);
}

// Cells follow kHeader. Acme is worth more than its price, Beta less and pays no dividend, Gamma's
// growth cannot be read, and Delta has neither term nor price. The tests below use these rows by
// number, so their order matters.
const QList<QStringList> kFour{
    {"Acme, Inc.", "2", "1", "10", "5", "8", "25", "steady payer"},
    {"Beta Corp", "3.5", "0", "12", "10", "10", "45", "no dividend, yet"},
    {"Gamma", "2", "1", "abc", "5", "8", "20", "typo in growth"},
    {"Delta", "2", "1", "10", "", "8", "", "term not filled in"},
};

} // namespace

class TestModel : public QObject {
    Q_OBJECT
private slots:
    void passesTheModelTester();
    void computedColumns_data();
    void computedColumns();
    void problemsShowTheirReason();
    void marginColoursAndWords_data();
    void marginColoursAndWords();
    void headingsAndOtherColumns();
    void editsUndoAndRedo_data();
    void editsUndoAndRedo();
    void editRecomputesItsRowOnly();
    void sortsNumbersAsNumbersStatusesLast_data();
    void sortsNumbersAsNumbersStatusesLast();
    void filtersByNameAndNotes();
    void summaryCounts();
    void longListValuedOnWorkers();
};

// One tester watches the model and another the proxy, and each checks the signals and indexes as
// changes happen. Both are attached before the list is set, so the reset is checked too. The calls
// mix edits, moves, sorting and filtering so that row changes also pass through a proxy whose
// order differs from the list's.
void TestModel::passesTheModelTester() {
    WatchListModel model(kEnglish);
    WatchListProxy proxy(model);
    QAbstractItemModelTester t1(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester t2(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    setList(model, kHeader, kFour);
    proxy.sort(column::Margin, Qt::DescendingOrder);
    model.setCellText(0, column::Growth, QStringLiteral("4"));
    model.insertListRows(1, {model.newRow({{column::Name, QStringLiteral("Epsilon")}})},
                         QStringLiteral("Add"));
    // One move down and one move up: the two directions number the target differently in Qt's own
    // row moves.
    model.moveListRow(0, 3);
    model.moveListRow(3, 1);
    // Two rows that are not neighbours, so they cannot go as a single range.
    model.removeListRows({0, 2});
    proxy.setFilterText(QStringLiteral("e"));
    proxy.sort(column::Name, Qt::AscendingOrder);
    while (model.undoStack()->canUndo())
        model.undoStack()->undo();
    // The four rows became five with the insertion and three with the removal, and undoing
    // everything must bring back four. The count is taken from the model, as the proxy still has
    // its filter.
    QCOMPARE(allTexts(model).size(), 4);
    while (model.undoStack()->canRedo())
        model.undoStack()->redo();
    // The filter is cleared first, so the count of zero below comes from the empty list and not
    // from hidden rows.
    proxy.setFilterText({});
    setList(model, kHeader, {});
    QCOMPARE(proxy.rowCount(), 0);
}

// Inputs are the six texts from earnings to price. The results are the four computed columns in
// order: value, margin of safety, implied yield and implied growth.
void TestModel::computedColumns_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QStringList>("inputs"); // earnings to price
    QTest::addColumn<QStringList>("computed");
    // Expected texts: `tellurin value E D G T Y --price P` (the README's examples), which is
    // the Market Price window's.
    // clang-format off
    QTest::newRow("worked example")   << kEnglish << QStringList{"2", "1", "10", "5", "8", "25"}
                                      << QStringList{"33", "23.52%", "10.00%", "3.85%"};
    // The value of 42 is below the price of 45, so there is no margin, but the implied yield and
    // growth are still worked out.
    QTest::newRow("no dividends")     << kEnglish << QStringList{"3.5", "0", "12", "10", "10", "45"}
                                      << QStringList{"42 (No dividends)", "no margin", "9.63%", "12.80%"};
    QTest::newRow("German decimal comma") << kGerman << QStringList{"3,5", "0", "12", "10", "10", "45"}
                                      << QStringList{"42 (No dividends)", "no margin", "9,63%", "12,80%"};
    // Without a price the three columns that depend on it stay blank. The value needs no price,
    // and nothing is reported as a problem.
    QTest::newRow("no price")         << kEnglish << QStringList{"2", "1", "10", "5", "8", ""}
                                      << QStringList{"33", "", "", ""};
    // A missing figure is a status that all four columns repeat. Compare the figure that is no
    // number below: its reason stands in Value alone and the others stay blank.
    QTest::newRow("term missing")     << kEnglish << QStringList{"2", "1", "10", "", "8", "25"}
                                      << QStringList{"Term missing", "Term missing", "Term missing", "Term missing"};
    // The value does not use the price, so it is still 33. The reason goes into the three columns
    // that need the price.
    QTest::newRow("price no number")  << kEnglish << QStringList{"2", "1", "10", "5", "8", "abc"}
                                      << QStringList{"33", "price 'abc' is not a number", "price 'abc' is not a number", "price 'abc' is not a number"};
    QTest::newRow("figure no number") << kEnglish << QStringList{"2", "1", "abc", "5", "8", "25"}
                                      << QStringList{kNotANumber, "", "", ""};
    // A slip between the two separators is no figure ten times off: the batch's reason.
    QTest::newRow("English figure, German settings") << kGerman << QStringList{"2", "1", "7.5", "5", "8", ""}
                                      << QStringList{"growth '7.5' is not a number ('.' is the grouping separator here; the decimal separator is ',')", "", "", ""};
    // `tellurin value 2 1 10 5 8 --price 1,000`
    QTest::newRow("grouped price") << kEnglish << QStringList{"2", "1", "10", "5", "8", "1,000"}
                                      << QStringList{"33", "no margin", "0.32%", "122.59%"};
    // A grouping separator must have three digits after it, as in "1,000" above. "2,5" has one, so
    // it is refused instead of being read as 25 or 2.5.
    QTest::newRow("price with a misplaced grouping") << kEnglish << QStringList{"2", "1", "10", "5", "8", "2,5"}
                                      << QStringList{"33", "price '2,5' is not a number (',' is the grouping separator here; the decimal separator is '.')", "price '2,5' is not a number (',' is the grouping separator here; the decimal separator is '.')", "price '2,5' is not a number (',' is the grouping separator here; the decimal separator is '.')"};
    // clang-format on
}

void TestModel::computedColumns() {
    QFETCH(NumberSettings, settings);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, computed);
    WatchListModel model(settings);
    // The row follows kHeader: a name, the six inputs, then the notes.
    setList(model, kHeader, {QStringList{"Row"} + inputs + QStringList{"notes"}});
    QStringList got;
    // The computed columns stand together, from Value up to the first of the file's other columns.
    for (int c = column::Value; c < column::FirstOther; ++c)
        got << model.text(0, c);
    QCOMPARE(got, computed);
}

// The reason must reach the cell's text, its tooltip and its accessible description, and the text
// takes the error colour. The second half builds a row by hand as reading a broken record would
// leave it.
void TestModel::problemsShowTheirReason() {
    WatchListModel model(kEnglish);
    setList(model, kHeader, kFour);
    const QModelIndex value = model.index(2, column::Value);
    QCOMPARE(model.data(value).toString(), kNotANumber);
    QCOMPARE(model.data(value, Qt::ToolTipRole).toString(), kNotANumber);
    QCOMPARE(model.data(value, Qt::AccessibleDescriptionRole).toString(), kNotANumber);
    QCOMPARE(model.data(value, Qt::ForegroundRole).value<QColor>(), model.colours().error);
    // A sound row has no error colour.
    QVERIFY(!model.data(model.index(0, column::Value), Qt::ForegroundRole).isValid());
    // A record that did not split cleanly is not valued: its problem is the Value's text.
    ListLayout layout = testing::layoutOf(kHeader);
    ListRow bad;
    bad.cells = testing::fields({"Broken", "2", "1", "10", "5", "8", "", ""});
    // The cells alone would be valued at 33, as they are the worked example's figures. The problem
    // must win over them.
    bad.problem = "line 3: a quoted field is not closed";
    bad.raw = "\"Broken,2,1,10,5,8,,\n";
    model.setList(std::move(layout), {bad});
    QCOMPARE(model.text(0, column::Value), QStringLiteral("line 3: a quoted field is not closed"));
    // The new list has replaced the four rows, so the two problems they had no longer count. The
    // suffix matters: QCOMPARE wants both sides of the same type.
    QCOMPARE(model.summary().problems, 1L);
}

void TestModel::marginColoursAndWords_data() {
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("above");
    // The worked example is worth 33 (32.69).
    // clang-format off
    QTest::newRow("light, cheap")  << QColor(Qt::white)      << "25" << "23.52% (above the price)" << true;
    // The value of 32.69 is below the price of 40, so the words say below and the margin is none.
    // At 25 the margin is (32.69 − 25) / 32.69, which is 23.52%.
    QTest::newRow("light, dear")   << QColor(Qt::white)      << "40" << "no margin (below the price)" << false;
    QTest::newRow("dark, cheap")   << QColor(30, 30, 30)     << "25" << "23.52% (above the price)" << true;
    QTest::newRow("dark, dear")    << QColor(30, 30, 30)     << "40" << "no margin (below the price)" << false;
    // clang-format on
}

// The same facts must be given twice: by the cell's colours, and in words for a screen reader,
// which cannot pass on the colours. The colours are derived from the base colour, so light and
// dark bases are both tried.
void TestModel::marginColoursAndWords() {
    QFETCH(QColor, base);
    QFETCH(QString, price);
    QFETCH(QString, words);
    QFETCH(bool, above);
    WatchListModel model(kEnglish);
    model.setColours(listColours(base));
    setList(model, kHeader, {{"A", "2", "1", "10", "5", "8", price, ""}});
    const QModelIndex m = model.index(0, column::Margin);
    QCOMPARE(model.data(m, Qt::AccessibleTextRole).toString(), words);
    const auto fg = model.data(m, Qt::ForegroundRole).value<QColor>();
    const auto bg = model.data(m, Qt::BackgroundRole).value<QColor>();
    QCOMPARE(bg, above ? model.colours().aboveBackground : model.colours().belowBackground);
    // When the contrast falls short of 4.5, the failure message shows the ratio reached.
    QVERIFY2(style::contrast(fg, bg) >= 4.5, qPrintable(QString::number(style::contrast(fg, bg))));
    // Green for cheap, red for dear, whichever the palette.
    QCOMPARE(bg.green() > bg.red(), above);
    // The error colour stands out on the base too.
    QVERIFY(style::contrast(model.colours().error, base) >= 4.5);
}

// The file's order does not decide the table's. The list's own columns come first in a fixed
// order, whether or not the file has them, then the computed ones, then the file's others in their
// own order.
void TestModel::headingsAndOtherColumns() {
    WatchListModel model(kEnglish);
    // Any order and case; the file's other columns after the computed ones, Notes added.
    setList(model, {"Yield", "ticker", "EARNINGS", "growth", "term", "Dividends", "sector"},
            {{"8", "ACM", "2", "10", "5", "1", "tools"}});
    QStringList headings;
    for (int c = 0; c < model.columnCount(); ++c)
        headings << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headings, (QStringList{"Name", "Earnings", "Dividends", "Growth %", "Term", "Yield %",
                                    "Price", "Value", "Margin of Safety", "Implied Yield",
                                    "Implied Growth", "ticker", "sector", "Notes"}));
    // Name and notes, which the file lacks, are empty cells. It has no price either, so the three
    // columns that depend on one are blank, while the value is worked out.
    QCOMPARE(rowTexts(model, 0),
             (QStringList{"", "2", "1", "10", "5", "8", "", "33", "", "", "", "ACM", "tools", ""}));
    // Computed cells take no edits; every other does.
    QVERIFY(!(model.flags(model.index(0, column::Value)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, column::FirstOther)) & Qt::ItemIsEditable);
    QVERIFY(model.flags(model.index(0, column::Name)) & Qt::ItemIsEditable);
}

// The operation is a short command: "edit" with row, field and text, "insert" with a row, "remove"
// with two rows, "move" with from and to. The rows expected list three columns, enough to tell
// which row is where and whether its value followed the change.
void TestModel::editsUndoAndRedo_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<QStringList>>("after"); // name, growth, value of each row
    // clang-format off
    QTest::newRow("edit a figure") << "edit 0 growth 4"
        << QList<QStringList>{{"Acme, Inc.", "4", "25.10"}, {"Beta Corp", "12", "42 (No dividends)"}, {"Gamma", "abc", kNotANumber}, {"Delta", "10", "Term missing"}};
    QTest::newRow("mend a typo")   << "edit 2 growth 10"
        << QList<QStringList>{{"Acme, Inc.", "10", "33"}, {"Beta Corp", "12", "42 (No dividends)"}, {"Gamma", "10", "33"}, {"Delta", "10", "Term missing"}};
    // The new name holds a blank, so the test joins all words after the third back together.
    QTest::newRow("rename")        << "edit 1 name Beta AG"
        << QList<QStringList>{{"Acme, Inc.", "10", "33"}, {"Beta AG", "12", "42 (No dividends)"}, {"Gamma", "abc", kNotANumber}, {"Delta", "10", "Term missing"}};
    QTest::newRow("add")           << "insert 1"
        << QList<QStringList>{{"Acme, Inc.", "10", "33"}, {"New", "10", "33"}, {"Beta Corp", "12", "42 (No dividends)"}, {"Gamma", "abc", kNotANumber}, {"Delta", "10", "Term missing"}};
    // Both numbers refer to the list before the removal, and they come in no sorted order. Taking
    // row 0 out must not make 3 mean another row.
    QTest::newRow("remove two")    << "remove 3 0"
        << QList<QStringList>{{"Beta Corp", "12", "42 (No dividends)"}, {"Gamma", "abc", kNotANumber}};
    // The target is the row's place after the move: from 0 to 2, Acme ends with two rows above it.
    QTest::newRow("move down")     << "move 0 2"
        << QList<QStringList>{{"Beta Corp", "12", "42 (No dividends)"}, {"Gamma", "abc", kNotANumber}, {"Acme, Inc.", "10", "33"}, {"Delta", "10", "Term missing"}};
    QTest::newRow("move up")       << "move 3 0"
        << QList<QStringList>{{"Delta", "10", "Term missing"}, {"Acme, Inc.", "10", "33"}, {"Beta Corp", "12", "42 (No dividends)"}, {"Gamma", "abc", kNotANumber}};
    // clang-format on
}

// Runs one operation, then undoes and redoes it. The result is checked in the three columns of the
// data, but undo and redo are compared over all columns, so a change lost elsewhere in a row shows
// as well.
void TestModel::editsUndoAndRedo() {
    QFETCH(QString, operation);
    QFETCH(QList<QStringList>, after);
    WatchListModel model(kEnglish);
    setList(model, kHeader, kFour);
    const auto shown = [&] {
        QList<QStringList> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << QStringList{model.text(r, column::Name), model.text(r, column::Growth),
                               model.text(r, column::Value)};
        return out;
    };
    // Taken before the operation, as the state that undo must return to.
    const QList<QStringList> before = allTexts(model);
    const QStringList op = operation.split(QLatin1Char(' '));
    if (op[0] == QLatin1String("edit")) {
        const int c = op[2] == QLatin1String("name") ? column::Name : column::Growth;
        QVERIFY(model.setCellText(op[1].toInt(), c, op.mid(3).join(QLatin1Char(' '))));
    } else if (op[0] == QLatin1String("insert")) {
        model.insertListRows(op[1].toInt(),
                             {model.newRow({{column::Name, "New"},
                                            {column::Earnings, "2"},
                                            {column::Dividends, "1"},
                                            {column::Growth, "10"},
                                            {column::Term, "5"},
                                            {column::Yield, "8"}})},
                             QStringLiteral("Add"));
    } else if (op[0] == QLatin1String("remove")) {
        model.removeListRows({op[1].toInt(), op[2].toInt()});
    } else {
        model.moveListRow(op[1].toInt(), op[2].toInt());
    }
    QCOMPARE(shown(), after);
    const QList<QStringList> done = allTexts(model);
    // Each operation is a single undo step, the removal of two rows included, so one undo is
    // enough below.
    QCOMPARE(model.undoStack()->count(), 1);
    model.undoStack()->undo();
    QCOMPARE(allTexts(model), before);
    // An undone edit gives the record back as it was read.
    for (const ListRow& r : model.rows())
        QVERIFY(r.raw.empty() || r.problem.empty());
    model.undoStack()->redo();
    QCOMPARE(allTexts(model), done);
}

// An edit must announce its own row and no other, so that views do not redraw the whole list. The
// spy is attached after the list is set and counts the edit alone.
void TestModel::editRecomputesItsRowOnly() {
    WatchListModel model(kEnglish);
    setList(model, kHeader, kFour);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setCellText(2, column::Growth, QStringLiteral("10")));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 2);
    QCOMPARE(changed[0][1].toModelIndex().row(), 2);
    // With growth at 10 Gamma has the worked example's figures, worth about 32.69. Against its
    // price of 20 the margin is 1 − 20 / 32.69, about 0.388.
    QCOMPARE(model.text(2, column::Margin), QStringLiteral("38.81%"));
    // The same text again is no change and no undo step.
    QVERIFY(model.setCellText(2, column::Growth, QStringLiteral("10")));
    // Setting a text the cell already has returns true, so true means accepted, not changed. The
    // counts show that nothing was announced or put on the undo stack.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.undoStack()->count(), 1);
    // An edited record is written from its cells: its bytes as read are gone until undone.
    QVERIFY(model.row(2).raw.empty());
}

// Each row gives a column, a direction and the names expected from top to bottom. The six rows are
// set up so that a number, a text that is no number and an empty cell meet in one column.
void TestModel::sortsNumbersAsNumbersStatusesLast_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    // clang-format off
    QTest::newRow("earnings up")    << column::Earnings << int(Qt::AscendingOrder)  << QStringList{"a9", "e9", "b10", "c100", "dx", ""};
    // 100 comes before 10 and 9, which a comparison as text would not give. a9 and e9 are equal
    // and keep their order in the list in both directions. The row with "x" and the one without
    // earnings stay last instead of moving to the top.
    QTest::newRow("earnings down")  << column::Earnings << int(Qt::DescendingOrder) << QStringList{"c100", "b10", "a9", "e9", "dx", ""};
    // Growth, term and yield are the same in all rows, so the value rises with the earnings and
    // the order is the one of earnings.
    QTest::newRow("value up")       << column::Value    << int(Qt::AscendingOrder)  << QStringList{"a9", "e9", "b10", "c100", "dx", ""};
    // b10 costs 5 and e9 costs 10, so b10 has the larger margin. a9 has no margin at its price of
    // 500, yet it still sorts below e9 and changes ends with the direction. c100 has no price, so
    // its blank margin goes with the cells that always come last.
    QTest::newRow("margin down")    << column::Margin   << int(Qt::DescendingOrder) << QStringList{"b10", "e9", "a9", "c100", "dx", ""};
    QTest::newRow("margin up")      << column::Margin   << int(Qt::AscendingOrder)  << QStringList{"a9", "e9", "b10", "c100", "dx", ""};
    QTest::newRow("name up")        << column::Name     << int(Qt::AscendingOrder)  << QStringList{"a9", "b10", "c100", "dx", "e9", ""};
    // The row without a name stays last here too, although an empty text would come first in plain
    // ascending order and so needs its own rule.
    QTest::newRow("name down")      << column::Name     << int(Qt::DescendingOrder) << QStringList{"e9", "dx", "c100", "b10", "a9", ""};
    // clang-format on
}

void TestModel::sortsNumbersAsNumbersStatusesLast() {
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, names);
    // The list order differs from each order expected, so a sort that did nothing would fail. The
    // unnamed row is row 5.
    const QList<QStringList> rows{
        {"b10", "10", "0", "5", "5", "8", "5", ""},  {"a9", "9", "0", "5", "5", "8", "500", ""},
        {"c100", "100", "0", "5", "5", "8", "", ""}, {"dx", "x", "0", "5", "5", "8", "1", ""},
        {"e9", "9", "0", "5", "5", "8", "10", ""},   {"", "", "0", "5", "5", "8", "", ""},
    };
    WatchListModel model(kEnglish);
    WatchListProxy proxy(model);
    setList(model, kHeader, rows);
    proxy.sort(column, static_cast<Qt::SortOrder>(order));
    QCOMPARE(columnTexts(proxy, column::Name), names);
    // An edit stays in its place until the list is sorted again; a row added at the end of the
    // list comes last.
    model.setCellText(5, column::Name, QStringLiteral("aa"));
    // "a0" would come first by name. Its place at the end shows that adding a row does not sort
    // the list again.
    model.insertListRows(model.rowCount(), {model.newRow({{column::Name, QStringLiteral("a0")}})},
                         QStringLiteral("Add"));
    QStringList edited = names;
    // The unnamed row is now "aa" but must stand where the empty name stood, so only the text in
    // that place changes.
    edited.replace(edited.indexOf(QString()), QStringLiteral("aa"));
    QCOMPARE(columnTexts(proxy, column::Name), edited + QStringList{"a0"});
}

// The cases are applied to one proxy in turn, so each filter must also bring back rows that the
// one before had hidden.
void TestModel::filtersByNameAndNotes() {
    WatchListModel model(kEnglish);
    WatchListProxy proxy(model);
    setList(model, kHeader, kFour);
    // clang-format off
    const QList<std::pair<QString, QStringList>> cases{
        {"",          {"Acme, Inc.", "Beta Corp", "Gamma", "Delta"}},
        {"corp",      {"Beta Corp"}},            // the name, any case
        {"TYPO",      {"Gamma"}},                // the notes
        {"  payer ",  {"Acme, Inc."}},           // blanks around ignored
        {"10",        {}},                       // figures are not searched
        {"zzz",       {}},
    };
    // clang-format on
    for (const auto& [filter, names] : cases) {
        proxy.setFilterText(filter);
        // Rows that pass keep the list's order, as no sort was asked for.
        QCOMPARE(columnTexts(proxy, column::Name), names);
    }
    // An edit leaves the rows shown as they are, as a spreadsheet's filter does; the filter
    // applied again takes it in.
    proxy.setFilterText(QStringLiteral("corp"));
    model.setCellText(1, column::Name, QStringLiteral("Beta AG"));
    model.setCellText(3, column::Name, QStringLiteral("Delta Corp"));
    // Beta AG no longer matches "corp" and is still shown, while Delta Corp matches and is still
    // hidden.
    QCOMPARE(columnTexts(proxy, column::Name), QStringList{"Beta AG"});
    // Applying the filter again tests each row afresh, which drops Beta AG and brings in Delta
    // Corp.
    proxy.reapply();
    QCOMPARE(columnTexts(proxy, column::Name), QStringList{"Delta Corp"});
}

// Follows the counts through an edit and a removal. Beta is in neither count: it has a value, but
// 42 is below its price of 45.
void TestModel::summaryCounts() {
    WatchListModel model(kEnglish);
    setList(model, kHeader, kFour);
    // Acme is below its value; Gamma's growth and Delta's term are problems.
    Summary s = model.summary();
    QCOMPARE(s.rows, 4L);
    QCOMPARE(s.belowValue, 1L);
    QCOMPARE(s.problems, 2L);
    model.setCellText(2, column::Growth, QStringLiteral("10")); // 33 against 20: below value
    // The summary is a copy from the moment it was asked for, so it must be fetched again after
    // the edit.
    s = model.summary();
    QCOMPARE(s.belowValue, 2L);
    // Delta, still without a term, is the problem that remains.
    QCOMPARE(s.problems, 1L);
    model.removeListRows({0});
    QCOMPARE(model.summary().rows, 3L);
}

// Checks that a list valued on worker threads ends up with the same texts as rows valued one at a
// time, that it refuses edits meanwhile, and that results for a list since replaced are dropped.
void TestModel::longListValuedOnWorkers() {
    QList<QStringList> rows;
    // Three times the size from which the model uses worker threads, so the list is well over the
    // limit even if that limit changes.
    for (int i = 0; i < int(WatchListModel::kThreadedFrom) * 3; ++i) {
        // The remainders vary the rows: earnings run from 1 to 7, growth from 0 to 14 and the
        // price from 10 to 49. Every 97th row, beginning with row 0, has a growth that is no
        // number.
        rows << QStringList{QString::number(i),
                            QString::number(1 + i % 7),
                            "1",
                            i % 97 == 0 ? "abc" : QString::number(i % 15),
                            "5",
                            "8",
                            QString::number(10 + i % 40),
                            ""};
    }
    WatchListModel threaded(kEnglish);
    QAbstractItemModelTester tester(&threaded,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy done(&threaded, &WatchListModel::computingChanged);
    setList(threaded, kHeader, rows);
    QVERIFY(threaded.computing());
    // Meanwhile no edits, and the computed cells say so.
    QVERIFY(!threaded.setCellText(0, column::Growth, QStringLiteral("1")));
    // The name is not an input to the value, but it is locked as well while values are being
    // worked out.
    QVERIFY(!(threaded.flags(threaded.index(0, column::Name)) & Qt::ItemIsEditable));
    QVERIFY(waitForValues(threaded));
    // The signal carries the new state, so the last one must say that computing has ended.
    QCOMPARE(done.last().at(0).toBool(), false);
    // The same texts as one row at a time.
    WatchListModel one(kEnglish);
    // Samples every 211th row. 211 is prime and shares no factor with the remainders used above,
    // so the samples do not keep landing on the same figures. A list of one row is valued
    // directly, without the workers.
    for (int i = 0; i < rows.size(); i += 211) {
        setList(one, kHeader, {rows[i]});
        QCOMPARE(rowTexts(threaded, i), rowTexts(one, 0));
    }
    // The summary counts in long and size() has another type, so the cast lets QCOMPARE take both.
    QCOMPARE(threaded.summary().rows, long(rows.size()));
    QVERIFY(threaded.summary().problems > 0);
    // A list replaced while it is being valued: only the new one's values arrive.
    setList(threaded, kHeader, rows);
    // Replaces the long list straight after setting it, while its values are still being worked
    // out.
    setList(threaded, kHeader, {rows[0]});
    // The single row is valued within setList, so the model is no longer computing, whatever the
    // workers for the old list still do.
    QVERIFY(!threaded.computing());
    // Gives late results of the long list time to arrive. The checks below would show it if they
    // were written into the new list.
    QTest::qWait(200);
    QCOMPARE(threaded.rowCount(), 1);
    setList(one, kHeader, {rows[0]});
    QCOMPARE(rowTexts(threaded, 0), rowTexts(one, 0));
}

QTEST_MAIN(TestModel)
#include "tst_model.moc"
