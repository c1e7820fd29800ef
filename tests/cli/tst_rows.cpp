// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's row logic: figures read and valued as the window does, the reasons a row
// gives no value, the market-price analysis of a row, CSV fields in and out, and whole batches
// in memory.

#include "cli/batch.h"
#include "cli/rows.h"
#include "listfile/writer.h"
#include "numbers/readings.h"
#include "support/splitcheck.h"
#include "valuation/analysis.h"

#include <QTest>

using namespace tellurin;
using namespace tellurin::cli;

namespace {

using testing::StringSink;
using testing::StringSource;

// What one in-memory batch leaves behind: diagnostics fills up while runBatch is still working,
// result and out are set once it has returned. Tests compare all three, because a bad row shows up
// in the written CSV, in the reports and in the status alike.
struct Run {
    BatchResult result;
    std::string out;
    QStringList diagnostics;
};

// Runs a whole batch from a string to a string. jobs and block vary the threads and the size of a
// read without touching the input, so a test can run the same CSV under different settings and
// demand identical output.
Run batch(const std::string& csv, int jobs = 1, std::size_t block = 1 << 16) {
    StringSource in(csv, block);
    StringSink out;
    Run run;
    BatchOptions options;
    options.jobs = jobs;
    // This name is the prefix of the expected reports, as in "w.csv:2: row 1: ...", where 2 is the
    // line in the input and 1 the data row. Changing it breaks the expected diagnostics throughout
    // the tests.
    options.inputName = "w.csv";
    // The callback gets a view, so the text is copied into a QString before it returns. It writes
    // into the local run by reference, which works because run outlives the call of runBatch
    // below.
    options.diagnostic = [&](std::string_view line) {
        run.diagnostics << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    };
    run.result = runBatch(in, out, options);
    run.out = out.out;
    return run;
}

// The five texts through valueFigures, in the C locale.
Valued valued(const QStringList& texts) {
    // The views below point into these strings, so owned has to stay in scope until valueFigures
    // has returned. texts must hold at least kFigures entries, in the order earnings, dividends,
    // growth, term, yield, since the loop indexes it without checking its size.
    std::array<std::string, kFigures> owned;
    FigureTexts views;
    for (std::size_t i = 0; i < kFigures; ++i) {
        owned[i] = texts[static_cast<qsizetype>(i)].toStdString();
        views[i] = owned[i];
    }
    return cli::valueFigures(views, kEnglish);
}

// Two overloads, so that a figure reaches exactText in its own type. A float 0.1 widened to double
// is about 0.10000000149, and its text could then differ from the cell the batch writes. The view
// is copied to a string because the object it comes from ends with the statement.
std::string exact(double figure) {
    return std::string(exactText(figure).view());
}
std::string exact(float figure) {
    return std::string(exactText(figure).view());
}

} // namespace

// Qt Test calls the private slots in the order declared here and pairs a test with the slot of the
// same name plus _data. The test then runs once per row of that table, and its fetches and QTEST
// look columns up by name, so a renamed column must be renamed in both.
class TestRows : public QObject {
    Q_OBJECT
private slots:
    void valueFigures_data();
    void valueFigures();
    void notANumber_data();
    void notANumber();
    void appendField_data();
    void appendField();
    void readerLines_data();
    void readerLines();
    void splitterCuts_data();
    void splitterCuts();
    void batchRows_data();
    void batchRows();
    void batchRefused_data();
    void batchRefused();
    void batchSameOnEveryThreadCount();
    void batchPrices_data();
    void batchPrices();
    void priceCellsWithoutPrice();
};

