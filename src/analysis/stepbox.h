// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box for a step in percentage points, written and read in the user's number settings.

#include "numbers/readings.h"
#include "numbers/texts.h"

#include <QDoubleSpinBox>

namespace tellurin {

class StepBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    StepBox(const NumberSettings& ns, double value, QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    NumberSettings ns_;
};

} // namespace tellurin
