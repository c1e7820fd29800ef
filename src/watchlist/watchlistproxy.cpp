// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/watchlistproxy.h"

#include "watchlist/watchlistmodel.h"

namespace tellurin::watchlist {

WatchListProxy::WatchListProxy(WatchListModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    setSourceModel(&model);
    // As in a spreadsheet, a sort or a filter is applied when asked for: a row being edited
    // stays where it is, under the user's eyes, instead of jumping to its new place.
    setDynamicSortFilter(false);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void WatchListProxy::setFilterText(const QString& text) {
    if (text == filter_)
        return;
    filter_ = text;
    invalidateRowsFilter();
}

void WatchListProxy::reapply() {
    model_.rankTexts(sortColumn());
    invalidate();
}

void WatchListProxy::sort(int column, Qt::SortOrder order) {
    model_.rankTexts(column);
    QSortFilterProxyModel::sort(column, order);
}

bool WatchListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return model_.lessThan(left.row(), right.row(), left.column(),
                           sortOrder() == Qt::AscendingOrder);
}

bool WatchListProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const QString wanted = filter_.trimmed();
    if (wanted.isEmpty())
        return true;
    for (Role role : {Role::Name, Role::Notes}) {
        const int c = model_.tableColumn(role);
        if (c >= 0 && model_.text(sourceRow, c).contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace tellurin::watchlist
