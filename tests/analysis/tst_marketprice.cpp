// SPDX-License-Identifier: GPL-3.0-or-later
// The Market Price window: what a price implies for the grid's figures, in the user's number
// settings; bad prices; following the main window; the two buttons writing into the grid; long
// terms worked out off the keystroke path without a stale figure shown as current.

#include "analysisfixture.h"
#include "numbers/texts.h"
#include "platform/style.h"
#include "support/numbercolumns.h"
#include "valuation/analysis.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::AnalysisForm;
using tellurin::testing::AnalysisSheet;

namespace {
QString none() {
    return QString::fromUtf8(MarketPriceWindow::kNone);
}

QStringList shown(const MarketPriceWindow& w) {
    return {w.Valuefigure->text(), w.Marginfigure->text(), w.Yieldfigure->text(),
            w.Growthfigure->text()};
}

// What the window must show for the grid's figures and a price, straight from the analysis.
QStringList expected(const ParameterSet& p, double price, const NumberSettings& ns) {
    const PriceTexts t = TextsOf(AnalysePrice(p, price, ns), ns);
    return {QString::fromStdString(t.Value), QString::fromStdString(t.MarginOfSafety),
            QString::fromStdString(t.ImpliedYield), QString::fromStdString(t.ImpliedGrowth)};
}
} // namespace

class TestMarketPrice : public QObject {
    Q_OBJECT
private slots:
    void figuresForAPrice_data();
    void figuresForAPrice();
    void badPrices_data();
    void badPrices();
    void followsEveryRecalculation();
    void useAsTargetYieldAndGrowth_data();
    void useAsTargetYieldAndGrowth();
    void separatorKeysTypeTheUsersDecimal();
    void pastedCellsLoseTheirLineBreaks_data();
    void pastedCellsLoseTheirLineBreaks();
    void explanationsReadableInLightAndDark_data();
    void explanationsReadableInLightAndDark();
    void longTermsNeverShowStaleFigures();
    void escClosesAndThePriceIsKept();
    void figuresTheAnalysisAssumes_data();
    void figuresTheAnalysisAssumes();
};

void TestMarketPrice::figuresForAPrice_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("figures");
    // The figures as `tellurin value 2 1 10 5 8 --price P` prints them.
    // clang-format off
    //                                            settings     price      value   margin        yield     growth
    QTest::newRow("25")                    << kEnglish << "25"    << QStringList{"33", "23.52%",    "10.00%", "3.85%"};
    QTest::newRow("40, above the value")   << kEnglish << "40"    << QStringList{"33", "no margin", "6.74%",  "14.83%"};
    QTest::newRow("10, growth below 0")    << kEnglish << "10"    << QStringList{"33", "69.41%",    "20.53%", "-15.25%"};
    QTest::newRow("blanks around")         << kEnglish << " 25 "  << QStringList{"33", "23.52%",    "10.00%", "3.85%"};
    QTest::newRow("German 25")             << kGerman  << "25"    << QStringList{"33", "23,52%",    "10,00%", "3,85%"};
    QTest::newRow("German 25,00")          << kGerman  << "25,00" << QStringList{"33", "23,52%",    "10,00%", "3,85%"};
    // clang-format on
}

void TestMarketPrice::figuresForAPrice() {
    QFETCH(NumberSettings, settings);
    QFETCH(QString, price);
    QFETCH(QStringList, figures);
    AnalysisSheet s(settings);
    s.workedExample();
    s.typePrice(price);
    MarketPriceWindow& w = s.price();
    QCOMPARE(shown(w), figures);
    QCOMPARE(w.Valuefigure->text(), s.value());
    QVERIFY(w.Statusline->text().isEmpty());
    QVERIFY(w.UseYield->isEnabled());
    QVERIFY(w.UseGrowth->isEnabled());
}

void TestMarketPrice::badPrices_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("figures");
    const QString dash = none();
    QTest::newRow("empty") << ""
                           << "Type the market price of one share."
                           << QStringList{"33", dash, dash, dash};
    QTest::newRow("blanks") << "   "
                            << "Type the market price of one share."
                            << QStringList{"33", dash, dash, dash};
    QTest::newRow("letters") << "abc"
                             << "Not a price: type a number such as 25 or 25.50."
                             << QStringList{"33", dash, dash, dash};
    QTest::newRow("two points") << "2.5.0"
                                << "Not a price: type a number such as 25 or 25.50."
                                << QStringList{"33", dash, dash, dash};
    const QString notPositive = QString::fromLatin1(statusText(Outcome::PriceNotPositive));
    QTest::newRow("0") << "0"
                       << "" << QStringList{"33", notPositive, notPositive, notPositive};
    QTest::newRow("below 0") << "-3"
                             << "" << QStringList{"33", notPositive, notPositive, notPositive};
}

