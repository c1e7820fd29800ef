// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/helpviewer.h"
#include "platform/windows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextObjectInterface>
#include <QVBoxLayout>
#include <algorithm>

namespace tellurin {

namespace {
const QString kTitle = QStringLiteral("Tellurin Help");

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
            const QStringView name = html.sliced(j, nameEnd - j);
            if (!name.isEmpty()) {
                ++shape.tags;
                if (name.compare(u"table", Qt::CaseInsensitive) == 0) {
                    depth = closing ? std::max(0, depth - 1) : depth + 1;
                    shape.tableDepth = std::max(shape.tableDepth, depth);
                } else if (!closing && (name.compare(u"td", Qt::CaseInsensitive) == 0 ||
                                        name.compare(u"th", Qt::CaseInsensitive) == 0)) {
                    // Saturates: the bound is far below.
                    const int levels = std::clamp(depth, 1, 30);
                    shape.tableWork = std::min(shape.tableWork + (qsizetype(1) << (levels - 1)),
                                               qsizetype(1) << 40);
                }
            }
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

void HelpViewer::load(const QString& path) {
    path_ = path;
    QString failure;
    QByteArray data;
    // Only a regular file is opened: a pipe or a device could block or never end.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        failure = missingText(path);
    } else if (info.size() > kMaxBytes) {
        failure = tooLargeText(path);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            failure = missingText(path);
        } else {
            data = file.read(kMaxBytes + 1);
            if (file.error() != QFileDevice::NoError)
                failure = missingText(path);
            else if (data.size() > kMaxBytes)
                failure = tooLargeText(path);
        }
    }

    if (!failure.isEmpty()) {
        browser_->setPlainText(failure);
        setWindowTitle(kTitle);
    } else {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString html = decoder.decode(data);
        if (laysOutInGoodTime(html)) {
            browser_->setHtml(html);
            const QString title = browser_->documentTitle().simplified();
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
