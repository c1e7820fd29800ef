// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's number settings, read once from the system locale.

#include "numbers/settings.h"

#include <QString>

class QKeyEvent;

namespace tellurin {

NumberSettings userNumberSettings();

// What a key types where a number is entered, when it is a separator key: the keypad's decimal
// key always types the user's decimal separator (as in spreadsheets), and "." or "," does too
// where that character is neither the user's decimal nor grouping separator (no Latin keyboard
// types the Arabic "\u066b", and French settings have no use for "."). Empty for other keys,
// and for "." and "," where they are one of the user's separators.
QString separatorTyped(const QKeyEvent& e, const NumberSettings& ns);

} // namespace tellurin
