// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/watchlistmodel.h"

#include "analysis/sensitivitymodel.h"
#include "platform/style.h"
#include "watchlist/commands.h"
#include "watchlist/valuer.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace tellurin::watchlist {

namespace {

// Shows the list as a table of input, computed and other columns, with layoutColumn translating a
// table column into a cell of the row. Edit requests are checked and pushed on undo_ as commands,
// while the apply functions change rows, sort keys, summary and view together. A long list is
// valued by a Valuer that reads rows_ and layout_ by reference, so edits are refused while
// computing_ is set, and valued() takes the results over. Sorting goes through lessThan, which
// reads keys_ for numeric columns and ranks_ for the text column ranked last.
constexpr int kComputed = column::FirstOther - column::Value;
const char* const kHeadings[column::FirstOther] = {
    "Name",  "Earnings", "Dividends",        "Growth %",      "Term",          "Yield %",
    "Price", "Value",    "Margin of Safety", "Implied Yield", "Implied Growth"};

bool isComputed(int c) {
    return c >= column::Value && c < column::FirstOther;
}

bool isNumeric(int c) {
    return c >= column::Earnings && c < column::FirstOther;
}

// Case-insensitive for ASCII letters, byte order otherwise: quick enough for a sort of a whole
// market, and the same in every locale.
int compareText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Taken as unsigned, so that UTF-8 bytes from 128 up sort after ASCII even where plain
        // char is signed.
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The margin's words, which its colour also shows: above 0 the value is above the price; "no
// margin" (a value of 0 or below included) is below it; a margin of exactly 0 is neither
// (nullptr), as is every other cell.
const char* marginSide(const RowResult& res, int c) {
    const bool margin = c == column::Margin && res.computed && res.priced &&
                        res.priceProblem.empty() && !res.unreadable && !res.margin.failed;
    if (!margin)
        return nullptr;
    if (res.margin.figure > 0)
        return WatchListModel::kAbove;
    // Written as "not at least 0" so that NaN counts as below too: computeRow leaves NaN for a
    // value of 0 or less. A margin of -0.25 also ends here.
    if (!(res.margin.figure >= 0))
        return WatchListModel::kBelow;
    return nullptr;
}

// The number a row sorts by in a numeric column. Anything shown as a status or left blank gives
// NaN, which lessThan puts after the figures.
double sortKey(const RowResult& r, int c) {
    if (!r.computed)
        return kNoReading;
    // Works only while the table's columns from Earnings to Price stand in the same order as the
    // readings.
    if (c >= column::Earnings && c <= column::Price)
        return r.readings[static_cast<std::size_t>(c - column::Earnings)];
    if (c == column::Value)
        return r.valueFailed ? kNoReading : r.value;
    if (!r.priced || !r.priceProblem.empty() || r.unreadable)
        return kNoReading;
    const Implied& f = c == column::Margin         ? r.margin
                       : c == column::ImpliedYield ? r.impliedYield
                                                   : r.impliedGrowth;
    return f.failed ? kNoReading : f.figure;
}

} // namespace

ListColours listColours(const QColor& base) {
    const PriceColours p = priceColours(base);
    // Lightness runs from 0 to 255; a base in the darker half starts from the pale red, the others
    // from the deep one.
    const bool dark = base.lightness() < 128;
    return {p.aboveBackground, p.aboveText, p.belowBackground, p.belowText,
            style::readableOn(base, dark ? QColor(255, 138, 128) : QColor(176, 0, 32))};
}

WatchListModel::WatchListModel(const NumberSettings& numbers, QObject* parent)
    : QAbstractTableModel(parent), numbers_(numbers), layout_(newLayout()),
      colours_(listColours(Qt::white)) {
    // valuesReady can come from a worker thread, and valued() destroys the valuer, which joins its
    // workers, so it must not run on one of them. Queuing also covers a Valuer that does all its
    // work in its constructor: valuer_ is not yet assigned when that signal goes out.
    connect(this, &WatchListModel::valuesReady, this, &WatchListModel::valued,
            Qt::QueuedConnection);
}

WatchListModel::~WatchListModel() = default;

