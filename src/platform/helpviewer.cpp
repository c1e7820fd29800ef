#include "platform/helpviewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextObjectInterface>
#include <QVBoxLayout>

namespace tellurin {

namespace {
const QString kTitle = QStringLiteral("Tellurin Help");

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
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(kTitle);
    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setAccessibleName(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::followLink);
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

void HelpViewer::open(const QString& path) {
    load(path);
    if (!placed_) {
        placed_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - rect().center());
        }
    }
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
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
        browser_->setHtml(html);
        const QString title = browser_->documentTitle().simplified();
        setWindowTitle(title.isEmpty() ? kTitle : title);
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
