// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions dialog: its look, its keys, and OK's conversion into the parameter grid.

#include "dialogdriver.h"
#include "dialogs/conversionform.h"
#include "platform/twips.h"
#include "support/formfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::DialogDriver;
using tellurin::testing::StartedForm;

namespace {

// The keys go to the window and not to a widget, so they land wherever the focus is, as real
// typing does. Characters outside Latin-1 turn into 0 here, so keys must stay within Latin-1.
void typeInto(QWindow* w, const QString& keys) {
    for (const QChar c : keys)
        QTest::keyClick(w, c.toLatin1());
}

// The posted key strokes arrive as the platform would deliver them.
void deliverPosted(RecordingServices& services, QWindow* w) {
    // The list is copied and emptied before the first key goes out: handling a key may post
    // another one, which would otherwise disturb the loop. Such a key stays queued for the next
    // call.
    const std::vector<int> keys = services.postedKeys;
    services.postedKeys.clear();
    for (int k : keys)
        QTest::keyClick(w, Qt::Key(k));
}

// Works out the expected valuation text without the form. Growth 15, term 40 and yield 3 are the
// figures the tests put into grid rows 3 to 5, so only earnings and dividends vary. The text is
// English whatever language the form runs in.
QString valueFor(float earnings, float dividends) {
    ParameterSet p;
    p.Earnings = earnings;
    p.Dividends = dividends;
    p.Growth = 15;
    p.Term = 40;
    p.Yield = 3;
    return QString::fromStdString(Evaluate(p, kEnglish).Text);
}

} // namespace

// In each test the driver must exist before showConversions, which returns only once the dialog
// has closed; the lambda runs inside the dialog's event loop. A failed check in a lambda leaves
// only that lambda, after which the driver still closes the dialog. For that reason many tests
// carry results out in locals and check them afterwards, when the grid and the form can be
// examined too.
class TestConversionform : public QObject {
    Q_OBJECT
private slots:
    void looksAsLaidOut();
    void conversions_data();
    void conversions();
    void valuationUsesTheWrittenFigure();
    void focusAndSelectionAfterOk_data();
    void focusAndSelectionAfterOk();
    void enterMovesToTheNextControl();
    void keysOfTheButtons();
    void closingChangesNothing_data();
    void closingChangesNothing();
    void reopenedDialogIsEmpty();
    void palettesAreMadeOnce();
};

// Positions and sizes are stated in twips, 1/1440 of an inch, and go through the twips helpers, so
// the layout's own figures stand here and not pixel counts.
void TestConversionform::looksAsLaidOut() {
    StartedForm s;
    DialogDriver driver([](Conversionform& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Conversions"));
        QVERIFY(d.isModal());
        // No window manager here: the outer and the inner size are the same.
        QCOMPARE(d.frameGeometry().topLeft(), QPoint(twips::toPixels(3945), twips::toPixels(1680)));
        QCOMPARE(d.frameGeometry().size(), QSize(twips::toPixels(4545), twips::toPixels(2115)));
        // Equal limits mean that the user cannot resize the dialog.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        const Qt::WindowFlags flags = d.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d.palette().color(QPalette::Window), QColor(Qt::white));

        QCOMPARE(d.Conversionlabel[0]->geometry(), twips::rect(480, 240, 1752, 252));
        QCOMPARE(d.Conversionbox[0]->geometry(), twips::rect(480, 480, 1575, 315));
        QCOMPARE(d.Conversionlabel[1]->geometry(), twips::rect(480, 1020, 1035, 255));
        QCOMPARE(d.Conversionbox[1]->geometry(), twips::rect(480, 1260, 1575, 315));
        QCOMPARE(d.Thebutton[0]->geometry(), twips::rect(3120, 720, 915, 435));
        QCOMPARE(d.Thebutton[1]->geometry(), twips::rect(3120, 1200, 915, 435));
        QCOMPARE(d.Conversionlabel[1]->text(), QStringLiteral("Stock Price"));
        QCOMPARE(d.Thebutton[0]->text(), QStringLiteral("&OK"));
        QCOMPARE(d.Thebutton[1]->text(), QStringLiteral("&Close"));
        // One label, one box and one button stand for the rest. The casts give the braced list a
        // single element type, without which the loop would not compile.
        for (QWidget* w :
             {static_cast<QWidget*>(d.Conversionlabel[0]),
              static_cast<QWidget*>(d.Conversionbox[1]), static_cast<QWidget*>(d.Thebutton[1])}) {
            QVERIFY(w->font().bold());
            QCOMPARE(w->font().pointSizeF(), 8.25);
        }
        // With a default button, Enter in a text box could set off OK; enterMovesToTheNextControl
        // relies on Enter moving the focus instead.
        for (QPushButton* b : d.Thebutton)
            QVERIFY(!b->isDefault() && !b->autoDefault());
        QVERIFY(d.Conversionbox[0]->text().isEmpty() && d.Conversionbox[1]->text().isEmpty());
        // Tab visits the price first, then the upper box, OK and Close.
        QCOMPARE(d.Conversionbox[1]->nextInFocusChain(), d.Conversionbox[0]);
        QCOMPARE(d.Conversionbox[0]->nextInFocusChain(), d.Thebutton[0]);
        QCOMPARE(d.Thebutton[0]->nextInFocusChain(), d.Thebutton[1]);
    });
    // The call needs no using declaration: the compiler finds the function through the namespace
    // of its StartedForm argument.
    showConversions(s, QStringLiteral("P/E Ratio"));
    QCOMPARE(driver.opened, 1);
    QCOMPARE(driver.caption, QStringLiteral("P/E Ratio"));
    // The focus starts in the upper box although the tab order starts at the price. The driver
    // notes this before it calls the lambda, so nothing done there can move it.
    QVERIFY(driver.upperBoxFocused);
    // The kind is still readable after the dialog has gone.
    QCOMPARE(ConversionKind, QStringLiteral("P/E Ratio"));
}