void WatchListModel::setList(ListLayout layout, std::vector<ListRow> rows) {
    // Comes first because the destructor joins the workers, which read rows_ and layout_ until
    // then.
    valuer_.reset();
    rankedColumn_ = -1;
    beginResetModel();
    // The stacked commands name rows and columns of the list being replaced.
    undo_.clear();
    layout_ = std::move(layout);
    rows_ = std::move(rows);
    // Clears `computed`, so a row shows the working text until its result arrives.
    for (ListRow& r : rows_)
        r.result = {};
    const bool threaded = rows_.size() >= kThreadedFrom;
    if (!threaded) {
        for (ListRow& r : rows_)
            r.result = computeRow(r, layout_, numbers_);
    }
    // Needed even when nothing is valued yet: it sizes the keys to the rows, and lessThan indexes
    // them unchecked.
    rekey();
    endResetModel();
    if (threaded) {
        // Raised before the workers start, so no edit can move rows_ under them.
        computing_ = true;
        emit computingChanged(true);
        auto* timer = new QTimer(this);
        timer->setInterval(100);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            // The timer removes itself on the first tick that finds the work over, so valued()
            // need not stop it.
            if (!computing_ || !valuer_) {
                timer->deleteLater();
                return;
            }
            emit progress(valuer_->done(), valuer_->total());
        });
        timer->start();
        // valued() checks that the valuer it finds is finished: a list replaced meanwhile has
        // a valuer of its own.
        valuer_ = std::make_unique<Valuer>(layout_, rows_, numbers_,
                                           [this] { emit valuesReady(QPrivateSignal()); });
    } else if (computing_) {
        // A short list has replaced one that was still being valued, whose end will no longer be
        // announced.
        computing_ = false;
        emit computingChanged(false);
    }
    recount();
}

void WatchListModel::valued() {
    // A queued signal may outlive its valuer. If the newer valuer has finished as well, its
    // results are taken now, and its own signal later finds none and returns.
    if (!valuer_ || !valuer_->finished())
        return;
    // The results must be taken before the reset destroys them; the reset then joins the workers
    // before rows_ is written.
    std::vector<RowResult> results = valuer_->take();
    valuer_.reset();
    for (std::size_t r = 0; r < rows_.size() && r < results.size(); ++r)
        rows_[r].result = std::move(results[r]);
    // Keys are renewed before dataChanged, so a sort set off by it reads the new figures. The text
    // ranks remain valid, as no cell changed.
    rekey();
    // Must be cleared before recount(), which counts only the rows while it is set.
    computing_ = false;
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    recount();
    emit progress(static_cast<long>(rows_.size()), static_cast<long>(rows_.size()));
    emit computingChanged(false);
}

long WatchListModel::computedRows() const {
    return valuer_ ? valuer_->done() : static_cast<long>(rows_.size());
}

void WatchListModel::setColours(const ListColours& colours) {
    colours_ = colours;
    if (!rows_.empty())
        emit dataChanged(index(0, column::Value), index(rowCount() - 1, column::ImpliedGrowth));
}

int WatchListModel::layoutColumn(int tableColumn) const {
    if (tableColumn < 0)
        return -1;
    // The first table columns stand in Role order, so the column number doubles as the role's
    // index. For others, column::FirstOther + 1 gives others[1]; computed columns have no cell and
    // give -1.
    if (tableColumn < column::Value)
        return layout_.column[static_cast<std::size_t>(tableColumn)];
    if (tableColumn < column::FirstOther)
        return -1;
    const auto other = static_cast<std::size_t>(tableColumn - column::FirstOther);
    return other < layout_.others.size() ? layout_.others[other] : -1;
}

int WatchListModel::tableColumn(Role role) const {
    const auto r = static_cast<std::size_t>(role);
    if (r < kInputs)
        return static_cast<int>(r);
    // Only Notes gets this far. With others {2, 9} and notes in layout column 9, the answer is
    // column::FirstOther + 1.
    const int c = layout_.columnOf(role);
    const auto it = std::find(layout_.others.begin(), layout_.others.end(), c);
    return it == layout_.others.end()
               ? -1
               : column::FirstOther + static_cast<int>(it - layout_.others.begin());
}

QString WatchListModel::text(int row, int c) const {
    if (row < 0 || row >= rowCount())
        return {};
    const ListRow& r = rows_[static_cast<std::size_t>(row)];
    if (!isComputed(c)) {
        const int lc = layoutColumn(c);
        // A row may hold fewer cells than the layout has columns; what it lacks reads as empty.
        if (lc < 0 || static_cast<std::size_t>(lc) >= r.cells.size())
            return {};
        return QString::fromStdString(r.cells[static_cast<std::size_t>(lc)]);
    }
    const RowResult& res = r.result;
    if (!res.computed)
        return QString::fromUtf8(kWorking);
    if (c == column::Value)
        return QString::fromStdString(res.valueText);
    if (!res.priced)
        return {};
    if (!res.priceProblem.empty())
        return QString::fromStdString(res.priceProblem);
    // Bad figures are already explained in the Value cell, so the price's columns stay empty.
    if (res.unreadable)
        return {};
    const Implied& f = c == column::Margin         ? res.margin
                       : c == column::ImpliedYield ? res.impliedYield
                                                   : res.impliedGrowth;
    return QString::fromStdString(f.text);
}

