// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up, activation, recalculation, placement and the target-yield list.

#include "mainwindow/placement.h"
#include "support/formfixture.h"

#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

// The window is driven by keys, mouse clicks, cell texts and direct calls, and is judged by its
// cells, value box, params, Busy flag and recorded services. Each of these tests builds its own
// StartedForm, so no state passes between them. The placement and help file tests need no window
// and call the functions in placement directly. Grid row 0 is the heading, and rows 1 to 5 hold
// earnings, dividends, growth, term and yield in the order setFigures takes them.
class TestMorvaneform : public QObject {
    Q_OBJECT
private slots:
    void startupState();
    void laterActivationKeepsSelection();
    void editorStaysOutOfSight();
    void placement_data();
    void placement();
    void helpFile_data();
    void helpFile();
    void helpFileLookup_data();
    void helpFileLookup();
    void recalculate_data();
    void recalculate();
    void recalculateKeepsRowAndHidesDetail();
    void recalculateFailureKeepsEarlierRows();
    void yieldPick_data();
    void yieldPick();
    void yieldPickIgnoredWhileBusy();
    void yieldKeyboardPicksAgain();
    void closingEndsProgram();
};

void TestMorvaneform::startupState() {
    StartedForm s;
    auto& f = s.f();
    QCOMPARE(f.windowTitle(), QStringLiteral("Tellurin v4.1"));
    QCOMPARE(f.AppDate, QStringLiteral("(19-Apr-97)"));
    // The yield is already 4 at start-up, so the text names the missing earnings. Five empty rows
    // would give "?" instead.
    QCOMPARE(s.value(), QStringLiteral("Annual Earnings missing"));
    QCOMPARE(s.grid().cellText(0, 0), QStringLiteral("PARAMETERS:"));
    QCOMPARE(s.grid().cellText(1, 0), QStringLiteral("Annual Earnings per Share"));
    QCOMPARE(s.grid().cellText(5, 0), QStringLiteral("Target Yield (%)"));
    for (int r = 1; r <= 4; ++r)
        QVERIFY2(s.cell(r).isEmpty(), qPrintable(QString::number(r)));
    QCOMPARE(s.cell(5), QStringLiteral("4"));
    // The 4 is in the engine's input as well as in the cell, so start-up has already read the grid
    // once.
    QCOMPARE(f.params.Yield, 4.0f);
    QCOMPARE(s.grid().row(), 1);
    QCOMPARE(s.grid().col(), 1);
    // The grid keeps its selection apart from the current cell, so both are checked.
    QCOMPARE(s.grid().selStartRow(), 1);
    QCOMPARE(s.grid().selEndRow(), 1);
    QCOMPARE(s.grid().selStartCol(), 1);
    QCOMPARE(s.grid().selEndCol(), 1);
    QVERIFY(s.entry().text().isEmpty());
    // Focus can arrive only after further events have been handled, so this check retries while
    // the event loop runs.
    QTRY_VERIFY(s.entry().hasFocus());
    QVERIFY(!f.Detailgrid->isVisible());
    QVERIFY(f.Warningbox->isVisible());
    QVERIFY(f.Warningbox->text().startsWith(QStringLiteral("Do NOT make investment decisions")));
    QVERIFY(f.Warningbox->text().endsWith(QStringLiteral("advisor.\r\n")));
    QVERIFY(f.Warningbox->text().contains(QStringLiteral("alone.  Always")));
    // The empty item comes first and 1 to 100 follow, so an item's index equals its yield. The
    // yield tests rely on this.
    QCOMPARE(f.Yieldlist->count(), 101);
    QCOMPARE(f.Yieldlist->item(0)->text(), QString());
    QCOMPARE(f.Yieldlist->item(100)->text(), QStringLiteral("100"));
    // -1 means that no item is current, which is different from index 0, the empty item.
    QCOMPARE(f.Yieldlist->listIndex(), -1);
    QCOMPARE(f.Busy, std::int16_t(0));
    QCOMPARE(f.FirstActivation, std::int16_t(1));
    // A digit typed now goes into the earnings row.
    s.type(QStringLiteral("2"));
    QCOMPARE(s.cell(1), QStringLiteral("2"));
    QCOMPARE(s.value(), QStringLiteral("Term missing"));
}

