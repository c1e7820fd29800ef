// SPDX-License-Identifier: GPL-3.0-or-later
// Pasted and extreme input: every case ends in its specified text, message or beep, and nothing
// else changes.

#include "support/formfixture.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

// Each case starts a fresh StartedForm and sends text in by one route: the clipboard, a key event,
// an input-method commit, or the cells followed by Recalculate. It then compares the cells, the
// value box and, except in figures(), the recorded messages, because input can be refused with a
// message or dropped silently. Qt Test runs a slot once for each row of the function with the same
// name plus "_data". QFETCH finds a column by its name and type, so both must change together.
class TestExtreme : public QObject {
    Q_OBJECT
private slots:
    void paste_data();
    void paste();
    void nonAsciiKeysAreConsumed();
    void composedCharactersAreFiltered_data();
    void composedCharactersAreFiltered();
    void figures_data();
    void figures();
};

void TestExtreme::paste_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("value");
    // 1 << 20 is 1,048,576 characters, enough to show that a huge paste ends in one message rather
    // than one for each character.
    const QString digits(1 << 20, QLatin1Char('7'));
    QString letters(1 << 20, QLatin1Char('x'));
    // Beyond the double range: not a number the editor accepts.
    // clang-format off
    //                                         clip                              cell       messages value
    QTest::newRow("1 MB of digits")         << digits                         << ""      << 1 << "Annual Earnings missing";
    // 300 sevens come to about 7.8e299. That is below the double limit of about 1.8e308, so the
    // editor takes the text without a message, but it is far above the float limit of about
    // 3.4e38, so the recalculation turns it down.
    QTest::newRow("300 digits")             << digits.left(300)               << digits.left(300) << 0 << "Missing or incorrect data";
    QTest::newRow("1 MB of letters")        << letters                        << ""      << 1 << "Annual Earnings missing";
    // A single bad character refuses the whole paste: the cell stays empty and does not keep "12".
    QTest::newRow("non-ASCII")              << QStringLiteral("12€")          << ""      << 1 << "Annual Earnings missing";
    QTest::newRow("Arabic-Indic digits")    << QStringLiteral("\u0663\u0664") << ""      << 1 << "Annual Earnings missing";
    // The blanks stay in the cell and the text still reads as 25, which is why the value box has
    // moved on to the missing term.
    QTest::newRow("blanks around a number") << QStringLiteral("  25 ")        << "  25 " << 0 << "Term missing";
    QTest::newRow("line break inside")      << QStringLiteral("2\n5")         << ""      << 1 << "Annual Earnings missing";
    // As copied from a spreadsheet cell: the line breaks at the ends are dropped.
    QTest::newRow("trailing line break")    << QStringLiteral("12.5\n")       << "12.5"  << 0 << "Term missing";
    QTest::newRow("CR LF at both ends")     << QStringLiteral("\r\n7\r\n")    << "7"     << 0 << "Term missing";
    // Once the line breaks are dropped nothing is left to insert, so this counts as an empty paste
    // and brings no message.
    QTest::newRow("a lone line break")      << QStringLiteral("\n")           << ""      << 0 << "Annual Earnings missing";
    // clang-format on
}

void TestExtreme::paste() {
    StartedForm s;
    QFETCH(QString, clip);
    QGuiApplication::clipboard()->setText(clip);
    // Shift+Insert sends the paste through the window's key handling, as a user would, instead of
    // calling the editor directly.
    s.key(Qt::Key_Insert, Qt::ShiftModifier);
    QFETCH(QString, cell);
    QFETCH(int, messages);
    QFETCH(QString, value);
    QCOMPARE(s.cell(1), cell);
    QCOMPARE(int(s.services.messages.size()), messages);
    QCOMPARE(s.value(), value);
    // The yield from start-up and the current row are unchanged, so the paste reached the earnings
    // row alone.
    QCOMPARE(s.cell(5), QStringLiteral("4"));
    QCOMPARE(s.grid().row(), 1);
}

