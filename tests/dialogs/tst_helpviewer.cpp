// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: the help file at its contents, links inside it only, nothing fetched.

#include "helpwindow.h"
#include "mainwindow/placement.h"
#include "platform/helpviewer.h"
#include "support/helpfiles.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tellurin;
using tellurin::testing::page;

namespace {

// A failed check here returns only from this helper: the test is marked as failed, but its caller
// runs on. Truncating keeps the tail of a longer earlier file out of a shorter new one.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// A document long enough to scroll, with its links at the top and the target at the bottom.
QByteArray longDocument(const QStringList& hrefs) {
    // The 200 filler paragraphs push the anchor "far" well below the first screen, so a jump to it
    // must move the scroll bar. Each link's text holds its own href, which keeps the links apart.
    QByteArray html = "<html><head><title>Probe Help</title></head><body><h1>Top</h1><p>";
    for (const QString& href : hrefs)
        html += "<a href=\"" + href.toUtf8() + "\">link " + href.toUtf8() + "</a><br>";
    html += "</p>";
    for (int i = 0; i < 200; ++i)
        html += "<p>filler " + QByteArray::number(i) + "</p>";
    html += "<h2><a name=\"far\"></a>Far away</h2><p>the end</p></body></html>";
    return html;
}

// Where the link to href is drawn, in the viewport's coordinates.
QPoint linkPoint(HelpBrowser* b, const QString& href) {
    // Looks through every text fragment for an anchor with exactly this href and aims at the
    // middle of the first one found. Without a match the result is (-1, -1), which the caller has
    // to check.
    QTextDocument* doc = b->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.charFormat().isAnchor() && fr.charFormat().anchorHref() == href) {
                QTextCursor c(doc);
                c.setPosition(fr.position() + fr.length() / 2);
                const QRect r = b->cursorRect(c);
                // The cursor's rectangle is a thin bar between two characters; one pixel to its
                // right the point lies on the link's text.
                return {r.center().x() + 1, r.center().y()};
            }
        }
    }
    return {-1, -1};
}

} // namespace

// Each test writes a help file into its own temporary folder, opens it in a HelpViewer and
// examines the browser inside through page(). The window title serves as a second witness: it is
// the page's own title when the page was laid out, and "Tellurin Help" when there is none or the
// file could not be shown as a page.
class TestHelpViewer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsTheFileAtItsTop();
    void titleFallsBackToTheProgramsName();
    void unreadable_data();
    void unreadable();
    void failureReplacesEarlierContent();
    void links_data();
    void links();
    void referencedFilesAreNotRead();
    void declaredEncodingIsHonoured();
    void buildTreeHelpFile();
    void slowPagesShowAsText_data();
    void slowPagesShowAsText();
    void ordinaryTablesStayAPage();
    void styleValuesAreBounded_data();
    void styleValuesAreBounded();
    void swappedForAPipeNeverBlocks();
    void titleWithoutControlOrFormatCharacters_data();
    void titleWithoutControlOrFormatCharacters();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    [[nodiscard]] QString path(const QString& name) const { return dir_->filePath(name); }
};

// Qt Test calls this before every test function and every data row. Replacing the pointer deletes
// the previous folder with its files, so no row sees what another one left.
void TestHelpViewer::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestHelpViewer::showsTheFileAtItsTop() {
    writeFile(path("help.hlp"), longDocument({"#far"}));
    HelpViewer v;
    v.open(path("help.hlp"));
    QVERIFY(v.isVisible());
    QCOMPARE(v.windowTitle(), QStringLiteral("Probe Help"));
    QVERIFY(page(v)->toPlainText().contains(QStringLiteral("Far away")));
    QScrollBar* bar = page(v)->verticalScrollBar();
    // The page must be able to scroll at all; in a short one the bar would stand at its minimum
    // whatever open() did.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->minimum());
    // The next opening starts at the contents again, from a fresh reading of the file.
    bar->setValue(bar->maximum());
    writeFile(path("help.hlp"), longDocument({"#far"}).replace("Far away", "Changed"));
    v.open(path("help.hlp"));
    QCOMPARE(bar->value(), bar->minimum());
    QVERIFY(page(v)->toPlainText().contains(QStringLiteral("Changed")));
}