// A P/E ratio divides the price and fills row 1, the earnings; a dividend yield takes its
// percentage of the price and fills row 2, the dividends. The column text is what the cell must
// show, and figure is the parameter that results from it.
void TestConversionform::conversions_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("price");
    // 0: OK fails and nothing changes.
    QTest::addColumn<int>("row");
    // Rows that fail leave text and figure at "" and 0, and conversions() returns before it would
    // compare them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("figure");
    const QString pe = QStringLiteral("P/E Ratio");
    const QString dy = QStringLiteral("Dividend Yield");

    // 25 / 10
    // clang-format off
    //                                       german   kind  upper       price      row  text             figure
    QTest::newRow("ratio 10, price 25")   << false << pe << "10"     << "25"    << 1 << "2.50"        << 2.5f;
    // 10 / 3 rounded to three decimals
    QTest::newRow("ratio 3, price 10")    << false << pe << "3"      << "10"    << 1 << "3.333"       << 3.333f;
    // 3.5 * 40 / 100
    QTest::newRow("yield 3.5, price 40")  << false << dy << "3.5"    << "40"    << 2 << "1.40"        << 1.4f;
    // Zero is a valid yield, since it only multiplies: 0 * 40 / 100 = 0. A ratio of 0 fails,
    // because it is the divisor.
    QTest::newRow("yield 0")              << false << dy << "0"      << "40"    << 2 << "0.00"        << 0.0f;
    QTest::newRow("price 0")              << false << pe << "5"      << "0"     << 1 << "0.00"        << 0.0f;
    QTest::newRow("negative ratio")       << false << pe << "-5"     << "10"    << 1 << "-2.00"       << -2.0f;
    // A minus behind the digits counts like one in front: 10 / -5 = -2.
    QTest::newRow("sign behind")          << false << pe << "5-"     << "10"    << 1 << "-2.00"       << -2.0f;
    // The English comma groups thousands, so the price is 1000 and 1000 / 10 = 100.
    QTest::newRow("grouped price")        << false << pe << "10"     << "1,000" << 1 << "100.00"      << 100.0f;
    QTest::newRow("blanks around")        << false << dy << " 2 "    << " 50 "  << 2 << "1.00"        << 1.0f;
    // 1 / 8 = 0.125 exactly: the third decimal shows
    QTest::newRow("third decimal")        << false << pe << "8"      << "1"     << 1 << "0.125"       << 0.125f;
    // 12345 / 0.001 = 12345000. Grouped input is accepted, but the cell is written without
    // separators. The figure lies below 2^24, so a float holds it exactly.
    QTest::newRow("large, ungrouped")     << false << pe << "0.001"  << "12345" << 1 << "12345000.00" << 12345000.0f;
    QTest::newRow("german yield")         << true  << dy << "3,5"    << "40"    << 2 << "1,40"        << 1.4f;
    // In German the point groups thousands and the comma marks decimals: "1.000" is one thousand,
    // and the result reads "100,00". Read as English it would be 1 and give 0.1.
    QTest::newRow("german grouped price") << true  << pe << "10"     << "1.000" << 1 << "100,00"      << 100.0f;
    QTest::newRow("ratio 0")              << false << pe << "0"      << "25"    << 0 << ""            << 0.0f;
    QTest::newRow("ratio 0, price 0")     << false << pe << "0"      << "0"     << 0 << ""            << 0.0f;
    // An empty or blank box is no zero: OK fails, where a typed 0 as the price would convert.
    QTest::newRow("empty ratio")          << false << pe << ""       << "25"    << 0 << ""            << 0.0f;
    QTest::newRow("empty price")          << false << dy << "3"      << ""      << 0 << ""            << 0.0f;
    QTest::newRow("blank price")          << false << dy << "3"      << "   "   << 0 << ""            << 0.0f;
    // One stray letter spoils the whole entry; the leading 10 is not used by itself.
    QTest::newRow("letters in ratio")     << false << pe << "10a"    << "25"    << 0 << ""            << 0.0f;
    QTest::newRow("letters in price")     << false << dy << "3"      << "abc"   << 0 << ""            << 0.0f;
    QTest::newRow("lone sign")            << false << pe << "-"      << "25"    << 0 << ""            << 0.0f;
    QTest::newRow("two decimal points")   << false << pe << "1.2."   << "25"    << 0 << ""            << 0.0f;
    // 1e30 * 1e30 / 100 = 1e58 fits a double but lies beyond the largest float, about 3.4e38, so
    // the result is refused although both inputs can be read.
    QTest::newRow("beyond float")         << false << dy << "1e30"   << "1e30"  << 0 << ""            << 0.0f;
    // 1e300 / 1e-300 = 1e600 overflows even a double, whose limit is about 1.8e308.
    QTest::newRow("beyond double")        << false << pe << "1e-300" << "1e300" << 0 << ""            << 0.0f;
    QTest::newRow("two commas in german") << true  << dy << "3,5,1"  << "40"    << 0 << ""            << 0.0f;
    // clang-format on
}

