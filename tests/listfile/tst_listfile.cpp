// SPDX-License-Identifier: GPL-3.0-or-later
// Watch-list files: records and their problems, the cuts of a streamed file, whole files read
// and written back to the same bytes, the delimiter's guess and the hints for a file that is no
// watch list, and the header's columns.

#include "listfile/listfile.h"
#include "support/splitcheck.h"

#include <QTest>

using namespace tellurin;
using namespace tellurin::listfile;

namespace {

// Records as "line:field|field", or "line!problem" for one that cannot be read, joined by ";".
QString shown(std::string_view csv, char delimiter, std::size_t max = kMaxRecordBytes) {
    // Holds every row and field of the parse; a row finds its own fields by a start index and a
    // count.
    Records records;
    // The 1 is the number of the first line, so the line numbers in the expected texts count from
    // 1.
    parseRecords(csv, ParseOptions{delimiter, 1, max}, records);
    QStringList got;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Records::Row& row = records.row(r);
        // A row with a problem shows its problem in place of fields. The number before "!" is the
        // line where the record starts, which can differ from the line named in the problem.
        if (row.problem) {
            got << QString::number(row.line) + u'!' + QString::fromStdString(row.problem.text());
            continue;
        }
        // An empty field still adds an entry, so "a|" means two fields and "|" means two empty
        // ones.
        QStringList fields;
        for (std::size_t i = 0; i < row.count; ++i)
            fields << QString::fromStdString(std::string(records.field(row.first + i)));
        got << QString::number(row.line) + u':' + fields.join(u'|');
    }
    return got.join(u';');
}

// Gives both sides of a comparison the type QByteArray, so files are compared byte by byte and
// line breaks or a byte-order mark count too.
QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in "_data" fills the table from which
// the slot of the same name fetches its rows.
class TestListFile : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void roundTrip_data();
    void roundTrip();
    void changedRecord();
    void writeRecord_data();
    void writeRecord();
    void guessDelimiter_data();
    void guessDelimiter();
    void formatHint_data();
    void formatHint();
    void header_data();
    void header();
};

