// SPDX-License-Identifier: GPL-3.0-or-later
// Separator keys under the number settings of several countries: the keypad's decimal key types
// the user's decimal separator; "." and "," type it where they are no separator of the user's.

#include "dialogdriver.h"
#include "numbers/readings.h"
#include "support/formfixture.h"

#include <QtTest>

using namespace tellurin;
using tellurin::testing::DialogDriver;
using tellurin::testing::StartedForm;

namespace {
// The first field is the decimal separator, the second the grouping one, here a narrow no-break
// space. The period is neither, so it types a comma.
const NumberSettings kFrench{",", "\u202f"};
// Neither "." nor "," is a separator here, so both keys type the decimal mark U+066B.
const NumberSettings kArabic{"\u066b", "\u066c"};

// One key stroke between the digits 1 and 5.
void typeBetween(QWindow* w, Qt::Key key, Qt::KeyboardModifiers mods, char text) {
    QTest::keyClick(w, Qt::Key_1);
    // The middle key is sent with its text spelled out, because the key code, the modifier and the
    // character vary separately in the table. The window passes all three strokes to whichever
    // widget has the focus.
    QTest::sendKeyEvent(QTest::Click, w, key, QString(QLatin1Char(text)), mods);
    QTest::keyClick(w, Qt::Key_5);
}
} // namespace

// One table drives two tests, so the grid's editor and the conversions dialog are held to the same
// typing rules. Both forward their data slots to keys_data(), which Qt Test does not run as a test
// because of its suffix.
class TestSeparators : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void editor_data() { keys_data(); }
    void editor();
    void dialogBox_data() { keys_data(); }
    void dialogBox();
};

void TestSeparators::keys_data() {
    QTest::addColumn<NumberSettings>("numbers");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("text");  // what the key's own character is
    QTest::addColumn<QString>("typed"); // the text after 1, the key, 5
    QTest::addColumn<double>("value");
    const int keypad = Qt::KeypadModifier;
    const int none = Qt::NoModifier;
    // clang-format off
    QTest::newRow("en .")        << kEnglish << int(Qt::Key_Period) << none   << "." << "1.5"      << 1.5;
    // In English the comma groups digits, so "1,5" is kept as typed and reads as 15. From the
    // keypad the same key gives "1.5", which reads as 1.5.
    QTest::newRow("en ,")        << kEnglish << int(Qt::Key_Comma)  << none   << "," << "1,5"      << 15.0;
    QTest::newRow("en keypad .") << kEnglish << int(Qt::Key_Period) << keypad << "." << "1.5"      << 1.5;
    QTest::newRow("en keypad ,") << kEnglish << int(Qt::Key_Comma)  << keypad << "," << "1.5"      << 1.5;
    // The period groups digits in German, so it stays and "1.5" reads as 15.
    QTest::newRow("de .")        << kGerman  << int(Qt::Key_Period) << none   << "." << "1.5"      << 15.0;
    QTest::newRow("de ,")        << kGerman  << int(Qt::Key_Comma)  << none   << "," << "1,5"      << 1.5;
    QTest::newRow("de keypad .") << kGerman  << int(Qt::Key_Period) << keypad << "." << "1,5"      << 1.5;
    QTest::newRow("fr .")        << kFrench  << int(Qt::Key_Period) << none   << "." << "1,5"      << 1.5;
    QTest::newRow("fr keypad .") << kFrench  << int(Qt::Key_Period) << keypad << "." << "1,5"      << 1.5;
    QTest::newRow("ar .")        << kArabic  << int(Qt::Key_Period) << none   << "." << "1\u066b5" << 1.5;
    QTest::newRow("ar ,")        << kArabic  << int(Qt::Key_Comma)  << none   << "," << "1\u066b5" << 1.5;
    QTest::newRow("ar keypad .") << kArabic  << int(Qt::Key_Period) << keypad << "." << "1\u066b5" << 1.5;
    // clang-format on
}

void TestSeparators::editor() {
    QFETCH(NumberSettings, numbers);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(double, value);
    StartedForm s(numbers);
    typeBetween(s.form->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(mods),
                text.at(0).toLatin1());
    QCOMPARE(s.entry().text(), typed);
    QCOMPARE(s.cell(1), typed);
    QCOMPARE(s.services.messages.size(), size_t(0));
    // The figure is stored as a float, so the expected value is narrowed the same way before the
    // exact comparison.
    QCOMPARE(double(s.f().params.Earnings), double(float(value)));
}

void TestSeparators::dialogBox() {
    QFETCH(NumberSettings, numbers);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(double, value);
    StartedForm s(numbers);
    QString boxText;
    // The driver must exist before showConversions() opens the dialog. Its callback focuses the
    // first box, types there, and copies the text out so that it can be compared once the call has
    // returned.
    DialogDriver driver([&](Conversionform& d) {
        d.Conversionbox[0]->setFocus();
        typeBetween(d.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(mods),
                    text.at(0).toLatin1());
        boxText = d.Conversionbox[0]->text();
    });
    showConversions(s, conversion::kPeRatio);
    QCOMPARE(driver.opened, 1);
    QCOMPARE(boxText, typed);
    // Text that cannot be read becomes -1, which no row of the table expects, so it fails the
    // comparison.
    QCOMPARE(strictNumber(typed.toStdString(), numbers).value_or(-1), value);
}

QTEST_MAIN(TestSeparators)
#include "tst_separators.moc"