void TestMarketPrice::badPrices() {
    QFETCH(QString, price);
    QFETCH(QString, status);
    QFETCH(QStringList, figures);
    AnalysisSheet s;
    s.workedExample();
    s.typePrice(price);
    MarketPriceWindow& w = s.price();
    QCOMPARE(w.Statusline->text(), status);
    QCOMPARE(shown(w), figures);
    // Nothing to write: the buttons are off, and the grid keeps its figures.
    QVERIFY(!w.UseYield->isEnabled());
    QVERIFY(!w.UseGrowth->isEnabled());
    w.UseYield_Click();
    QCOMPARE(s.cell(5), QStringLiteral("8"));
    QCOMPARE(s.services.beeps, 1);
}

void TestMarketPrice::followsEveryRecalculation() {
    AnalysisForm s;
    s.workedExample();
    s.typePrice(QStringLiteral("25"));
    MarketPriceWindow& w = s.price();
    s.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.f()));
    // Typing a new yield into the grid: every key recalculates, and the window follows.
    s.grid().setRow(5);
    s.f().Entry[0]->setFocus();
    for (const QString& yield : {QStringLiteral("9"), QStringLiteral("12")}) {
        s.f().Entry[0]->setText(yield);
        QCOMPARE(s.cell(5), yield);
        QCOMPARE(shown(w), expected(s.f().params, 25, kEnglish));
        QCOMPARE(w.Valuefigure->text(), s.value());
    }
    // A failed reading of the grid: the window says so, and offers nothing to write.
    s.grid().setRow(4);
    s.writeCell(QStringLiteral("1e999"));
    s.f().Recalculate();
    QCOMPARE(w.Valuefigure->text(), QString::fromLatin1(statusText(Outcome::Incorrect)));
    QCOMPARE(w.Yieldfigure->text(), none());
    QVERIFY(!w.UseYield->isEnabled());
    // Figures the value box refuses give the value box's status everywhere.
    s.writeCell(QString());
    s.f().Recalculate();
    QCOMPARE(w.Valuefigure->text(), s.value());
    QCOMPARE(shown(w), expected(s.f().params, 25, kEnglish));
    QVERIFY(!w.UseYield->isEnabled());
}

void TestMarketPrice::useAsTargetYieldAndGrowth_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<bool>("yield");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("margin");
    // clang-format off
    //                               settings     yield    row  value box at the price, margin
    QTest::newRow("yield")         << kEnglish << true  << 5 << "25.00" << "0.00%";
    QTest::newRow("growth")        << kEnglish << false << 3 << "25.00" << "0.00%";
    QTest::newRow("German yield")  << kGerman  << true  << 5 << "25,00" << "0,00%";
    QTest::newRow("German growth") << kGerman  << false << 3 << "25,00" << "0,00%";
    // clang-format on
}

void TestMarketPrice::useAsTargetYieldAndGrowth() {
    QFETCH(NumberSettings, settings);
    QFETCH(bool, yield);
    QFETCH(int, row);
    QFETCH(QString, price);
    QFETCH(QString, margin);
    const NumberSettings& ns = settings;
    AnalysisForm s(ns);
    s.workedExample();
    s.typePrice(QStringLiteral("25"));
    MarketPriceWindow& w = s.price();
    const ParameterSet before = s.f().params;
    const ImpliedFigure implied =
        yield ? ImpliedYield(before, 25, ns) : ImpliedGrowth(before, 25, ns);
    QVERIFY(implied.found());
    (yield ? w.UseYield : w.UseGrowth)->click();
    // The grid holds the figure's text, its row is highlighted, the editor starts afresh.
    QCOMPARE(s.cell(row), QString::fromStdString(formatGeneral(implied.Figure, ns)));
    QCOMPARE(s.grid().row(), row);
    QCOMPARE(s.grid().selStartRow(), row);
    QCOMPARE(s.grid().selEndRow(), row);
    QVERIFY(s.entry().text().isEmpty());
    // The value box shows the price, to the cent.
    ParameterSet after = s.f().params;
    QVERIFY(std::abs(static_cast<double>(after.TheoreticValue) - 25) < 0.005);
    QCOMPARE(s.value(), price);
    // The other figures stay; the window follows: no margin left at the price.
    for (int r : {1, 2, 4})
        QCOMPARE(s.cell(r), (QStringList{"2", "1", "10", "5", "8"}).value(r - 1));
    QCOMPARE(w.Valuefigure->text(), price);
    QCOMPARE(w.Marginfigure->text(), margin);
}