void TestListFile::records_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<QString>("records");
    QTest::addColumn<int>("max");
    // 0 stands for the default limit: records() replaces it by kMaxRecordBytes and, for these rows
    // alone, also tries the streamed cuts.
    const int all = 0;
    // clang-format off
    QTest::newRow("text after a closing quote: that record, up to its line's end")
        << QByteArray("h\n\"Acme\" Inc.,2\nBeta,3\n\"Omega, Ltd.\",4\n") << ','
        << "1:h;2!line 2, column 7: text after a closing quote;3:Beta|3;4:Omega, Ltd.|4" << all;
    // The closing quote is character 6, so the blank after it is column 7. A blank there is a
    // problem too, not padding to be skipped.
    QTest::newRow("a blank after the closing quote")
        << QByteArray("\"Acme\" ,2\nb\n") << ',' << "1!line 1, column 7: text after a closing quote;2:b" << all;
    QTest::newRow("column in characters, line of the character")
        << QByteArray("\"a\nCaf\xC3\xA9\"x,1\nb\n") << ','
        << "1!line 2, column 6: text after a closing quote;3:b" << all;
    // Inside quotes, two quotes stand for one. The second field is a quoted empty one and reads as
    // an empty field.
    QTest::newRow("doubled quotes are no problem")
        << QByteArray("\"say \"\"hi\"\"\",\"\"\n") << ',' << "1:say \"hi\"|" << all;
    QTest::newRow("a quote inside an unquoted field is text")
        << QByteArray("a\"b,c\n") << ',' << "1:a\"b|c" << all;
    QTest::newRow("unclosed quote: reported where it opens, reading goes on after that line")
        << QByteArray("h\na\n\"b,1\nc,2\nd\n") << ','
        << "1:h;2:a;3!line 3: a quoted field is not closed;4:c|2;5:d" << all;
    QTest::newRow("unclosed quote after a field over two lines")
        << QByteArray("\"x\ny\",\"z\nw\nv\n") << ','
        << "1!line 2: a quoted field is not closed;3:w;4:v" << all;
    // The end of the input leaves the quote open just as a line break would, with no further line
    // to go on with.
    QTest::newRow("unclosed quote on the last line")
        << QByteArray("a\n\"b") << ',' << "1:a;2!line 2: a quoted field is not closed" << all;
    // A line holding one delimiter is a record of two empty fields, unlike an empty line, which is
    // none.
    QTest::newRow("semicolons") << QByteArray("a;\"b;c\";d,e\r\n;\r\n") << ';' << "1:a|b;c|d,e;2:|" << all;
    QTest::newRow("tabs") << QByteArray("a\tb c\t\n") << '\t' << "1:a|b c|" << all;
    QTest::newRow("empty lines are no records, but are counted")
        << QByteArray("\r\na\r\r\n\nb") << ',' << "2:a;5:b" << all;
    // Records without quotes are read a word of eight bytes at a time: delimiters on either
    // side of a word's end, fields longer than a word, the input's last bytes fewer than a word.
    QTest::newRow("plain fields across words")
        << QByteArray("abcdefg,hijklmnopqrstuvwxyz,1,,2\n1234567,\n12345678,9\n,\n") << ','
        << "1:abcdefg|hijklmnopqrstuvwxyz|1||2;2:1234567|;3:12345678|9;4:|" << all;
    // The first record and its CRLF take seven bytes, so the eighth byte already belongs to the
    // next record. The last record is three bytes without a line break.
    QTest::newRow("plain records, CRLF and a short last one")
        << QByteArray("ab,cd\r\nefghijklm,n\r\no,p") << ',' << "1:ab|cd;2:efghijklm|n;3:o|p" << all;
    QTest::newRow("a lone CR, LFs and quotes among plain records")
        << QByteArray("a,b\rc,d\ne,\"f\ng\",h\ni,j\n\nk\r\n") << ','
        << "1:a|b;2:c|d;3:e|f\ng|h;5:i|j;7:k" << all;
    // The last CR ends the third record and starts no fourth.
    QTest::newRow("CR only: a CR before the end is no CRLF")
        << QByteArray("h\r1\r2\r") << ',' << "1:h;2:1;3:2" << all;
    // The second record has 12 bytes, over this row's limit of 8, while "abc" and "z" fit. The
    // problem's text is fixed and names 64 MiB whatever limit was passed.
    QTest::newRow("too long: a problem without fields")
        << QByteArray("abc\n0123456789,x\nz\n") << ',' << "1:abc;2!line 2: a record longer than 64 MiB;3:z" << 8;
    // clang-format on
}

void TestListFile::records() {
    QFETCH(QByteArray, csv);
    QFETCH(char, delimiter);
    QFETCH(int, max);
    // The view borrows the bytes of csv, which lives until the end of the test.
    const std::string_view s(csv.data(), static_cast<std::size_t>(csv.size()));
    QTEST(shown(s, delimiter, max > 0 ? static_cast<std::size_t>(max) : kMaxRecordBytes),
          "records");
    // Streamed, the cuts give the same records, lines and counts; so records in = records read
    // + records with a problem whichever way the file is cut.
    if (max == 0) {
        // checkCuts is given no record limit, so a row with a limit of its own cannot be compared
        // there. An empty text means that the cuts agreed.
        const std::string problem = testing::checkCuts(s, delimiter);
        QVERIFY2(problem.empty(), problem.c_str());
    }
}