void TestHelpViewer::titleFallsBackToTheProgramsName() {
    writeFile(path("help.hlp"), "<html><body><p>No title here</p></body></html>");
    HelpViewer v;
    v.open(path("help.hlp"));
    QCOMPARE(v.windowTitle(), QStringLiteral("Tellurin Help"));
    QCOMPARE(page(v)->toPlainText(), QStringLiteral("No title here"));
}

// Every row must end in a message inside the window and not in a wait or an empty page; tooLarge
// picks which of the two messages is due.
void TestHelpViewer::unreadable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tooLarge");
    // clang-format off
    //                              name            tooLarge
    QTest::newRow("missing")     << "absent.hlp" << false;
    QTest::newRow("directory")   << "folder.hlp" << false;
    // A pipe would block a reader that opened it.
    QTest::newRow("pipe")        << "pipe.hlp"   << false;
    QTest::newRow("beyond 4 MB") << "huge.hlp"   << true;
    QTest::newRow("empty path")  << ""           << false;
    // clang-format on
}

// All the awkward files are made for every row, as each row starts with a new folder, and the
// row's name selects the one to open.
void TestHelpViewer::unreadable() {
    QFETCH(QString, name);
    QFETCH(bool, tooLarge);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder.hlp")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.hlp")).constData(), 0600), 0);
    {
        QFile huge(path("huge.hlp"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Setting the size is enough to get a file one byte over the limit, without writing its
        // contents.
        QVERIFY(huge.resize(HelpViewer::kMaxBytes + 1));
    }
    // An empty name must not go through path(), which would turn it into the folder's own path and
    // test the directory case again.
    const QString file = name.isEmpty() ? QString() : path(name);

    HelpViewer v;
    v.open(file);
    QVERIFY(v.isVisible());
    QCOMPARE(v.windowTitle(), QStringLiteral("Tellurin Help"));
    const QString expected = tooLarge ? QStringLiteral("The help file %1 is too large to be shown.")
                                      : QStringLiteral("The help file %1 could not be read.");
    // The message is the whole content of the page and names the file with the platform's
    // separators; for the empty path the place of the name stays empty.
    QCOMPARE(page(v)->toPlainText(), expected.arg(QDir::toNativeSeparators(file)));
}

// A failed opening must not leave the previous page or its title standing, or the user would take
// the old text for the new file.
void TestHelpViewer::failureReplacesEarlierContent() {
    writeFile(path("help.hlp"), longDocument({}));
    HelpViewer v;
    v.open(path("help.hlp"));
    v.open(path("gone.hlp"));
    QVERIFY(!page(v)->toPlainText().contains(QStringLiteral("filler")));
    QVERIFY(page(v)->toPlainText().contains(path("gone.hlp")));
    QCOMPARE(v.windowTitle(), QStringLiteral("Tellurin Help"));
}

// Only a bare fragment may move the page. Even "help.hlp#far", which names the very file on show,
// must not, and the web address ends in "#far" so that its fragment alone is seen to have no
// effect.
void TestHelpViewer::links_data() {
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("scrolls");
    // clang-format off
    //                                         href                            scrolls
    QTest::newRow("anchor in the document") << "#far"                       << true;
    QTest::newRow("another file")           << "other.hlp"                  << false;
    QTest::newRow("another file's anchor")  << "other.hlp#far"              << false;
    QTest::newRow("the file by name")       << "help.hlp#far"               << false;
    QTest::newRow("file url")               << "file:///etc/hostname"       << false;
    QTest::newRow("web address")            << "http://example.com/#far"    << false;
    QTest::newRow("mail")                   << "mailto:someone@example.com" << false;
    // clang-format on
}

void TestHelpViewer::links() {
    QFETCH(QString, href);
    QFETCH(bool, scrolls);
    writeFile(path("help.hlp"), longDocument({href}));
    // The other file really exists, so a viewer that followed the link would find something to
    // show and the test would notice.
    writeFile(path("other.hlp"),
              "<html><head><title>Other</title></head><body>OTHER</body></html>");
    HelpViewer v;
    v.open(path("help.hlp"));
    // The window has to be on screen first, since the link's position depends on the final size of
    // the viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    HelpBrowser* b = page(v);
    const QString before = b->toPlainText();
    const QPoint at = linkPoint(b, href);
    QVERIFY(at.x() >= 0);
    // Confirms that the point hits the link. Otherwise a click beside it would look just like a
    // link that was refused.
    QCOMPARE(b->anchorAt(at), href);

    QSignalSpy clicked(b, &QTextBrowser::anchorClicked);
    QTest::mouseClick(b->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The click is reported for refused links as well, so a page that stays put afterwards was
    // held by the viewer and not missed by the mouse.
    QCOMPARE(clicked.count(), 1);
    QCoreApplication::processEvents();

    QCOMPARE(b->toPlainText(), before);
    QCOMPARE(v.windowTitle(), QStringLiteral("Probe Help"));
    // An empty source shows that the browser has not navigated anywhere, not even to an address
    // that failed to load.
    QVERIFY(b->source().isEmpty());
    QCOMPARE(b->verticalScrollBar()->value() > 0, scrolls);
    if (scrolls) {
        // The target heading stands in the visible part now.
        QTextCursor c = b->document()->find(QStringLiteral("Far away"));
        QVERIFY(!c.isNull());
        // A moved scroll bar alone could mean any position; the heading itself has to be in view.
        QVERIFY(b->viewport()->rect().intersects(b->cursorRect(c)));
    }
}

// The page names its picture by absolute path, by file URL and by relative name, and its style
// sheet by absolute and relative name, so each way of reaching a file beside the page is tried.
void TestHelpViewer::referencedFilesAreNotRead() {
    // At 400 pixels the picture is far taller than the 100 allowed below, so loading it even once
    // would show in the document's height.
    QImage big(400, 400, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(path("big.png")));
    writeFile(path("huge.css"), "p { font-size: 200pt; }");
    writeFile(path("help.hlp"),
              ("<html><head><link rel=\"stylesheet\" href=\"" + path("huge.css") +
               "\"><link rel=\"stylesheet\" href=\"huge.css\"></head><body><p>x<img src=\"" +
               path("big.png") + "\"><img src=\"file://" + path("big.png") +
               "\"><img src=\"big.png\"></p></body></html>")
                  .toUtf8());
    HelpViewer v;
    const QString cwd = QDir::currentPath();
    // The page's folder becomes the current one so that the relative names could be found. It is
    // set back before the check, which may leave the function early and would otherwise pass the
    // change on to later tests.
    QDir::setCurrent(dir_->path());
    v.open(path("help.hlp"));
    // Paints the page at once, so that a picture asked for only when drawn is asked for while the
    // relative names still lead to it.
    page(v)->viewport()->repaint();
    QDir::setCurrent(cwd);
    // Neither a picture nor a 200-point style sheet made it into the layout.
    QVERIFY2(page(v)->document()->size().height() < 100,
             qPrintable(QString::number(page(v)->document()->size().height())));
}

void TestHelpViewer::declaredEncodingIsHonoured() {
    // The byte E9 is an accented e in ISO 8859-1 but is not valid UTF-8 before a "<", so the right
    // letter appears only if the charset declared in the page is followed.
    writeFile(path("help.hlp"), "<html><head><meta http-equiv=\"Content-Type\" "
                                "content=\"text/html; charset=iso-8859-1\"></head>"
                                "<body>caf\xe9</body></html>");
    HelpViewer v;
    v.open(path("help.hlp"));
    QCOMPARE(page(v)->toPlainText(), QStringLiteral("caf\u00e9"));
}

void TestHelpViewer::buildTreeHelpFile() {
    // The program stands in the build folder, one above the tests.
    const QString program =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tellurin"));
    // The tests can be built without the program; that is no failure, so the test is skipped.
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built next to the tests");
    const QString help = placement::helpFilePath(program, QLatin1Char('/'));
    // The help file is expected beside the program, under the program's name with .hlp added.
    QCOMPARE(help, QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/../tellurin.hlp")));
    QVERIFY2(QFileInfo(help).isFile(), qPrintable(help));
    HelpViewer v;
    v.open(help);
    QVERIFY(!page(v)->toPlainText().contains(QStringLiteral("could not be read")));
    QVERIFY(!page(v)->toPlainText().trimmed().isEmpty());
    // Our own file is laid out as the page it is.
    QVERIFY(!page(v)->toPlainText().contains(QStringLiteral("cannot be shown as a page")));
    // Child frames are tables or framed parts. The plain-text form of a page has none, so finding
    // one shows that the file was laid out as rich text.
    QVERIFY(!page(v)->document()->rootFrame()->childFrames().isEmpty());
}

// One row for each page that helpfiles::hostile() makes, named after it, so a page added there is
// tested here without further changes.
void TestHelpViewer::slowPagesShowAsText_data() {
    QTest::addColumn<QByteArray>("data");
    for (const auto& [name, data] : helpfiles::hostile())
        QTest::newRow(name) << data;
}

void TestHelpViewer::slowPagesShowAsText() {
    QFETCH(QByteArray, data);
    // Each page must be within the size limit, or the viewer would turn it away as too large and
    // the check on its structure would not be reached.
    QVERIFY(data.size() <= HelpViewer::kMaxBytes);
    writeFile(path("help.hlp"), data);
    HelpViewer v;
    v.open(path("help.hlp"));
    QVERIFY(v.isVisible());
    QTextDocument* doc = page(v)->document();
    // The first block is the note which says that the page is shown as text; the page's text
    // follows it.
    QCOMPARE(doc->begin().text(), HelpViewer::asTextNote(path("help.hlp")));
    QCOMPARE(v.windowTitle(), QStringLiteral("Tellurin Help"));
    // Plain text: no table, and no line the layout would take long over.
    QCOMPARE(doc->rootFrame()->childFrames().size(), qsizetype(0));
    // The bound lies a tenth plus 200 characters above kMaxPlainChars, because the count also
    // takes in what does not come from the page, such as the note.
    QVERIFY(doc->characterCount() <= HelpViewer::kMaxPlainChars * 11 / 10 + 200);
    // A block's length includes its closing separator, hence the 1 on top of kMaxRun.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.length() <= HelpViewer::kMaxRun + 1, qPrintable(QString::number(b.length())));
    QCOMPARE(page(v)->verticalScrollBar()->value(), page(v)->verticalScrollBar()->minimum());
}

// The opposite of slowPagesShowAsText: moderate nesting and sheer length must not cost a page its
// layout, and neither must values that stand exactly on the limits.
void TestHelpViewer::ordinaryTablesStayAPage() {
    // Tables nested a few deep, long paragraphs of words: laid out as the page they are.
    QByteArray html = helpfiles::nestedTables(3);
    QByteArray words;
    for (int i = 0; i < 5000; ++i)
        words += "word ";
    // The 5000 words make a paragraph of 25000 characters, but a blank ends each run after the
    // four letters of "word". What is measured is the unbroken run, not the paragraph.
    html.replace("deep", "deep <p>" + words + "</p>");
    writeFile(path("help.hlp"), html);
    HelpViewer v;
    v.open(path("help.hlp"));
    QTextDocument* doc = page(v)->document();
    QVERIFY(!doc->toPlainText().contains(QStringLiteral("cannot be shown as a page")));
    // Only the outermost table is a child of the root frame; the other two lie inside its cells.
    QCOMPARE(doc->rootFrame()->childFrames().size(), qsizetype(1));
    const HelpViewer::PageShape shape = HelpViewer::measurePage(QString::fromLatin1(html));
    QCOMPARE(shape.tableDepth, 3);
    QCOMPARE(shape.tableWork, qsizetype(1 + 2 + 4)); // one cell one, two and three tables deep
    QCOMPARE(shape.longestRun, qsizetype(4));

    const QString edge = QString::fromLatin1(helpfiles::atTheBounds());
    const HelpViewer::PageShape e = HelpViewer::measurePage(edge);
    // The limits belong to what is allowed: a page that just reaches them is still laid out. The
    // message lists all four measurements, so a failure tells which one went over.
    QVERIFY2(HelpViewer::laysOutInGoodTime(edge),
             qPrintable(QStringLiteral("%1 tags, %2 deep, %3 work, run %4")
                            .arg(e.tags)
                            .arg(e.tableDepth)
                            .arg(e.tableWork)
                            .arg(e.longestRun)));
    // These two show that the edge page really reaches the depth and run limits; a milder page
    // would pass the check above without testing them.
    QCOMPARE(e.tableDepth, HelpViewer::kMaxTableDepth);
    QCOMPARE(e.longestRun, HelpViewer::kMaxRun);
}

// One row for each page of helpfiles::hugeStyles(). All of them share the title "Styles" and the
// text "a b c", which the test looks for.
void TestHelpViewer::styleValuesAreBounded_data() {
    QTest::addColumn<QByteArray>("data");
    for (const auto& [name, data] : helpfiles::hugeStyles())
        QTest::newRow(name) << data;
}

void TestHelpViewer::styleValuesAreBounded() {
    // Laid out as a page (within the function's time limit, where it would spin for ever),
    // with every paragraph in it and a document of a size a window can scroll.
    QFETCH(QByteArray, data);
    writeFile(path("help.hlp"), data);
    HelpViewer v;
    v.open(path("help.hlp"));
    QTextDocument* doc = page(v)->document();
    // The page's own title already rules out the plain-text form, which would carry the program's
    // title.
    QCOMPARE(v.windowTitle(), QStringLiteral("Styles"));
    QVERIFY(!doc->toPlainText().contains(QStringLiteral("cannot be shown as a page")));
    QVERIFY(doc->toPlainText().contains(QStringLiteral("a b c")));
    const QSizeF size = doc->documentLayout()->documentSize();
    QVERIFY2(size.height() < 100000 && size.width() < 100000,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    // The last paragraph is reached: the layout came to the end.
    QTextCursor last(doc);
    last.movePosition(QTextCursor::End);
    QVERIFY(last.block().layout()->lineCount() > 0);
    // Every block and fragment is checked, since one excessive value anywhere could spoil the
    // layout. Most values are compared by size without their sign, as styles may set negative
    // ones.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        QVERIFY(std::abs(f.lineHeight()) <= 2000);
        QVERIFY(std::abs(f.leftMargin()) <= 2000 && std::abs(f.topMargin()) <= 2000);
        QVERIFY(std::abs(f.textIndent()) <= 2000 && f.indent() <= 20);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            // A font size is stored either in points or in pixels. The one that is not set reads
            // as 0 and passes.
            QVERIFY(c.fontPointSize() <= 200 && c.intProperty(QTextFormat::FontPixelSize) <= 200);
            QVERIFY(std::abs(c.fontLetterSpacing()) <= 1000);
            QVERIFY(std::abs(c.fontWordSpacing()) <= 100);
        }
    }
    // An ordinary page's values are left as they are.
    writeFile(path("help.hlp"), "<html><body><p style='line-height:150%; margin-left:40px; "
                                "letter-spacing:2px; font-size:14pt'>plain</p></body></html>");
    // The same window opens the ordinary page, so bounds applied to the page before must not carry
    // over to it.
    v.open(path("help.hlp"));
    const QTextBlock plain = page(v)->document()->begin();
    // 150 is the percentage from line-height. It and the three values after it come through
    // unchanged, as all of them lie inside the bounds.
    QCOMPARE(plain.blockFormat().lineHeight(), 150.0);
    QCOMPARE(plain.blockFormat().leftMargin(), 40.0);
    QCOMPARE(plain.begin().fragment().charFormat().fontLetterSpacing(), 2.0);
    QCOMPARE(plain.begin().fragment().charFormat().fontPointSize(), 14.0);
}

// Three threads take part: this one opens the file, the swapper changes what its name stands for,
// and the watchdog looks for an opening that makes no progress. They share only the atomics and
// the file names, which stay the same throughout.
void TestHelpViewer::swappedForAPipeNeverBlocks() {
    // The file's name swapped between a page and a pipe while it is opened again and again:
    // every opening ends (a pipe is no file to read), none waits for a pipe's writer.
    const QByteArray file = QFile::encodeName(path("help.hlp"));
    const QByteArray spareFile = QFile::encodeName(path("page.spare"));
    const QByteArray spareFifo = QFile::encodeName(path("pipe.spare"));
    writeFile(path("help.hlp"), "<html><head><title>Probe</title></head><body>page</body></html>");
    QCOMPARE(::mkfifo(spareFifo.constData(), 0600), 0);
    std::atomic<bool> stopSwapping{false};
    // Tells the watchdog that the last round of renames is over and the names will no longer move.
    std::atomic<bool> swapped{false};
    std::thread swapper([&] {
        // One round moves the page aside, puts the pipe under its name, and then undoes both. An
        // opening may therefore meet the page, the pipe or, between two renames, nothing at all.
        // Each full round ends with the page back under its own name.
        while (!stopSwapping) {
            ::rename(file.constData(), spareFile.constData());
            ::rename(spareFifo.constData(), file.constData());
            ::rename(file.constData(), spareFifo.constData());
            ::rename(spareFile.constData(), file.constData());
        }
        swapped = true;
    });
    // An opening that waits is let go by a writer (and the test fails), rather than hanging.
    std::atomic<int> opened{0};
    std::atomic<bool> done{false};
    std::atomic<bool> blocked{false};
    std::thread watchdog([&] {
        using clock = std::chrono::steady_clock;
        // No count of openings is -1, so the first pass always takes the count as new and starts
        // the clock.
        int last = -1;
        auto since = clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Any finished opening restarts the two seconds, so the limit applies to a single
            // opening and not to the whole run of 3000.
            if (opened != last) {
                last = opened;
                since = clock::now();
                continue;
            }
            if (clock::now() - since < std::chrono::seconds(2))
                continue;
            blocked = true;
            stopSwapping = true;
            // The renames must have stopped first, or the pipe could slip from one name to the
            // other between the two attempts below.
            while (!swapped)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (const QByteArray& name : {file, spareFifo}) {
                // Opening the pipe for writing releases a reader that waits in its own open.
                // O_NONBLOCK keeps the watchdog from waiting in turn: with no reader there, the
                // call fails at once. If the name stands for the page, it is opened without being
                // truncated and stays whole.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            // Gives the released opening two more seconds before the watchdog tries again.
            since = clock::now();
        }
    });
    HelpViewer v;
    // The viewer is a widget and stays in the main thread. A single blocked opening settles the
    // result, so the loop ends there.
    for (int i = 0; i < 3000 && !blocked; ++i) {
        v.open(path("help.hlp"));
        ++opened;
    }
    done = true;
    stopSwapping = true;
    // Both threads are joined before the check, because a failed check returns at once, and
    // destroying a std::thread that is still joinable ends the whole program.
    swapper.join();
    watchdog.join();
    QVERIFY2(!blocked, "an opening of the help file waited for a pipe's writer");
}

// Control and format characters vanish, while tabs and line breaks turn into blanks. In the first
// row the escape byte goes but "[31m" stays, since those are ordinary printable characters.
void TestHelpViewer::titleWithoutControlOrFormatCharacters_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("escape sequence and a right-to-left override")
        << QByteArray("Evil\x01\x1b[31m&#x202e;Title") << QStringLiteral("Evil[31mTitle");
    // A zero-width space is dropped and not turned into a blank, so the two words around it join
    // up as "Zerowidth".
    QTest::newRow("invisible joiners and isolates")
        << QByteArray("Zero&#x200b;width &#x2066;isolated&#x2069;")
        << QStringLiteral("Zerowidth isolated");
    // U+2028 is a line separator and is treated like the tab and the newline: a blank takes its
    // place, so the words stay apart.
    QTest::newRow("tabs and line breaks are blanks")
        << QByteArray("Two\tparts\nin&#x2028;one") << QStringLiteral("Two parts in one");
    // When nothing is left of the title, the window falls back to the program's own, as for a page
    // without one.
    QTest::newRow("nothing but controls")
        << QByteArray("\x01\x02&#x202e;") << QStringLiteral("Tellurin Help");
    QTest::newRow("letters of any script stay")
        << QByteArray("Hilfe f\xc3\xbcr Tellurin \xd7\xa2\xd7\x96\xd7\xa8\xd7\x94")
        << QStringLiteral("Hilfe f\u00fcr Tellurin \u05e2\u05d6\u05e8\u05d4");
    // clang-format on
}

void TestHelpViewer::titleWithoutControlOrFormatCharacters() {
    QFETCH(QByteArray, title);
    // The charset is declared because the last row's title is given as UTF-8 bytes; the character
    // references in the other rows do not depend on it.
    writeFile(path("help.hlp"), "<html><head><meta charset=\"utf-8\"><title>" + title +
                                    "</title></head><body>page</body></html>");
    HelpViewer v;
    v.open(path("help.hlp"));
    QTEST(v.windowTitle(), "shown");
}

// The tests need a full QApplication, as they show real windows; the macro creates it and runs the
// test functions.
QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
