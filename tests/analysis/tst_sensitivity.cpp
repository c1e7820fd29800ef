// SPDX-License-Identifier: GPL-3.0-or-later
// The Sensitivity Table window: the table around the grid's figures, its steps, the price's
// colours and words, copying, a cell written into the grid, live updates and long terms.

#include "analysis/latestwork.h"
#include "analysis/stepbox.h"
#include "analysis/tablerows.h"
#include "analysisfixture.h"
#include "numbers/readings.h"
#include "platform/style.h"
#include "support/numbercolumns.h"
#include "valuation/analysis.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <limits>
#include <thread>

using namespace tellurin;
using tellurin::testing::AnalysisForm;
using tellurin::testing::AnalysisSheet;

namespace {
constexpr int kCentre = SensitivityWindow::kSteps;

QString text(const SensitivityWindow& t, int row, int column, int role = Qt::DisplayRole) {
    return t.model->data(t.model->index(row, column), role).toString();
}

QStringList header(const SensitivityWindow& t, Qt::Orientation o) {
    QStringList out;
    const int n = o == Qt::Horizontal ? t.model->columnCount() : t.model->rowCount();
    for (int i = 0; i < n; ++i)
        out << t.model->headerData(i, o, Qt::DisplayRole).toString();
    return out;
}
} // namespace

class TestSensitivity : public QObject {
    Q_OBJECT
private slots:
    void centreIsTheValueBox_data();
    void centreIsTheValueBox();
    void stepsSetTheHeadings_data();
    void stepsSetTheHeadings();
    void stepsShowTheStepUsed_data();
    void stepsShowTheStepUsed();
    void refusedStepsSayWhy_data();
    void refusedStepsSayWhy();
    void cellsAgainstThePrice();
    void noColoursWithoutAPrice_data();
    void noColoursWithoutAPrice();
    void coloursReadableInLightAndDark_data();
    void coloursReadableInLightAndDark();
    void copiesAsTabSeparatedText();
    void cellWritesItsGrowthAndYield();
    void missingFiguresEmptyTheTable();
    void longTermsNeverShowAStaleTable();
    void rowsSideBySideGiveTheWholeTable_data();
    void rowsSideBySideGiveTheWholeTable();
    void longTermsKeepTheTableWhileTheFiguresStay();
    void ownThreadsOnly();
    void everyCellInView_data();
    void everyCellInView();
};

void TestSensitivity::centreIsTheValueBox_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("centre");
    // An empty centre: only that it is the value box's text.
    // clang-format off
    //                                       settings               E      D      G      T     Y      centre
    QTest::newRow("worked example")         << kEnglish << QStringList{"2",   "1",   "10",  "5",  "8"} << "33";
    QTest::newRow("German worked example")  << kGerman  << QStringList{"2",   "1",   "10",  "5",  "8"} << "33";
    QTest::newRow("German fractions")       << kGerman  << QStringList{"1,5", "0,5", "7,5", "10", "9"} << "";
    QTest::newRow("no term")                << kEnglish << QStringList{"2",   "1",   "10",  "",   "8"} << QString::fromLatin1(statusText(Outcome::TermMissing));
    // clang-format on
}

void TestSensitivity::centreIsTheValueBox() {
    QFETCH(NumberSettings, settings);
    QFETCH(QStringList, figures);
    QFETCH(QString, centre);
    AnalysisForm s(settings);
    s.setFigures(figures);
    s.f().Recalculate();
    SensitivityWindow& t = s.table();
    QCOMPARE(t.model->rowCount(), 2 * kCentre + 1);
    QCOMPARE(t.model->columnCount(), 2 * kCentre + 1);
    QCOMPARE(s.centreCell(), s.value());
    if (!centre.isEmpty())
        QCOMPARE(s.centreCell(), centre);
    // The centre's headings are the grid's own texts.
    QCOMPARE(header(t, Qt::Vertical).value(kCentre), s.cell(3) + QLatin1Char('%'));
    QCOMPARE(header(t, Qt::Horizontal).value(kCentre), s.cell(5) + QLatin1Char('%'));
    QVERIFY(text(t, kCentre, kCentre, Qt::AccessibleDescriptionRole)
                .endsWith(QLatin1String(SensitivityModel::kCurrent)));
    QVERIFY(!text(t, 0, 0, Qt::AccessibleDescriptionRole)
                 .contains(QLatin1String(SensitivityModel::kCurrent)));
}

