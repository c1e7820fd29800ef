// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer.h"
#include "platform/windows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tellurin {

namespace {
const QString kTitle = QStringLiteral("Tellurin Help");

// Counts the tag `name` (a closing tag when `closing`) into the page's shape; `depth` is the
// number of tables open around it.
void countTag(QStringView name, bool closing, int& depth, HelpViewer::PageShape& shape) {
    ++shape.tags;
    const auto is = [&](QStringView tag) { return name.compare(tag, Qt::CaseInsensitive) == 0; };
    if (is(u"table")) {
        depth = closing ? std::max(0, depth - 1) : depth + 1;
        shape.tableDepth = std::max(shape.tableDepth, depth);
        return;
    }
    if (closing || !(is(u"td") || is(u"th")))
        return;
    // Saturates: the bound is far below.
    const int levels = std::clamp(depth, 1, 30);
    shape.tableWork =
        std::min(shape.tableWork + (qsizetype(1) << (levels - 1)), qsizetype(1) << 40);
}

// Reported as a window (a plain widget would be a "filler"), named by its title.
QAccessibleInterface* accessibleHelpWindow(const QString& className, QObject* object) {
    if (className == QLatin1String("tellurin::HelpViewer") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// A link to a place in the shown document itself ("#name"), nothing else.
bool isFragmentOnly(const QUrl& url) {
    return url.isRelative() && url.scheme().isEmpty() && url.host().isEmpty() &&
           url.path().isEmpty() && !url.hasQuery() && url.hasFragment();
}

// Style values a page may give, and the ranges the window lays them out in: lengths in pixels,
// font sizes in points or pixels, percentages where the format holds one. Far beyond these a
// layout spins (a line height of 10^8 % never ends); within them every real page stays as it is.
constexpr double kMaxLength = 2000;
constexpr double kMaxFont = 200;
struct StyleBound {
    int property;
    double low;
    double high;
};
constexpr StyleBound kStyleBounds[] = {
    {QTextFormat::BlockTopMargin, -kMaxLength, kMaxLength},
    {QTextFormat::BlockBottomMargin, -kMaxLength, kMaxLength},
    {QTextFormat::BlockLeftMargin, -kMaxLength, kMaxLength},
    {QTextFormat::BlockRightMargin, -kMaxLength, kMaxLength},
    {QTextFormat::TextIndent, -kMaxLength, kMaxLength},
    {QTextFormat::BlockIndent, 0, 20},
    {QTextFormat::ListIndent, 0, 20},
    {QTextFormat::FontPointSize, 1, kMaxFont},
    {QTextFormat::FontPixelSize, 1, kMaxFont},
    {QTextFormat::FontWordSpacing, -100, 100},
    {QTextFormat::FontStretch, 0, 400},
    {QTextFormat::TextBaselineOffset, -100, 100},
    {QTextFormat::TextSuperScriptBaseline, -100, 100},
    {QTextFormat::TextSubScriptBaseline, -100, 100},
    {QTextFormat::FrameBorder, 0, 100},
    {QTextFormat::FrameMargin, -kMaxLength, kMaxLength},
    {QTextFormat::FrameTopMargin, -kMaxLength, kMaxLength},
    {QTextFormat::FrameBottomMargin, -kMaxLength, kMaxLength},
    {QTextFormat::FrameLeftMargin, -kMaxLength, kMaxLength},
    {QTextFormat::FrameRightMargin, -kMaxLength, kMaxLength},
    {QTextFormat::FramePadding, 0, kMaxLength},
    {QTextFormat::TableCellSpacing, 0, kMaxLength},
    {QTextFormat::TableCellPadding, 0, kMaxLength},
    {QTextFormat::TableCellTopPadding, 0, kMaxLength},
    {QTextFormat::TableCellBottomPadding, 0, kMaxLength},
    {QTextFormat::TableCellLeftPadding, 0, kMaxLength},
    {QTextFormat::TableCellRightPadding, 0, kMaxLength},
    {QTextFormat::TableCellTopBorder, 0, 100},
    {QTextFormat::TableCellBottomBorder, 0, 100},
    {QTextFormat::TableCellLeftBorder, 0, 100},
    {QTextFormat::TableCellRightBorder, 0, 100},
    {QTextFormat::ImageWidth, 0, kMaxLength},
    {QTextFormat::ImageHeight, 0, kMaxLength},
};

// A value outside [low, high] is set to the nearer end; one that is no number at all, to low.
bool boundNumber(QTextFormat& format, int property, double low, double high) {
    const QVariant v = format.property(property);
    if (!v.isValid())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    const double bounded = ok && std::isfinite(d) ? std::clamp(d, low, high) : low;
    if (ok && bounded == d)
        return false;
    if (v.typeId() == QMetaType::Int)
        format.setProperty(property, static_cast<int>(bounded));
    else
        format.setProperty(property, bounded);
    return true;
}

QTextLength boundedLength(const QTextLength& length, bool& changed) {
    const double high = length.type() == QTextLength::PercentageLength ? 100.0 : kMaxLength;
    const double raw = length.rawValue();
    const double bounded = std::isfinite(raw) ? std::clamp(raw, 0.0, high) : 0.0;
    if (bounded == raw)
        return length;
    changed = true;
    return QTextLength(length.type(), bounded);
}

bool boundLength(QTextFormat& format, int property) {
    if (!format.hasProperty(property))
        return false;
    bool changed = false;
    const QTextLength bounded = boundedLength(format.lengthProperty(property), changed);
    if (changed)
        format.setProperty(property, bounded);
    return changed;
}

// Bounds every style value of one format; true when one changed.
bool boundStyle(QTextFormat& format) {
    bool changed = false;
    for (const StyleBound& b : kStyleBounds)
        changed |= boundNumber(format, b.property, b.low, b.high);
    // A line height is a percentage or a length, as its type says.
    const bool proportional =
        format.intProperty(QTextFormat::LineHeightType) == QTextBlockFormat::ProportionalHeight;
    changed |= boundNumber(format, QTextFormat::LineHeight, 0, proportional ? 1000 : kMaxLength);
    const bool percentSpacing =
        format.intProperty(QTextFormat::FontLetterSpacingType) == QFont::PercentageSpacing;
    changed |= boundNumber(format, QTextFormat::FontLetterSpacing, percentSpacing ? 0 : -100,
                           percentSpacing ? 1000 : 100);
    for (const int length : {int(QTextFormat::FrameWidth), int(QTextFormat::FrameHeight),
                             int(QTextFormat::BlockTrailingHorizontalRulerWidth)})
        changed |= boundLength(format, length);
    if (format.hasProperty(QTextFormat::TableColumnWidthConstraints)) {
        bool widths = false;
        QList<QTextLength> columns =
            format.lengthVectorProperty(QTextFormat::TableColumnWidthConstraints);
        for (QTextLength& column : columns)
            column = boundedLength(column, widths);
        if (widths)
            format.setProperty(QTextFormat::TableColumnWidthConstraints, columns);
        changed |= widths;
    }
    if (format.hasProperty(QTextFormat::TextOutline)) {
        QPen pen = format.penProperty(QTextFormat::TextOutline);
        const double width = pen.widthF();
        if (!std::isfinite(width) || width > 20 || width < 0) {
            pen.setWidthF(std::isfinite(width) ? std::clamp(width, 0.0, 20.0) : 0.0);
            format.setProperty(QTextFormat::TextOutline, pen);
            changed = true;
        }
    }
    return changed;
}

int boundFrames(QTextFrame* frame) {
    int bounded = 0;
    QTextFrameFormat format = frame->frameFormat();
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // a spanned cell, met at its first row and column
                QTextCharFormat cellFormat = cell.format();
                if (boundStyle(cellFormat)) {
                    table->cellAt(r, c).setFormat(cellFormat);
                    ++bounded;
                }
            }
        }
    }
    if (boundStyle(format)) {
        frame->setFrameFormat(format);
        ++bounded;
    }
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children)
        bounded += boundFrames(child);
    return bounded;
}

