// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts for the figures of tests/support/value_cases.tsv, the table the command
// line's test reads too: both paths must show the same text for the same figures.

#include "support/formfixture.h"

#include <QFile>
#include <QTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

// Turns each data line of the table into one test row, then enters its five figures in a freshly
// started form, recalculates, and compares both the text shown and whether an error was reported.
class TestSharedCases : public QObject {
    Q_OBJECT
private slots:
    void recalculate_data();
    void recalculate();
};

void TestSharedCases::recalculate_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QFile file(QStringLiteral(TELLURIN_VALUE_CASES));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    int line = 0;
    while (!file.atEnd()) {
        // Cuts the line feed, so the last line needs one too: without it "true" would shrink to
        // "tru" and count as false.
        const QString row = QString::fromUtf8(file.readLine()).chopped(1);
        // Counted before the skip, so the number in a row's name matches the line in the file.
        ++line;
        if (row.isEmpty() || row.startsWith(u'#'))
            continue;
        const QStringList f = row.split(u'\t');
        QVERIFY2(f.size() == 8,
                 qPrintable(QStringLiteral("line %1: %2 fields").arg(line).arg(f.size())));
        // Field 0 is the settings, 1 to 5 the figures, 6 the text, 7 the failure flag.
        QTest::addRow("line %d: %s", line, qPrintable(f.mid(1, 5).join(u' ')))
            << f[0] << f.mid(1, 5) << f[6] << (f[7] == u"true");
    }
}

void TestSharedCases::recalculate() {
    QFETCH(QString, settings);
    QFETCH(QStringList, figures);
    // Any settings field other than "de" runs as English.
    StartedForm s(settings == u"de" ? kGerman : kEnglish);
    s.setFigures(figures);
    const QString result = s.f().Recalculate();
    QTEST(s.value(), "text");
    QFETCH(bool, failed);
    QCOMPARE(result == u"error", failed);
}

QTEST_MAIN(TestSharedCases)
#include "tst_sharedcases.moc"