// unreadable is the index of the figure that is no number, or -1 when all five could be read. A
// row can therefore fail in two ways: with an index and an empty text, or with -1 and a text that
// gives the reason.
void TestRows::valueFigures_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("unreadable");
    // clang-format off
    //                                                                  texts                                      text                           failed   unreadable
    QTest::newRow("worked example")                                  << QStringList{"2", "1", "10", "5", "8"}   << "33"                        << false << -1;
    // A blank and a tab stand for dividends and growth here; both read as 0 without being reported
    // as unreadable, and the row still gets a value.
    QTest::newRow("blank figures are 0")                             << QStringList{"2", " ", "\t", "5", "8"}   << "17.00 (No dividends)"      << false << -1;
    // An empty term is not an unreadable one: the index stays -1 and the failure comes with a
    // status text instead.
    QTest::newRow("status: no value")                                << QStringList{"2", "1", "10", "", "8"}    << "Term missing"              << true  << -1;
    QTest::newRow("no number")                                       << QStringList{"2", "1", "abc", "5", "8"}  << ""                          << true  << 2;
    // The strict reading takes the text as a whole, so "8%" is refused at index 4 (yield) although
    // it starts with a number.
    QTest::newRow("the window's leading number is no strict number") << QStringList{"2", "1", "10", "5", "8%"}  << ""                          << true  << 4;
    // Figure 0 is a number too large for a float and figure 4 is no number at all. The result
    // names index 4 and has no text, so the unreadable figure decides even though it comes later
    // in the row.
    QTest::newRow("unreadable wins over a figure beyond float")      << QStringList{"1e39", "1", "1", "1", "x"} << ""                          << true  << 4;
    // 1e39 is a well-formed number but lies above the largest float, about 3.4e38. It therefore
    // counts as read (-1), and the row fails with a status text rather than an index.
    QTest::newRow("beyond float")                                    << QStringList{"2", "1", "1e39", "5", "8"} << "Missing or incorrect data" << true  << -1;
    // clang-format on
}

void TestRows::valueFigures() {
    QFETCH(QStringList, texts);
    const Valued v = valued(texts);
    QTEST(QString::fromStdString(v.result.text), "text");
    QTEST(v.result.failed, "failed");
    QTEST(v.unreadable, "unreadable");
    // A value exactly when not failed, and then the engine's stored one.
    QCOMPARE(v.result.value.has_value(), !v.result.failed);
    // The guard keeps the optional from being dereferenced on failed rows; the comparison above
    // has already tied its presence to the failed flag.
    if (v.result.value)
        QCOMPARE(*v.result.value, v.params.TheoreticValue);
}

// figure is the same index that valueFigures reports as unreadable: 0 is named earnings, 2 growth,
// 3 term and 4 yield. The message has to stay on one line and of bounded length whatever bytes the
// cell held.
void TestRows::notANumber_data() {
    QTest::addColumn<int>("figure");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("plain") << 2 << QByteArray("abc") << QByteArray("growth 'abc' is not a number");
    // The line feed, the carriage return and the byte 01 each come out as a visible backslash
    // sequence, so a cell with line breaks can't split a report over several lines.
    QTest::newRow("control characters escaped")
        << 0 << QByteArray("a\nb\r\x01") << QByteArray("earnings 'a\\nb\\r\\x01' is not a number");
    // Of the 60 bytes the first 40 are kept and "..." marks the cut.
    QTest::newRow("long text shortened")
        << 4 << QByteArray(60, 'x')
        << QByteArray("yield '" + QByteArray(40, 'x') + "...' is not a number");
    // 39 bytes, then a two-byte character that would straddle the cut: it goes whole.
    QTest::newRow("no character cut in two")
        << 3 << QByteArray(39, 'x') + "\xC3\xA9" + QByteArray(10, 'y')
        << QByteArray("term '" + QByteArray(39, 'x') + "...' is not a number");
}

void TestRows::notANumber() {
    QFETCH(int, figure);
    QFETCH(QByteArray, text);
    const std::string m = cli::notANumber(figure, std::string_view(text.data(), text.size()));
    QTEST(QByteArray::fromStdString(m), "message");
}

// A field is put in quotes when it holds a comma, a quote or a line break, or when it begins or
// ends with a blank or tab. A blank between other characters needs none, so "a b" is written bare.
void TestRows::appendField_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("written");
    // clang-format off
    //                                     field                       written
    QTest::newRow("plain")              << QByteArray("Acme")       << QByteArray("Acme");
    QTest::newRow("empty")              << QByteArray("")           << QByteArray("");
    QTest::newRow("comma")              << QByteArray("Acme, Inc.") << QByteArray("\"Acme, Inc.\"");
    // Both inner quotes are doubled and the whole is wrapped in another pair, which is why the
    // written text ends in three quotes: two for the inner one and one that closes the field.
    QTest::newRow("quote doubled")      << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed")          << QByteArray("a\nb")       << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return")    << QByteArray("a\rb")       << QByteArray("\"a\rb\"");
    QTest::newRow("leading blank kept") << QByteArray(" a")         << QByteArray("\" a\"");
    QTest::newRow("trailing tab kept")  << QByteArray("a\t")        << QByteArray("\"a\t\"");
    QTest::newRow("inner blank")        << QByteArray("a b")        << QByteArray("a b");
    // clang-format on
}

