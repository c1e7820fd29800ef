// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sensitivity table as a view reads it: values over growth rates (rows) and target yields
// (columns), the current figures' cell marked, and, with a market price, each value marked above
// or below it, in colour and in words.

#include "valuation/analysis.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

namespace tellurin {

// Where a value stands against the market price.
enum class Against { None, Above, Below };

// Cell colours for values above and below the price, chosen for the palette's base colour: pale
// tints under dark text on a light palette, deep ones under light text on a dark palette.
struct PriceColours {
    QColor aboveBackground, aboveText, belowBackground, belowText;
};
PriceColours priceColours(const QColor& base);

class SensitivityModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The table with its centre (the current figures' cell); an empty table clears the view.
    void setTable(SensitivityTable table, int centreRow, int centreColumn);
    void clear();
    // Only a price above 0 counts; any other is none.
    void setPrice(std::optional<double> price);
    [[nodiscard]] const std::optional<double>& price() const { return price_; }
    void setColours(const PriceColours& colours);

    [[nodiscard]] const SensitivityTable& table() const { return table_; }
    [[nodiscard]] int centreRow() const { return centreRow_; }
    [[nodiscard]] int centreColumn() const { return centreColumn_; }
    [[nodiscard]] Against against(int row, int column) const;
    // A cell's text: the value box's, for the cell's figures.
    [[nodiscard]] const QString& text(int row, int column) const {
        return texts_[static_cast<std::size_t>(row) * table_.Yields.size() +
                      static_cast<std::size_t>(column)];
    }
    // The table as tab-separated text: a heading line with the yields, then a line a growth.
    [[nodiscard]] QString copyText() const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

    // Said of a value after its text, for those who do not see the colour.
    static constexpr const char* kAbove = "above the price";
    static constexpr const char* kBelow = "below the price";
    static constexpr const char* kCurrent = "your current figures";
    static constexpr const char* kCorner = "Growth (%) \\ Target Yield (%)";

private:
    SensitivityTable table_;
    std::vector<QString> texts_;
    int centreRow_ = -1;
    int centreColumn_ = -1;
    std::optional<double> price_;
    PriceColours colours_ = priceColours(Qt::white);
};

// Draws the current figures' cell with a frame around it.
class CentreOutline : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace tellurin
