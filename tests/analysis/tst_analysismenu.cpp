// SPDX-License-Identifier: GPL-3.0-or-later
// The Analysis menu: its place and items, its keys with the editor focused, the Convert menu and
// its keys untouched beside it, F1 at each window's help section, and the keyboard reaching every
// control of both windows.

#include "analysis/stepbox.h"
#include "analysis/windowplacement.h"
#include "analysisfixture.h"
#include "dialogs/conversionform.h"
#include "dialogs/dialogdriver.h"
#include "platform/helpviewer.h"

#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::AnalysisForm;

namespace {
QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out << a->text();
    return out;
}

HelpViewer* helpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<HelpViewer*>(w))
            return viewer;
    }
    return nullptr;
}

void activate(QWidget* w) {
    // A window just shown activates itself once its showing is through: let that happen first.
    QCoreApplication::processEvents();
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w);
}
} // namespace

class TestAnalysisMenu : public QObject {
    Q_OBJECT
private slots:
    void betweenConvertAndHelp();
    void keysWithTheEditorFocused_data();
    void keysWithTheEditorFocused();
    void convertKeysUnchanged();
    void f1OpensTheWindowsSection_data();
    void f1OpensTheWindowsSection();
    void tabReachesEveryControl_data();
    void tabReachesEveryControl();
};