void TestSensitivity::stepsSetTheHeadings_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<double>("growthStep");
    QTest::addColumn<double>("yieldStep");
    QTest::addColumn<QStringList>("growths");
    QTest::addColumn<QStringList>("yields");
    QTest::addColumn<QString>("yieldStepText");
    // clang-format off
    //                                       settings  growth, yield step; the growth headings, the yield headings; the yield step box
    QTest::newRow("defaults")            << kEnglish << 2.0 << 1.0
                                         << QStringList{"2%", "4%",   "6%", "8%",   "10%", "12%",   "14%", "16%",   "18%"}
                                         << QStringList{"4%", "5%",   "6%", "7%",   "8%",  "9%",    "10%", "11%",   "12%"} << "1.00";
    QTest::newRow("halves and quarters") << kEnglish << 0.5 << 0.25
                                         << QStringList{"8%", "8.5%", "9%", "9.5%", "10%", "10.5%", "11%", "11.5%", "12%"}
                                         << QStringList{"7%", "7.25%", "7.5%", "7.75%", "8%", "8.25%", "8.5%", "8.75%", "9%"} << "0.25";
    QTest::newRow("German")              << kGerman  << 0.5 << 0.25
                                         << QStringList{"8%", "8,5%", "9%", "9,5%", "10%", "10,5%", "11%", "11,5%", "12%"}
                                         << QStringList{"7%", "7,25%", "7,5%", "7,75%", "8%", "8,25%", "8,5%", "8,75%", "9%"} << "0,25";
    // clang-format on
}

void TestSensitivity::stepsSetTheHeadings() {
    QFETCH(NumberSettings, settings);
    QFETCH(double, growthStep);
    QFETCH(double, yieldStep);
    QFETCH(QStringList, growths);
    QFETCH(QStringList, yields);
    QFETCH(QString, yieldStepText);
    AnalysisSheet s(settings);
    s.workedExample();
    SensitivityWindow& t = s.table();
    QCOMPARE(t.GrowthStep->value(), 2.0);
    QCOMPARE(t.YieldStep->value(), 1.0);
    t.GrowthStep->setValue(growthStep);
    t.YieldStep->setValue(yieldStep);
    QCOMPARE(header(t, Qt::Vertical), growths);
    QCOMPARE(header(t, Qt::Horizontal), yields);
    QCOMPARE(s.centreCell(), QStringLiteral("33"));
    // The step boxes speak the user's number settings.
    QCOMPARE(t.YieldStep->text(), yieldStepText);
}

namespace {
// Types a step into the box as a user does, and ends it with Enter.
void typeStep(StepBox* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}
} // namespace

void TestSensitivity::stepsShowTheStepUsed_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("above");
    // The step box shows the step that the rows are apart; `above` is the growth heading one row
    // below the centre (10 + step).
    // clang-format off
    //                                            settings     typed            shown         step        the row after the centre
    QTest::newRow("three decimals")          << kEnglish << "0.015"        << "0.015"    << 0.015    << "10.015%";
    QTest::newRow("one decimal")             << kEnglish << "0.5"          << "0.50"     << 0.5      << "10.5%";
    QTest::newRow("whole")                   << kEnglish << "3"            << "3.00"     << 3.0      << "13%";
    QTest::newRow("beyond six decimals")     << kEnglish << "0.0123456789" << "0.012346" << 0.012346 << "10.012346%";
    QTest::newRow("trailing zeros typed")    << kEnglish << "0.2500"       << "0.25"     << 0.25     << "10.25%";
    QTest::newRow("German three decimals")   << kGerman  << "0,015"        << "0,015"    << 0.015    << "10,015%";
    // clang-format on
}