// The count takes in records with a problem but not empty lines.
void TestListFile::roundTrip_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<int>("records");
    // clang-format off
    QTest::newRow("LF")                        << QByteArray("a,b\n\"c,d\",e\n")                      << ',' << 2;
    // The byte-order mark must come back in the written file without becoming part of the first
    // field.
    QTest::newRow("CRLF, byte-order mark")     << QByteArray("\xEF\xBB\xBFh,x\r\n1,2\r\n")            << ',' << 2;
    QTest::newRow("CR only")                   << QByteArray("h\r1\r2\r")                              << ',' << 3;
    // Four records with four endings: CRLF, LF, CR and none. One line break for the whole file
    // could not give these bytes back.
    QTest::newRow("mixed, no final line break")<< QByteArray("h\r\n1\n2\r3")                           << ',' << 4;
    // Just h and 1 are records, yet the empty lines before, between and after them must be written
    // again.
    QTest::newRow("empty lines kept")          << QByteArray("\n\nh\n\r\n1\n\n\n")                      << ',' << 2;
    // "plain" needs no quotes, so writing from the fields would drop them; the record's raw text
    // is what keeps them.
    QTest::newRow("quoting kept as it was")    << QByteArray("\"plain\",\"a\"\"b\",\" x\"\n")          << ',' << 1;
    // Both broken lines count as records, and "next" is a record of its own, because reading goes
    // on after the line with the open quote.
    QTest::newRow("broken records kept")       << QByteArray("h\n\"a\" b,1\n\"open\nnext\n")           << ',' << 4;
    QTest::newRow("semicolons")                << QByteArray("name;earnings\n\"a;b\";2,5\n")           << ';' << 2;
    QTest::newRow("empty file")                << QByteArray("")                                       << ',' << 0;
    // clang-format on
}

void TestListFile::roundTrip() {
    QFETCH(QByteArray, csv);
    QFETCH(char, delimiter);
    const std::string_view s(csv.data(), static_cast<std::size_t>(csv.size()));
    const ListFile file = readListFile(s, delimiter);
    QTEST(static_cast<int>(file.records.size()), "records");
    QCOMPARE(bytes(writeListFile(file)), csv);
    // Written again from the fields alone, it reads back as the same fields.
    ListFile fromFields = file;
    // Without its raw text a record has to be written from its fields. One with a problem keeps
    // its raw text, the form in which it can be written back.
    for (Record& r : fromFields.records) {
        if (!r.problem)
            r.raw.clear();
    }
    const ListFile back = readListFile(writeListFile(fromFields), delimiter);
    // The sizes are compared first because the loop below uses the index of one list in the other.
    QCOMPARE(back.records.size(), file.records.size());
    for (std::size_t r = 0; r < file.records.size(); ++r)
        QCOMPARE(back.records[r].fields, file.records[r].fields);
    QCOMPARE(back.format, file.format);
}

void TestListFile::changedRecord() {
    // Only the changed record is written anew, in the file's delimiter and its own line break.
    ListFile file = readListFile("h;v\r\n\"a\";1\r\n\"b\";2\n", ';');
    // The file mixes line breaks, two CRLF and one LF, but has a single one as its format.
    QCOMPARE(file.format.lineBreak, LineBreak::CRLF);
    // Record 0 is the header, so this changes the second field of the first data row. The new
    // value holds the delimiter and must come out quoted. "a" loses its quotes, as the whole
    // record is written anew, while the untouched "b" keeps its quotes and its LF.
    setField(file.records[1], 1, "3;4");
    QCOMPARE(bytes(writeListFile(file)), QByteArray("h;v\r\na;\"3;4\"\r\n\"b\";2\n"));
    // A record added after a last one without a line break gets one between them.
    file = readListFile("h\n1", ',');
    Record added;
    added.fields = {"2"};
    // Neither the old last record nor the new one has a line break. The writer must add one
    // between them, or "1" and "2" would run together, but none at the end.
    added.lineBreak = LineBreak::None;
    file.records.push_back(added);
    QCOMPARE(bytes(writeListFile(file)), QByteArray("h\n1\n2"));
}

void TestListFile::writeRecord_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<QByteArray>("written");
    // clang-format off
    QTest::newRow("plain")                 << QStringList{"a", "b c"}        << ',' << QByteArray("a,b c\n");
    QTest::newRow("the delimiter quoted")  << QStringList{"a,b", "c;d"}      << ',' << QByteArray("\"a,b\",c;d\n");
    // What needs quotes depends on the delimiter in use: with ';' the comma is plain text, the
    // reverse of the row before.
    QTest::newRow("';': commas plain")     << QStringList{"a,b", "c;d"}      << ';' << QByteArray("a,b;\"c;d\"\n");
    QTest::newRow("tab")                   << QStringList{"a\tb", "c"}       << '\t' << QByteArray("\"a\tb\"\tc\n");
    // A field of one quote becomes four: the outer pair and the doubled one inside. The CRLF
    // within a field stays as it is and is not turned into the record's LF.
    QTest::newRow("quotes, line breaks")   << QStringList{"\"", "a\r\nb"}   << ',' << QByteArray("\"\"\"\",\"a\r\nb\"\n");
    QTest::newRow("edge blanks kept")      << QStringList{" a", "b\t"}       << ',' << QByteArray("\" a\",\"b\t\"\n");
    // Written bare, the record would be an empty line, which reads back as no record at all.
    QTest::newRow("one empty field")       << QStringList{""}                << ',' << QByteArray("\"\"\n");
    // The delimiter alone already makes the line a record, so no quotes are needed.
    QTest::newRow("two empty fields")      << QStringList{"", ""}            << ',' << QByteArray(",\n");
    // clang-format on
}

