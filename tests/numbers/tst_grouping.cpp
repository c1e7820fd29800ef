// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's reading: grouping separators only between groups of three digits, and a
// number beyond the double range told apart from no number; the grid's strict conversion keeps
// its own rule.

#include "numbers/readings.h"

#include <QTest>

using namespace tellurin;

// Holds the command line's number check and the grid's strict conversion to one table of texts, so
// the point where they part is plain. Each row gives the settings, the text, the kind of result
// and value that checkNumber must return, and whether strictNumber takes the same text. The test
// runs both on each row, and holds strictGroupedNumber to checkNumber's answer.
Q_DECLARE_METATYPE(tellurin::NumberSettings)

class TestGrouping : public QObject {
    Q_OBJECT
private slots:
    void checkNumber_data();
    void checkNumber();
};

void TestGrouping::checkNumber_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("strict"); // what the grid's strict conversion says
    // The result column is a plain int, so the enumerators are cast here once and the test casts
    // its own result the same way.
    const int number = static_cast<int>(CheckedNumber::Result::Number);
    const int no = static_cast<int>(CheckedNumber::Result::NotANumber);
    const int misplaced = static_cast<int>(CheckedNumber::Result::MisplacedGrouping);
    const int beyond = static_cast<int>(CheckedNumber::Result::OutOfRange);
    const NumberSettings noGrouping{".", ""};
    const NumberSettings french{",", "\u00A0"};
    // clang-format off
    //                                          settings     text                  result      value        strict
    QTest::newRow("groups of three")         << kEnglish  << "1,000"             << number    << 1000.0      << true;
    QTest::newRow("several, a fraction")     << kEnglish  << "12,345,678.5"      << number    << 12345678.5  << true;
    QTest::newRow("sign and blanks")         << kEnglish  << " -1,234 "          << number    << -1234.0     << true;
    QTest::newRow("sign behind")             << kEnglish  << "1,234-"            << number    << -1234.0     << true;
    QTest::newRow("no grouping at all")      << kEnglish  << "1234567"           << number    << 1234567.0   << true;
    QTest::newRow("exponent")                << kEnglish  << "1,000E3"           << number    << 1e6         << true;
    // The two rules part here: strictNumber skips a grouping separator behind a digit and takes
    // "1,5", while checkNumber wants three digits after each separator and calls it misplaced.
    QTest::newRow("a decimal comma slip")    << kEnglish  << "1,5"               << misplaced << 0.0         << true;
    QTest::newRow("two in a row")            << kEnglish  << "1,,5"              << misplaced << 0.0         << true;
    QTest::newRow("a group of two")          << kEnglish  << "12,34"             << misplaced << 0.0         << true;
    QTest::newRow("a first group of four")   << kEnglish  << "1234,567"          << misplaced << 0.0         << true;
    QTest::newRow("a last group of four")    << kEnglish  << "1,2345"            << misplaced << 0.0         << true;
    QTest::newRow("before the point")        << kEnglish  << "1,23.5"            << misplaced << 0.0         << true;
    QTest::newRow("German: a decimal point slip") << kGerman << "1.5"            << misplaced << 0.0         << true;
    QTest::newRow("German: groups")          << kGerman   << "1.000,5"           << number    << 1000.5      << true;
    QTest::newRow("no-break space groups")   << french    << "1\u00A0000,5"      << number    << 1000.5      << true;
    QTest::newRow("no-break space slip")     << french    << "1\u00A05"          << misplaced << 0.0         << true;
    // The comma is no separator under these settings, so the text is no number at all rather than
    // one with misplaced grouping.
    QTest::newRow("no grouping separator")   << noGrouping << "1,5"              << no        << 0.0         << false;
    QTest::newRow("no number")               << kEnglish  << "abc"               << no        << 0.0         << false;
    // A separator behind the decimal point makes the text no number, even with three digits in
    // front of it; the misplaced result is kept for the whole part.
    QTest::newRow("grouping after the point")<< kEnglish  << "1.000,5"           << no        << 0.0         << false;
    QTest::newRow("beyond the double range") << kEnglish  << "1e400"             << beyond    << 0.0         << false;
    QTest::newRow("400 digits")              << kEnglish  << QString(400, u'9')  << beyond    << 0.0         << false;
    // Underflow counts as a number and gives 0, whereas overflow two rows up has a result of its
    // own.
    QTest::newRow("below the double range")  << kEnglish  << "1e-400"            << number    << 0.0         << true;
    // clang-format on
}

void TestGrouping::checkNumber() {
    QFETCH(NumberSettings, settings);
    QFETCH(QString, text);
    QFETCH(int, result);
    const std::string t = text.toStdString();
    // The namespace is needed: inside the class, the slot of the same name hides the function.
    const CheckedNumber n = tellurin::checkNumber(t, settings);
    QCOMPARE(static_cast<int>(n.result), result);
    // The value says something only for a number; the 0.0 in the other rows just fills the column
    // and is not compared.
    if (n.result == CheckedNumber::Result::Number)
        QTEST(n.value, "value");
    QCOMPARE(strictGroupedNumber(t, settings).has_value(),
             n.result == CheckedNumber::Result::Number);
    // The grid's reading is untouched by the rule.
    QTEST(strictNumber(t, settings).has_value(), "strict");
}

QTEST_APPLESS_MAIN(TestGrouping)
#include "tst_grouping.moc"