void TestRows::appendField() {
    QFETCH(QByteArray, field);
    std::string out;
    // appendField adds to the string it is given and writes neither separator nor line break; the
    // caller supplies those, as the next step does.
    listfile::appendField(out, std::string_view(field.data(), field.size()));
    // The comma matters for the empty field: a bare line break would be a blank line, which the
    // reader skips, while ",\n" is a record of two empty fields.
    QTEST(QByteArray::fromStdString(out), "written");
    // Read back as the first field of a record, the field is the same.
    const auto back = testing::parseAll(out + ",\n", 1);
    QCOMPARE(back.size(), std::size_t{1});
    QCOMPARE(QByteArray::fromStdString(back[0].fields[0]), field);
}

// Records as "line:field|field" joined by ";".
void TestRows::readerLines_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("records");
    // clang-format off
    //                                               csv                                      records
    QTest::newRow("LF")                           << QByteArray("a,b\nc,d\n")              << "1:a|b;2:c|d";
    QTest::newRow("CRLF")                         << QByteArray("a,b\r\nc,d\r\n")          << "1:a|b;2:c|d";
    QTest::newRow("lone CR")                      << QByteArray("a\rb\r")                  << "1:a;2:b";
    QTest::newRow("blank lines skipped, counted") << QByteArray("a\n\r\n\nb")              << "1:a;4:b";
    QTest::newRow("line breaks inside quotes")    << QByteArray("\"x\r\ny\nz\",1\nnext\n") << "1:x\r\ny\nz|1;4:next";
    QTest::newRow("blanks kept")                  << QByteArray(" a , b \n")               << "1: a | b ";
    // The second line is a pair of quotes and nothing else. Unlike a blank line it counts as a
    // record, with a single empty field.
    QTest::newRow("empty fields")                 << QByteArray(",\n\"\"\n")               << "1:|;2:";
    QTest::newRow("no final line break")          << QByteArray("a\nb,c")                  << "1:a;2:b|c";
    // clang-format on
}

// Flattens the parsed records into one string, so that line numbers, field borders and record
// borders are all checked by a single comparison. The test fields must not contain the marks ":",
// "|" or ";" themselves, or different records could give the same text.
void TestRows::readerLines() {
    QFETCH(QByteArray, csv);
    QStringList got;
    for (const auto& r : testing::parseAll(std::string_view(csv.data(), csv.size()), 1)) {
        QStringList fields;
        for (const auto& f : r.fields)
            fields << QString::fromStdString(f);
        got << QString::number(r.line) + u':' + fields.join(u'|');
    }
    QTEST(got.join(u';'), "records");
}

void TestRows::splitterCuts_data() {
    QTest::addColumn<QByteArray>("csv");
    // clang-format off
    //                                              csv
    QTest::newRow("LF")                          << QByteArray("h\na,b\nc\n");
    QTest::newRow("CRLF and blank lines")        << QByteArray("h\r\n\r\na\r\n\r\nb\r\n");
    QTest::newRow("lone CRs")                    << QByteArray("h\ra\r\rb\r");
    // The last record is a single field made of a quote and a line feed. After its first three
    // quotes the field is still open, so the line feed that follows belongs to it and is no place
    // to cut.
    QTest::newRow("quoted line breaks")          << QByteArray("h\n\"a\nb\",\"c\r\n\"\n\"\"\"\n\"\n");
    // A quote in the middle of an unquoted field, text after a closing quote, and a quoted field
    // that ends in a doubled quote: quotes that must not mislead the search for the end of a
    // record.
    QTest::newRow("stray quotes")                << QByteArray("h\na\"b\nc,\"d\"e\nf\n\"g\"\"\n");
    // The quote opened on the third line is never closed, so all that follows, line breaks
    // included, belongs to that record.
    QTest::newRow("unclosed quote")              << QByteArray("h\na\n\"b\nc\nd");
    QTest::newRow("quote after a closing quote") << QByteArray("h\n\"a\"\"b\"\n\"a\" \"\nz\n");
    // Runs long enough to be passed a line at a time.
    QTest::newRow("long rows, empty lines")      << QByteArray("h\nAcme Corporation,1\n\n\n\nBeta Corporation,2,\nGamma Corporation");
    QTest::newRow("long rows, then quotes")      << QByteArray("h\nAcme Corporation,1,2\nBeta Corporation,\"x,\ny\"\nDelta Corporation,\"3\"\"\"\n");
    QTest::newRow("long rows, a quote in text")  << QByteArray("h\nAcme Corporation 2\" wide,1\nBeta Corporation,2,\n\"q\"\n");
    QTest::newRow("long rows, CRLF")             << QByteArray("h\r\nAcme Corporation,1,2\r\nBeta Corporation,3\r\n\r\nlast one without a break");
    QTest::newRow("long rows, lone CR")          << QByteArray("h\nAcme Corporation,1\rBeta Corporation,2\n\rGamma Corporation,3\n");
    QTest::newRow("long rows, an unclosed quote")<< QByteArray("h\nAcme Corporation,1\n\"Beta Corporation,2\nGamma Corporation,3\n");
    // clang-format on
}

