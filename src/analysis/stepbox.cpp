// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/stepbox.h"

#include "platform/locale.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tellurin {

StepBox::StepBox(const NumberSettings& ns, double value, QWidget* parent)
    : QDoubleSpinBox(parent), ns_(ns) {
    setDecimals(2);
    setRange(0.01, 100);
    setSingleStep(0.5);
    setKeyboardTracking(false);
    setValue(value);
}

QString StepBox::textFromValue(double value) const {
    return QString::fromStdString(formatStandard(value, ns_));
}

double StepBox::valueFromText(const QString& text) const {
    return strictNumber(text.toStdString(), ns_).value_or(value());
}

QValidator::State StepBox::validate(QString& text, int&) const {
    if (const std::optional<double> v = strictNumber(text.toStdString(), ns_))
        return *v >= minimum() && *v <= maximum() ? QValidator::Acceptable
                                                  : QValidator::Intermediate;
    const QString separators = QString::fromStdString(ns_.decimal + ns_.grouping);
    for (const QChar c : text) {
        if (!c.isDigit() && !separators.contains(c) && !c.isSpace())
            return QValidator::Invalid;
    }
    return QValidator::Intermediate;
}

void StepBox::keyPressEvent(QKeyEvent* e) {
    if (const QString separator = separatorTyped(*e, ns_); !separator.isEmpty()) {
        lineEdit()->insert(separator);
        return;
    }
    QDoubleSpinBox::keyPressEvent(e);
}

} // namespace tellurin