// Each row starts from a filled grid, presses OK once and then checks either that everything
// stayed as it was (row 0) or that just the target cell, its parameter and the valuation changed.
void TestConversionform::conversions() {
    QFETCH(bool, german);
    QFETCH(QString, kind);
    QFETCH(QString, upper);
    QFETCH(QString, price);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(float, figure);
    StartedForm s(german ? kGerman : kEnglish);
    // Earnings 7 and dividends 3 differ from each other and from every expected result, so a
    // figure written to the wrong row shows up.
    s.setFigures({"7", "3", "15", "40", "3"});
    s.f().Recalculate();
    const QString valueBefore = s.value();
    // A copy, not a reference: OK may change the form's parameters, and the failing rows need the
    // old ones to compare with.
    const ParameterSet before = s.f().params;

    bool stayedOpen = false;
    QString upperAfter, priceAfter;
    DialogDriver driver([&](Conversionform& d) {
        d.Conversionbox[0]->setText(upper);
        d.Conversionbox[1]->setText(price);
        QTest::mouseClick(d.Thebutton[0], Qt::LeftButton);
        // Visibility has to be read here, straight after the click. Once the lambda returns, the
        // driver closes a dialog that is still open, and a failed OK would look like a successful
        // one.
        stayedOpen = d.isVisible();
        upperAfter = d.Conversionbox[0]->text();
        priceAfter = d.Conversionbox[1]->text();
    });
    showConversions(s, kind);
    QCOMPARE(driver.opened, 1);
    // This holds for failing rows too: a refused conversion gives neither a message nor a beep.
    QVERIFY(s.services.messages.empty());
    QCOMPARE(s.services.beeps, 0);

    if (row == 0) {
        QVERIFY(stayedOpen);
        // After a failed OK both boxes keep exactly what was typed, blanks included, so the user
        // can correct it.
        QCOMPARE(upperAfter, upper);
        QCOMPARE(priceAfter, price);
        QCOMPARE(s.cell(1), QStringLiteral("7"));
        QCOMPARE(s.cell(2), QStringLiteral("3"));
        QCOMPARE(s.f().params.Earnings, before.Earnings);
        QCOMPARE(s.f().params.Dividends, before.Dividends);
        QCOMPARE(s.value(), valueBefore);
        return;
    }
    QVERIFY(!stayedOpen);
    QCOMPARE(s.cell(row), text);
    QCOMPARE(s.cell(row == 1 ? 2 : 1), row == 1 ? QStringLiteral("3") : QStringLiteral("7"));
    QCOMPARE(row == 1 ? s.f().params.Earnings : s.f().params.Dividends, figure);
    // valueFor answers in English only, so the German rows stop at the cell and the parameter.
    if (!german) {
        const float other = row == 1 ? 3.0f : 7.0f;
        QCOMPARE(s.value(), row == 1 ? valueFor(figure, other) : valueFor(other, figure));
    }
    // Of the rows above, only "price 0" gets here: it writes 0.00 into the earnings, and the
    // valuation treats zero earnings as missing.
    if (row == 1 && figure == 0.0f)
        QCOMPARE(s.value(), QStringLiteral("Annual Earnings missing"));
}