void TestRows::splitterCuts() {
    QFETCH(QByteArray, csv);
    // checkCuts returns a description of what went wrong and an empty string when nothing did. The
    // string is kept in a variable so that the pointer passed to QVERIFY2 stays valid.
    const std::string problem = testing::checkCuts(std::string_view(csv.data(), csv.size()));
    QVERIFY2(problem.empty(), problem.c_str());
}

// Expected output is given byte for byte, including line breaks and quoting. Rows that fail are
// still written, with an empty value, the reason in the text column and true in the failed column,
// so output rows stay matched to input rows.
void TestRows::batchRows_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QStringList>("diagnostics");
    QTest::addColumn<int>("status");
    // The status travels through the data table as an int, which Qt's meta types know without
    // registering the enum; batchRows casts its result in the same way.
    const auto ok = static_cast<int>(BatchResult::Status::Valued);
    const auto some = static_cast<int>(BatchResult::Status::SomeFailed);
    QTest::newRow("columns in any order and case, others kept")
        << QByteArray("Yield,TERM,note,growth,dividends,earnings\n8,5,\"a, b\",10,1,2\n")
        << QByteArray("Yield,TERM,note,growth,dividends,earnings,value,text,failed\n"
                      "8,5,\"a, b\",10,1,2,32.686886,33,false\n")
        << QStringList() << ok;
    // The mark must be removed before the names are read, or the first column would not be called
    // name. The line break found in the input is also the one used for the added columns and the
    // rows.
    QTest::newRow("byte-order mark left out, CRLF kept")
        << QByteArray("\xEF\xBB\xBFname,earnings,dividends,growth,term,yield\r\nx,2,1,10,5,8\r\n")
        << QByteArray("name,earnings,dividends,growth,term,yield,value,text,failed"
                      "\r\nx,2,1,10,5,8,32.686886,33,false\r\n")
        << QStringList() << ok;
    QTest::newRow("CR only kept") << QByteArray(
                                         "earnings,dividends,growth,term,yield\r2,1,10,5,8\r")
                                  << QByteArray(
                                         "earnings,dividends,growth,term,yield,value,text,failed\r"
                                         "2,1,10,5,8,32.686886,33,false\r")
                                  << QStringList() << ok;
    // The two bad rows fail in different ways. The unreadable growth has a message that already
    // carries its row number, while the text cell of a status row is just "Term missing"; in the
    // reports both appear with file, line and row.
    QTest::newRow("a bad row and a status row; the rest goes on")
        << QByteArray("earnings,dividends,growth,term,yield\n2,1,abc,5,8\n2,1,10,,8\n2,1,10,5,8\n")
        << QByteArray("earnings,dividends,growth,term,yield,value,text,failed\n"
                      "2,1,abc,5,8,,row 1: growth 'abc' is not a number,true\n"
                      "2,1,10,,8,,Term missing,true\n"
                      "2,1,10,5,8,32.686886,33,false\n")
        << QStringList{"w.csv:2: row 1: growth 'abc' is not a number",
                       "w.csv:3: row 2: Term missing"}
        << some;
    // The header has 6 columns. Row 1 has 3 fields and is padded with three empty ones so that the
    // added columns line up; row 2 lacks only the note, which no figure needs, and is valued. Row
    // 3 has a non-empty seventh field and fails, with x kept at the end. Row 4's surplus fields
    // are both empty, so it is valued and they are kept as two commas.
    QTest::newRow("short and long rows: nothing of a long row is lost")
        << QByteArray("earnings,dividends,growth,term,yield,note\n2,1,10\n2,1,10,5,8\n"
                      "2,1,10,5,8,n,x\n2,1,10,5,8,n,,\n")
        << QByteArray("earnings,dividends,growth,term,yield,note,value,text,failed\n"
                      "2,1,10,,,,,row 1: no term field (3 fields where the header has 6),true\n"
                      "2,1,10,5,8,,32.686886,33,false\n"
                      "2,1,10,5,8,n,,row 3: 7 fields where the header has 6; the fields beyond "
                      "it are kept after the added columns,true,x\n"
                      "2,1,10,5,8,n,32.686886,33,false,,\n")
        << QStringList{"w.csv:2: row 1: no term field (3 fields where the header has 6)",
                       "w.csv:4: row 3: 7 fields where the header has 6; the fields beyond it "
                       "are kept after the added columns"}
        << some;
    QTest::newRow("line numbers count quoted line breaks")
        << QByteArray(
               "name,earnings,dividends,growth,term,yield\n\"a\nb\",2,1,10,5,8\n\nc,x,1,1,1,1\n")
        << QByteArray("name,earnings,dividends,growth,term,yield,value,text,failed\n"
                      "\"a\nb\",2,1,10,5,8,32.686886,33,false\n"
                      "c,x,1,1,1,1,,row 2: earnings 'x' is not a number,true\n")
        << QStringList{"w.csv:5: row 2: earnings 'x' is not a number"} << some;
    // The open quote takes in the rest of the input, so no field borders can be relied on. The raw
    // record goes into the first field with its quote doubled, the other five fields are left
    // empty, and the reason follows.
    QTest::newRow("unclosed quote reported")
        << QByteArray("name,earnings,dividends,growth,term,yield\n\"a,2,1,10,5,8\n")
        << QByteArray("name,earnings,dividends,growth,term,yield,value,text,failed\n"
                      "\"\"\"a,2,1,10,5,8\",,,,,,,row 1: line 2: a quoted field is not closed,"
                      "true\n")
        << QStringList{"w.csv:2: row 1: line 2: a quoted field is not closed"} << some;
    // The record keeps its bytes in its first field; the rows after it are read as usual.
    QTest::newRow("text after a closing quote: that row fails, the others are valued")
        << QByteArray("name,earnings,dividends,growth,term,yield\n\"Acme\" Inc.,2,1,10,5,8\n"
                      "Beta,2,1,10,5,8\n\"Omega, Ltd.\",2,1,10,5,8\n\"x\"\n,2,1,10,5,8\n")
        << QByteArray("name,earnings,dividends,growth,term,yield,value,text,failed\n"
                      "\"\"\"Acme\"\" Inc.,2,1,10,5,8\",,,,,,,\"row 1: line 2, column 7: text "
                      "after a closing quote\",true\n"
                      "Beta,2,1,10,5,8,32.686886,33,false\n"
                      "\"Omega, Ltd.\",2,1,10,5,8,32.686886,33,false\n"
                      "x,,,,,,,row 4: no earnings field (1 fields where the header has 6),true\n"
                      ",2,1,10,5,8,32.686886,33,false\n")
        << QStringList{"w.csv:2: row 1: line 2, column 7: text after a closing quote",
                       "w.csv:5: row 4: no earnings field (1 fields where the header has 6)"}
        << some;
    // A field is written again as it was read unless it must be quoted (or needs no quotes).
    QTest::newRow("fields quoted where they must be")
        << QByteArray("name,earnings,dividends,growth,term,yield\n x ,2,1,10,5,8\n\"plain\",2,1,10,"
                      "5,8\nBig Co,200,1,10,5,8\nt\t,2,1,10,5,8\n")
        << QByteArray("name,earnings,dividends,growth,term,yield,value,text,failed\n"
                      "\" x \",2,1,10,5,8,32.686886,33,false\n"
                      "plain,2,1,10,5,8,32.686886,33,false\n"
                      "Big Co,200,1,10,5,8,2745.4998,\"2,746\",false\n"
                      "\"t\t\",2,1,10,5,8,32.686886,33,false\n")
        << QStringList() << ok;
    // No rows is not an error: the status is that of a fully valued batch, and the heading gets a
    // line break although the input had none.
    QTest::newRow("header only") << QByteArray("earnings,dividends,growth,term,yield")
                                 << QByteArray("earnings,dividends,growth,term,yield,value,text,"
                                               "failed\n")
                                 << QStringList() << ok;
}

