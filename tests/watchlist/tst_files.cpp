// SPDX-License-Identifier: GPL-3.0-or-later
// Watch-list files: what opens, the byte-for-byte round trip of an unchanged list, what an edit
// changes in the file (its own line and nothing else), saving in place with the file's
// permissions, and files that are no watch list.

#include "listfixture.h"
#include "support/numbercolumns.h"
#include "watchlist/listio.h"
#include "watchlist/watchlistwindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace tellurin;
using namespace tellurin::watchlist;

namespace {

// The window's constructor needs a Calculator. This one has no figures and no price to give and
// drops whatever it is handed, so the tests here depend on the list alone.
class NoCalculator : public Calculator {
public:
    [[nodiscard]] FigureTexts figures() const override { return {}; }
    void enterFigures(const FigureTexts&) override {}
    [[nodiscard]] std::optional<QString> price() const override { return std::nullopt; }
    void setPrice(const QString&) override {}
    void bringToFront() override {}
};

// A failed read gives a warning and an empty list instead of stopping, so the caller's next
// comparison is what fails, with the reason already in the log.
LoadedList read(const QByteArray& bytes) {
    std::string error;
    std::optional<LoadedList> list = readList(bytes.toStdString(), error);
    if (!list)
        qWarning("not read: %s", error.c_str());
    return list ? std::move(*list) : LoadedList{};
}

// Writes the model's layout and rows in memory, so the tests can compare bytes without a file.
QByteArray written(const WatchListModel& m) {
    return QByteArray::fromStdString(writeList(m.layout(), m.rows()));
}

// One text per row from the Value column. A row that has no value shows its reason there, so the
// same list of texts checks both valued rows and problems.
QStringList values(const WatchListModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, column::Value);
    return out;
}

// One row of each kind: valued, without dividends, with a growth that is no number, and with an
// empty term. The quoted fields hold commas. The saving test relies on "10,,8" standing in Delta's
// line alone, since it replaces that text to build the bytes it expects.
const QByteArray kWatch = "name,earnings,dividends,growth,term,yield,notes\n"
                          "\"Acme, Inc.\",2,1,10,5,8,steady payer\n"
                          "Beta Corp,3.5,0,12,10,10,\"no dividend, yet\"\n"
                          "Gamma,2,1,abc,5,8,typo in growth\n"
                          "Delta,2,1,10,,8,term not filled in\n";

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table first,
// and the slot of the same name without the ending then runs once per row of it.
class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void unchangedListWritesTheSameBytes_data();
    void unchangedListWritesTheSameBytes();
    void anEditChangesItsLineOnly_data();
    void anEditChangesItsLineOnly();
    void savesInPlaceKeepingPermissions();
    void opensAFileDroppedOnIt();
    void refusesWhatIsNoWatchList_data();
    void refusesWhatIsNoWatchList();
};