// Takes the place of the document's picture drawing, which would read a referenced file itself
// when no resource is given for it.
class NoPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {0, 0}; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};
} // namespace

namespace {
// A page's own document: it fetches nothing it refers to (a style sheet, a picture).
class PageDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(QByteArray()); }
};
} // namespace

int HelpViewer::boundStyles(QTextDocument& doc) {
    int bounded = 0;
    QTextCursor cursor(&doc);
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        QTextCharFormat blockChars = block.charFormat();
        const bool ownFormat = boundStyle(blockFormat);
        const bool ownChars = boundStyle(blockChars);
        if (ownFormat || ownChars) {
            cursor.setPosition(block.position());
            if (ownFormat)
                cursor.setBlockFormat(blockFormat);
            if (ownChars)
                cursor.setBlockCharFormat(blockChars);
            bounded += int(ownFormat) + int(ownChars);
        }
        if (QTextList* list = block.textList()) {
            QTextListFormat listFormat = list->format();
            if (boundStyle(listFormat)) {
                list->setFormat(listFormat);
                ++bounded;
            }
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat chars = fragment.charFormat();
            if (boundStyle(chars))
                runs.push_back(
                    {fragment.position(), fragment.position() + fragment.length(), chars});
        }
    }
    // Set after the walk: setting a format merges and splits the fragments being walked.
    for (const Run& run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
    bounded += static_cast<int>(runs.size());
    return bounded + boundFrames(doc.rootFrame());
}

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, new NoPictures(this));
}