void TestRows::batchRows() {
    QFETCH(QByteArray, csv);
    // Read in one piece and a few bytes at a time: the same output.
    for (std::size_t block : {std::size_t{1} << 16, std::size_t{3}}) {
        const Run run = batch(csv.toStdString(), 1, block);
        QTEST(QByteArray::fromStdString(run.out), "out");
        QTEST(run.diagnostics, "diagnostics");
        QTEST(static_cast<int>(run.result.status), "status");
    }
}

// These inputs fail as a whole because of their header. Names are matched without regard to case,
// so Growth repeats growth. A missing price column is fine, but a second one is refused like any
// other repeated name.
void TestRows::batchRefused_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    // clang-format off
    //                                    csv                                                                                   error
    QTest::newRow("missing column")    << QByteArray("earnings,dividends,growth,yield\n2,1,10,8\n")                          << "the header has no column 'term'";
    QTest::newRow("two missing")       << QByteArray("name,earnings,growth,yield\nx,2,10,8\n")                               << "the header has no column 'dividends', 'term'";
    QTest::newRow("named twice")       << QByteArray("earnings,dividends,growth,term,yield,Growth\n2,1,10,5,8,3\n")          << "the header names the column 'growth' twice";
    QTest::newRow("empty file")        << QByteArray("")                                                                     << "no header row";
    QTest::newRow("blank lines only")  << QByteArray("\r\n\n")                                                               << "no header row";
    QTest::newRow("price named twice") << QByteArray("price,earnings,dividends,growth,term,yield,PRICE\n25,2,1,10,5,8,25\n") << "the header names the column 'price' twice";
    // clang-format on
}

