// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table's order and filter: any column sorts (numbers as numbers, statuses after every
// figure, ties in the list's own order), and the filter keeps the rows whose name or notes
// hold its text, in any case. Both apply when set, not again at every edit.

#include <QSortFilterProxyModel>

namespace tellurin::watchlist {

class WatchListModel;

class WatchListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit WatchListProxy(WatchListModel& model, QObject* parent = nullptr);

    void setFilterText(const QString& text);
    // Sorts and filters the rows again as they are now.
    void reapply();
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    [[nodiscard]] const QString& filterText() const { return filter_; }

protected:
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    [[nodiscard]] bool filterAcceptsRow(int sourceRow,
                                        const QModelIndex& sourceParent) const override;

private:
    WatchListModel& model_;
    QString filter_;
};

} // namespace tellurin::watchlist