// The first check guards the test itself: if 3.333 and 10 / 3 were valued alike, the last
// comparison would pass whichever of them the form had used.
void TestConversionform::valuationUsesTheWrittenFigure() {
    // The unrounded quotient would give another value: the grid's text is what counts.
    QVERIFY(valueFor(3.333f, 0) != valueFor(10.0f / 3.0f, 0));
    StartedForm s;
    // The dividends stay empty, which matches the 0 handed to valueFor below.
    s.setFigures({"", "", "15", "40", "3"});
    DialogDriver driver([](Conversionform& d) {
        d.Conversionbox[0]->setText(QStringLiteral("3"));
        d.Conversionbox[1]->setText(QStringLiteral("10"));
        d.Thebutton[0]->click();
    });
    showConversions(s, QStringLiteral("P/E Ratio"));
    QCOMPARE(s.cell(1), QStringLiteral("3.333"));
    QCOMPARE(s.f().params.Earnings, 3.333f);
    QCOMPARE(s.value(), valueFor(3.333f, 0));
}

// Every row starts in a different grid row from the one OK fills, two from below and two from the
// row next to it, so the move of the selection can be seen.
void TestConversionform::focusAndSelectionAfterOk_data() {
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    // clang-format off
    //                                          startRow kind            row
    QTest::newRow("P/E from term")           << 4 << "P/E Ratio"      << 1;
    QTest::newRow("P/E from dividends")      << 2 << "P/E Ratio"      << 1;
    QTest::newRow("yield from target yield") << 5 << "Dividend Yield" << 2;
    QTest::newRow("yield from earnings")     << 1 << "Dividend Yield" << 2;
    // clang-format on
}

// An edit is under way in startRow when the dialog opens. OK must move the current cell and the
// selection to the converted row and leave the editor ready for a new entry there.
void TestConversionform::focusAndSelectionAfterOk() {
    QFETCH(int, startRow);
    QFETCH(QString, kind);
    QFETCH(int, row);
    StartedForm s;
    // The current row and both ends of the selection are set separately, so that the start is a
    // plain one-cell selection.
    s.grid().setRow(startRow);
    s.grid().setSelStartRow(startRow);
    s.grid().setSelEndRow(startRow);
    s.type(QStringLiteral("6"));
    // Makes sure that the 6 reached both the cell and the editor; otherwise the empty editor
    // checked after OK would prove nothing.
    QCOMPARE(s.cell(startRow), QStringLiteral("6"));
    QCOMPARE(s.entry().text(), QStringLiteral("6"));

    // 10 and 25 suit both kinds, as each gives 2.50: 25 / 10 as a ratio and 25 * 10 / 100 as a
    // yield.
    DialogDriver driver([](Conversionform& d) {
        d.Conversionbox[0]->setText(QStringLiteral("10"));
        d.Conversionbox[1]->setText(QStringLiteral("25"));
        d.Thebutton[0]->click();
    });
    showConversions(s, kind);
    QCOMPARE(driver.opened, 1);
    QCOMPARE(s.grid().row(), row);
    QCOMPARE(s.grid().col(), 1);
    QCOMPARE(s.grid().selStartRow(), row);
    QCOMPARE(s.grid().selEndRow(), row);
    QCOMPARE(s.grid().selStartCol(), 1);
    QCOMPARE(s.grid().selEndCol(), 1);
    // The editor is empty although the cell now holds 2.50. That is why the 9 typed at the end
    // replaces the figure and is not added to it.
    QVERIFY(s.entry().text().isEmpty());
    // The focus may come back only when later window events are handled, so the check keeps the
    // event loop running until it does.
    QTRY_VERIFY(s.entry().hasFocus());
    if (startRow != row)
        QCOMPARE(s.cell(startRow), QStringLiteral("6"));
    // The next digit replaces the converted figure.
    s.type(QStringLiteral("9"));
    QCOMPARE(s.cell(row), QStringLiteral("9"));
}