void TestSensitivity::stepsShowTheStepUsed() {
    QFETCH(NumberSettings, settings);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, step);
    QFETCH(QString, above);
    AnalysisForm s(settings);
    s.workedExample();
    SensitivityWindow& t = s.table();
    typeStep(t.GrowthStep, typed);
    QCOMPARE(t.GrowthStep->value(), step);
    QCOMPARE(t.GrowthStep->text(), shown);
    QCOMPARE(header(t, Qt::Vertical).value(kCentre + 1), above);
    QVERIFY(t.Stepnote->isHidden());
    // The arrows step from there and keep showing every decimal the step has.
    QTest::keyClick(t.GrowthStep, Qt::Key_Up);
    QCOMPARE(t.GrowthStep->text(), t.GrowthStep->textFromValue(step + 0.5));
    QCOMPARE(strictNumber(t.GrowthStep->text().toStdString(), settings),
             std::optional<double>(step + 0.5));
}

void TestSensitivity::refusedStepsSayWhy_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");
    // clang-format off
    //                                     settings     typed       what the note beside the boxes says
    QTest::newRow("above 100")        << kEnglish << "150"     << "Growth step: a step lies between 0.01 and 100, so it stays 2.00.";
    QTest::newRow("below 0.01")       << kEnglish << "0.001"   << "Growth step: a step lies between 0.01 and 100, so it stays 2.00.";
    QTest::newRow("0")                << kEnglish << "0"       << "Growth step: a step lies between 0.01 and 100, so it stays 2.00.";
    QTest::newRow("two points")       << kEnglish << "1.2.3"   << "Growth step: \u201c1.2.3\u201d is not a number, so the step stays 2.00.";
    QTest::newRow("German below")     << kGerman  << "0,001"   << "Growth step: a step lies between 0,01 and 100, so it stays 2,00.";
    // clang-format on
}

void TestSensitivity::refusedStepsSayWhy() {
    QFETCH(NumberSettings, settings);
    QFETCH(QString, typed);
    QFETCH(QString, note);
    AnalysisForm s(settings);
    s.workedExample();
    SensitivityWindow& t = s.table();
    const QStringList before = header(t, Qt::Vertical);
    typeStep(t.GrowthStep, typed);
    QCOMPARE(t.GrowthStep->value(), 2.0);
    QCOMPARE(header(t, Qt::Vertical), before);
    QVERIFY(t.Stepnote->isVisible());
    QCOMPARE(t.Stepnote->text(), note);
    // A step taken clears the note.
    typeStep(t.GrowthStep, QStringLiteral("3"));
    QCOMPARE(t.GrowthStep->value(), 3.0);
    QVERIFY(t.Stepnote->isHidden());
}

void TestSensitivity::noColoursWithoutAPrice_data() {
    QTest::addColumn<QString>("price");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "x";
    QTest::newRow("0") << "0";
    QTest::newRow("0.00") << "0.00";
    QTest::newRow("below 0") << "-3";
}

void TestSensitivity::noColoursWithoutAPrice() {
    QFETCH(QString, price);
    AnalysisForm s;
    s.workedExample();
    SensitivityWindow& t = s.table();
    // From a price that coloured the cells to one that is refused.
    s.typePrice(QStringLiteral("25"));
    QCOMPARE(t.model->against(kCentre, kCentre), Against::Above);
    s.typePrice(price);
    for (int r = 0; r < t.model->rowCount(); ++r) {
        for (int c = 0; c < t.model->columnCount(); ++c) {
            QCOMPARE(t.model->against(r, c), Against::None);
            const QModelIndex i = t.model->index(r, c);
            QVERIFY(!t.model->data(i, Qt::BackgroundRole).isValid());
            QVERIFY(!t.model->data(i, Qt::ForegroundRole).isValid());
            QCOMPARE(text(t, r, c, Qt::AccessibleTextRole), text(t, r, c));
        }
    }
    QVERIFY(t.findChildren<QLabel*>().size() > 0);
    bool legendAsksForAPrice = false;
    for (const QLabel* l : t.findChildren<QLabel*>())
        legendAsksForAPrice |= l->text().startsWith(QLatin1String("Type a price"));
    QVERIFY(legendAsksForAPrice);
}