void TestMorvaneform::laterActivationKeepsSelection() {
    StartedForm s;
    // setRow moves the current cell but not the selection, so the selection's start and end are
    // set as well. The first activation is already over when the fixture hands out the form, and
    // the call below stands for a later one, which must not go back to row 1.
    s.grid().setRow(3);
    s.grid().setSelStartRow(3);
    s.grid().setSelEndRow(3);
    s.f().Form_Activate();
    QCOMPARE(s.grid().row(), 3);
    QCOMPARE(s.grid().selStartRow(), 3);
}

void TestMorvaneform::editorStaysOutOfSight() {
    StartedForm s;
    for (const QSize size : {QSize(560, 420), QSize(1900, 1000), QSize(3000, 2000)}) {
        s.f().resize(size);
        // The resize has to be laid out before the editor's geometry is read, or the check could
        // see the old position.
        QCoreApplication::processEvents();
        const QRect editor = s.entry().geometry();
        QVERIFY2(!s.f().client->rect().intersects(editor),
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // The editor has to be out of view without being hidden, because Qt gives no keyboard
        // focus to a hidden widget and typing would be lost.
        QVERIFY(s.entry().isVisible());
    }
    QTRY_VERIFY(s.entry().hasFocus());
}

// Sizes are in twips, 15 to a pixel here, so 640 pixels are 9600. The left edge is half the spare
// width: (9600 - 8550) / 2 = 525. With less than 600 twips to spare it is 60 instead. The top is
// 720 when at least 900 twips of height are spare, as in 7800 - 6900, and 60 otherwise.
void TestMorvaneform::placement_data() {
    QTest::addColumn<int>("screenW");
    QTest::addColumn<int>("screenH");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // clang-format off
    //                                   screenW  screenH  left    top
    QTest::newRow("640x480")          << 9600  << 7200  << 525  << 60;
    QTest::newRow("800x600")          << 12000 << 9000  << 1725 << 720;
    QTest::newRow("1024x768")         << 15360 << 11520 << 3405 << 720;
    QTest::newRow("just wide enough") << 9150  << 7800  << 300  << 720;
    // The spare width is 599 and the spare height 899, each one below its limit, so both edges
    // fall back to 60.
    QTest::newRow("one twip short")   << 9149  << 7799  << 60   << 60;
    QTest::newRow("no screen")        << 0     << 0     << 60   << 60;
    // clang-format on
}

void TestMorvaneform::placement() {
    QFETCH(int, screenW);
    QFETCH(int, screenH);
    QFETCH(int, left);
    // The window is 8550 by 6900 twips, which is 570 by 460 pixels.
    QCOMPARE(placement::windowLeft(screenW, 8550), left);
    QFETCH(int, top);
    QCOMPARE(placement::windowTop(screenH, 6900), top);
}

void TestMorvaneform::helpFile_data() {
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("help");
    // clang-format off
    //                                    exe                         sep     help
    QTest::newRow("installed")         << "/usr/bin/tellurin"      << "/"  << "/usr/bin/tellurin.hlp";
    QTest::newRow("root folder")       << "/tellurin"              << "/"  << "/tellurin.hlp";
    QTest::newRow("extension dropped") << "/opt/t/tellurin.bin"    << "/"  << "/opt/t/tellurin.hlp";
    QTest::newRow("drive root")        << "C:\\TELLURIN.EXE"       << "\\" << "C:\\TELLURIN.hlp";
    QTest::newRow("drive folder")      << "C:\\APPS\\TELLURIN.EXE" << "\\" << "C:\\APPS\\TELLURIN.hlp";
    // clang-format on
}

void TestMorvaneform::helpFile() {
    QFETCH(QString, exe);
    QFETCH(QString, sep);
    QFETCH(QString, help);
    // The separator is passed in rather than taken from the platform, so the drive-letter paths
    // can be checked on every system.
    QCOMPARE(placement::helpFilePath(exe, sep.at(0)), help);
}

void TestMorvaneform::helpFileLookup_data() {
    // Paths below a scratch folder; a file ending in "/" is made as a folder, a link is
    // "name:target".
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("help");
    const QString bin = QStringLiteral("usr/bin/tellurin");
    const QString beside = QStringLiteral("usr/bin/tellurin.hlp");
    const QString shared = QStringLiteral("usr/share/tellurin/tellurin.hlp");
    QTest::newRow("beside the executable comes first")
        << bin << QStringList{beside, shared} << QStringList{} << beside;
    // The second place searched is share/tellurin in the parent of the executable's folder:
    // usr/bin leads to usr/share/tellurin.
    QTest::newRow("installed data folder") << bin << QStringList{shared} << QStringList{} << shared;
    QTest::newRow("neither: the place beside it")
        << bin << QStringList{} << QStringList{} << beside;
    QTest::newRow("a folder is no help file")
        << bin << QStringList{beside + QLatin1Char('/'), shared} << QStringList{} << shared;
    // The file name follows the executable, calc.bin giving calc.hlp, while the folder is still
    // called tellurin. The tellurin.hlp beside it must not be picked.
    QTest::newRow("named after the executable")
        << "opt/t/calc.bin"
        << QStringList{"opt/share/tellurin/calc.hlp", "opt/share/tellurin/tellurin.hlp"}
        << QStringList{} << "opt/share/tellurin/calc.hlp";
    // From usr/bin one step up is usr, so a share folder next to usr is out of reach and the
    // answer falls back to the place beside the executable.
    QTest::newRow("one folder up, not two")
        << bin << QStringList{"share/tellurin/tellurin.hlp"} << QStringList{} << beside;
    // The system resolves bin/.. through the link to usr. Shortening the path as text would give
    // the scratch folder itself, where a second help file lies ready to expose that mistake.
    QTest::newRow("linked bin folder: the parent of its target")
        << "bin/tellurin" << QStringList{shared, "share/tellurin/tellurin.hlp"}
        << QStringList{"bin:usr/bin"} << shared;
}

void TestMorvaneform::helpFileLookup() {
    QFETCH(QString, exe);
    QFETCH(QStringList, files);
    QFETCH(QStringList, links);
    QFETCH(QString, help);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // The temporary folder may itself be reached through a link. Starting from its resolved path
    // keeps the expected path comparable with a result whose links have been resolved.
    const QDir root(QDir(scratch.path()).canonicalPath());
    for (const QString& file : files) {
        QVERIFY(root.mkpath(QFileInfo(file).path()));
        if (file.endsWith(QLatin1Char('/'))) {
            QVERIFY(root.mkpath(file));
            continue;
        }
        QFile out(root.filePath(file));
        // Opening for writing creates the file, and its existence is all the lookup needs. It is
        // closed when out leaves scope.
        QVERIFY(out.open(QIODevice::WriteOnly));
    }
    // Links come before the executable's folder is made below. The other way round, mkpath would
    // create a real "bin" and the link could no longer take that name.
    for (const QString& link : links) {
        const QStringList ends = link.split(QLatin1Char(':'));
        QVERIFY(root.mkpath(ends.at(1)));
        QVERIFY(QFile::link(root.filePath(ends.at(1)), root.filePath(ends.at(0))));
    }
    // "folder/.." resolves only where the folder exists.
    QVERIFY(root.mkpath(QFileInfo(exe).path()));
    QCOMPARE(placement::findHelpFile(root.filePath(exe), QLatin1Char('/')), root.filePath(help));
}

// The worked example gives 33: earnings after five years are 2 * 1.1^5 = 3.22, at a yield of 8 %
// worth 40.26, and discounted by 1.08^5 about 27.40. The five growing dividends add about 5.29,
// and 32.69 is shown rounded. The result column is "error" whenever no value comes out, even if
// every figure could be read.
void TestMorvaneform::recalculate_data() {
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    QTest::addColumn<float>("earnings");
    // clang-format off
    //                                                 figures                                          value                          result     earnings
    QTest::newRow("first worked example")           << QStringList{"2", "1", "10", "5", "8"}         << "33"                        << ""      << 2.0f;
    // Commas are skipped wherever they stand, so "12,5" reads as 125 and not as 12.5.
    QTest::newRow("grouped earnings")               << QStringList{"12,5", "", "", "", "4"}          << "Term missing"              << "error" << 125.0f;
    // A minus after the digits counts, so the earnings are -5. They are not reported as missing,
    // since only 0 is.
    QTest::newRow("trailing sign")                  << QStringList{"5-", "", "", "", "4"}            << "Term missing"              << "error" << -5.0f;
    QTest::newRow("leading number")                 << QStringList{"1.2.3", "", "", "", "4"}         << "Term missing"              << "error" << 1.2f;
    QTest::newRow("beyond float range")             << QStringList{"1e39", "", "", "", "4"}          << "Missing or incorrect data" << "error" << 0.0f;
    // The largest float is about 3.40282347e38, and plain rounding to float would bring this text
    // down to it. The limit must therefore be checked before the number is narrowed.
    QTest::newRow("a hair above the largest float") << QStringList{"3.40282356e38", "", "", "", "4"} << "Missing or incorrect data" << "error" << 0.0f;
    QTest::newRow("all missing")                    << QStringList{"", "", "", "", ""}               << "?"                         << "error" << 0.0f;
    QTest::newRow("text reads 0")                   << QStringList{"abc", "", "", "", "4"}           << "Annual Earnings missing"   << "error" << 0.0f;
    // The text does not start with a decimal number, so it reads as 0 rather than 16, and earnings
    // of 0 count as missing.
    QTest::newRow("hexadecimal reads 0")            << QStringList{"&H10", "", "", "", "4"}          << "Annual Earnings missing"   << "error" << 0.0f;
    // clang-format on
}

void TestMorvaneform::recalculate() {
    StartedForm s;
    QFETCH(QStringList, figures);
    s.setFigures(figures);
    QFETCH(QString, result);
    QCOMPARE(s.f().Recalculate(), result);
    QFETCH(QString, value);
    QCOMPARE(s.value(), value);
    QFETCH(float, earnings);
    QCOMPARE(s.f().params.Earnings, earnings);
}

void TestMorvaneform::recalculateKeepsRowAndHidesDetail() {
    StartedForm s;
    s.setFigures({"2", "1", "10", "5", "8"});
    s.grid().setRow(3);
    // The detail table is shown by hand, without ShowDetail, so that the recalculation has
    // something to hide.
    s.f().Detailgrid->show();
    QCOMPARE(s.f().Recalculate(), QString());
    QCOMPARE(s.grid().row(), 3);
    QCOMPARE(s.grid().col(), 1);
    // The selection is still on row 1 although the current row is 3: recalculating moves neither
    // of them.
    QCOMPARE(s.grid().selStartRow(), 1);
    QVERIFY(!s.f().Detailgrid->isVisible());
}

void TestMorvaneform::recalculateFailureKeepsEarlierRows() {
    StartedForm s;
    // Growth of 1e39 does not fit a float, so reading stops at row 3. The earnings and dividends
    // before it are already stored, and the 7 in the term row is never reached.
    s.setFigures({"2", "1", "1e39", "7", "8"});
    s.grid().setRow(2);
    QCOMPARE(s.f().Recalculate(), QStringLiteral("error"));
    QCOMPARE(s.grid().row(), 2);
    QCOMPARE(s.f().params.Earnings, 2.0f);
    QCOMPARE(s.f().params.Dividends, 1.0f);
    // Rows after the failing one keep what the last reading left.
    QCOMPARE(s.f().params.Term, 0.0f);
    QCOMPARE(s.value(), QStringLiteral("Missing or incorrect data"));
}

void TestMorvaneform::yieldPick_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("row5");
    QTest::addColumn<QString>("value");
    // clang-format off
    //                                 item  row5    value
    QTest::newRow("57")             << 57 << "57" << "Term missing";
    // Term and yield are both missing here, and the yield is the one reported.
    QTest::newRow("empty top item") << 0  << ""   << "Yield missing";
    // clang-format on
}