// Enter in a text box must act as Tab. The form posts the Tab through its services, which only
// record it here, so the focus moves when deliverPosted plays it back.
void TestConversionform::enterMovesToTheNextControl() {
    StartedForm s;
    QStringList focusAfter;
    int returnsSeen = 0;
    DialogDriver driver([&](Conversionform& d) {
        // Counts whether Enter still gets through to a box as returnPressed; it must be caught
        // before that, so the count stays 0.
        for (QLineEdit* box : d.Conversionbox)
            connect(box, &QLineEdit::returnPressed, box, [&] { ++returnsSeen; });
        QWindow* w = d.windowHandle();
        // The upper box takes these digits without being focused first, since it has the focus
        // from the start.
        typeInto(w, QStringLiteral("25"));
        QCOMPARE(d.Conversionbox[0]->text(), QStringLiteral("25"));
        // Enter in the upper box: a Tab is queued, the box keeps its text.
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(s.services.postedKeys, std::vector<int>{Qt::Key_Tab});
        QCOMPARE(d.Conversionbox[0]->text(), QStringLiteral("25"));
        deliverPosted(s.services, w);
        focusAfter << QApplication::focusWidget()->objectName();
        // Enter in the price box leads to the upper box.
        d.Conversionbox[1]->setFocus();
        typeInto(w, QStringLiteral("10"));
        // The keypad's Enter has a key code of its own, so each box is tried with a different one
        // of the two keys.
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        deliverPosted(s.services, w);
        focusAfter << QApplication::focusWidget()->objectName();
        QCOMPARE(d.Conversionbox[1]->text(), QStringLiteral("10"));
    });
    showConversions(s, QStringLiteral("Dividend Yield"));
    QCOMPARE(driver.opened, 1);
    QCOMPARE(returnsSeen, 0);
    // From the upper box Tab leads to OK, and from the price box to the upper box, in line with
    // the tab order checked in looksAsLaidOut.
    QCOMPARE(focusAfter, (QStringList{"Thebutton0", "Conversionbox0"}));
}

void TestConversionform::keysOfTheButtons() {
    StartedForm s;
    // Each flag starts at the value that fails its check below, so a lambda that did not run
    // cannot pass for a success.
    bool openAfterEscape = false, openAfterAltO = false, openAfterEnterOnOk = true;
    {
        // The inner block ends this driver before the next one is made. With both alive, whichever
        // timer fired first would take the second dialog, perhaps with the wrong lambda.
        DialogDriver driver([&](Conversionform& d) {
            QWindow* w = d.windowHandle();
            // A plain QDialog closes on Escape; this one has to stay open.
            QTest::keyClick(w, Qt::Key_Escape);
            openAfterEscape = d.isVisible();
            // Alt+O is OK, which fails on empty boxes.
            QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
            openAfterAltO = d.isVisible();
            // 10 / 4 = 2.5, which the grid shows as 2.50 below.
            d.Conversionbox[0]->setText(QStringLiteral("4"));
            d.Conversionbox[1]->setText(QStringLiteral("10"));
            // A focused button answers Enter.
            d.Thebutton[0]->setFocus();
            QTest::keyClick(w, Qt::Key_Return);
            openAfterEnterOnOk = d.isVisible();
        });
        showConversions(s, QStringLiteral("P/E Ratio"));
    }
    QVERIFY(openAfterEscape);
    QVERIFY(openAfterAltO);
    QVERIFY(!openAfterEnterOnOk);
    QCOMPARE(s.cell(1), QStringLiteral("2.50"));

    // Alt+C is Close.
    bool closedByAltC = false;
    DialogDriver again([&](Conversionform& d) {
        QTest::keyClick(d.windowHandle(), Qt::Key_C, Qt::AltModifier);
        // An access key clicks its button after showing it pressed for a moment.
        closedByAltC = QTest::qWaitFor([&] { return !d.isVisible(); }, 2000);
    });
    showConversions(s, QStringLiteral("P/E Ratio"));
    QVERIFY(closedByAltC);
}