bool WatchListModel::isError(int row, int c) const {
    // The row is not checked here; callers must pass one that exists.
    const RowResult& res = rows_[static_cast<std::size_t>(row)].result;
    if (!res.computed)
        return false;
    if (c == column::Value)
        return res.valueFailed;
    // One unreadable price marks the margin and both implied cells, as all three show its problem.
    if (isComputed(c))
        return !res.priceProblem.empty();
    return false;
}

int WatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int WatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column::FirstOther + static_cast<int>(layout_.others.size());
}

QVariant WatchListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    const int c = index.column();
    const RowResult& res = rows_[static_cast<std::size_t>(row)].result;
    const char* const side = marginSide(res, c);
    // Compares pointers, not letters: marginSide hands back kAbove itself.
    const bool above = side == kAbove;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, c);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(isNumeric(c) ? Qt::AlignRight | Qt::AlignVCenter
                                                : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (side)
            return above ? colours_.aboveText : colours_.belowText;
        if (isError(row, c))
            return colours_.error;
        return {};
    case Qt::BackgroundRole:
        if (side)
            return above ? colours_.aboveBackground : colours_.belowBackground;
        return {};
    case Qt::AccessibleTextRole: {
        QString t = text(row, c);
        // Adds in words what the colour says, for those who hear the cell instead of seeing it.
        if (side)
            t += QStringLiteral(" (%1)").arg(QLatin1String(side));
        return t;
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return description(row, c, side);
    case SortKeyRole:
        return sortKey(res, c);
    default:
        return {};
    }
}

QVariant WatchListModel::description(int row, int c, const char* side) const {
    const ListRow& r = rows_[static_cast<std::size_t>(row)];
    if (c == column::Value && r.split) {
        // The line as it stands in the file, to find and mend it there.
        return text(row, c) + QStringLiteral(": ") + QString::fromStdString(r.raw);
    }
    if (isError(row, c))
        return text(row, c);
    if (side)
        return QLatin1String(side);
    return {};
}

bool WatchListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid())
        return false;
    return setCellText(index.row(), index.column(), value.toString());
}

QVariant WatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    if (section < column::FirstOther)
        return QString::fromLatin1(kHeadings[section]);
    const int lc = layoutColumn(section);
    // Shown as "Notes" however the file spells it; other headings keep the file's text, trimmed.
    if (lc == layout_.columnOf(Role::Notes))
        return QStringLiteral("Notes");
    return QString::fromStdString(layout_.heading(lc)).trimmed();
}

Qt::ItemFlags WatchListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // A record that could not be split is kept as its bytes: it takes no edits.
    if (!computing_ && !isComputed(index.column()) &&
        !rows_[static_cast<std::size_t>(index.row())].split)
        f |= Qt::ItemIsEditable;
    return f;
}

bool WatchListModel::setCellText(int row, int c, const QString& text) {
    if (computing_ || row < 0 || row >= rowCount())
        return false;
    const int lc = layoutColumn(c);
    // Has to precede the cell access below: lc may be -1, and a record that could not be split has
    // no fields.
    if (lc < 0 || rows_[static_cast<std::size_t>(row)].split)
        return false;
    std::string t = text.toStdString();
    // Unchanged text is accepted without a command, so it leaves no undo step and keeps the
    // record's raw bytes.
    if (rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(lc)] == t)
        return true;
    undo_.push(new EditCell(*this, row, lc, std::move(t)));
    return true;
}

void WatchListModel::insertListRows(int at, std::vector<ListRow> rows, const QString& what) {
    if (computing_ || rows.empty())
        return;
    // A place past the end means append.
    at = std::clamp(at, 0, rowCount());
    undo_.push(new InsertRows(*this, at, std::move(rows), what));
}

void WatchListModel::removeListRows(std::vector<int> rows) {
    // Filtered before the empty test, so a request naming only rows that do not exist adds no undo
    // step.
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= rowCount(); }),
        rows.end());
    if (computing_ || rows.empty())
        return;
    undo_.push(new RemoveRows(*this, std::move(rows)));
}