// Each row gives a file's bytes, the number settings to read them with, and the Value texts
// expected. Files with broken records belong here too: a record that cannot be valued must still
// be written back exactly as it was read.
void TestFiles::unchangedListWritesTheSameBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QStringList>("values");
    // clang-format off
    QTest::newRow("the README's list") << kWatch << kEnglish
        << QStringList{"33", "42 (No dividends)", "growth 'abc' is not a number", "Term missing"};
    QTest::newRow("quoted names with commas and line breaks") << QByteArray(
        "name,earnings,dividends,growth,term,yield\n"
        "\"Acme,\nInc.\",2,1,10,5,8\n"
        "\"Say \"\"hi\"\"\",2,1,10,5,8\n") << kEnglish << QStringList{"33", "33"};
    // Quotes the fields do not need must come back, in the header as well as in the row. Writing
    // from the parsed cells would lose them, as "Acme" needs no quotes.
    QTest::newRow("needless quotes kept") << QByteArray(
        "\"name\",\"earnings\",dividends,growth,term,yield\n\"Acme\",\"2\",1,10,5,8\n")
        << kEnglish << QStringList{"33"};
    QTest::newRow("byte-order mark, CRLF") << QByteArray(
        "\xEF\xBB\xBFname,earnings,dividends,growth,term,yield\r\nAcme,2,1,10,5,8\r\n")
        << kEnglish << QStringList{"33"};
    // With the German settings "3,5" is three and a half, and the semicolon leaves the comma free
    // for that use. The capitals in the header make no difference to finding the columns.
    QTest::newRow("semicolons and decimal commas") << QByteArray(
        "Name;Earnings;Dividends;Growth;Term;Yield;Price\r\n"
        "Acme;2;1;10;5;8;25\r\nBeta;3,5;0;12;10;10;45\r\n")
        << kGerman << QStringList{"33", "42 (No dividends)"};
    // Columns are found by name, whatever their order or case. Here ticker and sector are not
    // among the list's own columns, and they must be written back where they stood.
    QTest::newRow("extra columns in any order") << QByteArray(
        "ticker,YIELD,Term,growth,Dividends,earnings,sector,name\nACM,8,5,10,1,2,tools,Acme\n")
        << kEnglish << QStringList{"33"};
    QTest::newRow("a quote not closed") << QByteArray(
        "name,earnings,dividends,growth,term,yield\nAcme,2,1,10,5,8\n\"Beta,2,1,10,5,8\nGamma,2,1,10,5,8\n")
        << kEnglish << QStringList{"33", "line 3: a quoted field is not closed", "33"};
    // Columns count from 1: the opening quote is column 1, Acme fills 2 to 5, the closing quote is
    // 6, and the blank before "Inc." is 7.
    QTest::newRow("text after a closing quote") << QByteArray(
        "name,earnings,dividends,growth,term,yield\n\"Acme\" Inc.,2,1,10,5,8\nBeta,2,1,10,5,8\n")
        << kEnglish << QStringList{"line 2, column 7: text after a closing quote", "33"};
    // An empty price is no problem, so Beta is valued as usual. Only Acme's growth stops its row.
    QTest::newRow("a bad figure, an empty price") << QByteArray(
        "name,earnings,dividends,growth,term,yield,price\nAcme,2,1,x,5,8,\nBeta,2,1,10,5,8,\n")
        << kEnglish << QStringList{"growth 'x' is not a number", "33"};
    // Empty fields past the header's width do no harm, so Acme, with eight fields for six columns,
    // is valued. Beta's seventh field holds text and makes the row a problem. Gamma ends after
    // dividends, and the message names growth, the first field it lacks.
    QTest::newRow("rows of the wrong width") << QByteArray(
        "name,earnings,dividends,growth,term,yield\nAcme,2,1,10,5,8,,\nBeta,2,1,10,5,8,more\nGamma,2,1\n")
        << kEnglish << QStringList{"33", "7 fields where the header has 6", "no growth field (3 fields where the header has 6)"};
    // Blank lines make no rows, so there are two values, yet they must be written back in their
    // places. The last line must not gain a break either.
    QTest::newRow("blank lines, no last line break") << QByteArray(
        "name,earnings,dividends,growth,term,yield\n\nAcme,2,1,10,5,8\n\n\nBeta,2,1,10,5,8")
        << kEnglish << QStringList{"33", "33"};
    QTest::newRow("CR line breaks") << QByteArray(
        "name,earnings,dividends,growth,term,yield\rAcme,2,1,10,5,8\r")
        << kEnglish << QStringList{"33"};
    // The name column may be missing, and a list without rows is still a list.
    QTest::newRow("a header only") << QByteArray("earnings,dividends,growth,term,yield\n")
        << kEnglish << QStringList{};
    // clang-format on
}

void TestFiles::unchangedListWritesTheSameBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(NumberSettings, settings);
    QFETCH(QStringList, values);
    WatchListModel m(settings);
    LoadedList list = read(bytes);
    m.setList(std::move(list.layout), std::move(list.rows));
    // The fetched variable hides the helper function of the same name, so the call needs the
    // leading colons.
    QCOMPARE(::values(m), values);
    QCOMPARE(written(m), bytes);
}

