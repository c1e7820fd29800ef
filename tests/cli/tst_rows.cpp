// The command line's row logic: figures read and valued as the window does, the reasons a row
// gives no value, CSV fields in and out, and whole batches in memory.

#include "cli/batch.h"
#include "cli/csv.h"
#include "cli/rows.h"
#include "support/splitcheck.h"

#include <QTest>

using namespace tellurin;
using namespace tellurin::cli;

namespace {

using testing::StringSink;
using testing::StringSource;

struct Run {
    BatchResult result;
    std::string out;
    QStringList diagnostics;
};

Run batch(const std::string& csv, int jobs = 1, std::size_t block = 1 << 16) {
    StringSource in(csv, block);
    StringSink out;
    Run run;
    BatchOptions options;
    options.jobs = jobs;
    options.inputName = "w.csv";
    options.diagnostic = [&](std::string_view line) {
        run.diagnostics << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    };
    run.result = runBatch(in, out, options);
    run.out = out.out;
    return run;
}

} // namespace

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
};

void TestRows::valueFigures_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("unreadable");
    QTest::newRow("worked example") << QStringList{"2", "1", "10", "5", "8"} << "33" << false << -1;
    QTest::newRow("blank figures are 0")
        << QStringList{"2", " ", "\t", "5", "8"} << "17.00 (No dividends)" << false << -1;
    QTest::newRow("status: no value")
        << QStringList{"2", "1", "10", "", "8"} << "Term missing" << true << -1;
    QTest::newRow("no number") << QStringList{"2", "1", "abc", "5", "8"} << "" << true << 2;
    QTest::newRow("the window's leading number is no strict number")
        << QStringList{"2", "1", "10", "5", "8%"} << "" << true << 4;
    QTest::newRow("unreadable wins over a figure beyond float")
        << QStringList{"1e39", "1", "1", "1", "x"} << "" << true << 4;
    QTest::newRow("beyond float") << QStringList{"2", "1", "1e39", "5", "8"}
                                  << "Missing or incorrect data" << true << -1;
}

void TestRows::valueFigures() {
    QFETCH(QStringList, texts);
    std::array<std::string, kFigures> owned;
    FigureTexts views;
    for (std::size_t i = 0; i < kFigures; ++i) {
        owned[i] = texts[static_cast<qsizetype>(i)].toStdString();
        views[i] = owned[i];
    }
    const Valued v = cli::valueFigures(views, kEnglish);
    QTEST(QString::fromStdString(v.result.text), "text");
    QTEST(v.result.failed, "failed");
    QTEST(v.unreadable, "unreadable");
    // A value exactly when not failed, and then the engine's stored one.
    QCOMPARE(v.result.value.has_value(), !v.result.failed);
    if (v.result.value)
        QCOMPARE(*v.result.value, v.params.TheoreticValue);
}

void TestRows::notANumber_data() {
    QTest::addColumn<int>("figure");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("plain") << 2 << QByteArray("abc") << QByteArray("growth 'abc' is not a number");
    QTest::newRow("control characters escaped")
        << 0 << QByteArray("a\nb\r\x01") << QByteArray("earnings 'a\\nb\\r\\x01' is not a number");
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

void TestRows::appendField_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << QByteArray("Acme") << QByteArray("Acme");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("comma") << QByteArray("Acme, Inc.") << QByteArray("\"Acme, Inc.\"");
    QTest::newRow("quote doubled") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed") << QByteArray("a\nb") << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << QByteArray("a\rb") << QByteArray("\"a\rb\"");
    QTest::newRow("leading blank kept") << QByteArray(" a") << QByteArray("\" a\"");
    QTest::newRow("trailing tab kept") << QByteArray("a\t") << QByteArray("\"a\t\"");
    QTest::newRow("inner blank") << QByteArray("a b") << QByteArray("a b");
}