void TestRows::batchRefused() {
    QFETCH(QByteArray, csv);
    const Run run = batch(csv.toStdString());
    QCOMPARE(run.result.status, BatchResult::Status::Error);
    // QVERIFY leaves the test function when it fails, so the accesses through error below are not
    // reached without one.
    QVERIFY(run.result.error);
    QCOMPARE(run.result.error->stage, BatchError::Stage::Header);
    QTEST(QString::fromStdString(run.result.error->detail), "error");
    // Nothing is written before the header is known to be good.
    QCOMPARE(run.out, std::string());
}

void TestRows::batchSameOnEveryThreadCount() {
    // Several chunks' worth of rows, with failures sprinkled in (and prices, some no number):
    // the output and the reports are the same in order and content however many threads value
    // the rows.
    for (const bool priced : {false, true}) {
        // Prices get a run of their own because the added price columns change the output of every
        // row.
        std::string csv = "name,earnings,dividends,growth,term,yield";
        csv += priced ? ",price\r\n" : "\r\n";
        const int rows = priced ? 20000 : 60000;
        for (int i = 0; i < rows; ++i) {
            // The name holds a comma inside quotes, so a row cut or split at the wrong place
            // changes the output. It also holds the row's number, so rows written out of order are
            // noticed.
            csv += "\"T," + std::to_string(i) + "\",";
            // Row 0 and each 997th row after it get an earnings text that is no number; the others
            // run from 1 to 7. The term below runs from 0 to 12.
            csv += i % 997 == 0 ? "x" : std::to_string(1 + i % 7);
            csv += ",1,10," + std::to_string(i % 13) + ",8";
            // Unreadable prices come at a different interval from unreadable earnings. Among the
            // 20000 rows 40 have the price "p", and row 0 has both faults, which covers the joined
            // report.
            if (priced)
                csv += i % 503 == 0 ? ",p" : "," + std::to_string(i % 40);
            csv += "\r\n";
        }
        const Run one = batch(csv, 1);
        QCOMPARE(one.result.rows, long{rows});
        // Guards the test itself: without failures, comparing the reports of two runs would prove
        // nothing. The next check does the same for prices, and demands a count of zero when there
        // is no price column.
        QVERIFY(one.result.failed > 0);
        QCOMPARE(one.result.unreadablePrices > 0, priced);
        for (int jobs : {2, 7}) {
            // The size of a read changes along with the number of threads, so reads end at other
            // places in the input than in the single-threaded run.
            const Run many = batch(csv, jobs, 4093);
            QVERIFY(many.out == one.out);
            QCOMPARE(many.diagnostics, one.diagnostics);
            QCOMPARE(many.result.failed, one.result.failed);
            QCOMPARE(many.result.unreadablePrices, one.result.unreadablePrices);
        }
    }
}