void TestAnalysisMenu::betweenConvertAndHelp() {
    AnalysisForm s;
    QCOMPARE(captions(s.f().menuBar()->actions()),
             (QStringList{"&File", "&Convert", "&Analysis", "&Help"}));
    QCOMPARE(captions(s.analysis.analysismenu->actions()),
             (QStringList{"Market Price...", "Sensitivity Table..."}));
    QCOMPARE(s.analysis.marketPriceItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(s.analysis.sensitivityItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // Keys that the editor turns into characters, and those of the Convert menu, stay theirs.
    for (const Qt::Key taken : {Qt::Key_H, Qt::Key_I, Qt::Key_J, Qt::Key_M, Qt::Key_E, Qt::Key_D}) {
        for (const QAction* item : s.analysis.analysismenu->actions())
            QVERIFY(item->shortcut() != QKeySequence(Qt::CTRL | taken));
    }
    // The other menus keep their items.
    QCOMPARE(captions(s.menus.conversionsmenu->actions()),
             (QStringList{"PE to Earnings", "Yield to Dividends"}));
    QCOMPARE(captions(s.menus.Helpmenu->actions()), (QStringList{"Online &Help", "&TechInfo"}));
}

void TestAnalysisMenu::keysWithTheEditorFocused_data() {
    QTest::addColumn<bool>("market");
    QTest::newRow("Ctrl+P") << true;
    QTest::newRow("Ctrl+T") << false;
}

void TestAnalysisMenu::keysWithTheEditorFocused() {
    QFETCH(bool, market);
    AnalysisForm s;
    s.type(QStringLiteral("2"));
    QTRY_VERIFY(s.entry().hasFocus());
    s.key(market ? Qt::Key_P : Qt::Key_T, Qt::ControlModifier);
    QWidget* w = market ? static_cast<QWidget*>(s.analysis.marketPrice())
                        : static_cast<QWidget*>(s.analysis.sensitivity());
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Nothing was typed into the figure.
    QCOMPARE(s.entry().text(), QStringLiteral("2"));
    QCOMPARE(s.cell(1), QStringLiteral("2"));
    // On the screen, and where it fits (the Market Price window does, left of the grid on this
    // 800 x 600 screen) clear of the grid and the value box.
    const QRect area = w->screen()->availableGeometry();
    QVERIFY(area.contains(w->frameGeometry()));
    if (market)
        QVERIFY(!w->frameGeometry().intersects(
            static_cast<AnalysisWindow*>(w)->surroundings().keepClear));
    // The key again, from the window itself, brings back the same window.
    activate(w);
    QTest::keyClick(w->windowHandle(), market ? Qt::Key_P : Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(market ? static_cast<QWidget*>(s.analysis.marketPrice())
                    : static_cast<QWidget*>(s.analysis.sensitivity()),
             w);
}

void TestAnalysisMenu::convertKeysUnchanged() {
    AnalysisForm s;
    s.setFigures({"7", "3"});
    s.analysis.marketPriceItem_Click();
    s.analysis.sensitivityItem_Click();
    activate(&s.f());
    s.f().Entry[0]->setFocus();
    QTRY_VERIFY(s.entry().hasFocus());
    // Ctrl+E on the earnings row opens the conversions dialog, as without the Analysis menu.
    ConversionKind.clear();
    testing::DialogDriver driver;
    s.key(Qt::Key_E, Qt::ControlModifier);
    QTest::qWait(50);
    QCOMPARE(driver.opened, 1);
    QCOMPARE(ConversionKind, conversion::kPeRatio);
    QCOMPARE(s.cell(1), QStringLiteral("7"));
}

void TestAnalysisMenu::f1OpensTheWindowsSection_data() {
    QTest::addColumn<bool>("market");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("Market Price") << true << "marketprice";
    QTest::newRow("Sensitivity Table") << false << "sensitivity";
}

void TestAnalysisMenu::f1OpensTheWindowsSection() {
    QFETCH(bool, market);
    QFETCH(QString, anchor);
    // A long page with the section far down: the view must scroll to it.
    QTemporaryDir dir;
    QFile help(dir.filePath(QStringLiteral("tellurin.hlp")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    QByteArray html = "<html><head><title>Probe Help</title></head><body><p>Contents</p>";
    for (int i = 0; i < 200; ++i)
        html += "<p>filler</p>";
    html += "<h2><a name=\"" + anchor.toLatin1() + "\"></a>The section</h2>";
    for (int i = 0; i < 200; ++i)
        html += "<p>more</p>";
    help.write(html + "</body></html>");
    help.close();
    AnalysisForm s;
    s.f().helpFile = help.fileName();
    QWidget* w = market ? static_cast<QWidget*>(&s.price()) : static_cast<QWidget*>(&s.table());
    activate(w);
    QTest::keyClick(w->windowHandle(), Qt::Key_F1);
    HelpViewer* viewer = helpWindow();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    auto* page = viewer->findChild<QTextBrowser*>();
    QTRY_VERIFY(page->verticalScrollBar()->value() > 0);
    // The heading stands at the top of the view.
    const QRect heading = page->cursorRect(page->document()->find(QStringLiteral("The section")));
    QVERIFY2(heading.top() >= 0 && heading.top() < page->viewport()->height() / 4,
             qPrintable(QString::number(heading.top())));
    // From the main window F1 still opens the contents.
    viewer->hide();
    activate(&s.f());
    s.key(Qt::Key_F1);
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(page->verticalScrollBar()->value(), page->verticalScrollBar()->minimum());
}

void TestAnalysisMenu::tabReachesEveryControl_data() {
    QTest::addColumn<bool>("market");
    QTest::newRow("Market Price") << true;
    QTest::newRow("Sensitivity Table") << false;
}

void TestAnalysisMenu::tabReachesEveryControl() {
    QFETCH(bool, market);
    AnalysisForm s;
    s.workedExample();
    s.typePrice(QStringLiteral("25"));
    QList<QWidget*> wanted;
    QWidget* w = nullptr;
    if (market) {
        MarketPriceWindow& p = s.price();
        wanted = {p.Pricebox, p.UseYield, p.UseGrowth};
        w = &p;
    } else {
        SensitivityWindow& t = s.table();
        wanted = {t.GrowthStep, t.YieldStep, t.Table};
        w = &t;
    }
    activate(w);
    QSet<QWidget*> reached;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (QWidget* c : wanted)
        QVERIFY2(reached.contains(c), qPrintable(c->accessibleName() + c->objectName()));
    // Every control a screen reader meets carries a name.
    for (QWidget* c : wanted) {
        const auto* b = qobject_cast<QPushButton*>(c);
        QVERIFY(!c->accessibleName().isEmpty() || (b && !b->text().isEmpty()));
    }
}

QTEST_MAIN(TestAnalysisMenu)
#include "tst_analysismenu.moc"
