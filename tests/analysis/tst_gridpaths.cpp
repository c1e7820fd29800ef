// SPDX-License-Identifier: GPL-3.0-or-later
// Both analysis windows show the analysis of the figures in the grid after every way the grid's
// texts change: typing, the toolbar's Up +1 and Down -1, the chart, the yield list, the
// conversions dialog, a sensitivity cell, the Market Price window's buttons and Clear. The
// expected figures are the command line's, from the grid's five texts.

#include "analysis/stepbox.h"
#include "analysisfixture.h"
#include "cli/rows.h"
#include "dialogs/dialogdriver.h"
#include "mainwindow/chart.h"
#include "mainwindow/toolbar.h"
#include "valuation/analysis.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::AnalysisForm;
using tellurin::testing::DialogDriver;

namespace {

// Each data row names one of these and the switch in windowsFollowTheGrid carries it out, so a new
// way of changing the grid needs a value here, a data row with the five expected texts, and a
// case.
enum class Path {
    Typing,
    UpButton,
    DownButton,
    Chart,
    YieldList,
    Conversion,
    SensitivityCell,
    UseYield,
    UseGrowth,
    Clear,
    ClearAfterFailedReading,
};

// Must equal the text typed into the Market Price window ("25"): the window analyses what was
// typed, commandLine analyses this.
constexpr double kPrice = 25;

// The toolbar's buttons, by their index.
constexpr int kClear = 0;
constexpr int kUp = 3;
constexpr int kDown = 4;

// A real mouse click at the button's centre, so the toolbar's own event handling is exercised too.
// The index must be one of the toolbar's buttons; it is not checked here.
void press(AnalysisForm& s, int button) {
    ImageButton* b = s.f().toolbar->Thebutton[static_cast<std::size_t>(button)];
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// What `tellurin value <the grid's five texts> --price 25` computes.
struct CommandLine {
    cli::Valued valued;
    PriceAnalysis analysis;
};

// Computes the expected figures from whatever the grid holds now, so it must be called after the
// path has run. Index 0 is the row figure::First, and so on up the five rows.
CommandLine commandLine(AnalysisForm& s) {
    std::array<std::string, cli::kFigures> texts;
    cli::FigureTexts views;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = s.cell(static_cast<int>(i) + figure::First).toStdString();
        views[i] = texts[i];
    }
    CommandLine c;
    // The price analysis takes the parameters this reading produced, even when a figure could not
    // be read; the caller checks `unreadable` before it trusts the rest.
    c.valued = cli::valueFigures(views, kEnglish);
    c.analysis = AnalysePrice(c.valued.params, kPrice, kEnglish);
    return c;
}

// The order here (value, margin, yield, growth) must be that of texts(), as the two lists are
// compared whole.
QStringList shown(const MarketPriceWindow& w) {
    return {w.Valuefigure->text(), w.Marginfigure->text(), w.Yieldfigure->text(),
            w.Growthfigure->text()};
}

QStringList texts(const PriceAnalysis& a) {
    const PriceTexts t = TextsOf(a, kEnglish);
    return {QString::fromStdString(t.Value), QString::fromStdString(t.MarginOfSafety),
            QString::fromStdString(t.ImpliedYield), QString::fromStdString(t.ImpliedGrowth)};
}

// Every cell and heading of the table, as shown or as computed.
QStringList tableShown(const SensitivityWindow& t) {
    // Row by row, the growth heading and then its cells, with the yield headings last.
    // tableExpected builds its list in the same order, or every comparison would fail.
    QStringList all;
    for (int r = 0; r < t.model->rowCount(); ++r) {
        all << t.model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
        for (int c = 0; c < t.model->columnCount(); ++c)
            all << t.model->data(t.model->index(r, c), Qt::DisplayRole).toString();
    }
    for (int c = 0; c < t.model->columnCount(); ++c)
        all << t.model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return all;
}

QStringList tableExpected(const SensitivityWindow& t, const ParameterSet& p) {
    SensitivityOptions options;
    // The steps are read from the window's own boxes, so the expected table follows whatever steps
    // it shows.
    options.GrowthStep = t.GrowthStep->value();
    options.YieldStep = t.YieldStep->value();
    options.GrowthSteps = SensitivityWindow::kSteps;
    options.YieldSteps = SensitivityWindow::kSteps;
    const SensitivityTable table = ComputeSensitivity(p, kEnglish, options);
    // The percent sign follows either outcome: a text of 10 becomes "10%", a failed heading
    // becomes a dash with the sign.
    const auto axis = [](const SensitivityAxis& a) {
        return (a.Failed ? QStringLiteral("\u2014") : QString::fromStdString(a.Text)) +
               QLatin1Char('%');
    };
    QStringList all;
    for (std::size_t r = 0; r < table.Growths.size(); ++r) {
        all << axis(table.Growths[r]);
        for (std::size_t c = 0; c < table.Yields.size(); ++c)
            all << QString::fromStdString(
                CellText(table, table.at(static_cast<int>(r), static_cast<int>(c))));
    }
    for (const SensitivityAxis& y : table.Yields)
        all << axis(y);
    return all;
}

} // namespace