void TestMarketPrice::separatorKeysTypeTheUsersDecimal() {
    AnalysisForm s(kGerman);
    s.workedExample();
    MarketPriceWindow& w = s.price();
    // "." is the German grouping separator and types itself; the keypad's key is the decimal.
    QTest::keyClicks(w.Pricebox, QStringLiteral("x"));
    QCOMPARE(w.Statusline->text(),
             QStringLiteral("Not a price: type a number such as 25 or 25,50."));
    w.Pricebox->clear();
    QTest::keyClicks(w.Pricebox, QStringLiteral("25"));
    QTest::keyClick(w.Pricebox, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(w.Pricebox, QStringLiteral("5"));
    QCOMPARE(w.Pricebox->text(), QStringLiteral("25,5"));
    QCOMPARE(w.price(), std::optional<double>(25.5));
    QCOMPARE(shown(w), expected(s.f().params, 25.5, kGerman));
}

void TestMarketPrice::pastedCellsLoseTheirLineBreaks_data() {
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("price");
    QTest::newRow("a spreadsheet cell") << "25\n"
                                        << "25";
    QTest::newRow("Windows line end") << "25\r\n"
                                      << "25";
    QTest::newRow("breaks at both ends") << "\n\r25.50\r\n"
                                         << "25.50";
    QTest::newRow("blanks kept for the reading") << " 25 \n"
                                                 << " 25 ";
}

void TestMarketPrice::pastedCellsLoseTheirLineBreaks() {
    QFETCH(QString, clip);
    QFETCH(QString, price);
    AnalysisForm s;
    s.workedExample();
    MarketPriceWindow& w = s.price();
    QGuiApplication::clipboard()->setText(clip);
    QTest::keyClick(w.Pricebox, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.Pricebox->text(), price);
    QCOMPARE(w.Pricebox->cursorPosition(), price.size());
    QVERIFY(w.Statusline->text().isEmpty());
    QCOMPARE(shown(w), expected(s.f().params, price.toDouble(), kEnglish));
    QVERIFY(w.UseYield->isEnabled());
}

void TestMarketPrice::explanationsReadableInLightAndDark_data() {
    QTest::addColumn<QPalette>("palette");
    QPalette dark(QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::PlaceholderText, QColor(230, 230, 230, 128));
    QPalette black(Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    QTest::newRow("light") << QApplication::style()->standardPalette();
    QTest::newRow("dark") << dark;
    QTest::newRow("white on black") << black;
}

void TestMarketPrice::explanationsReadableInLightAndDark() {
    QFETCH(QPalette, palette);
    const QPalette before = QApplication::palette();
    AnalysisForm s;
    s.workedExample();
    MarketPriceWindow& w = s.price();
    // Changed while the window is open, as a desktop's theme switch does.
    QApplication::setPalette(palette);
    QTRY_COMPARE(w.palette().color(QPalette::Window), palette.color(QPalette::Window));
    const QColor background = w.palette().color(QPalette::Window);
    QCOMPARE(w.explanations().size(), std::size_t{4});
    for (QLabel* l : w.explanations()) {
        const QColor colour = l->palette().color(l->foregroundRole());
        QVERIFY2(style::contrast(colour, background) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3")
                                .arg(colour.name(), background.name())
                                .arg(style::contrast(colour, background))));
        // Still set apart from the figures' own text.
        QVERIFY(colour != palette.color(QPalette::WindowText));
        QCOMPARE(colour.alpha(), 255);
        // What is drawn: the strongest pixel of the text stands out as much.
        const QImage drawn = l->grab().toImage();
        double strongest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                strongest =
                    std::max(strongest, style::contrast(drawn.pixelColor(x, y), background));
        QVERIFY2(strongest >= 4.5, qPrintable(QString::number(strongest)));
    }
    QApplication::setPalette(before);
}

void TestMarketPrice::longTermsNeverShowStaleFigures() {
    AnalysisForm s;
    s.setFigures({"2", "1", "0", "5000", "2"});
    s.f().Recalculate();
    s.typePrice(QStringLiteral("60"));
    MarketPriceWindow& w = s.price();
    // Started, not shown yet: nothing stands where a figure for other figures could.
    const QString working = QString::fromUtf8(MarketPriceWindow::kWorking);
    QVERIFY(w.computing());
    QCOMPARE(w.Yieldfigure->text(), working);
    QVERIFY(!w.UseYield->isEnabled());
    // Figures changed before the result came: only the latest figures' result is shown.
    for (const char* term : {"6000", "7000", "4000"}) {
        s.grid().setRow(4);
        s.writeCell(QString::fromLatin1(term));
        s.f().Recalculate();
        QCOMPARE(w.Yieldfigure->text(), working);
        QCOMPARE(w.Valuefigure->text(), s.value());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w.computing(), 10000);
    QCOMPARE(s.f().params.Term, 4000.0f);
    QCOMPARE(shown(w), expected(s.f().params, 60, kEnglish));
    QVERIFY(w.UseYield->isEnabled());
    // Once shown, a newer price empties them again until its own result is in.
    w.Pricebox->setText(QStringLiteral("70"));
    QCOMPARE(w.Marginfigure->text(), working);
    QTRY_VERIFY_WITH_TIMEOUT(!w.computing(), 10000);
    QCOMPARE(shown(w), expected(s.f().params, 70, kEnglish));
}

void TestMarketPrice::escClosesAndThePriceIsKept() {
    AnalysisForm s;
    s.workedExample();
    s.typePrice(QStringLiteral("25"));
    MarketPriceWindow* w = s.analysis.marketPrice();
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w);
    QCOMPARE(QApplication::focusWidget(), w->Pricebox);
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!s.analysis.marketPrice());
    // Opened again, it holds the price typed before, with its figures, and the table's colours.
    MarketPriceWindow& again = s.price();
    QCOMPARE(again.Pricebox->text(), QStringLiteral("25"));
    QCOMPARE(shown(again), expected(s.f().params, 25, kEnglish));
    QCOMPARE(s.table().model->against(SensitivityWindow::kSteps, SensitivityWindow::kSteps),
             Against::Above);
    // An emptied price stays empty the next time.
    again.Pricebox->clear();
    again.close();
    QTRY_VERIFY(!s.analysis.marketPrice());
    QVERIFY(s.price().Pricebox->text().isEmpty());
    QCOMPARE(s.price().Yieldfigure->text(), none());
    // Another run of the program (here: another main window) starts without a price.
    AnalysisForm other;
    QVERIFY(other.price().Pricebox->text().isEmpty());
}

