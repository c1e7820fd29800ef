// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/stepbox.h"

#include "platform/locale.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>
#include <string>

namespace tellurin {

namespace {
// The step with `decimals` decimals in the user's settings; steps stay below 1,000, so no
// grouping is needed.
std::string fixedText(double value, int decimals, const NumberSettings& ns) {
    // The value becomes a whole count of its last decimal place, so the digits come from integer
    // arithmetic: 0.015 at 3 decimals gives scale 1000 and count 15.
    const auto scale = static_cast<long long>(std::llround(std::pow(10.0, decimals)));
    const long long count = std::llround(std::abs(value) * static_cast<double>(scale));
    std::string fraction = std::to_string(count % scale);
    // Zeros dropped from the front of the remainder go back in: "15" becomes "015", hence "0.015".
    // `decimals` must be at least 1, or the subtraction wraps around.
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return (value < 0 && count != 0 ? "-" : "") + std::to_string(count / scale) + ns.decimal +
           fraction;
}
} // namespace

StepBox::StepBox(const NumberSettings& ns, double value, QWidget* parent)
    : QDoubleSpinBox(parent), ns_(ns) {
    // Decimals come first, because the spin box rounds its range and value to them.
    setDecimals(kMaxDecimals);
    setRange(kMinStep, kMaxStep);
    setSingleStep(0.5);
    // With tracking off, `valueChanged` waits until typing ends, so listeners don't recompute for
    // half-typed steps.
    setKeyboardTracking(false);
    setValue(value);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { typed_ = t; });
    connect(this, &QAbstractSpinBox::editingFinished, this, &StepBox::typingFinished);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] { setRefusal(QString()); });
}

QString StepBox::textFromValue(double value) const {
    // As many decimals as the step has (0.015 is not shown as 0.02), two at least.
    int decimals = 2;
    // Absorbs binary residue: 0.07 * 100 isn't exactly 7 and would otherwise ask for more
    // decimals. Both sides below carry the same power of ten.
    const double eps = 1e-9 * std::max(1.0, std::abs(value));
    while (decimals < kMaxDecimals &&
           std::abs(value * std::pow(10.0, decimals) -
                    std::round(value * std::pow(10.0, decimals))) > eps * std::pow(10.0, decimals))
        ++decimals;
    return QString::fromStdString(fixedText(value, decimals, ns_));
}

double StepBox::valueFromText(const QString& text) const {
    const std::optional<double> typed = strictNumber(text.toStdString(), ns_);
    if (!typed)
        return value();
    // The step used is the one shown.
    const double scale = std::pow(10.0, kMaxDecimals);
    // 0.1234567 is held as 0.123457.
    return std::round(*typed * scale) / scale;
}

void StepBox::fixup(QString&) const {}

QValidator::State StepBox::validate(QString& text, int&) const {
    // A number out of range stays Intermediate, since it may be on its way to a good one: "0" lies
    // below the minimum but begins "0.5".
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

void StepBox::typingFinished() {
    const QString typed = typed_;
    // Cleared at once, so that a later `editingFinished` without new typing returns early and
    // leaves the note standing.
    typed_.clear();
    if (typed.trimmed().isEmpty())
        return;
    // The spin box has put its last step back by now; say why it did.
    const std::optional<double> v = strictNumber(typed.toStdString(), ns_);
    const QString kept = textFromValue(value());
    if (!v) {
        setRefusal(QStringLiteral("\u201c%1\u201d is not a number, so the step stays %2.")
                       .arg(typed.trimmed(), kept));
    } else if (*v < minimum() || *v > maximum()) {
        setRefusal(QStringLiteral("a step lies between %1 and %2, so it stays %3.")
                       .arg(QString::fromStdString(fixedText(kMinStep, 2, ns_)),
                            QString::fromStdString(formatGeneral(kMaxStep, ns_)), kept));
    } else {
        // Retyping the step already held emits no `valueChanged`, so an older refusal has to be
        // cleared here.
        setRefusal(QString());
    }
}

void StepBox::setRefusal(const QString& why) {
    if (why == refusal_)
        return;
    // Stored before the signal, because listeners read `refusal()` back.
    refusal_ = why;
    emit refusalChanged(why);
}

void StepBox::keyPressEvent(QKeyEvent* e) {
    if (const QString separator = separatorTyped(*e, ns_); !separator.isEmpty()) {
        // Goes in at the cursor in place of the key's own character; passing the event on as well
        // would type twice.
        lineEdit()->insert(separator);
        return;
    }
    QDoubleSpinBox::keyPressEvent(e);
}

} // namespace tellurin