// What a row's price adds. The figures and the price go into a batch whose header has the price
// column first and in capitals; the expected texts and figures are AnalysePrice's own for the
// same figures and price.
void TestRows::batchPrices_data() {
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("expect"); // "analysed", "none", or the price columns' text
    QTest::addColumn<QStringList>("diagnostics");
    const QStringList worked{"2", "1", "10", "5", "8"};
    const QString bad = "row 1: price '%1' is not a number";
    const QStringList none;
    const QStringList growthAbc{"2", "1", "abc", "5", "8"};
    const auto reported = [](const QString& text) { return QStringList{"w.csv:2: " + text}; };
    // clang-format off
    QTest::newRow("worked example, 25")     << worked << "25"        << "analysed" << none;
    QTest::newRow("above the value: no margin") << worked << "40"    << "analysed" << none;
    QTest::newRow("grouped, blanks around") << worked << " 1,234.5 " << "analysed" << none;
    QTest::newRow("exponent")               << worked << "2.5E1"     << "analysed" << none;
    QTest::newRow("price 0: the analysis's status") << worked << "0" << "analysed" << none;
    QTest::newRow("negative price")         << worked << "-5"        << "analysed" << none;
    // Dividends of 0 are a valid input and don't keep the price from being analysed.
    QTest::newRow("no dividends")
        << QStringList{"3.5", "0", "12", "10", "10"} << "30" << "analysed" << none;
    QTest::newRow("value below 0: no margin, no fraction")
        << QStringList{"-1", "0", "5", "3", "8"} << "5" << "analysed" << none;
    // The figures are readable but give no value. The analysis still runs and fills the price
    // columns with its own texts, while the report names just the value's reason.
    QTest::newRow("value status: the analysis's status")
        << QStringList{"2", "1", "10", "", "8"} << "25" << "analysed"
        << reported("row 1: Term missing");
    // An empty or blank price means that the row has none: the price cells stay empty and nothing
    // is reported, unlike a text that is no number.
    QTest::newRow("empty price: no analysis") << worked << ""    << "none" << none;
    QTest::newRow("blank price: no analysis") << worked << " \t" << "none" << none;
    QTest::newRow("no number") << worked << "abc" << bad.arg("abc") << reported(bad.arg("abc"));
    QTest::newRow("the window's leading number is no strict number")
        << worked << "25%" << bad.arg("25%") << reported(bad.arg("25%"));
    QTest::newRow("figures unread: no analysis")
        << growthAbc << "25" << "none" << reported("row 1: growth 'abc' is not a number");
    // Both faults go into one report, joined by a semicolon, but the price columns name the price
    // alone.
    QTest::newRow("figures and price unread: one report")
        << growthAbc << "p" << bad.arg("p")
        << reported("row 1: growth 'abc' is not a number; price 'p' is not a number");
    // clang-format on
}

