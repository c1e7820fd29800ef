// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five figures as the program holds them: the texts of the parameter grid's figure column
// (the grid shows them), what the last recalculation read from them and what it came to. It has
// no widgets: the main window shows it, and every window that uses or writes figures takes it.

#include "numbers/settings.h"
#include "platform/services.h"
#include "valuation/engine.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>

namespace tellurin {

// Rows and columns of the parameter grid: a heading row, then one row a figure; a label column,
// then the figures' column.
namespace figure {
inline constexpr int HeadingRow = 0;
inline constexpr int Earnings = 1;
inline constexpr int Dividends = 2;
inline constexpr int Growth = 3;
inline constexpr int Term = 4;
inline constexpr int Yield = 5;
inline constexpr int First = Earnings;
inline constexpr int Last = Yield;
inline constexpr int Count = Last - First + 1;
inline constexpr int LabelColumn = 0;
inline constexpr int Column = 1;
} // namespace figure

// A figure the program itself writes into the grid: the row and the cell's new text.
struct FigureEntry {
    int row = 0;
    QString text;
};

// The window that shows the sheet (the main window): told of each step before anyone else, and
// straight away, as the grid and the value box are part of every keystroke.
class SheetView {
public:
    virtual void showText(int row, const QString& text) = 0;
    // A recalculation begins; its value text is in.
    virtual void recalculating() = 0;
    virtual void showValue(const QString& text) = 0;
    // Entered figures are written, the last in `row`.
    virtual void figuresEntered(int row) = 0;

protected:
    ~SheetView() = default;
};

class FigureSheet : public QObject {
    Q_OBJECT
public:
    FigureSheet(Services& services, const NumberSettings& numbers, QObject* parent = nullptr);

    // The one window that shows the sheet; none at first.
    void setView(SheetView* view) { view_ = view; }

    [[nodiscard]] Services& services() const { return services_; }
    [[nodiscard]] const NumberSettings& numbers() const { return numbers_; }

    // The text of a figure row; empty for any other row.
    [[nodiscard]] QString text(int row) const;
    // Only figure rows are written; textChanged follows a real change.
    void setText(int row, const QString& text);

    // The engine's input as the last recalculation read it (rows read before a failed one
    // included), or as clear() and setFigure() left it.
    [[nodiscard]] const ParameterSet& params() const { return params_; }
    // A figure written straight into the engine's input, before its text is entered: it counts
    // only until the next recalculation reads the texts.
    void setFigure(int row, float value);
    // Whether params() holds the figures of the five texts: after a recalculation that read all
    // five, and after clear() (empty texts read as 0).
    [[nodiscard]] bool figuresRead() const { return figuresRead_; }
    // Whether the texts (as a recalculation reads them) differ from the figures the value was
    // computed from; also true when the last reading failed.
    [[nodiscard]] bool figuresChangedSinceValue() const;
    // What the last recalculation came to, and the value box's text for it.
    [[nodiscard]] Outcome outcome() const { return outcome_; }
    [[nodiscard]] const QString& valueText() const { return valueText_; }

    // Reads the five texts and values them: Outcome::Incorrect for a text without a float,
    // otherwise the engine's outcome. The view hears of it first and is shown the value text;
    // then recalculated follows, whatever the outcome.
    Outcome recalculate();
    // The one way the program's windows put figures in, as a user's OK would: each text goes into
    // its row, the view's figuresEntered(last row) highlights it and empties the editor
    // (the next key typed starts a new figure there), then beforeRecalculate runs (a dialog closes
    // itself there) and the value is recalculated once.
    void enterFigures(std::initializer_list<FigureEntry> entries,
                      const std::function<void()>& beforeRecalculate = {});
    // Clear: emits clearing, runs beforeEmptying (the main window empties its editor there),
    // then every figure becomes 0, every text and the value text empty, and cleared follows. The
    // value box shows no value then, so the figures of the last one stay what they were.
    void clear(const std::function<void()>& beforeEmptying = {});

signals:
    // After the view has shown the new text.
    void textChanged(int row, const QString& text);
    // After every recalculation, whatever its outcome.
    void recalculated(Outcome outcome);
    // Clear has begun: the figures go next. The Convert menu answers it by offering its Yield to
    // Dividends item again.
    void clearing();
    // Clear has emptied the texts: whatever shows what the figures give reads them again.
    void cleared();

private:
    // A text as a recalculation stores it: its reading rounded to a float; none beyond the float
    // range.
    [[nodiscard]] std::optional<float> readFigure(const QString& text) const;
    static float& figureOf(ParameterSet& p, int row);
    void showValue();

    Services& services_;
    NumberSettings numbers_;
    SheetView* view_ = nullptr;
    std::array<QString, figure::Count> texts_;
    ParameterSet params_;
    Outcome outcome_ = Outcome::Nothing;
    QString valueText_;
    bool figuresRead_ = false;
    // The figures of the last value the box shows; none after a failed reading.
    std::optional<std::array<float, figure::Count>> valueFigures_;
};

} // namespace tellurin
