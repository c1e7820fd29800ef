// SPDX-License-Identifier: GPL-3.0-or-later
// The help's Watch List example, read from the help file itself: its file opens to the table it
// shows, sorted by margin, with the status line it quotes.

#include "listfixture.h"
#include "support/helpsource.h"
#include "watchlist/listio.h"
#include "watchlist/watchlistproxy.h"
#include "watchlist/watchlistwindow.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>

using namespace tellurin;
using namespace tellurin::watchlist;

namespace {

// Resolves tags and entities and reduces each run of blanks and line breaks to one space, so line
// wrapping in the help's source does not affect a comparison.
QString plain(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// Keeps the figures last handed to it, so the test can see what loading a row sends to the
// calculator.
class NoCalculator : public Calculator {
public:
    [[nodiscard]] FigureTexts figures() const override { return {}; }
    void enterFigures(const FigureTexts& texts) override { entered = texts; }
    [[nodiscard]] std::optional<QString> price() const override { return std::nullopt; }
    void setPrice(const QString&) override {}
    void bringToFront() override {}
    FigureTexts entered;
};

} // namespace

class TestHelpExample : public QObject {
    Q_OBJECT
private slots:
    void watchList();
};

// Takes the example file out of the help, opens it in a real window, and compares headings, rows
// and status line with what the help prints. Changing either the help text or the window's texts
// alone makes this fail.
void TestHelpExample::watchList() {
    const QString html = helpsource::section(QStringLiteral("watchlist"));
    QVERIFY(!html.isEmpty());
    // The example spans several lines, so the dot must match line breaks, and the lazy match stops
    // at the first closing tag. The break after the opening tag stays outside the capture, so the
    // file begins with its header.
    static const QRegularExpression pre(QStringLiteral("<pre>\\n(.*?)</pre>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    // Without a match the capture is empty and the next check fails. The text is used as it stands
    // in the HTML: an entity in the example would reach the file undecoded.
    const QString file = pre.match(html).captured(1);
    QVERIFY(file.startsWith(QStringLiteral("name,")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("priced.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file.toUtf8());
    f.close();

    NoCalculator calculator;
    WatchListWindow w(calculator, kEnglish);
    w.reportError = [](const QString& e) { QFAIL(qPrintable(e)); };
    QVERIFY(w.openFile(path));
    // Twice on the heading: from the highest margin down.
    w.Table->sortByColumn(column::Margin, Qt::DescendingOrder);
    const QList<QStringList> table = helpsource::tableRows(html, plain);
    QVERIFY(table.size() == 4);
    const QList<int> columns{column::Name, column::Value, column::Margin, column::ImpliedYield,
                             column::ImpliedGrowth};
    QStringList headings;
    for (int c : columns)
        headings << w.proxy->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, table[0]);
    // The proxy gives the rows as sorted. The help table's row 0 holds the headings, so its rows
    // are one ahead.
    for (int r = 0; r < 3; ++r) {
        QStringList shown;
        for (int c : columns)
            shown << w.proxy->index(r, c).data().toString();
        QCOMPARE(shown, table[r + 1]);
    }
    // Takes what follows the quoted phrase, then cuts it at the next quotation mark.
    const QString status = plain(html)
                               .section(QStringLiteral("The status line reads \""), 1)
                               .section(QLatin1Char('"'), 0, 0);
    QCOMPARE(w.Statusline->text(), status);
    // Enter on Acme's row loads its figures; 10 over Gamma's growth values it at 33.
    w.loadRow(0);
    QCOMPARE(calculator.entered, (FigureTexts{"2", "1", "10", "5", "8"}));
    // The row is the model's, in file order. Sorting the view does not move it.
    QVERIFY(w.model->setCellText(2, column::Growth, QStringLiteral("10")));
    QCOMPARE(w.model->text(2, column::Value), QStringLiteral("33"));
}

QTEST_MAIN(TestHelpExample)
#include "tst_helpexample.moc"