void TestRows::batchPrices() {
    QFETCH(QStringList, figures);
    QFETCH(QString, price);
    QFETCH(QString, expect);
    // Quoting keeps the outer blanks of a price and the comma in "1,234.5" within one field.
    // Quotes inside the text are not doubled, so the test data must not contain any.
    const auto quoted = [](const QString& t) { return "\"" + t.toStdString() + "\""; };
    std::string csv = "PRICE,earnings,dividends,growth,term,yield\n" + quoted(price);
    for (const QString& f : figures)
        csv += "," + quoted(f);
    const Run run = batch(csv + "\n");
    const auto out = testing::parseAll(run.out, 1);
    QCOMPARE(out.size(), std::size_t{2});
    QCOMPARE(run.out.substr(0, run.out.find('\n')),
             std::string("PRICE,earnings,dividends,growth,term,yield,value,text,failed,margin,"
                         "margin_fraction,implied_yield,implied_yield_figure,implied_growth,"
                         "implied_growth_figure"));
    const std::vector<std::string>& row = out[1].fields;
    QCOMPARE(row.size(), std::size_t{15});

    // The value is the same as without a price.
    const Valued v = valued(figures);
    // With an unreadable figure the batch writes its own message into the text column, while
    // valueFigures leaves the text empty, so these two cells can be compared only when all figures
    // were read. The failed flag agrees in both cases.
    if (v.unreadable < 0) {
        // Columns 0 to 5 are the price and the five figures, 6 to 8 the value, its text and the
        // failed flag, and 9 to 14 the six price columns.
        QCOMPARE(row[6], v.result.value ? exact(*v.result.value) : std::string());
        QCOMPARE(row[7], v.result.text);
    }
    QCOMPARE(row[8], std::string(v.result.failed ? "true" : "false"));

    // The price columns come in pairs, a text for the reader followed by the exact figure. An
    // unreadable price puts its message into the three text columns and leaves the three figures
    // empty.
    std::vector<std::string> want;
    if (expect == "none") {
        want.assign(6, "");
    } else if (expect == "analysed") {
        const std::optional<double> p = strictNumber(price.toStdString(), kEnglish);
        QVERIFY(p);
        // Uses the parameters that valueFigures filled in, so the analysis starts from the same
        // figures as the batch's row.
        const PriceAnalysis a = AnalysePrice(v.params, *p, kEnglish);
        const PriceTexts t = TextsOf(a, kEnglish);
        const auto figure = [](const ImpliedFigure& f) {
            return f.found() ? exact(f.Figure) : std::string();
        };
        // A fraction of the value makes sense only for a value above 0, so with earnings of -1 the
        // cell is expected to be empty.
        const bool fraction = !a.MarginOfSafety.failed() && a.TheoreticValue > 0;
        want = {t.MarginOfSafety, fraction ? exact(a.MarginOfSafety.Fraction) : std::string(),
                t.ImpliedYield,   figure(a.ImpliedYield),
                t.ImpliedGrowth,  figure(a.ImpliedGrowth)};
    } else {
        const std::string problem = expect.toStdString();
        want = {problem, "", problem, "", problem, ""};
    }
    QCOMPARE(std::vector<std::string>(row.begin() + 9, row.end()), want);

    QTEST(run.diagnostics, "diagnostics");
    // A row with bad input makes the batch's status tell, though its value stands.
    QCOMPARE(run.result.status, run.diagnostics.isEmpty() ? BatchResult::Status::Valued
                                                          : BatchResult::Status::SomeFailed);
    // The brace turns the condition into 1 or 0: the batch has one row, so an expected problem
    // text means one unreadable price. A blank price doesn't count.
    QCOMPARE(run.result.unreadablePrices, long{expect != "analysed" && expect != "none"});
}

void TestRows::priceCellsWithoutPrice() {
    // No price: every price cell empty, the table's cells named as the batch's headings.
    QStringList named;
    // The checks sit in a lambda, so a failing one leaves just that call, not the test; the cell
    // is then missing from named as well. A star marks the cells that are not in the table. The
    // six without it are the headings that batchPrices expects, in the same order.
    forEachPriceCell(nullptr, [&](const Cell& cell) {
        QCOMPARE(cell.kind, Cell::Kind::Null);
        QVERIFY(cell.text.empty());
        named << QString::fromUtf8(cell.name.data(), static_cast<qsizetype>(cell.name.size())) +
                     (cell.inTable ? "" : "*");
    });
    // The extra parentheses keep the commas of the list from being taken as separators between the
    // macro's arguments.
    QCOMPARE(named, (QStringList{"margin", "margin_failed*", "margin_fraction", "implied_yield",
                                 "implied_yield_failed*", "implied_yield_figure", "implied_growth",
                                 "implied_growth_failed*", "implied_growth_figure"}));
}

// Supplies a main that creates no application object, so nothing here may depend on one. The moc
// file is included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestRows)
#include "tst_rows.moc"