void TestSensitivity::cellsAgainstThePrice() {
    AnalysisForm s;
    s.workedExample();
    SensitivityWindow& t = s.table();
    // Without a price nothing is coloured or said.
    QVERIFY(!t.model->data(t.model->index(0, 0), Qt::BackgroundRole).isValid());
    QCOMPARE(text(t, kCentre, kCentre, Qt::AccessibleTextRole), QStringLiteral("33"));
    s.typePrice(QStringLiteral("25"));
    int above = 0;
    int below = 0;
    const PriceColours colours = priceColours(t.palette().color(QPalette::Base));
    for (int r = 0; r < t.model->rowCount(); ++r) {
        for (int c = 0; c < t.model->columnCount(); ++c) {
            const SensitivityCell& cell = t.model->table().at(r, c);
            const bool isAbove = cell.Value > 25;
            const QString said = text(t, r, c, Qt::AccessibleTextRole);
            QCOMPARE(
                said,
                QString::fromStdString(CellText(t.model->table(), cell)) + QStringLiteral(" (") +
                    QLatin1String(isAbove ? SensitivityModel::kAbove : SensitivityModel::kBelow) +
                    QLatin1Char(')'));
            QCOMPARE(t.model->data(t.model->index(r, c), Qt::BackgroundRole).value<QColor>(),
                     isAbove ? colours.aboveBackground : colours.belowBackground);
            (isAbove ? above : below)++;
        }
    }
    // Higher growth and lower yields are worth more: the top right lies below 25 (14.20).
    QVERIFY(above > 0 && below > 0);
    QCOMPARE(t.model->against(0, 2 * kCentre), Against::Below);
    QCOMPARE(t.model->against(2 * kCentre, 0), Against::Above);
    QCOMPARE(text(t, kCentre, kCentre, Qt::AccessibleTextRole),
             QStringLiteral("33 (above the price)"));
    // A price that is no number, and a closed Market Price window, take the colours away.
    s.typePrice(QStringLiteral("x"));
    QCOMPARE(t.model->against(0, 0), Against::None);
    s.typePrice(QStringLiteral("40"));
    QCOMPARE(t.model->against(kCentre, kCentre), Against::Below);
    s.analysis.marketPrice()->close();
    QTRY_VERIFY(!s.analysis.marketPrice());
    QCOMPARE(t.model->against(kCentre, kCentre), Against::None);
}

void TestSensitivity::coloursReadableInLightAndDark_data() {
    QTest::addColumn<QColor>("base");
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("light grey") << QColor(239, 239, 239);
    QTest::newRow("black") << QColor(Qt::black);
    QTest::newRow("dark grey") << QColor(42, 42, 42);
}

void TestSensitivity::coloursReadableInLightAndDark() {
    QFETCH(QColor, base);
    const PriceColours c = priceColours(base);
    QVERIFY(style::contrast(c.aboveBackground, c.aboveText) >= 4.5);
    QVERIFY(style::contrast(c.belowBackground, c.belowText) >= 4.5);
    // The two kinds of cell differ from each other, and from the table's own background.
    QVERIFY(c.aboveBackground != c.belowBackground);
    QVERIFY(c.aboveBackground.hue() != c.belowBackground.hue());
    QVERIFY(style::contrast(c.aboveBackground, base) > 1.1);
    QVERIFY(style::contrast(c.belowBackground, base) > 1.1);
}