void WatchListModel::moveListRow(int from, int to) {
    // `to` is where the row stands after the move, so it must be an existing row, not one past the
    // end.
    if (computing_ || from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    undo_.push(new MoveRow(*this, from, to));
}

ListRow WatchListModel::newRow(const std::vector<std::pair<int, QString>>& cells) const {
    ListRow r;
    // Sized to the whole layout, so cells not given are empty texts. Texts for computed columns
    // are dropped, and `raw` stays empty, so the row is written from its cells.
    r.cells.resize(static_cast<std::size_t>(layout_.width()));
    for (const auto& [c, text] : cells) {
        const int lc = layoutColumn(c);
        if (lc >= 0)
            r.cells[static_cast<std::size_t>(lc)] = text.toStdString();
    }
    return r;
}

void WatchListModel::applyCell(int row, int lc, std::string text, std::string raw,
                               std::string problem) {
    // The ranks were made from the old texts; until rankTexts runs again, lessThan compares the
    // texts themselves.
    rankedColumn_ = -1;
    ListRow& r = rows_[static_cast<std::size_t>(row)];
    // Taken out of the summary with its old result and put back with the new one. Raising the
    // price from 40 to 60 against a value of 50 thus lowers belowValue by one.
    count(r, -1);
    r.cells[static_cast<std::size_t>(lc)] = std::move(text);
    r.raw = std::move(raw);
    // Must be set before recompute(), which does not value a row that has a problem.
    r.problem = std::move(problem);
    recompute(row);
    keyRow(static_cast<std::size_t>(row));
    count(r, 1);
    // The whole row is announced, since one input can change all the computed cells.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit summaryChanged();
}

void WatchListModel::applyInsert(int at, std::vector<ListRow> rows) {
    rankedColumn_ = -1;
    const int n = static_cast<int>(rows.size());
    // Qt wants the last row inclusive: two rows at 3 are 3 to 4.
    beginInsertRows({}, at, at + n - 1);
    for (ListRow& r : rows) {
        r.cells.resize(static_cast<std::size_t>(layout_.width()));
        // A row that brings its result along, such as one handed out by applyRemove, is not valued
        // again.
        if (!r.result.computed)
            r.result = computeRow(r, layout_, numbers_);
    }
    // Counted before the insertion below, which moves the rows' contents away.
    for (const ListRow& r : rows)
        count(r, 1);
    rows_.insert(rows_.begin() + at, std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    // Keys are kept by row position, so gaps open at the same place and are then filled by keyRow.
    for (auto& keys : keys_)
        keys.insert(keys.begin() + at, static_cast<std::size_t>(n), kNoReading);
    for (int r = at; r < at + n; ++r)
        keyRow(static_cast<std::size_t>(r));
    endInsertRows();
    emit summaryChanged();
}

std::vector<ListRow> WatchListModel::applyRemove(int at, int count) {
    rankedColumn_ = -1;
    beginRemoveRows({}, at, at + count - 1);
    // The rows are moved out with their results before the erase, so the caller can insert them
    // again as they were.
    std::vector<ListRow> out(std::make_move_iterator(rows_.begin() + at),
                             std::make_move_iterator(rows_.begin() + at + count));
    rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
    for (auto& keys : keys_)
        keys.erase(keys.begin() + at, keys.begin() + at + count);
    // `this->` is needed because the parameter `count` hides the method.
    for (const ListRow& r : out)
        this->count(r, -1);
    endRemoveRows();
    emit summaryChanged();
    return out;
}

void WatchListModel::applyMove(int from, int to) {
    // The summary needs no update here, as no row's result changes.
    rankedColumn_ = -1;
    // beginMoveRows names the place before which the row goes, in the list as it is now.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    ListRow r = std::move(rows_[static_cast<std::size_t>(from)]);
    rows_.erase(rows_.begin() + from);
    // After the erase `to` is the final place in both directions. Moving B from 1 to 3 in A B C D
    // leaves A C D, then gives A C D B, while beginMoveRows was told 4.
    rows_.insert(rows_.begin() + to, std::move(r));
    for (auto& keys : keys_) {
        const double k = keys[static_cast<std::size_t>(from)];
        keys.erase(keys.begin() + from);
        keys.insert(keys.begin() + to, k);
    }
    endMoveRows();
}

void WatchListModel::recompute(int row) {
    ListRow& r = rows_[static_cast<std::size_t>(row)];
    r.result = computeRow(r, layout_, numbers_);
}

void WatchListModel::count(const ListRow& row, long sign) {
    // Results are incomplete during the valuing; recount() makes the totals afresh at its end.
    if (computing_)
        return;
    summary_.rows += sign;
    summary_.belowValue += row.result.belowValue() ? sign : 0;
    summary_.problems += row.result.hasProblem() ? sign : 0;
}

void WatchListModel::rekey() {
    for (auto& keys : keys_)
        keys.assign(rows_.size(), kNoReading);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        keyRow(r);
}

void WatchListModel::keyRow(std::size_t row) {
    // keys_[k] belongs to table column Earnings + k; lessThan undoes this by subtracting Earnings.
    for (std::size_t k = 0; k < keys_.size(); ++k)
        keys_[k][row] = sortKey(rows_[row].result, column::Earnings + static_cast<int>(k));
}

void WatchListModel::recount() {
    Summary s;
    s.rows = static_cast<long>(rows_.size());
    if (!computing_) {
        for (const ListRow& r : rows_) {
            s.belowValue += r.result.belowValue();
            s.problems += r.result.hasProblem();
        }
    }
    summary_ = s;
    emit summaryChanged();
}

void WatchListModel::rankTexts(int c) {
    ranks_.clear();
    rankedColumn_ = -1;
    const int lc = layoutColumn(c);
    // Numeric columns have keys already. Leaving with rankedColumn_ at -1 sends lessThan down its
    // other paths.
    if (isNumeric(c) || lc < 0)
        return;
    // The texts side by side first: the sort then reads them from the cache.
    std::string texts;
    // Offsets and lengths rather than views, because `texts` may reallocate while it grows.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    spans.reserve(rows_.size());
    for (const ListRow& r : rows_) {
        const std::string& t = r.cells[static_cast<std::size_t>(lc)];
        spans.emplace_back(texts.size(), t.size());
        texts += t;
    }
    const auto text = [&](int r) {
        const auto& [at, size] = spans[static_cast<std::size_t>(r)];
        return std::string_view(texts).substr(at, size);
    };
    std::vector<int> order(rows_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compareText(text(a), text(b)) < 0; });
    ranks_.assign(rows_.size(), 0);
    // For "", "Beta", "alpha", "ALPHA" the order is blank, alpha, ALPHA, Beta, and the ranks by
    // row become -1, 2, 1, 1.
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Equal texts share a rank, so the view's own stable sort keeps their order.
        if (i > 0 && compareText(text(order[i - 1]), text(order[i])) != 0)
            ++rank;
        // -1: a blank, which sorts after every text.
        ranks_[static_cast<std::size_t>(order[i])] = text(order[i]).empty() ? -1 : rank;
    }
    rankedColumn_ = c;
}

