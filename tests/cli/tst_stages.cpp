// SPDX-License-Identifier: GPL-3.0-or-later
// The batch's stages on their own: the reader's chunks (and a record too long to keep), the
// pipeline's start when the system gives fewer threads and its bound on the bytes in flight,
// and the errors each stage hands on with the system's reason.

#include "cli/batch.h"
#include "cli/files.h"
#include "cli/pipeline.h"
#include "cli/reader.h"
#include "support/splitcheck.h"

#include <QTest>
#include <atomic>
#include <cerrno>
#include <system_error>

using namespace tellurin;
using namespace tellurin::cli;

namespace {

using testing::StringSink;
using testing::StringSource;

// A source that fails after its bytes.
class FailingSource : public ByteSource {
public:
    explicit FailingSource(std::string_view s) : s_(s) {}
    long read(char* buf, std::size_t size) override {
        if (done_)
            return -EIO;
        done_ = true;
        const std::size_t n = std::min(size, s_.size());
        std::copy_n(s_.data(), n, buf);
        return static_cast<long>(n);
    }

private:
    std::string_view s_;
    bool done_ = false;
};

std::string rows(int n) {
    std::string csv = "name,earnings,dividends,growth,term,yield\n";
    for (int i = 0; i < n; ++i)
        csv += "r" + std::to_string(i) + ",2,1,10," + std::to_string(1 + i % 9) + ",8\n";
    return csv;
}

} // namespace

class TestStages : public QObject {
    Q_OBJECT
private slots:
    void readerChunks_data();
    void readerChunks();
    void readerErrors();
    void startsWhatTheSystemGives_data();
    void startsWhatTheSystemGives();
    void boundsBytesInFlight();
    void writeErrorKeepsItsReason();
    void errorTexts_data();
    void errorTexts();
};

// Chunks as "line/row:raw" or "line/row:oversized", joined by " ".
void TestStages::readerChunks_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("chunks");
    const QByteArray longRecord(60, 'x');
    const QByteArray h = "earnings,dividends,growth,term,yield\n";
    // clang-format off
    QTest::newRow("one chunk")
        << h + "a\nb\n" << 50 << "2/1:a|b|";
    QTest::newRow("a record too long: its own chunk, without bytes; the rest goes on")
        << h + "a\n" + longRecord + "\nb\nc\n" << 50 << "2/1:a| 3/2:oversized 4/3:b|c|";
    QTest::newRow("too long over quoted lines, counted on")
        << h + "\"" + longRecord + "\n\n\"\nb\n" << 50 << "2/1:oversized 5/2:b|";
    QTest::newRow("too long at the end, no line break")
        << h + "a\n" + longRecord << 50 << "2/1:a| 3/2:oversized";
    // clang-format on
}

void TestStages::readerChunks() {
    QFETCH(QByteArray, csv);
    QFETCH(int, max);
    // Seven bytes a read, so that the long record is seen growing.
    StringSource in(std::string_view(csv.data(), static_cast<std::size_t>(csv.size())), 7);
    BatchReader reader(in, ',', static_cast<std::size_t>(max));
    QVERIFY(!reader.readHeader());
    QStringList got;
    Chunk c;
    while (reader.next(c)) {
        QString raw = QString::fromStdString(c.raw);
        raw.replace(u'\n', u'|');
        got << QString::number(c.firstLine) + u'/' + QString::number(c.firstRow) + u':' +
                   (c.oversized ? QStringLiteral("oversized") : raw);
        c.clear();
    }
    QVERIFY(!reader.error());
    QTEST(got.join(u' '), "chunks");
}

void TestStages::readerErrors() {
    // A read error carries its errno, at the header as on the way.
    FailingSource header("name,earn");
    BatchReader r1(header, ',');
    const std::optional<BatchError> e1 = r1.readHeader();
    QVERIFY(e1);
    QCOMPARE(e1->stage, BatchError::Stage::Read);
    QCOMPARE(e1->error, EIO);
    QCOMPARE(e1->message("w.csv", "out.csv"), std::string("w.csv: Input/output error"));

    const std::string csv = rows(3);
    FailingSource body(csv);
    BatchReader r2(body, ',');
    QVERIFY(!r2.readHeader());
    Chunk c;
    QVERIFY(!r2.next(c));
    QVERIFY(r2.error());
    QCOMPARE(r2.error()->error, EIO);

    // A header that names no figures, and what the file looks like instead.
    StringSource semicolons("earnings;dividends;growth;term;yield\n1;2;3;4;5\n");
    BatchReader r3(semicolons, ',');
    const std::optional<BatchError> e3 = r3.readHeader();
    QVERIFY(e3);
    QCOMPARE(e3->stage, BatchError::Stage::Header);
    QCOMPARE(e3->message("w.csv", "out.csv"),
             std::string("w.csv: the header looks separated by ';': use --delimiter ';'"));
}