void TestSensitivity::copiesAsTabSeparatedText() {
    AnalysisForm s(kGerman);
    s.workedExample();
    SensitivityWindow& t = s.table();
    t.YieldStep->setValue(0.5);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(t.Table, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // What it is, the heading, 9 rows, and the last line's end.
    QCOMPARE(lines.size(), 2 * kCentre + 4);
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines[0], QStringLiteral("Sensitivity Table of the theoretic value at 2 / 1 / 10 % / "
                                      "5 years / 8 %; growth step 2,00, yield step 0,50 (points)"));
    QCOMPARE(lines[1], QLatin1String(SensitivityModel::kCorner) +
                           QStringLiteral("\t6\t6,5\t7\t7,5\t8\t8,5\t9\t9,5\t10"));
    for (int r = 0; r < t.model->rowCount(); ++r) {
        const QStringList fields = lines[r + 2].split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), t.model->columnCount() + 1);
        QCOMPARE(fields[0] + QLatin1Char('%'), header(t, Qt::Vertical)[r]);
        for (int c = 0; c < t.model->columnCount(); ++c)
            QCOMPARE(fields[c + 1], text(t, r, c));
    }
    QCOMPARE(lines[kCentre + 2].split(QLatin1Char('\t'))[kCentre + 1], QStringLiteral("33"));
    // The right-click menu offers the same, as a named menu with one item.
    QGuiApplication::clipboard()->clear();
    emit t.Table->customContextMenuRequested(QPoint(5, 5));
    auto* menu = t.findChild<QMenu*>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->accessibleName(), QStringLiteral("Sensitivity"));
    QCOMPARE(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    menu->hide();
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));
    // With a price, the first line names it too.
    s.typePrice(QStringLiteral("25,5"));
    t.copyTable();
    QVERIFY(QGuiApplication::clipboard()
                ->text()
                .section(QLatin1Char('\n'), 0, 0)
                .endsWith(QStringLiteral("(points); market price 25,5")));
}