bool WatchListModel::lessThan(int a, int b, int c, bool ascending) const {
    if (!isNumeric(c) && c == rankedColumn_ && ranks_.size() == rows_.size()) {
        const int p = ranks_[static_cast<std::size_t>(a)];
        const int q = ranks_[static_cast<std::size_t>(b)];
        // Blanks belong last in either direction. For a blank a and a text b this is false when
        // ascending and true when descending, where the view swaps the arguments.
        if ((p < 0) != (q < 0))
            return ascending ? q < 0 : p < 0;
        return p < q;
    }
    // Used when no ranks hold for this column; it must order as the ranks do, or the sort would
    // change with the path taken.
    if (!isNumeric(c)) {
        const ListRow& x = rows_[static_cast<std::size_t>(a)];
        const ListRow& y = rows_[static_cast<std::size_t>(b)];
        const int lc = layoutColumn(c);
        if (lc < 0)
            return false;
        const std::string& s = x.cells[static_cast<std::size_t>(lc)];
        const std::string& t = y.cells[static_cast<std::size_t>(lc)];
        // Blanks after every text, as statuses after every figure.
        if (s.empty() != t.empty())
            return ascending ? t.empty() : s.empty();
        return compareText(s, t) < 0;
    }
    const auto& keys = keys_[static_cast<std::size_t>(c - column::Earnings)];
    const double p = keys[static_cast<std::size_t>(a)];
    const double q = keys[static_cast<std::size_t>(b)];
    const bool pn = std::isnan(p);
    const bool qn = std::isnan(q);
    // NaN compares false with everything, which would make it equal to every figure and break the
    // ordering a sort depends on, so it is handled apart. Two statuses count as equal and keep
    // their order.
    if (pn || qn) {
        // Whichever the order, a figure comes before a status: the view asks the other way round
        // when descending.
        if (pn == qn)
            return false;
        return ascending ? qn : pn;
    }
    return p < q;
}

} // namespace tellurin::watchlist