void TestExtreme::nonAsciiKeysAreConsumed() {
    StartedForm s;
    for (const QString& t : {QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("\u0663"),
                             QStringLiteral("\U0001F600")}) {
        // The press carries its character only as text, since Key_unknown names no key. Sending it
        // to the window handle lets Qt pass it on to the widget with the focus. The last character
        // needs two UTF-16 units, so its text has length 2.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, t);
        QCoreApplication::sendEvent(s.form->windowHandle(), &press);
    }
    QVERIFY(s.entry().text().isEmpty());
    QVERIFY(s.cell(1).isEmpty());
    // Unlike a refused paste, a refused key gives no message, and it does not beep either.
    QCOMPARE(s.services.messages.size(), size_t(0));
    QCOMPARE(s.services.beeps, 0);
}

void TestExtreme::composedCharactersAreFiltered_data() {
    // What a dead-key or Compose layout commits; the cell afterwards (row 1 held "2").
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("cell");
    // clang-format off
    QTest::newRow("e acute")        << QStringLiteral("é")      << "2";
    // Unicode classes this character and one half as numbers, so a filter built on QChar::isNumber
    // would let them in. Only 0 to 9 may pass as digits.
    QTest::newRow("superscript one") << QStringLiteral("\u00b9") << "2";
    QTest::newRow("one half")       << QStringLiteral("\u00bd") << "2";
    QTest::newRow("a digit")        << QStringLiteral("5")      << "25";
    QTest::newRow("point and digit") << QStringLiteral(".5")     << "2.5";
    // A commit is filtered character by character: "x" is dropped and "7" is added to the "2"
    // already there. A paste with a bad character is refused whole instead.
    QTest::newRow("letter and digit") << QStringLiteral("x7")    << "27";
    // clang-format on
}

void TestExtreme::composedCharactersAreFiltered() {
    QFETCH(QString, commit);
    QFETCH(QString, cell);
    StartedForm s;
    s.type(QStringLiteral("2"));
    // The event has no preedit text, only the commit string set below, so the test needs no input
    // method or special keyboard layout.
    QInputMethodEvent composed;
    composed.setCommitString(commit);
    QCoreApplication::sendEvent(&s.entry(), &composed);
    QCOMPARE(s.cell(1), cell);
    // The editor and the grid cell hold the same text separately, so a filter that reached only
    // one of them would show here.
    QCOMPARE(s.entry().text(), cell);
    QCOMPARE(s.services.messages.size(), size_t(0));
}

void TestExtreme::figures_data() {
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("value");
    // clang-format off
    //                                                 figures                                             value
    QTest::newRow("largest float earnings")         << QStringList{"3.4028235e38", "1", "10", "5", "8"} << "Missing or incorrect data";
    // 3.5e38 is past the largest float, about 3.4e38, but is an ordinary double. The 1e400 of the
    // next row is past the double range too, and both end in the same text.
    QTest::newRow("beyond float earnings")          << QStringList{"3.5e38", "1", "10", "5", "8"}       << "Missing or incorrect data";
    QTest::newRow("beyond double")                  << QStringList{"1e400", "1", "10", "5", "8"}        << "Missing or incorrect data";
    QTest::newRow("earnings too small for a float") << QStringList{"1e-50", "0", "10", "5", "8"}        << "Annual Earnings missing";
    // Only the dividends are left after 10,000 years: 1 / 0.02.
    QTest::newRow("term at the cap")                << QStringList{"2", "1", "0", "10000", "2"}         << "50";
    // With the row above this fixes the limit exactly: 10000 years are still valued, 10001 are
    // not.
    QTest::newRow("term beyond the cap")            << QStringList{"2", "1", "0", "10001", "2"}         << "Term too long";
    // A yield of -100 % makes the yearly discount factor 1 - 1 = 0, and dividing by it gives no
    // finite value.
    QTest::newRow("yield -100")                     << QStringList{"2", "1", "10", "5", "-100"}         << "Missing or incorrect data";
    // Discounting at -99.99 % multiplies by 10^20: a finite, if absurd, value.
    QTest::newRow("yield -99.99")                   << QStringList{"2", "1", "10", "5", "-99.99"}       << "-160,935,000,000,000,000,000.00";
    // clang-format on
}

void TestExtreme::figures() {
    StartedForm s;
    QFETCH(QStringList, figures);
    s.setFigures(figures);
    s.f().Recalculate();
    QFETCH(QString, value);
    QCOMPARE(s.value(), value);
    // Even a failed recalculation must leave the texts as entered. Grid rows count from 1 and the
    // list from 0, hence r - 1.
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(s.cell(r), figures[r - 1]);
}

QTEST_MAIN(TestExtreme)
#include "tst_extreme.moc"