// Lets Path be a column of the test data. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Path)

class TestGridPaths : public QObject {
    Q_OBJECT
private slots:
    void windowsFollowTheGrid_data();
    void windowsFollowTheGrid();
};

void TestGridPaths::windowsFollowTheGrid_data() {
    QTest::addColumn<Path>("path");
    QTest::addColumn<QStringList>("grid");
    // The grid's five texts after the path, from the worked example (2, 1, 10, 5, 8) with the
    // earnings row highlighted.
    // clang-format off
    QTest::newRow("typing")             << Path::Typing          << QStringList{"3", "1", "10", "5", "8"};
    QTest::newRow("Up +1")              << Path::UpButton        << QStringList{"3", "1", "10", "5", "8"};
    QTest::newRow("Down -1")            << Path::DownButton      << QStringList{"1", "1", "10", "5", "8"};
    QTest::newRow("chart")              << Path::Chart           << QStringList{"2", "1", "31", "12", "8"};
    QTest::newRow("yield list")         << Path::YieldList       << QStringList{"2", "1", "10", "5", "12"};
    // Cells are compared as text, so the two decimals the dialog writes count: "3.00", not "3".
    QTest::newRow("conversions dialog") << Path::Conversion      << QStringList{"3.00", "1", "10", "5", "8"};
    // The first row and column hold the lowest growth and yield: growth goes from 10 to 2 and
    // yield from 8 to 4, the other three figures staying.
    QTest::newRow("sensitivity cell")   << Path::SensitivityCell << QStringList{"2", "1", "2", "5", "4"};
    // The implied yield goes into the grid with six decimals, so the text expected is 9.999999 and
    // not 10.
    QTest::newRow("Use as Target Yield")<< Path::UseYield        << QStringList{"2", "1", "10", "5", "9.999999"};
    QTest::newRow("Use as Growth")      << Path::UseGrowth       << QStringList{"2", "1", "3.846154", "5", "8"};
    QTest::newRow("Clear")              << Path::Clear           << QStringList{"", "", "", "", ""};
    QTest::newRow("Clear, reading failed before")
                                        << Path::ClearAfterFailedReading
                                                                 << QStringList{"", "", "", "", ""};
    // clang-format on
}

