// SPDX-License-Identifier: GPL-3.0-or-later
// The figure sheet on its own: what a recalculation reads and comes to, the order in which it
// tells the window that shows it and everyone else, entering figures, and Clear.

#include "mainwindow/figuresheet.h"
#include "support/recordingservices.h"

#include <QtTest>

using namespace tellurin;

namespace {
// What the view is told and every signal of the sheet, in the order they came.
struct Trace : SheetView {
    explicit Trace(FigureSheet& sheet) {
        sheet.setView(this);
        QObject::connect(&sheet, &FigureSheet::recalculated, &sheet, [this](Outcome o) {
            steps << QStringLiteral("recalculated %1").arg(static_cast<int>(o));
        });
        QObject::connect(&sheet, &FigureSheet::clearing, &sheet,
                         [this] { steps << QStringLiteral("clearing"); });
        QObject::connect(&sheet, &FigureSheet::cleared, &sheet,
                         [this] { steps << QStringLiteral("cleared"); });
    }
    void showText(int row, const QString& t) override {
        steps << QStringLiteral("text %1 %2").arg(row).arg(t);
    }
    void recalculating() override { steps << QStringLiteral("recalculating"); }
    void showValue(const QString& t) override { steps << QStringLiteral("value ") + t; }
    void figuresEntered(int row) override { steps << QStringLiteral("entered %1").arg(row); }
    QStringList steps;
};

void fill(FigureSheet& sheet, const QStringList& texts) {
    for (int row = figure::First; row <= figure::Last; ++row)
        sheet.setText(row, texts.value(row - figure::First));
}

QString recalculated(Outcome o) {
    return QStringLiteral("recalculated %1").arg(static_cast<int>(o));
}
} // namespace

class TestFigureSheet : public QObject {
    Q_OBJECT
private slots:
    void recalculates_data();
    void recalculates();
    void textsOnlyInFigureRows();
    void entersFigures();
    void clears_data();
    void clears();
};

void TestFigureSheet::recalculates_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("read");
    // The value box's texts for the worked example and the statuses (`tellurin value`).
    // clang-format off
    QTest::newRow("worked example")  << QStringList{"2", "1", "10", "5", "8"}   << "33"                        << int(Outcome::Value)           << true;
    QTest::newRow("empty")           << QStringList{"", "", "", "", ""}         << "?"                         << int(Outcome::Nothing)         << true;
    QTest::newRow("only a yield")    << QStringList{"", "", "", "", "4"}        << "Annual Earnings missing"   << int(Outcome::EarningsMissing) << true;
    QTest::newRow("term missing")    << QStringList{"2", "1", "10", "", "8"}    << "Term missing"              << int(Outcome::TermMissing)     << true;
    QTest::newRow("beyond a float")  << QStringList{"2", "1", "10", "1e999", "8"} << "Missing or incorrect data" << int(Outcome::Incorrect)     << false;
    // clang-format on
}

void TestFigureSheet::recalculates() {
    QFETCH(QStringList, texts);
    QFETCH(QString, value);
    QFETCH(int, outcome);
    QFETCH(bool, read);
    RecordingServices services;
    FigureSheet sheet(services, kEnglish);
    fill(sheet, texts);
    Trace trace(sheet);
    QCOMPARE(int(sheet.recalculate()), outcome);
    // The window that shows the sheet hears of it first, then everyone with the outcome.
    QCOMPARE(trace.steps,
             (QStringList{QStringLiteral("recalculating"), QStringLiteral("value ") + value,
                          recalculated(Outcome(outcome))}));
    QCOMPARE(sheet.valueText(), value);
    QCOMPARE(int(sheet.outcome()), outcome);
    QCOMPARE(sheet.figuresRead(), read);
    QVERIFY(!read || !sheet.figuresChangedSinceValue());
    if (read)
        QCOMPARE(sheet.params().Term, texts[3].isEmpty() ? 0.0f : texts[3].toFloat());
    // A failed reading keeps the rows read before it.
    QCOMPARE(sheet.params().Growth, 10.0f * float(texts[2] == QLatin1String("10")));
    // A text that reads as another figure is a change; one that reads the same is none.
    sheet.setText(figure::Yield, QStringLiteral("9"));
    QVERIFY(sheet.figuresChangedSinceValue());
    sheet.setText(figure::Yield, texts[4]);
    QCOMPARE(sheet.figuresChangedSinceValue(), !read);
}

void TestFigureSheet::textsOnlyInFigureRows() {
    RecordingServices services;
    FigureSheet sheet(services, kEnglish);
    Trace trace(sheet);
    for (int row : {figure::HeadingRow, figure::Last + 1, -1})
        sheet.setText(row, QStringLiteral("7"));
    sheet.setText(figure::Term, QStringLiteral("7"));
    sheet.setText(figure::Term, QStringLiteral("7"));
    QCOMPARE(trace.steps, QStringList{QStringLiteral("text 4 7")});
    QCOMPARE(sheet.text(figure::HeadingRow), QString());
    QCOMPARE(sheet.text(figure::Term), QStringLiteral("7"));
    // A figure written straight into the engine's input lasts until the next reading.
    sheet.setFigure(figure::Earnings, 99);
    QCOMPARE(sheet.params().Earnings, 99.0f);
    sheet.recalculate();
    QCOMPARE(sheet.params().Earnings, 0.0f);
}

void TestFigureSheet::entersFigures() {
    RecordingServices services;
    FigureSheet sheet(services, kEnglish);
    fill(sheet, {"2", "1", "10", "5", "8"});
    Trace trace(sheet);
    sheet.enterFigures(
        {{figure::Growth, QStringLiteral("2")}, {figure::Yield, QStringLiteral("4")}},
        [&] { trace.steps << QStringLiteral("before"); });
    QCOMPARE(trace.steps, (QStringList{"text 3 2", "text 5 4", "entered 5", "before",
                                       "recalculating", "value 50", recalculated(Outcome::Value)}));
    QCOMPARE(sheet.text(figure::Growth), QStringLiteral("2"));
    QCOMPARE(sheet.params().Yield, 4.0f);
}

void TestFigureSheet::clears_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("after a value") << QStringList{"2", "1", "10", "5", "8"};
    QTest::newRow("after a failed reading") << QStringList{"2", "1", "10", "1e999", "8"};
}

void TestFigureSheet::clears() {
    QFETCH(QStringList, texts);
    RecordingServices services;
    FigureSheet sheet(services, kEnglish);
    fill(sheet, texts);
    sheet.recalculate();
    Trace trace(sheet);
    sheet.clear([&] { trace.steps << QStringLiteral("before"); });
    QCOMPARE(trace.steps, (QStringList{"clearing", "before", "value ", "text 1 ", "text 2 ",
                                       "text 3 ", "text 4 ", "text 5 ", "cleared"}));
    for (int row = figure::First; row <= figure::Last; ++row)
        QCOMPARE(sheet.text(row), QString());
    QCOMPARE(sheet.valueText(), QString());
    // The empty texts are read: every figure 0, as an empty grid reads.
    QVERIFY(sheet.figuresRead());
    const ParameterSet& p = sheet.params();
    for (float f : {p.Earnings, p.Dividends, p.Growth, p.Term, p.Yield, p.TheoreticValue})
        QCOMPARE(f, 0.0f);
    // The value box is empty, not the value of the empty texts: the next key release that
    // checks for a change still finds one.
    QVERIFY(sheet.figuresChangedSinceValue());
}

QTEST_MAIN(TestFigureSheet)
#include "tst_figuresheet.moc"