void TestMorvaneform::yieldPick() {
    StartedForm s;
    // Earnings are needed first, or the value box would report them missing whatever yield is
    // picked.
    s.type(QStringLiteral("2"));
    QFETCH(int, item);
    auto& f = s.f();
    const QRect r = f.Yieldlist->visualItemRect(f.Yieldlist->item(item));
    // Item positions are relative to the visible part of the list, so the click point has to be
    // worked out after scrolling. Item 57 may be out of view before that.
    f.Yieldlist->scrollToItem(f.Yieldlist->item(item));
    QTest::mouseClick(f.Yieldlist->viewport(), Qt::LeftButton, {},
                      f.Yieldlist->visualItemRect(f.Yieldlist->item(item)).center());
    Q_UNUSED(r);
    QFETCH(QString, row5);
    QCOMPARE(s.cell(5), row5);
    QFETCH(QString, value);
    QCOMPARE(s.value(), value);
    QCOMPARE(s.grid().row(), 5);
    QCOMPARE(s.grid().selStartRow(), 5);
    QCOMPARE(s.grid().selEndRow(), 5);
    // After a pick the list goes back to the empty item, so that choosing the same yield again is
    // a change and takes effect.
    QCOMPARE(f.Yieldlist->listIndex(), 0);
    QCOMPARE(f.Busy, std::int16_t(0));
    // The reset to the empty item wrote nothing.
    QCOMPARE(s.cell(5), item == 0 ? QString() : QString::number(item));
}