// Both windows are opened before the path runs, so they must follow a change in the grid; opening
// them afterwards would only show a fresh calculation.
void TestGridPaths::windowsFollowTheGrid() {
    QFETCH(Path, path);
    QFETCH(QStringList, grid);
    AnalysisForm s;
    s.workedExample();
    s.typePrice(QStringLiteral("25"));
    MarketPriceWindow& w = s.price();
    SensitivityWindow& t = s.table();
    // Opening the windows can take the activation away, and typed keys need the main window active
    // with the earnings entry focused. That row is also the one Up and Down change, from 2 to 3 or
    // to 1.
    s.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.f()));
    s.f().Entry[0]->setFocus();
    QCOMPARE(s.grid().row(), figure::Earnings);
    QCOMPARE(w.Valuefigure->text(), QStringLiteral("33"));

    switch (path) {
    case Path::Typing:
        s.type(QStringLiteral("3"));
        break;
    case Path::UpButton:
        press(s, kUp);
        break;
    case Path::DownButton:
        press(s, kDown);
        break;
    case Path::Chart:
        // Term 12 across, growth 31 up the side.
        s.f().chart->Picture1_MouseMove(Qt::LeftButton, 1515, 1245);
        break;
    case Path::YieldList:
        s.f().Yieldlist->setListIndex(12);
        break;
    case Path::Conversion: {
        // The driver must exist before the command runs, as it answers the dialog while the
        // command is still under way. The braces end its life here and keep later cases from
        // jumping over its initialisation.
        DialogDriver driver([](Conversionform& d) {
            d.Conversionbox[0]->setText(QStringLiteral("10"));
            d.Conversionbox[1]->setText(QStringLiteral("30"));
            d.Thebutton_Click(0);
        });
        s.menus.PEtoearnings_Click();
        QCOMPARE(driver.opened, 1);
        break;
    }
    case Path::SensitivityCell:
        t.Cell_Click(0, 0);
        break;
    case Path::UseYield:
        w.UseYield_Click();
        break;
    case Path::UseGrowth:
        w.UseGrowth_Click();
        break;
    case Path::Clear:
        press(s, kClear);
        break;
    case Path::ClearAfterFailedReading:
        // A figure beyond the float range: the windows say the data is incorrect, until Clear.
        s.f().sheet().setText(figure::Term, QStringLiteral("1e999"));
        s.f().Recalculate();
        // Proves the windows really reached the failed state, without which this case would merely
        // repeat Clear.
        QCOMPARE(w.Valuefigure->text(), QString::fromLatin1(statusText(Outcome::Incorrect)));
        press(s, kClear);
        break;
    }

    QStringList cells;
    for (int row = figure::First; row <= figure::Last; ++row)
        cells << s.cell(row);
    QCOMPARE(cells, grid);
    const CommandLine c = commandLine(s);
    // -1 means that all five texts were read, empty ones included.
    QCOMPARE(c.valued.unreadable, -1);
    QCOMPARE(shown(w), texts(c.analysis));
    QCOMPARE(w.UseYield->isEnabled(), c.analysis.ImpliedYield.found());
    QCOMPARE(w.UseGrowth->isEnabled(), c.analysis.ImpliedGrowth.found());
    QVERIFY(t.Statusline->text().isEmpty());
    QCOMPARE(tableShown(t), tableExpected(t, c.valued.params));

    if (path == Path::Clear || path == Path::ClearAfterFailedReading) {
        // What an empty grid gives, and nothing to write into it.
        QCOMPARE(w.Valuefigure->text(), QString::fromLatin1(statusText(Outcome::Nothing)));
        QVERIFY(!w.UseYield->isEnabled());
        QVERIFY(!w.UseGrowth->isEnabled());
        // Counted from here, as the path itself may have beeped. Calling the handlers directly
        // bypasses the disabled buttons: each must beep once and leave the grid empty.
        const int beeps = s.services.beeps;
        w.UseGrowth_Click();
        w.UseYield_Click();
        QCOMPARE(s.services.beeps, beeps + 2);
        for (int row = figure::First; row <= figure::Last; ++row)
            QCOMPARE(s.cell(row), QString());
        QCOMPARE(s.value(), QString());
    }
}

QTEST_MAIN(TestGridPaths)
#include "tst_gridpaths.moc"