void TestRows::appendField() {
    QFETCH(QByteArray, field);
    std::string out;
    cli::appendField(out, std::string_view(field.data(), field.size()));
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
    QTest::newRow("LF") << QByteArray("a,b\nc,d\n") << "1:a|b;2:c|d";
    QTest::newRow("CRLF") << QByteArray("a,b\r\nc,d\r\n") << "1:a|b;2:c|d";
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << "1:a;2:b";
    QTest::newRow("blank lines skipped, counted") << QByteArray("a\n\r\n\nb") << "1:a;4:b";
    QTest::newRow("line breaks inside quotes")
        << QByteArray("\"x\r\ny\nz\",1\nnext\n") << "1:x\r\ny\nz|1;4:next";
    QTest::newRow("blanks kept") << QByteArray(" a , b \n") << "1: a | b ";
    QTest::newRow("empty fields") << QByteArray(",\n\"\"\n") << "1:|;2:";
    QTest::newRow("no final line break") << QByteArray("a\nb,c") << "1:a;2:b|c";
}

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
    QTest::newRow("LF") << QByteArray("h\na,b\nc\n");
    QTest::newRow("CRLF and blank lines") << QByteArray("h\r\n\r\na\r\n\r\nb\r\n");
    QTest::newRow("lone CRs") << QByteArray("h\ra\r\rb\r");
    QTest::newRow("quoted line breaks") << QByteArray("h\n\"a\nb\",\"c\r\n\"\n\"\"\"\n\"\n");
    QTest::newRow("stray quotes") << QByteArray("h\na\"b\nc,\"d\"e\nf\n\"g\"\"\n");
    QTest::newRow("unclosed quote") << QByteArray("h\na\n\"b\nc\nd");
    QTest::newRow("quote after a closing quote") << QByteArray("h\n\"a\"\"b\"\n\"a\" \"\nz\n");
}

void TestRows::splitterCuts() {
    QFETCH(QByteArray, csv);
    const std::string problem = testing::checkCuts(std::string_view(csv.data(), csv.size()));
    QVERIFY2(problem.empty(), problem.c_str());
}

void TestRows::batchRows_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QStringList>("diagnostics");
    QTest::addColumn<int>("status");
    const auto ok = static_cast<int>(BatchResult::Status::Valued);
    const auto some = static_cast<int>(BatchResult::Status::SomeFailed);
    QTest::newRow("columns in any order and case, others kept")
        << QByteArray("Yield,TERM,note,growth,dividends,earnings\n8,5,\"a, b\",10,1,2\n")
        << QByteArray("Yield,TERM,note,growth,dividends,earnings,value,text,failed\n"
                      "8,5,\"a, b\",10,1,2,32.686885833740234,33,false\n")
        << QStringList() << ok;
    QTest::newRow("byte-order mark and CRLF kept")
        << QByteArray("\xEF\xBB\xBFname,earnings,dividends,growth,term,yield\r\nx,2,1,10,5,8\r\n")
        << QByteArray("\xEF\xBB\xBFname,earnings,dividends,growth,term,yield,value,text,failed"
                      "\r\nx,2,1,10,5,8,32.686885833740234,33,false\r\n")
        << QStringList() << ok;
    QTest::newRow("a bad row and a status row; the rest goes on")
        << QByteArray("earnings,dividends,growth,term,yield\n2,1,abc,5,8\n2,1,10,,8\n2,1,10,5,8\n")
        << QByteArray("earnings,dividends,growth,term,yield,value,text,failed\n"
                      "2,1,abc,5,8,,row 1: growth 'abc' is not a number,true\n"
                      "2,1,10,,8,,Term missing,true\n"
                      "2,1,10,5,8,32.686885833740234,33,false\n")
        << QStringList{"w.csv:2: row 1: growth 'abc' is not a number",
                       "w.csv:3: row 2: Term missing"}
        << some;
    QTest::newRow("short and long rows")
        << QByteArray("earnings,dividends,growth,term,yield,note\n2,1,10\n2,1,10,5,8\n"
                      "2,1,10,5,8,n,x\n2,1,10,5,8,n,,\n")
        << QByteArray("earnings,dividends,growth,term,yield,note,value,text,failed\n"
                      "2,1,10,,,,,row 1: no term field (3 fields where the header has 6),true\n"
                      "2,1,10,5,8,,32.686885833740234,33,false\n"
                      "2,1,10,5,8,n,,row 3: 7 fields where the header has 6; the fields after "
                      "the last column are left out,true\n"
                      "2,1,10,5,8,n,32.686885833740234,33,false\n")
        << QStringList{"w.csv:2: row 1: no term field (3 fields where the header has 6)",
                       "w.csv:4: row 3: 7 fields where the header has 6; the fields after the "
                       "last column are left out"}
        << some;
    QTest::newRow("line numbers count quoted line breaks")
        << QByteArray(
               "name,earnings,dividends,growth,term,yield\n\"a\nb\",2,1,10,5,8\n\nc,x,1,1,1,1\n")
        << QByteArray("name,earnings,dividends,growth,term,yield,value,text,failed\n"
                      "\"a\nb\",2,1,10,5,8,32.686885833740234,33,false\n"
                      "c,x,1,1,1,1,,row 2: earnings 'x' is not a number,true\n")
        << QStringList{"w.csv:5: row 2: earnings 'x' is not a number"} << some;
    QTest::newRow("unclosed quote reported")
        << QByteArray("name,earnings,dividends,growth,term,yield\n\"a,2,1,10,5,8\n")
        << QByteArray("name,earnings,dividends,growth,term,yield,value,text,failed\n"
                      "\"a,2,1,10,5,8\n\",,,,,,,row 1: no earnings field (1 fields where the "
                      "header has 6),true\n")
        << QStringList{"w.csv:2: row 1: no earnings field (1 fields where the header has 6)",
                       "w.csv:2: a quoted field is not closed; it runs to the end of the file"}
        << some;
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

