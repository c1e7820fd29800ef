// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the price analysis's tests share: figures from a table's columns, and the window's way of
// writing a figure into the grid and reading the value box.

#include "numbers/readings.h"
#include "numbers/texts.h"
#include "support/figurecolumns.h"
#include "support/numbercolumns.h"
#include "valuation/engine.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tellurin::testing {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kCent = 0.01;

inline ParameterSet fetchFigures() {
    QFETCH(float, E);
    QFETCH(float, D);
    QFETCH(float, G);
    QFETCH(float, T);
    QFETCH(float, Y);
    return figures(E, D, G, T, Y);
}

// What the window does with a cell's text: reads it and rounds it to a stored float.
inline std::optional<float> windowReading(const std::string& text, const NumberSettings& ns) {
    return toFloat(readCell(text, ns));
}

// The value box after the window writes `text` into the row of the solved figure.
inline Evaluation typedIn(ParameterSet p, bool yield, const std::string& text,
                          const NumberSettings& ns, float& value) {
    const std::optional<float> figure = windowReading(text, ns);
    if (!figure)
        return {statusText(Outcome::Incorrect), true};
    (yield ? p.Yield : p.Growth) = *figure;
    Evaluation e = Evaluate(p, ns);
    value = p.TheoreticValue;
    return e;
}

// The next grid figure after `figure` towards `to`: the first float on the way whose grid text
// reads back to another figure.
inline float nextGridFigure(float figure, float to, const NumberSettings& ns) {
    float z = figure;
    for (int i = 0; i < 64; ++i) {
        z = std::nextafter(z, to);
        const std::optional<float> read = windowReading(formatGeneral(z, ns), ns);
        if (read && *read != figure)
            return *read;
    }
    return figure;
}

inline QString valueBox(ParameterSet p, const NumberSettings& ns = kEnglish) {
    return QString::fromStdString(Evaluate(p, ns).Text);
}

} // namespace tellurin::testing
