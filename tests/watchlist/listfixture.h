// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lists built from a header and rows of texts, for the model's and the window's tests.

#include "watchlist/watchlistmodel.h"

#include <QStringList>
#include <QtTest>

namespace tellurin::testing {

// toStdString gives UTF-8, so a test's texts reach the layout and the rows in the encoding the
// list files use.
inline std::vector<std::string> fields(const QStringList& texts) {
    std::vector<std::string> out;
    for (const QString& t : texts)
        out.push_back(t.toStdString());
    return out;
}

// A header that layoutFor turns down is a mistake in the test itself: qFatal ends the program with
// the reason, so the dereference below is reached only with a layout.
inline watchlist::ListLayout layoutOf(const QStringList& header) {
    std::string error;
    auto layout = watchlist::layoutFor(fields(header), error);
    if (!layout)
        qFatal("bad header in a test: %s", error.c_str());
    return *layout;
}

// Rows of texts in the header's order.
inline void setList(watchlist::WatchListModel& model, const QStringList& header,
                    const QList<QStringList>& rows) {
    watchlist::ListLayout layout = layoutOf(header);
    std::vector<watchlist::ListRow> out;
    for (const QStringList& r : rows) {
        watchlist::ListRow row;
        row.cells = fields(r);
        // Cells a short row leaves out become empty and cells beyond the width are dropped, so
        // each row handed to the model has exactly as many cells as the layout.
        row.cells.resize(static_cast<std::size_t>(layout.width()));
        out.push_back(std::move(row));
    }
    // The layout is moved here, after the loop has finished asking it for its width.
    model.setList(std::move(layout), std::move(out));
}

// Texts come in the model's column order, computed columns included, which need not be the order
// of the header given to setList.
inline QStringList rowTexts(const watchlist::WatchListModel& model, int row) {
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.text(row, c);
    return out;
}

inline QList<QStringList> allTexts(const watchlist::WatchListModel& model) {
    QList<QStringList> out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << rowTexts(model, r);
    return out;
}

inline const QStringList kHeader{"name", "earnings", "dividends", "growth",
                                 "term", "yield",    "price",     "notes"};

} // namespace tellurin::testing