void TestSensitivity::cellWritesItsGrowthAndYield() {
    AnalysisForm s;
    s.workedExample();
    SensitivityWindow& t = s.table();
    // Growth 6 (row 2), yield 10 (column 6): 21.00 in the table.
    const QString before = text(t, 2, 6);
    const QRect cell = t.Table->visualRect(t.model->index(2, 6));
    QTest::mouseClick(t.Table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(s.cell(3), QStringLiteral("6"));
    QCOMPARE(s.cell(5), QStringLiteral("10"));
    QCOMPARE(s.value(), before);
    QCOMPARE(s.grid().row(), 5);
    QVERIFY(s.entry().text().isEmpty());
    // The table moves with the figures: the chosen cell is the centre now, and current.
    QCOMPARE(s.centreCell(), before);
    QCOMPARE(t.Table->currentIndex(), t.model->index(kCentre, kCentre));
    // Enter on a cell does what a click does.
    t.Table->setCurrentIndex(t.model->index(kCentre - 1, kCentre + 1));
    const QString next = text(t, kCentre - 1, kCentre + 1);
    QTest::keyClick(t.Table, Qt::Key_Return);
    QCOMPARE(s.cell(3), QStringLiteral("4"));
    QCOMPARE(s.cell(5), QStringLiteral("11"));
    QCOMPARE(s.value(), next);
    for (int r : {1, 2, 4})
        QCOMPARE(s.cell(r), (QStringList{"2", "1", "10", "5", "8"}).value(r - 1));
}

void TestSensitivity::missingFiguresEmptyTheTable() {
    AnalysisForm s;
    s.workedExample();
    SensitivityWindow& t = s.table();
    s.grid().setRow(1);
    s.writeCell(QStringLiteral("1e999"));
    s.f().Recalculate();
    QCOMPARE(t.model->rowCount(), 0);
    QCOMPARE(t.Statusline->text(), QString::fromLatin1(statusText(Outcome::Incorrect)));
    s.writeCell(QStringLiteral("2"));
    s.f().Recalculate();
    QCOMPARE(s.centreCell(), QStringLiteral("33"));
    QVERIFY(t.Statusline->text().isEmpty());
}

void TestSensitivity::longTermsNeverShowAStaleTable() {
    AnalysisForm s;
    s.setFigures({"2", "1", "0", "9000", "2"});
    s.f().Recalculate();
    SensitivityWindow& t = s.table();
    QVERIFY(t.computing());
    QCOMPARE(t.model->rowCount(), 0);
    for (const char* yield : {"3", "4", "2.5"}) {
        s.grid().setRow(5);
        s.writeCell(QString::fromLatin1(yield));
        s.f().Recalculate();
        QCOMPARE(t.model->rowCount(), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!t.computing(), 10000);
    QCOMPARE(s.centreCell(), s.value());
    QCOMPARE(header(t, Qt::Horizontal).value(kCentre), QStringLiteral("2.5%"));
    QVERIFY(t.Statusline->text().isEmpty());
}

void TestSensitivity::rowsSideBySideGiveTheWholeTable_data() {
    QTest::addColumn<NumberSettings>("settings");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<double>("growthStep");
    QTest::addColumn<double>("yieldStep");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    //                                         settings            E      D      G       T        Y         steps
    QTest::newRow("worked example")       << kEnglish << QStringList{"2",   "1",   "10",   "5",     "8"}   << 2.0   << 1.0;
    QTest::newRow("long term")            << kEnglish << QStringList{"2",   "1",   "0",    "600",   "20"}  << 2.0   << 1.0;
    QTest::newRow("at the cap, German")   << kGerman  << QStringList{"1,5", "0,5", "3",    "10000", "4,5"} << 0.015 << 0.25;
    QTest::newRow("beyond the cap")       << kEnglish << QStringList{"2",   "1",   "10",   "10001", "8"}   << 2.0   << 1.0;
    QTest::newRow("rows that fail")       << kEnglish << QStringList{"2",   "1",   "10",   "300",   "8"}   << nan   << 1.0;
    QTest::newRow("columns that fail")    << kEnglish << QStringList{"2",   "1",   "10",   "300",   "8"}   << 2.0   << nan;
    QTest::newRow("values out of range")  << kEnglish << QStringList{"2",   "1",   "90",   "900",   "1"}   << 2.0   << 1.0;
    // clang-format on
}

void TestSensitivity::rowsSideBySideGiveTheWholeTable() {
    QFETCH(NumberSettings, settings);
    QFETCH(QStringList, figures);
    QFETCH(double, growthStep);
    QFETCH(double, yieldStep);
    ParameterSet p;
    float* fields[] = {&p.Earnings, &p.Dividends, &p.Growth, &p.Term, &p.Yield};
    for (int i = 0; i < 5; ++i)
        *fields[i] = static_cast<float>(*strictNumber(figures[i].toStdString(), settings));
    SensitivityOptions options;
    options.GrowthStep = growthStep;
    options.YieldStep = yieldStep;
    const SensitivityTable whole = ComputeSensitivity(p, settings, options);
    TableInRows rows(p, settings, options);
    QCOMPARE(rows.rows(), static_cast<int>(whole.Growths.size()));
    // Side by side, in no particular order.
    std::vector<std::thread> threads;
    for (int r = rows.rows() - 1; r >= 0; --r)
        threads.emplace_back([&rows, r] { rows.computeRow(r); });
    for (std::thread& t : threads)
        t.join();
    const SensitivityTable parts = rows.take();
    const auto axisTexts = [](const std::vector<SensitivityAxis>& axis) {
        QStringList out;
        for (const SensitivityAxis& a : axis)
            out << QString::fromStdString(a.Text) + (a.Failed ? "!" : "");
        return out;
    };
    QCOMPARE(axisTexts(parts.Growths), axisTexts(whole.Growths));
    QCOMPARE(axisTexts(parts.Yields), axisTexts(whole.Yields));
    QCOMPARE(parts.Cells.size(), whole.Cells.size());
    for (std::size_t i = 0; i < whole.Cells.size(); ++i) {
        QCOMPARE(QString::fromStdString(CellText(parts, parts.Cells[i])),
                 QString::fromStdString(CellText(whole, whole.Cells[i])));
        QCOMPARE(parts.Cells[i].Result, whole.Cells[i].Result);
        QCOMPARE(parts.Cells[i].Value, whole.Cells[i].Value);
    }
}

void TestSensitivity::longTermsKeepTheTableWhileTheFiguresStay() {
    AnalysisForm s;
    s.setFigures({"2", "1", "0", "600", "20"});
    s.f().Recalculate();
    SensitivityWindow& t = s.table();
    QTRY_VERIFY_WITH_TIMEOUT(!t.computing(), 20000);
    QCOMPARE(s.centreCell(), s.value());
    // The user moves the keyboard's cell in the table.
    t.Table->setFocus();
    QTest::keyClick(t.Table, Qt::Key_Up);
    QTest::keyClick(t.Table, Qt::Key_Up);
    QTest::keyClick(t.Table, Qt::Key_Right);
    const QModelIndex moved = t.model->index(kCentre - 2, kCentre + 1);
    QCOMPARE(t.Table->currentIndex(), moved);
    // Recalculations that change no figure (a row moved up and down) keep the table as it is.
    const QString centre = s.centreCell();
    for (int row : {3, 4, 5}) {
        s.grid().setRow(row);
        s.f().Recalculate();
        QVERIFY(!t.computing());
        QCOMPARE(t.model->rowCount(), 2 * kCentre + 1);
        QCOMPARE(s.centreCell(), centre);
        QVERIFY(t.Statusline->text().isEmpty());
        QCOMPARE(t.Table->currentIndex(), moved);
    }
    // A new figure empties it at once (nothing for other figures stays in view); "Working..."
    // is said only when the work takes a while; the keyboard's cell is where the user left it.
    s.grid().setRow(5);
    s.grid().setText(QStringLiteral("21"));
    s.f().Recalculate();
    QVERIFY(t.computing());
    QCOMPARE(t.model->rowCount(), 0);
    QVERIFY(t.Statusline->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!t.computing(), 20000);
    QCOMPARE(s.centreCell(), s.value());
    QCOMPARE(t.Table->currentIndex(), moved);
    QVERIFY(t.Statusline->text().isEmpty());
    // Work that takes a while says so once it has taken that while.
    s.grid().setRow(4);
    s.grid().setText(QStringLiteral("10000"));
    s.f().Recalculate();
    QElapsedTimer clock;
    clock.start();
    while (t.computing() && clock.elapsed() < SensitivityWindow::kWorkingAfter - 50) {
        QVERIFY(t.Statusline->text().isEmpty());
        QTest::qWait(10);
    }
    QTest::qWait(100);
    if (t.computing())
        QCOMPARE(t.Statusline->text(), QString::fromUtf8(SensitivityWindow::kWorking));
    QTRY_VERIFY_WITH_TIMEOUT(!t.computing(), 20000);
    QVERIFY(t.Statusline->text().isEmpty());
    QCOMPARE(s.centreCell(), s.value());
}

void TestSensitivity::ownThreadsOnly() {
    AnalysisForm s;
    s.setFigures({"2", "1", "0", "10000", "20"});
    s.f().Recalculate();
    s.typePrice(QStringLiteral("10"));
    SensitivityWindow& t = s.table();
    // Both windows at work at once take no more threads than the machine has cores.
    const int table = t.findChild<LatestWork*>()->threads();
    const int price = s.analysis.marketPrice()->findChild<LatestWork*>()->threads();
    QCOMPARE(price, 1);
    QVERIFY(table >= 1);
    QVERIFY(table + price <= std::max(2, QThread::idealThreadCount()));
    QVERIFY(t.computing());
    // Qt's own image conversions split large images over the global pool, and one of its threads
    // may count as busy for a moment after the conversion has returned (longer on a loaded
    // machine); work of ours would keep it busy until the table is done, which at this term
    // takes longer still. No event is let through meanwhile.
    QElapsedTimer grace;
    grace.start();
    while (QThreadPool::globalInstance()->activeThreadCount() != 0 && grace.elapsed() < 50)
        QThread::usleep(200);
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!t.computing() && !s.analysis.marketPrice()->computing(), 20000);
    QCOMPARE(s.centreCell(), s.value());
    // Closed while at work: the window waits for its rows, and nothing arrives afterwards.
    s.grid().setRow(5);
    s.grid().setText(QStringLiteral("21"));
    s.f().Recalculate();
    QVERIFY(t.computing());
    delete s.analysis.sensitivity();
    delete s.analysis.marketPrice();
    QTest::qWait(50);
    QVERIFY(!s.analysis.sensitivity());
}

void TestSensitivity::everyCellInView_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<double>("step");
    QTest::newRow("within the key press") << "5" << 2.0;
    QTest::newRow("steps with four decimals") << "5" << 0.0125;
    QTest::newRow("four decimals, worked out aside") << "600" << 0.0125;
    QTest::newRow("longest within the key press") << "250" << 2.0;
    QTest::newRow("worked out aside") << "251" << 2.0;
    QTest::newRow("threads of its own") << "600" << 2.0;
}

