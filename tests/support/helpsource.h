// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help file's source as the worked-example tests read it: a section's HTML and its tables.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace helpsource {

// The HTML between a section's anchor and the next section's; empty when either is missing.
inline QString section(const QString& anchor) {
    QFile f(QStringLiteral(TELLURIN_HELP_SOURCE));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(f.readAll());
    const qsizetype start = html.indexOf(QStringLiteral("<a name=\"%1\">").arg(anchor));
    if (start < 0)
        return {};
    const qsizetype end = html.indexOf(QStringLiteral("<h2>"), start);
    return html.mid(start, end < 0 ? -1 : end - start);
}

// The texts of each table row's cells, each cell's HTML made text by `plain`.
template <typename Plain> QList<QStringList> tableRows(const QString& html, Plain plain) {
    QList<QStringList> rows;
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[dh]>(.*?)</t[dh]>"));
    for (const auto& r : row.globalMatch(html)) {
        QStringList cells;
        for (const auto& c : cell.globalMatch(r.captured(1)))
            cells << plain(c.captured(1));
        rows << cells;
    }
    return rows;
}

} // namespace helpsource