QVariant HelpBrowser::loadResource(int, const QUrl&) {
    // An empty answer that is not null: a null one would make the document read the file itself.
    return QVariant(QByteArray());
}

void HelpBrowser::doSetSource(const QUrl&, QTextDocument::ResourceType) {}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    static const bool factoryInstalled = (QAccessible::installFactory(&accessibleHelpWindow), true);
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(kTitle);
    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setAccessibleName(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
    // Closed from the keyboard as help viewers are.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(key, this);
        close->setContext(Qt::WindowShortcut);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
    // F1 here opens the help file afresh at its contents, as everywhere else.
    auto* again = new QShortcut(QKeySequence(Qt::Key_F1), this);
    again->setContext(Qt::WindowShortcut);
    connect(again, &QShortcut::activated, this, [this] { open(path_); });
    resize(600, 480);
}

QString HelpViewer::missingText(const QString& path) {
    return QStringLiteral("The help file %1 could not be read.")
        .arg(QDir::toNativeSeparators(path));
}

QString HelpViewer::tooLargeText(const QString& path) {
    return QStringLiteral("The help file %1 is too large to be shown.")
        .arg(QDir::toNativeSeparators(path));
}

QString HelpViewer::asTextNote(const QString& path) {
    return QStringLiteral("The help file %1 cannot be shown as a page; its text follows.")
        .arg(QDir::toNativeSeparators(path));
}

HelpViewer::PageShape HelpViewer::measurePage(QStringView html) {
    PageShape shape;
    qsizetype run = 0;
    int depth = 0;
    bool tagsEnd = false; // no '>' left: what follows is text
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = html[i];
        const QChar next = i + 1 < n ? html[i + 1] : QChar();
        if (c == u'<' && !tagsEnd && (next.isLetter() || next == u'/' || next == u'!')) {
            // A tag: its name decides; its attributes are not text.
            qsizetype j = i + 1;
            const bool closing = j < n && html[j] == u'/';
            if (closing)
                ++j;
            qsizetype nameEnd = j;
            while (nameEnd < n && nameEnd - j < 8 && html[nameEnd].isLetterOrNumber())
                ++nameEnd;
            if (const QStringView name = html.sliced(j, nameEnd - j); !name.isEmpty())
                countTag(name, closing, depth, shape);
            const qsizetype end = html.indexOf(u'>', nameEnd);
            if (end < 0) {
                tagsEnd = true;
                shape.longestRun = std::max(shape.longestRun, ++run);
                continue;
            }
            i = end;
            // Most tags end a line's run (a paragraph, a cell, a break); counting on the others
            // would only make the bound stricter, so every tag ends it.
            run = 0;
            continue;
        }
        if (c.isSpace()) {
            run = 0;
            continue;
        }
        shape.longestRun = std::max(shape.longestRun, ++run);
    }
    return shape;
}

bool HelpViewer::laysOutInGoodTime(QStringView html) {
    if (html.size() > kMaxPageChars)
        return false;
    const PageShape s = measurePage(html);
    return s.tags <= kMaxTags && s.tableDepth <= kMaxTableDepth && s.tableWork <= kMaxTableWork &&
           s.longestRun <= kMaxRun;
}