void TestListFile::writeRecord() {
    QFETCH(QStringList, fields);
    QFETCH(char, delimiter);
    std::vector<std::string> owned;
    for (const QString& f : fields)
        owned.push_back(f.toStdString());
    // The views are made once owned is complete: a vector that grows moves its strings, and views
    // taken earlier could point to freed memory.
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    std::string out;
    const Format format{delimiter, LineBreak::LF, false};
    appendRecord(out, views, format, LineBreak::LF);
    QTEST(bytes(out), "written");
    const auto back = testing::parseAll(out, 1, delimiter);
    // Exactly one record must come back, even where a field holds a line break; this also guards
    // the index below.
    QCOMPARE(back.size(), std::size_t{1});
    QCOMPARE(back[0].fields, owned);
}

// The first line decides. In the first row it has one comma and one semicolon, so ',' wins,
// although the second line has three semicolons.
void TestListFile::guessDelimiter_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("delimiter");
    // clang-format off
    QTest::newRow("commas")                      << QByteArray("name,earnings;x\n1;2;3;4\n") << ',';
    QTest::newRow("semicolons")                  << QByteArray("name;earnings;dividends\n") << ';';
    QTest::newRow("tabs")                        << QByteArray("\xEF\xBB\xBFname\tearnings\r\n") << '\t';
    QTest::newRow("quoted ones do not count")    << QByteArray("\"a;b;c\",d,e\n") << ',';
    QTest::newRow("a tie with ',' is ','")       << QByteArray("a;b,c\n") << ',';
    QTest::newRow("none")                        << QByteArray("earnings\n") << ',';
    // clang-format on
}

void TestListFile::guessDelimiter() {
    QFETCH(QByteArray, head);
    // The qualified name is needed: inside the class, guessDelimiter alone means this test slot.
    QTEST(listfile::guessDelimiter(std::string_view(head.data(), head.size())), "delimiter");
}

void TestListFile::formatHint_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("readWith");
    QTest::addColumn<int>("kind");
    QTest::addColumn<char>("delimiter");
    using K = FormatHint::Kind;
    // The column "kind" is declared as int, and a row's value must have the declared type.
    const auto k = [](K kind) { return static_cast<int>(kind); };
    const QByteArray header = "earnings;dividends;growth;term;yield\n";
    // clang-format off
    QTest::newRow("semicolons read with ','")  << header << ',' << k(K::OtherDelimiter) << ';';
    // Where no hint is expected, the last value is a filler: formatHint() compares the delimiter
    // only if the hint converts to true.
    QTest::newRow("read with ';': fine")       << header << ';' << k(K::None) << ',';
    QTest::newRow("tabs")                      << QByteArray("earnings\tdividends\tgrowth\tterm\tyield") << ',' << k(K::OtherDelimiter) << '\t';
    // The length is given because the text holds zero bytes: 2 for the mark and 6 for three
    // letters. The literal is split because "e" is a hex digit and would be read as part of the
    // escape before it.
    QTest::newRow("UTF-16 LE with its mark")   << QByteArray("\xFF\xFE" "e\0a\0r\0", 8) << ',' << k(K::Utf16) << ',';
    // Seven letters of two bytes each make 14. The first byte is zero, so without the length the
    // array would be empty.
    QTest::newRow("UTF-16 BE without a mark")  << QByteArray("\0e\0a\0r\0n\0i\0n\0g", 14) << ',' << k(K::Utf16) << ',';
    QTest::newRow("two byte-order marks")      << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "earnings\n") << ',' << k(K::DoubledBom) << ',';
    // The first line names ';' while the file is read with ',', so the hint must carry the ';'.
    QTest::newRow("sep= line")                 << QByteArray("sep=;\r\n") + header << ',' << k(K::SepLine) << ';';
    // The wanted columns are missing here, but no other delimiter would bring them out, so there
    // is nothing to hint at.
    QTest::newRow("nothing found")             << QByteArray("name,price\n") << ',' << k(K::None) << ',';
    // clang-format on
}