void TestConversionform::closingChangesNothing_data() {
    QTest::addColumn<QString>("how");
    // clang-format off
    //                               how
    QTest::newRow("Close button") << "button";
    QTest::newRow("close box")    << "window";
    // clang-format on
}

// Both ways out must drop the typed figures and leave an edit that is still under way in the grid
// untouched.
void TestConversionform::closingChangesNothing() {
    QFETCH(QString, how);
    StartedForm s;
    s.setFigures({"7", "3"});
    // The 4 replaces the 7 in row 1 and is still in the editor when the dialog opens. A conversion
    // on closing would put 25 / 10 = 2.50 in its place.
    s.type(QStringLiteral("4"));
    bool closed = false;
    DialogDriver driver([&](Conversionform& d) {
        d.Conversionbox[0]->setText(QStringLiteral("10"));
        d.Conversionbox[1]->setText(QStringLiteral("25"));
        if (how == QLatin1String("button"))
            QTest::mouseClick(d.Thebutton[1], Qt::LeftButton);
        else
            d.close();
        closed = !d.isVisible();
    });
    showConversions(s, QStringLiteral("P/E Ratio"));
    QVERIFY(closed);
    QCOMPARE(s.cell(1), QStringLiteral("4"));
    QCOMPARE(s.cell(2), QStringLiteral("3"));
    QCOMPARE(s.entry().text(), QStringLiteral("4"));
    QCOMPARE(s.f().params.Earnings, 4.0f);
    QCOMPARE(ConversionKind, QStringLiteral("P/E Ratio"));
}

// The first opening ends with a failed OK, so its boxes are still full when the driver closes it.
// The second must show nothing of that and carry the caption of its own kind.
void TestConversionform::reopenedDialogIsEmpty() {
    StartedForm s;
    {
        DialogDriver failing([](Conversionform& d) {
            d.Conversionbox[0]->setText(QStringLiteral("abc"));
            d.Conversionbox[1]->setText(QStringLiteral("25"));
            d.Thebutton[0]->click();
        });
        showConversions(s, QStringLiteral("P/E Ratio"));
        QCOMPARE(failing.opened, 1);
    }
    QStringList texts;
    DialogDriver again([&](Conversionform& d) {
        texts << d.Conversionbox[0]->text() << d.Conversionbox[1]->text();
    });
    showConversions(s, QStringLiteral("Dividend Yield"));
    QCOMPARE(texts, (QStringList{"", ""}));
    QCOMPARE(again.caption, QStringLiteral("Dividend Yield"));
}

void TestConversionform::palettesAreMadeOnce() {
    // The style keeps a button's drawn pictures under its palette's key: palettes made afresh for
    // every opening would add pictures to the cache on every opening, none of them reused.
    StartedForm s;
    // One entry for each opening, holding the cache key of the dialog's palette followed by those
    // of its buttons.
    std::vector<std::vector<qint64>> openings;
    DialogDriver driver([&](Conversionform& d) {
        QCOMPARE(d.palette().color(QPalette::Window), QColor(Qt::white));
        std::vector<qint64> keys{d.palette().cacheKey()};
        for (const QPushButton* button : d.Thebutton)
            keys.push_back(button->palette().cacheKey());
        openings.push_back(keys);
    });
    // One driver serves all three openings. It marks every dialog it has handled and passes over
    // marked ones, so this loop depends on each opening making a new dialog.
    for (int i = 0; i < 3; ++i)
        showConversions(s, QStringLiteral("P/E Ratio"));
    QCOMPARE(driver.opened, 3);
    // Equal keys mean that the palettes share the same data; palettes built separately with the
    // same colours would have different keys.
    QCOMPARE(openings.at(1), openings.at(0));
    QCOMPARE(openings.at(2), openings.at(0));
}

// Supplies main() with the application object that widgets need. The include below brings in the
// meta-object code, which a Q_OBJECT class defined in a .cpp file requires.
QTEST_MAIN(TestConversionform)
#include "tst_conversionform.moc"
