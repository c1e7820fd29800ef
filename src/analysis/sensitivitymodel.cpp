// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/sensitivitymodel.h"

#include "platform/style.h"

#include <QPainter>
#include <cmath>

namespace tellurin {

namespace {
// The headings, tool tips and copied text all take an axis figure from here, so one that failed
// shows the same dash in each.
QString axisText(const SensitivityAxis& axis) {
    return axis.Failed ? QStringLiteral("\u2014") : QString::fromStdString(axis.Text);
}
} // namespace

// Lightness runs from 0 to 255, so a white base takes the light set and a black one the dark. The
// backgrounds are set first because readableOn fits each text colour to its own.
PriceColours priceColours(const QColor& base) {
    const bool dark = base.lightness() < 128;
    PriceColours c;
    if (dark) {
        c.aboveBackground = QColor(20, 83, 45);
        c.belowBackground = QColor(127, 29, 29);
        c.aboveText = style::readableOn(c.aboveBackground, QColor(187, 247, 208));
        c.belowText = style::readableOn(c.belowBackground, QColor(254, 202, 202));
    } else {
        c.aboveBackground = QColor(165, 222, 175);
        c.belowBackground = QColor(255, 170, 180);
        c.aboveText = style::readableOn(c.aboveBackground, QColor(0, 97, 0));
        c.belowText = style::readableOn(c.belowBackground, QColor(156, 0, 6));
    }
    return c;
}

void SensitivityModel::setTable(SensitivityTable table, int centreRow, int centreColumn) {
    // Compared before the table is replaced. A new table of the same shape is announced as changed
    // data, which lets views keep selection and scroll position; another shape needs a reset,
    // begun while the old counts still hold.
    const bool sameShape = table.Growths.size() == table_.Growths.size() &&
                           table.Yields.size() == table_.Yields.size();
    if (!sameShape)
        beginResetModel();
    table_ = std::move(table);
    // The cells' texts once, not at every paint.
    texts_.clear();
    texts_.reserve(table_.Cells.size());
    // In the order of table_.Cells, one text per cell; whatever replaces the table has to rebuild
    // this list with it.
    for (const SensitivityCell& cell : table_.Cells)
        texts_.push_back(QString::fromStdString(CellText(table_, cell)));
    centreRow_ = centreRow;
    centreColumn_ = centreColumn;
    if (!sameShape) {
        endResetModel();
        return;
    }
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void SensitivityModel::clear() {
    // No cell has row or column -1, so an empty table has no centre.
    setTable({}, -1, -1);
}

void SensitivityModel::setPrice(std::optional<double> price) {
    // A price of 0 or below is refused: nothing stands above or below it.
    if (price && !(std::isfinite(*price) && *price > 0))
        price.reset();
    // Compared after the unusable prices were dropped: going from no price to -5 changes nothing.
    // A NaN kept here would differ from itself and repaint the table at each call.
    if (price == price_)
        return;
    price_ = price;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void SensitivityModel::setColours(const PriceColours& colours) {
    colours_ = colours;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The one place that decides a cell's side of the price; data() takes both the colours and the
// spoken words from it. No price, a position outside the table, a failed cell and a value at the
// price all give None.
Against SensitivityModel::against(int row, int column) const {
    if (!price_ || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return Against::None;
    const SensitivityCell& cell = table_.at(row, column);
    if (cell.failed())
        return Against::None;
    switch (SideOfPrice(cell.Value, *price_)) {
    case PriceSide::Above:
        return Against::Above;
    case PriceSide::Below:
        return Against::Below;
    case PriceSide::At:
        break;
    }
    return Against::None;
}

int SensitivityModel::rowCount(const QModelIndex& parent) const {
    // A table has no children: below a valid parent there are no rows, as Qt expects of a flat
    // model.
    return parent.isValid() ? 0 : static_cast<int>(table_.Growths.size());
}

int SensitivityModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.Yields.size());
}

QVariant SensitivityModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QString& cellText = text(index.row(), index.column());
    const Against a = against(index.row(), index.column());
    const bool centre = index.row() == centreRow_ && index.column() == centreColumn_;
    switch (role) {
    case Qt::DisplayRole:
        return cellText;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignCenter);
    case Qt::BackgroundRole:
        // An empty answer leaves the cell in the view's own colours; the text colour below does
        // the same, so the two stay a pair.
        if (a == Against::None)
            return {};
        return a == Against::Above ? colours_.aboveBackground : colours_.belowBackground;
    case Qt::ForegroundRole:
        if (a == Against::None)
            return {};
        return a == Against::Above ? colours_.aboveText : colours_.belowText;
    // Says in words what sighted users see by colour.
    case Qt::AccessibleTextRole: {
        QString text = cellText;
        if (a != Against::None)
            text +=
                QStringLiteral(" (%1)").arg(QLatin1String(a == Against::Above ? kAbove : kBelow));
        return text;
    }
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole: {
        // Growth 10 and yield 8 give "Growth 10%, target yield 8%", and the centre cell adds a
        // colon and kCurrent.
        QString text = QStringLiteral("Growth %1%, target yield %2%")
                           .arg(axisText(table_.Growths[static_cast<std::size_t>(index.row())]),
                                axisText(table_.Yields[static_cast<std::size_t>(index.column())]));
        if (centre)
            text += QStringLiteral(": ") + QLatin1String(kCurrent);
        return text;
    }
    default:
        return {};
    }
}

QVariant SensitivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Columns are yields and rows are growths, the same way round as in table_.at(row, column).
    const auto& axis = orientation == Qt::Horizontal ? table_.Yields : table_.Growths;
    if (section < 0 || section >= static_cast<int>(axis.size()))
        return {};
    return axisText(axis[static_cast<std::size_t>(section)]) + QLatin1Char('%');
}

// Tab-separated lines, as spreadsheets take them: the corner and the yields first, then one line
// per growth. Unlike the headings, the axis figures carry no percent sign. Every line ends in a
// line break, the last one too; an empty table gives just the corner's line.
QString SensitivityModel::copyText() const {
    QString out = QLatin1String(kCorner);
    for (const SensitivityAxis& y : table_.Yields)
        out += QLatin1Char('\t') + axisText(y);
    out += QLatin1Char('\n');
    for (int r = 0; r < rowCount(); ++r) {
        out += axisText(table_.Growths[static_cast<std::size_t>(r)]);
        for (int c = 0; c < columnCount(); ++c)
            out += QLatin1Char('\t') + text(r, c);
        out += QLatin1Char('\n');
    }
    return out;
}

// The cell is painted first so that the outline lies over its background. Behind a proxy model the
// cast gives null and no outline is drawn.
void CentreOutline::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const auto* model = qobject_cast<const SensitivityModel*>(index.model());
    if (!model || index.row() != model->centreRow() || index.column() != model->centreColumn())
        return;
    painter->save();
    QPen pen(option.palette.color(QPalette::Text), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the line, so the rectangle is drawn 1 further in. In a cell
    // 50 wide the line runs from 1 to 49 and the ink from 0 to 50, not into the neighbours.
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
}

} // namespace tellurin