// Each row names one cell by its place in the model, the text to put in it, and the whole file
// expected afterwards. Every line other than the edited one must keep its bytes, except that a new
// column also changes the header.
void TestFiles::anEditChangesItsLineOnly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    // clang-format off
    QTest::newRow("a figure") << kWatch << 2 << int(column::Growth) << "10" << QByteArray(
        "name,earnings,dividends,growth,term,yield,notes\n"
        "\"Acme, Inc.\",2,1,10,5,8,steady payer\n"
        "Beta Corp,3.5,0,12,10,10,\"no dividend, yet\"\n"
        "Gamma,2,1,10,5,8,typo in growth\n"
        "Delta,2,1,10,,8,term not filled in\n");
    // The new name holds the file's separator, so the writer must quote it. The separator is the
    // semicolon here, and the lines keep their CRLF breaks.
    QTest::newRow("a name that needs quotes, semicolons") << QByteArray(
        "Name;Earnings;Dividends;Growth;Term;Yield\r\nAcme;2;1;10;5;8\r\nBeta;2;1;10;5;8\r\n")
        << 0 << int(column::Name) << "Acme; Inc." << QByteArray(
        "Name;Earnings;Dividends;Growth;Term;Yield\r\n\"Acme; Inc.\";2;1;10;5;8\r\nBeta;2;1;10;5;8\r\n");
    // Setting a price adds a price column to the header. Acme's line is not filled up with an
    // empty field: it was not edited, so it stays as read, one field shorter than the new header.
    QTest::newRow("a price where the file has no column") << QByteArray(
        "name,earnings,dividends,growth,term,yield\nAcme,2,1,10,5,8\nBeta,2,1,10,5,8\n")
        << 1 << int(column::Price) << "25" << QByteArray(
        "name,earnings,dividends,growth,term,yield,price\nAcme,2,1,10,5,8\nBeta,2,1,10,5,8,25\n");
    // Editing a short row writes it at full width. Gamma had three fields: growth becomes an empty
    // field, term takes the 5, and yield follows as another empty field.
    QTest::newRow("a short row made whole") << QByteArray(
        "name,earnings,dividends,growth,term,yield\nGamma,2,1\nBeta,2,1,10,5,8\n")
        << 0 << int(column::Term) << "5" << QByteArray(
        "name,earnings,dividends,growth,term,yield\nGamma,2,1,,5,\nBeta,2,1,10,5,8\n");
    // Row 1 is one past the end, so the test adds an empty row before the edit. Acme's line, which
    // had no break, must gain one first or Beta would run on from it. It is CRLF, as after the
    // header.
    QTest::newRow("a row added after a last line without a break") << QByteArray(
        "name;earnings;dividends;growth;term;yield\r\nAcme;2;1;10;5;8")
        << 1 << int(column::Name) << "Beta" << QByteArray(
        "name;earnings;dividends;growth;term;yield\r\nAcme;2;1;10;5;8\r\nBeta;;;;;\r\n");
    // The field beyond the header's width has no column in the table, but an edit elsewhere in the
    // row must not drop it.
    QTest::newRow("a long row keeps its extra fields") << QByteArray(
        "name,earnings,dividends,growth,term,yield\nBeta,2,1,10,5,8,more\n")
        << 0 << int(column::Growth) << "9" << QByteArray(
        "name,earnings,dividends,growth,term,yield\nBeta,2,1,9,5,8,more\n");
    // clang-format on
}

void TestFiles::anEditChangesItsLineOnly() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    // The files with semicolons in this table are the German ones, so the separator is enough to
    // choose the settings.
    const bool semicolons = bytes.contains(';');
    WatchListModel m(semicolons ? kGerman : kEnglish);
    LoadedList list = read(bytes);
    m.setList(std::move(list.layout), std::move(list.rows));
    // A row equal to the row count stands for a row still to be added. It goes in as its own step,
    // before the edit.
    if (row == m.rowCount())
        m.insertListRows(row, {m.newRow({})}, QStringLiteral("Add"));
    QVERIFY(m.setCellText(row, column, text));
    QCOMPARE(written(m), after);
    // Undone, the file is as it was.
    while (m.undoStack()->canUndo())
        m.undoStack()->undo();
    // The added row takes more than one step back, its insertion as well as its edit. Undoing must
    // bring back the bytes as read, not just equal cell texts: the short row is short again and
    // the added price column is gone.
    QCOMPARE(written(m), bytes);
}

