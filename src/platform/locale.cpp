// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale.h"

#include <QKeyEvent>
#include <QLocale>

namespace tellurin {

// Turns the system locale's separators into number settings, and uses such settings to decide when
// a period or comma key stands for the user's decimal separator.
NumberSettings userNumberSettings() {
    const QLocale locale = QLocale::system();
    return settingsFromSeparators(locale.decimalPoint().toStdString(),
                                  locale.groupSeparator().toStdString());
}

QString separatorTyped(const QKeyEvent& e, const NumberSettings& ns) {
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    QString decimal = QString::fromStdString(ns.decimal);
    const bool separatorKey = e.key() == Qt::Key_Period || e.key() == Qt::Key_Comma;
    // Tested before the key's text, so the keypad wins even where its character is the grouping
    // separator: with decimal "," and grouping ".", keypad "." gives ",".
    if (separatorKey && (e.modifiers() & Qt::KeypadModifier))
        return decimal;
    const QString t = e.text();
    if (t != QLatin1String(".") && t != QLatin1String(","))
        return {};
    if (t == decimal || t == QString::fromStdString(ns.grouping))
        return {};
    return decimal;
}

} // namespace tellurin
