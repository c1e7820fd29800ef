// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a valuation comes to: a value, or the reason there is none. The code passes and compares
// the outcome; its text appears only where a result is shown.

namespace tellurin {

enum class Outcome {
    Value, // a value; its text is the value itself
    // The value box's statuses, in the order Evaluate checks them.
    Nothing,
    EarningsMissing,
    YieldMissing,
    TermMissing,
    TermTooLong,
    Incorrect,
    // The price analysis's.
    PriceNotPositive,
    NoYield,
    NoGrowth,
    NoSingleAnswer,
    NoMargin,
};

// The status line of an outcome; empty for Value.
constexpr const char* statusText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Value:
        return "";
    case Outcome::Nothing:
        return "?";
    case Outcome::EarningsMissing:
        return "Annual Earnings missing";
    case Outcome::YieldMissing:
        return "Yield missing";
    case Outcome::TermMissing:
        return "Term missing";
    case Outcome::TermTooLong:
        return "Term too long";
    case Outcome::Incorrect:
        return "Missing or incorrect data";
    case Outcome::PriceNotPositive:
        return "Price must be above 0";
    case Outcome::NoYield:
        return "No yield gives this price";
    case Outcome::NoGrowth:
        return "No growth gives this price";
    case Outcome::NoSingleAnswer:
        return "No single answer for these figures";
    case Outcome::NoMargin:
        return "no margin";
    }
    return "";
}

} // namespace tellurin