void TestListFile::formatHint() {
    QFETCH(QByteArray, head);
    QFETCH(char, readWith);
    const FormatHint hint =
        listfile::formatHint(std::string_view(head.data(), head.size()), readWith);
    QTEST(static_cast<int>(hint.kind), "kind");
    if (hint)
        QTEST(hint.delimiter, "delimiter");
}

void TestListFile::header_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("columns"); // figures' columns, then the price's, then the others
    // clang-format off
    QTest::newRow("any order and case, blanks around")
        << QStringList{"Yield", " TERM ", "note", "growth", "Dividends", "earnings", "Price"} << ""
        << "5 4 3 1 0 | 6 | 2";
    // A missing price shows as "-", and nothing after the last bar means that no other columns are
    // left.
    QTest::newRow("no price")
        << QStringList{"earnings", "dividends", "growth", "term", "yield"} << "" << "0 1 2 3 4 | - |";
    // Every missing column is named in one message, not just the first one found.
    QTest::newRow("missing")
        << QStringList{"name", "earnings", "growth", "yield"} << "the header has no column 'dividends', 'term'" << "";
    // Names are compared without regard to case, and the message gives the lower-case name, not
    // the header's spelling.
    QTest::newRow("twice")
        << QStringList{"earnings", "dividends", "growth", "term", "yield", "Growth"}
        << "the header names the column 'growth' twice" << "";
    QTest::newRow("price twice")
        << QStringList{"price", "earnings", "dividends", "growth", "term", "yield", "PRICE"}
        << "the header names the column 'price' twice" << "";
    QTest::newRow("a column named like an added one")
        << QStringList{"earnings", "dividends", "growth", "term", "yield", "Value"}
        << "the header has a column 'value', which the valued list adds: rename it" << "";
    QTest::newRow("a price column's name, with a price")
        << QStringList{"earnings", "dividends", "growth", "term", "yield", "price", "margin"}
        << "the header has a column 'margin', which the valued list adds: rename it" << "";
    // The same name as in the row before, but no price column: "margin" is then not an added
    // column and stays among the others, at index 5.
    QTest::newRow("a price column's name, without a price: kept")
        << QStringList{"earnings", "dividends", "growth", "term", "yield", "margin"} << ""
        << "0 1 2 3 4 | - | 5";
    // clang-format on
}

void TestListFile::header() {
    QFETCH(QStringList, names);
    std::vector<std::string> owned;
    for (const QString& n : names)
        owned.push_back(n.toStdString());
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    HeaderProblem problem;
    const std::optional<Header> h = mapHeader(views, problem);
    QTEST(QString::fromStdString(problem.text()), "problem");
    // A header and a problem exclude each other: a result without a problem must be there, and a
    // problem must leave none.
    QCOMPARE(h.has_value(), problem.kind == HeaderProblem::Kind::None);
    if (!h)
        return;
    QStringList parts;
    for (std::size_t f : h->figure)
        parts << QString::number(f);
    parts << "|" << (h->price ? QString::number(*h->price) : "-") << "|";
    for (std::size_t o : h->others)
        parts << QString::number(o);
    QTEST(parts.join(u' '), "columns");
    // The width counts every column of the header, the other ones included.
    QCOMPARE(h->width, owned.size());
}

// No application object is created, as these tests need neither widgets nor an event loop. The
// class is declared in a source file, so the generated moc code has to be included after it.
QTEST_APPLESS_MAIN(TestListFile)
#include "tst_listfile.moc"