void TestMorvaneform::yieldPickIgnoredWhileBusy() {
    StartedForm s;
    s.type(QStringLiteral("2"));
    s.key(Qt::Key_Return); // navigation: Busy until the next digit
    QCOMPARE(s.f().Busy, std::int16_t(1));
    const QString before = s.value();
    // Setting the index counts as a pick unless Busy is set. The ignored pick leaves row 5 at 4
    // and skips the return to the empty item, so the index stays at 9.
    s.f().Yieldlist->setListIndex(9);
    QCOMPARE(s.cell(5), QStringLiteral("4"));
    QCOMPARE(s.value(), before);
    QCOMPARE(s.f().Yieldlist->listIndex(), 9);
    // A digit ends the busy state, and the next pick is written to row 5 again.
    s.type(QStringLiteral("1"));
    s.f().Yieldlist->setListIndex(8);
    QCOMPARE(s.cell(5), QStringLiteral("8"));
}

void TestMorvaneform::yieldKeyboardPicksAgain() {
    StartedForm s;
    auto& f = s.f();
    // Nothing is current at start-up, so the list is put on the empty item to make the first Down
    // land on item 1.
    f.Yieldlist->setListIndex(0);
    f.Yieldlist->setFocus();
    QTest::keyClick(f.Yieldlist, Qt::Key_Down);
    QCOMPARE(s.cell(5), QStringLiteral("1"));
    QCOMPARE(f.Yieldlist->listIndex(), 0);
    s.grid().setRow(5);
    // Row 5 is overwritten between the two picks. Without this the "1" of the first pick would
    // still be there and the last check would prove nothing. The second Down gives 1 and not 2
    // because the list went back to item 0.
    s.writeCell(QStringLiteral("9"));
    QTest::keyClick(f.Yieldlist, Qt::Key_Down);
    QCOMPARE(s.cell(5), QStringLiteral("1"));
}

void TestMorvaneform::closingEndsProgram() {
    StartedForm s;
    s.f().close();
    // Closing asks the services to end the program exactly once and shows no message first. The
    // fixture's services only count the request, so the test run goes on.
    QCOMPARE(s.services.endRequests, 1);
    QCOMPARE(s.services.messages.size(), size_t(0));
}

QTEST_MAIN(TestMorvaneform)
#include "tst_morvaneform.moc"