QString HelpViewer::asPlainText(QStringView text) {
    text = text.first(std::min(text.size(), kMaxPlainChars));
    QString out;
    out.reserve(text.size() + text.size() / kMaxRun + 1);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            lineStart = out.size() + 1;
        } else if (out.size() - lineStart >= kMaxRun) {
            // Cut at the line's last blank when it has one.
            qsizetype blank = out.size() - 1;
            while (blank > lineStart && out[blank] != u' ')
                --blank;
            if (blank > lineStart) {
                out[blank] = u'\n';
                lineStart = blank + 1;
            } else {
                out += u'\n';
                lineStart = out.size();
            }
        }
        out += c;
    }
    return out;
}

void HelpViewer::open(const QString& path, const QString& section) {
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        returnTo_ = active;
    load(path);
    if (!placed_) {
        placed_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - rect().center());
        }
    }
    bringToFront(*this);
    // Once shown: the anchor's place depends on the page's layout at the window's width.
    if (!section.isEmpty())
        browser_->scrollToAnchor(section);
}

void HelpViewer::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Without a window manager nothing hands the activation back to where F1 was pressed.
    if (returnTo_ && returnTo_->isVisible() && !returnTo_->isActiveWindow())
        returnTo_->activateWindow();
}

QString HelpViewer::readFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    if (path.isEmpty())
        return missingText(path);
    // Opened first and judged by what was opened: a name checked before the open could be
    // swapped for a pipe in between, and opening a pipe waits for a writer. Not opening blocks
    // here, and only a regular file is read. Links are followed: an installation may link the
    // file into place, and what a link leads to is judged the same way.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return missingText(path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return missingText(path);
    }
    if (st.st_size > kMaxBytes) {
        ::close(fd);
        return tooLargeText(path);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return missingText(path);
    }
    // The file may grow after the check.
    bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return missingText(path);
    }
    if (bytes.size() > kMaxBytes) {
        bytes.clear();
        return tooLargeText(path);
    }
    return {};
}

QString HelpViewer::titleText(const QString& title) {
    // Controls (an escape sequence's ESC) and format characters (bidirectional overrides,
    // invisible joiners) would reach the window manager's title bar as they are.
    QString kept;
    kept.reserve(title.size());
    for (const char32_t c : title.simplified().toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        kept.append(QChar::fromUcs4(c));
    }
    return kept.simplified();
}

void HelpViewer::load(const QString& path) {
    path_ = path;
    QByteArray bytes;
    const QString failure = readFile(path, bytes);

    if (!failure.isEmpty()) {
        browser_->setPlainText(failure);
        setWindowTitle(kTitle);
    } else {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString html = decoder.decode(bytes);
        if (laysOutInGoodTime(html)) {
            // Read into a document without a layout, its style values bounded, and only then
            // given to the window to lay out.
            auto* page = new PageDocument(browser_);
            page->setUndoRedoEnabled(false);
            page->setHtml(html);
            boundStyles(*page);
            page->documentLayout()->registerHandler(QTextFormat::ImageObject, new NoPictures(page));
            browser_->setDocument(page);
            const QString title = titleText(browser_->documentTitle());
            setWindowTitle(title.isEmpty() ? kTitle : title);
        } else {
            browser_->setPlainText(asTextNote(path) + QStringLiteral("\n\n") + asPlainText(html));
            setWindowTitle(kTitle);
        }
    }
    // At the contents: the top of the document.
    browser_->moveCursor(QTextCursor::Start);
    browser_->verticalScrollBar()->setValue(browser_->verticalScrollBar()->minimum());
    browser_->horizontalScrollBar()->setValue(browser_->horizontalScrollBar()->minimum());
}

void HelpViewer::followLink(const QUrl& url) {
    if (!isFragmentOnly(url))
        return;
    const QString name = url.fragment(QUrl::FullyDecoded);
    if (name.isEmpty()) {
        browser_->verticalScrollBar()->setValue(browser_->verticalScrollBar()->minimum());
        return;
    }
    browser_->scrollToAnchor(name);
}

} // namespace tellurin

#include "helpviewer.moc"