void TestMarketPrice::figuresTheAnalysisAssumes_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("line");
    // clang-format off
    //                                     settings            E       D      G       T      Y       the line under the price
    QTest::newRow("worked example")   << kEnglish << QStringList{"2",    "1",   "10",   "5",   "8"}   << "at 2 / 1 / 10 % / 5 years / 8 %";
    QTest::newRow("German fractions") << kGerman  << QStringList{"1,5",  "0,5", "7,5",  "10",  "9"}   << "at 1,5 / 0,5 / 7,5 % / 10 years / 9 %";
    QTest::newRow("one year")         << kEnglish << QStringList{"3.18", "1",   "-0.6", "1",   "6.3"} << "at 3.18 / 1 / -0.6 % / 1 year / 6.3 %";
    QTest::newRow("as the grid reads") << kEnglish << QStringList{" 2 ", "1",   "1e1",  "5",   "8"}   << "at 2 / 1 / 10 % / 5 years / 8 %";
    QTest::newRow("not read")         << kEnglish << QStringList{"2",    "1",   "10",   "1e999", "8"} << "";
    // clang-format on
}

void TestMarketPrice::figuresTheAnalysisAssumes() {
    QFETCH(NumberSettings, settings);
    QFETCH(QStringList, figures);
    QFETCH(QString, line);
    AnalysisForm s(settings);
    s.setFigures(figures);
    s.f().Recalculate();
    MarketPriceWindow& w = s.price();
    QCOMPARE(w.Figuresline->text(), line);
    // It follows the grid.
    s.grid().setRow(5);
    s.grid().setText(QStringLiteral("12"));
    s.f().Recalculate();
    if (!line.isEmpty())
        QCOMPARE(w.Figuresline->text().section(QStringLiteral(" / "), -1), QStringLiteral("12 %"));
}

QTEST_MAIN(TestMarketPrice)
#include "tst_marketprice.moc"
