// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/figuresheet.h"

#include "numbers/readings.h"

namespace tellurin {

namespace {
bool isFigureRow(int row) {
    return row >= figure::First && row <= figure::Last;
}
// Rows count from 1 and the arrays from 0, so Growth, row 3, is slot 2. Check the row with
// isFigureRow first: row 0 would wrap round to a huge index.
std::size_t slot(int row) {
    return static_cast<std::size_t>(row - figure::First);
}
} // namespace

FigureSheet::FigureSheet(Services& services, const NumberSettings& numbers, QObject* parent)
    : QObject(parent), services_(services), numbers_(numbers) {}

QString FigureSheet::text(int row) const {
    return isFigureRow(row) ? texts_[slot(row)] : QString();
}

void FigureSheet::setText(int row, const QString& text) {
    // An equal text ends here, so a cell change that the grid reports back after showText goes no
    // further.
    if (!isFigureRow(row) || texts_[slot(row)] == text)
        return;
    // Stored before anyone is told, so that a call back into text() or setText() already meets the
    // new text.
    texts_[slot(row)] = text;
    if (view_)
        view_->showText(row, text);
    emit textChanged(row, text);
}

float& FigureSheet::figureOf(ParameterSet& p, int row) {
    // The order must match the row numbers in namespace figure, as slot() picks the pointer.
    float* const figures[] = {&p.Earnings, &p.Dividends, &p.Growth, &p.Term, &p.Yield};
    return *figures[slot(row)];
}

void FigureSheet::setFigure(int row, float value) {
    if (isFigureRow(row))
        figureOf(params_, row) = value;
}

std::optional<float> FigureSheet::readFigure(const QString& text) const {
    return toFloat(readCell(text.toStdString(), numbers_));
}

bool FigureSheet::figuresChangedSinceValue() const {
    if (!valueFigures_)
        return true;
    for (int row = figure::First; row <= figure::Last; ++row) {
        // A text that gives no float is an empty optional, which equals no figure, so it counts as
        // changed.
        if (readFigure(texts_[slot(row)]) != (*valueFigures_)[slot(row)])
            return true;
    }
    return false;
}

void FigureSheet::showValue() {
    if (view_)
        view_->showValue(valueText_);
}

Outcome FigureSheet::recalculate() {
    if (view_)
        view_->recalculating();
    for (int row = figure::First; row <= figure::Last; ++row) {
        // Reading stops at the first failure: if Term fails, params_ has new Earnings, Dividends
        // and Growth beside the old Term and Yield.
        const std::optional<float> stored = readFigure(texts_[slot(row)]);
        if (!stored) {
            outcome_ = Outcome::Incorrect;
            valueText_ = QString::fromLatin1(statusText(Outcome::Incorrect));
            valueFigures_.reset();
            figuresRead_ = false;
            showValue();
            emit recalculated(outcome_);
            return outcome_;
        }
        figureOf(params_, row) = *stored;
    }
    valueFigures_ = {params_.Earnings, params_.Dividends, params_.Growth, params_.Term,
                     params_.Yield};
    figuresRead_ = true;
    outcome_ = ComputeValue(params_);
    valueText_ = QString::fromStdString(EvaluationOf(outcome_, params_, numbers_).Text);
    showValue();
    emit recalculated(outcome_);
    return outcome_;
}

void FigureSheet::enterFigures(std::initializer_list<FigureEntry> entries,
                               const std::function<void()>& beforeRecalculate) {
    // Stays -1 for an empty list: no row is highlighted then, but the recalculation still runs.
    int last = -1;
    for (const FigureEntry& entry : entries) {
        setText(entry.row, entry.text);
        last = entry.row;
    }
    if (last >= 0 && view_)
        view_->figuresEntered(last);
    if (beforeRecalculate)
        beforeRecalculate();
    recalculate();
}

void FigureSheet::clear(const std::function<void()>& beforeEmptying) {
    emit clearing();
    if (beforeEmptying)
        beforeEmptying();
    // The figures go before the texts, so a textChanged listener finds zeros in params() while
    // later rows may still have their old text. outcome_ is left as it was.
    params_ = ParameterSet{};
    valueText_.clear();
    showValue();
    for (int row = figure::First; row <= figure::Last; ++row)
        setText(row, QString());
    figuresRead_ = true;
    emit cleared();
}

} // namespace tellurin