void TestRows::batchRefused_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing column") << QByteArray("earnings,dividends,growth,yield\n2,1,10,8\n")
                                    << "the header has no column 'term'";
    QTest::newRow("two missing") << QByteArray("name,earnings,growth,yield\nx,2,10,8\n")
                                 << "the header has no column 'dividends', 'term'";
    QTest::newRow("named twice")
        << QByteArray("earnings,dividends,growth,term,yield,Growth\n2,1,10,5,8,3\n")
        << "the header names the column 'growth' twice";
    QTest::newRow("empty file") << QByteArray("") << "no header row";
    QTest::newRow("blank lines only") << QByteArray("\r\n\n") << "no header row";
}

void TestRows::batchRefused() {
    QFETCH(QByteArray, csv);
    const Run run = batch(csv.toStdString());
    QCOMPARE(run.result.status, BatchResult::Status::Error);
    QTEST(QString::fromStdString(run.result.error), "error");
    // Nothing is written before the header is known to be good.
    QCOMPARE(run.out, std::string());
}

void TestRows::batchSameOnEveryThreadCount() {
    // Several chunks' worth of rows, with failures sprinkled in: the output and the reports are
    // the same in order and content however many threads value the rows.
    std::string csv = "name,earnings,dividends,growth,term,yield\r\n";
    for (int i = 0; i < 60000; ++i) {
        csv += "\"T," + std::to_string(i) + "\",";
        csv += i % 997 == 0 ? "x" : std::to_string(1 + i % 7);
        csv += ",1,10," + std::to_string(i % 13) + ",8\r\n";
    }
    const Run one = batch(csv, 1);
    QCOMPARE(one.result.rows, 60000L);
    QVERIFY(one.result.failed > 0);
    for (int jobs : {2, 7}) {
        const Run many = batch(csv, jobs, 4093);
        QVERIFY(many.out == one.out);
        QCOMPARE(many.diagnostics, one.diagnostics);
        QCOMPARE(many.result.failed, one.result.failed);
    }
}

QTEST_APPLESS_MAIN(TestRows)
#include "tst_rows.moc"