void TestStages::startsWhatTheSystemGives_data() {
    QTest::addColumn<int>("threads"); // the threads the system gives
    QTest::addColumn<int>("workers");
    QTest::newRow("all") << 100 << 7;
    QTest::newRow("some") << 4 << 3;
    QTest::newRow("the writer alone: this thread works") << 1 << 0;
    QTest::newRow("none: this thread works") << 0 << 0;
}

void TestStages::startsWhatTheSystemGives() {
    QFETCH(int, threads);
    const std::string csv = rows(30000);
    StringSink expected;
    {
        StringSource in(csv);
        BatchOptions options;
        QCOMPARE(runBatch(in, expected, options).status, BatchResult::Status::Valued);
    }
    auto given = std::make_shared<std::atomic<int>>(0);
    BatchOptions options;
    options.jobs = 7;
    options.spawn = [given, threads](std::function<void()> f) {
        if (given->fetch_add(1) >= threads)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(f));
    };
    StringSource in(csv);
    StringSink out;
    const BatchResult result = runBatch(in, out, options);
    QCOMPARE(result.status, BatchResult::Status::Valued);
    QTEST(result.workers, "workers");
    QCOMPARE(result.rows, 30000L);
    QVERIFY(out.out == expected.out);
}

void TestStages::boundsBytesInFlight() {
    // However many workers wait, the chunks on the way hold no more input bytes than the bound
    // (one chunk always may go, however long).
    for (const std::size_t bound : {std::size_t{1}, std::size_t{25}, std::size_t{1} << 20}) {
        std::atomic<long> onTheWay{0};
        std::atomic<long> most{0};
        ChunkPool pool(64);
        Pipeline pipeline(
            [](Chunk&) { std::this_thread::sleep_for(std::chrono::microseconds(200)); },
            [&](Chunk&) {
                --onTheWay;
                return true;
            },
            pool, bound);
        QCOMPARE(pipeline.start(8), 8);
        for (int i = 0; i < 200; ++i) {
            auto c = pool.get();
            c->raw.assign(10, 'x');
            const long now = ++onTheWay;
            long seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            QVERIFY(pipeline.submit(std::move(c)));
        }
        QVERIFY(pipeline.finish());
        // `most` counts the one being submitted too.
        const long allowed =
            std::min<long>(16, std::max<long>(1, static_cast<long>(bound) / 10)) + 1;
        QVERIFY2(most.load() <= allowed,
                 qPrintable(QString("bound %1: %2 on the way").arg(bound).arg(most.load())));
    }
}

void TestStages::writeErrorKeepsItsReason() {
    // A full disk after the heading: the error names the output and the system's reason.
    for (int jobs : {1, 4}) {
        const std::string csv = rows(50000);
        StringSource in(csv);
        StringSink out;
        out.failAfter = 100000;
        out.failWith = ENOSPC;
        BatchOptions options;
        options.jobs = jobs;
        const BatchResult result = runBatch(in, out, options);
        QCOMPARE(result.status, BatchResult::Status::Error);
        QVERIFY(result.error);
        QCOMPARE(result.error->stage, BatchError::Stage::Write);
        QCOMPARE(result.error->error, ENOSPC);
        QCOMPARE(result.error->message("w.csv", "valued.csv"),
                 std::string("valued.csv: No space left on device"));
    }
}

// The system's reasons read as strerror gives them (in the C locale these tests run in), an
// errno the library does not know included.
void TestStages::errorTexts_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("no such file") << ENOENT << "No such file or directory";
    QTest::newRow("permission") << EACCES << "Permission denied";
    QTest::newRow("a folder") << EISDIR << "Is a directory";
    QTest::newRow("unknown") << 12345 << "Unknown error 12345";
    QTest::newRow("negative") << -7 << "Unknown error -7";
}

void TestStages::errorTexts() {
    QFETCH(int, error);
    QTEST(QString::fromStdString(errorText(error)), "text");
}

QTEST_APPLESS_MAIN(TestStages)
#include "tst_stages.moc"