// Runs the whole path through the window: open a file, edit, save over it, then compare the bytes
// and the permissions on disk. It ends with a save that must fail.
void TestFiles::savesInPlaceKeepingPermissions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("watch.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kWatch);
    // Closing flushes the bytes to disk before the window reads the file. The same QFile is opened
    // again further down to read what was saved.
    f.close();
    // Others get no access, which a newly created file need not match. A save that put a new file
    // in place without copying the mode could thus be noticed.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    NoCalculator calculator;
    auto* w = new WatchListWindow(calculator, kEnglish);
    QStringList errors;
    // The callback refers to the local list, so the window is deleted at the end of the test while
    // that list still exists.
    w->reportError = [&](const QString& e) { errors << e; };
    QVERIFY(w->openFile(path));
    // Qt shows the [*] as a star while the window is modified and hides it otherwise.
    // windowTitle() returns the placeholder itself, so this text is the same in both states.
    QCOMPARE(w->windowTitle(), QStringLiteral("Watch List \u2013 watch.csv[*]"));
    QCOMPARE(w->model->rowCount(), 4);
    // Row 3 is Delta, whose term is empty.
    QVERIFY(w->model->setCellText(3, column::Term, QStringLiteral("5")));
    QVERIFY(w->isWindowModified());
    QVERIFY(w->save());
    QVERIFY(!w->isWindowModified());
    QVERIFY(errors.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The expected bytes differ from the original in Delta's term alone. The replacement works on
    // a copy, as kWatch is shared with other tests.
    QCOMPARE(f.readAll(), QByteArray(kWatch).replace("10,,8", "10,5,8"));
    f.close();
    // QFile::permissions also reports what the current user may do, in flags of their own. The
    // mask keeps owner, group and others, so the comparison does not depend on who runs the test.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(path) & mode,
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Nothing is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"watch.csv"});
    // A folder that cannot be written: an error, and the list keeps its changes.
    QVERIFY(w->model->setCellText(0, column::Name, QStringLiteral("Acme")));
    // The folder does not exist, and under /proc on Linux it cannot be made. The failed save must
    // return false, report once and leave the window marked as modified, so that the edit is not
    // taken for saved.
    QVERIFY(!w->saveFile(QStringLiteral("/proc/no/such/watch.csv")));
    QCOMPARE(errors.size(), 1);
    QVERIFY(w->isWindowModified());
    delete w;
}

// Sends the drag and drop events straight to the window, so no mouse or other program is needed.
// The mime data must outlive the events, which hold only a pointer to it.
void TestFiles::opensAFileDroppedOnIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropped.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kWatch);
    f.close();
    NoCalculator calculator;
    WatchListWindow w(calculator, kEnglish);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = w.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &drop);
    // Keeps the event loop running until the title matches, so the test holds whether the file is
    // opened during the drop or just after it.
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("Watch List \u2013 dropped.csv[*]"));
    QCOMPARE(w.model->rowCount(), 4);
    // Text that names no file is no list.
    QMimeData text;
    text.setText(QStringLiteral("Acme,2,1,10,5,8"));
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as not accepted, so if it is accepted afterwards, the window's own handling
    // did it.
    refused.ignore();
    QCoreApplication::sendEvent(&w, &refused);
    QVERIFY(!refused.isAccepted());
}

// Each row pairs a file that must be refused with the exact reason. These faults concern the file
// as a whole, unlike a bad row, which is kept and shows its reason in the table.
void TestFiles::refusesWhatIsNoWatchList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "no header row";
    QTest::newRow("no term") << QByteArray("earnings,dividends,growth,yield\n1,2,3,4\n")
                             << "the header has no column 'term'";
    // "growth" and "Growth" count as the same column, and the message gives the name in lower
    // case.
    QTest::newRow("twice") << QByteArray("earnings,dividends,growth,term,yield,Growth\n")
                           << "the header names the column 'growth' twice";
    // The length is given because the text holds zero bytes. Without it the array would end at the
    // first one, after three bytes instead of ten.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEn\0a\0m\0e\0", 10)
                            << "the file is UTF-16; save it as UTF-8";
}

void TestFiles::refusesWhatIsNoWatchList() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    std::string why;
    QVERIFY(!readList(bytes.toStdString(), why));
    QCOMPARE(QString::fromStdString(why), error);
}

QTEST_MAIN(TestFiles)
#include "tst_files.moc"
