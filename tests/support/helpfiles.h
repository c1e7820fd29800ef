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

} // namespace helpfiles
