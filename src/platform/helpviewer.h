#pragma once
// The program's own help window: shows the help file (HTML) at its contents. It follows links
// inside the document only; it opens no other file or address, loads no pictures or style
// sheets and runs nothing.

#include <QString>
#include <QTextBrowser>
#include <QWidget>

namespace tellurin {

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    // Nothing the document refers to is fetched.
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    // Never navigates by itself: links are the viewer's to follow.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Loads the file afresh, shows it from the top and brings the window to the front.
    void open(const QString& path);

    HelpBrowser* browser() const { return browser_; }
    QString path() const { return path_; }

    // Larger files are refused rather than read.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static QString missingText(const QString& path);
    static QString tooLargeText(const QString& path);

private:
    void load(const QString& path);
    void followLink(const QUrl& url);

    HelpBrowser* browser_;
    QString path_;
    bool placed_ = false;
};

} // namespace tellurin
