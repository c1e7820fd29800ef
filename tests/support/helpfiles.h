// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help files crafted to make a page layout slow: each is small next to the size limit, and each
// would keep the window busy for seconds to minutes if laid out as a page.

#include <QByteArray>
#include <QRandomGenerator>
#include <utility>
#include <vector>

namespace helpfiles {

inline QByteArray nestedTables(int levels) {
    QByteArray html = "<html><body>";
    for (int i = 0; i < levels; ++i)
        html += "<table border=1><tr><td>";
    html += "deep";
    for (int i = 0; i < levels; ++i)
        html += "</td></tr></table>";
    return html + "</body></html>";
}

inline QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator rng(seed);
    QByteArray data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(rng.bounded(256));
    return data;
}

inline QByteArray tableCells(qsizetype size) {
    QByteArray html = "<html><body><table>";
    while (html.size() < size)
        html += "<tr><td>1</td><td>2</td><td>3</td><td>4</td></tr>";
    return html + "</table></body></html>";
}

// One word that no line can break.
inline QByteArray longWord(qsizetype length) {
    return "<html><body><p>" + QByteArray(length, 'w') + "</p></body></html>";
}

inline QByteArray entities(int count) {
    QByteArray html = "<html><body><p>";
    for (int i = 0; i < count; ++i)
        html += "&amp;";
    return html + "</p></body></html>";
}

// A '<' that never closes: everything after it is text.
inline QByteArray unclosedTag(qsizetype length) {
    return "<html><body><p>start <b" + QByteArray(length, 'x');
}

// rows rows of four cells in a table, itself in three tables of one cell each.
inline QByteArray cellsFourTablesDeep(int rows) {
    QByteArray html;
    for (int i = 0; i < 3; ++i)
        html += "<table><tr><td>";
    html += "<table>";
    for (int i = 0; i < rows; ++i)
        html += "<tr><td>1</td><td>2</td><td>3</td><td>4</td></tr>";
    html += "</table>";
    for (int i = 0; i < 3; ++i)
        html += "</td></tr></table>";
    return html;
}

// Just inside every bound of a page: tables four deep, 48 cells in the innermost, runs of
// 500 characters, 250 KB in all.
inline QByteArray atTheBounds() {
    QByteArray html = "<html><body>" + cellsFourTablesDeep(12);
    const QByteArray run(500, 'r');
    while (html.size() < 250 * 1024) {
        html += "<p>" + run;
        for (int i = 0; i < 8; ++i)
            html += " <b>word</b>";
        html += "</p>";
    }
    return html + "</body></html>";
}

inline std::vector<std::pair<const char*, QByteArray>> hostile() {
    return {
        {"25 nested tables", nestedTables(25)},
        {"1 MB of random bytes", randomBytes(1024 * 1024, 17)},
        {"4 MB of table cells", tableCells(4 * 1024 * 1024 - 64)},
        {"1000 cells four tables deep",
         "<html><body>" + cellsFourTablesDeep(250) + "</body></html>"},
        {"a 200 KB word", longWord(200 * 1024)},
        {"50000 entities", entities(50000)},
        {"an unclosed tag", unclosedTag(600 * 1024)},
    };
}

// Pages whose style values, not their structure, would make a layout spin or take minutes: each
// a few lines, each followed by an ordinary paragraph (what the layout must still reach).
inline std::vector<std::pair<const char*, QByteArray>> hugeStyles() {
    const auto page = [](const QByteArray& body) {
        return "<html><head><title>Styles</title></head><body>" + body +
               "<p>a b c</p></body></html>";
    };
    const QByteArray big = "100000000";
    return {
        {"line height in percent", page("<p style='line-height:" + big + "%'>tall</p>")},
        {"line height in pixels", page("<p style='line-height:" + big + "px'>tall</p>")},
        {"letter spacing", page("<p style='letter-spacing:" + big + "px'>wide words</p>")},
        {"word spacing", page("<p style='word-spacing:" + big + "px'>wide words here</p>")},
        {"font size in points", page("<p style='font-size:" + big + "pt'>big</p>")},
        {"font size in pixels", page("<p style='font-size:" + big + "px'>big</p>")},
        {"margins", page("<p style='margin-top:" + big + "px; margin-left:" + big +
                         "px; margin-bottom:" + big + "px'>far</p>")},
        {"negative margins", page("<p style='margin-left:-" + big + "px'>far</p>")},
        {"text indent", page("<p style='text-indent:" + big + "px'>indented</p>")},
        {"block indent", page("<p style='-qt-block-indent:" + big + "'>indented</p>")},
        {"cell padding",
         page("<table cellpadding=" + big + " cellspacing=" + big + " border=" + big +
              "><tr><td style='padding:" + big + "px'>cell</td></tr></table>")},
        {"table and cell widths", page("<table width=" + big + "><tr><td width=" + big +
                                       ">cell</td><td>next</td></tr></table>")},
        {"a picture's size", page("<img src='x.png' width=" + big + " height=" + big + ">")},
        {"all at once", page("<p style='line-height:" + big + "%; letter-spacing:" + big +
                             "px; word-spacing:" + big + "px; font-size:" + big +
                             "px; margin:" + big + "px; text-indent:" + big + "px'>all</p>")},
    };
}

} // namespace helpfiles
