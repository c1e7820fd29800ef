// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box for a step in percentage points, written and read in the user's number settings.
// It shows the step it holds to the last decimal that counts (at least two, at most six: a grid
// figure keeps no more), and says why when a typed step was not taken.

#include "numbers/readings.h"
#include "numbers/texts.h"

#include <QDoubleSpinBox>

namespace tellurin {

class StepBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    StepBox(const NumberSettings& ns, double value, QWidget* parent = nullptr);

    // The decimals a step keeps; a step typed with more is rounded to them.
    static constexpr int kMaxDecimals = 6;
    static constexpr double kMinStep = 0.01;
    static constexpr double kMaxStep = 100;

    [[nodiscard]] QString textFromValue(double value) const override;
    [[nodiscard]] double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    // Leaves a step that was not taken as it is (the spin box's own fixup drops the C locale's
    // grouping character, which turns the German "0,001" into 1): the last step stays.
    void fixup(QString& text) const override;

    // Why the last step typed was not taken; empty once a step is taken.
    [[nodiscard]] QString refusal() const { return refusal_; }

signals:
    void refusalChanged(const QString& why);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void typingFinished();
    void setRefusal(const QString& why);

    NumberSettings ns_;
    QString typed_;
    QString refusal_;
};

} // namespace tellurin