void TestSensitivity::everyCellInView() {
    // The offscreen screen is 800 x 600: the table fits on it whole, and the window shows it so,
    // also when it was opened before the first table was in.
    QFETCH(QString, term);
    QFETCH(double, step);
    AnalysisForm s;
    // Yields above every growth: values that stay a few digits long at any term.
    s.setFigures({"2", "1", "0", term, "20"});
    s.f().Recalculate();
    SensitivityWindow& t = s.table();
    const QRect screen = t.screen()->availableGeometry();
    if (t.computing()) {
        // Sized meanwhile from the headings to come: room for every column's heading.
        QCOMPARE(t.model->columnCount(), 0);
        QVERIFY2(t.Table->width() >= 9 * t.Table->horizontalHeader()->minimumSectionSize(),
                 qPrintable(QString::number(t.Table->width())));
        QTRY_VERIFY_WITH_TIMEOUT(!t.computing(), 20000);
    }
    // Steps that widen every heading, set once the window stands.
    if (step != 2.0) {
        t.GrowthStep->setValue(step);
        t.YieldStep->setValue(step);
        QTRY_VERIFY_WITH_TIMEOUT(!t.computing(), 20000);
        QCOMPARE(header(t, Qt::Vertical).value(kCentre + 1),
                 QStringLiteral("%1%").arg(QString::number(step)));
    }
    QCOMPARE(t.model->rowCount(), 2 * kCentre + 1);
    QTRY_VERIFY(!t.Table->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(!t.Table->verticalScrollBar()->isVisible());
    for (int r = 0; r < t.model->rowCount(); ++r) {
        for (int c = 0; c < t.model->columnCount(); ++c) {
            const QRect cell = t.Table->visualRect(t.model->index(r, c));
            QVERIFY2(t.Table->viewport()->rect().contains(cell),
                     qPrintable(QStringLiteral("cell %1, %2 at %3,%4 %5x%6 outside %7x%8")
                                    .arg(r)
                                    .arg(c)
                                    .arg(cell.x())
                                    .arg(cell.y())
                                    .arg(cell.width())
                                    .arg(cell.height())
                                    .arg(t.Table->viewport()->width())
                                    .arg(t.Table->viewport()->height())));
        }
    }
    QVERIFY(screen.contains(t.frameGeometry()));
}

QTEST_MAIN(TestSensitivity)
#include "tst_sensitivity.moc"
