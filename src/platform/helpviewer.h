// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own help window: shows the help file (HTML) at its contents. It follows links
// inside the document only; it opens no other file or address, loads no pictures or style
// sheets and runs nothing. Whatever the file holds, showing it takes a bounded time: a page
// beyond the layout bounds below is shown as its plain text instead, and style values beyond
// sane ranges are bounded before the page is laid out.

#include <QPointer>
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

    // Loads the file afresh, shows it from the top (or at the named anchor, where the page has
    // it) and brings the window to the front.
    void open(const QString& path, const QString& section = {});

    // Larger files are refused rather than read.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static QString missingText(const QString& path);
    static QString tooLargeText(const QString& path);
    // The first line of a file shown as its plain text because it is no page this window lays
    // out in good time.
    static QString asTextNote(const QString& path);

    // What decides whether a page can be laid out in good time: the toolkit's layout time grows
    // with the table cells, doubling with every level of tables around a cell, and quadratically
    // with the length of a run of text that cannot be broken into lines.
    struct PageShape {
        qsizetype tags = 0;
        int tableDepth = 0;
        // Every cell counts 2^(d - 1), d being the number of tables around it.
        qsizetype tableWork = 0;
        qsizetype longestRun = 0;
    };
    static PageShape measurePage(QStringView html);
    // Bounds far above any real help file (ours has 3 tables of 52 cells, none nested), where a
    // page still takes well under a tenth of a second.
    static constexpr qsizetype kMaxPageChars = 256 * 1024;
    static constexpr qsizetype kMaxTags = 10000;
    static constexpr int kMaxTableDepth = 4;
    static constexpr qsizetype kMaxTableWork = 400;
    static constexpr qsizetype kMaxRun = 500;
    static bool laysOutInGoodTime(QStringView html);
    // Of a file shown as text: at most this much, lines cut to at most kMaxRun characters.
    static constexpr qsizetype kMaxPlainChars = 1024 * 1024;
    static QString asPlainText(QStringView text);
    // Bounds the style values of a read page (line heights, spacings, font sizes, margins,
    // paddings, widths) to ranges any real page stays within; returns how many formats changed.
    static int boundStyles(QTextDocument& doc);
    // The document's title as the window shows it: blanks simplified, control and format
    // characters left out.
    static QString titleText(const QString& title);
    // Reads the file into bytes; the failure text, or empty once read.
    static QString readFile(const QString& path, QByteArray& bytes);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void load(const QString& path);
    void followLink(const QUrl& url);

    HelpBrowser* browser_;
    QString path_;
    bool placed_ = false;
    // The window that was active when the help was asked for.
    QPointer<QWidget> returnTo_;
};

} // namespace tellurin
