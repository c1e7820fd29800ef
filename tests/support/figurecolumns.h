// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five figures of a parameter set as the columns of a Qt Test data table, and as a set.

#include "valuation/engine.h"

#include <QTest>

namespace tellurin::testing {

inline void addFigureColumns() {
    QTest::addColumn<float>("E");
    QTest::addColumn<float>("D");
    QTest::addColumn<float>("G");
    QTest::addColumn<float>("T");
    QTest::addColumn<float>("Y");
}

// A parameter set of the five figures, nothing computed yet.
inline ParameterSet figures(float e, float d, float g, float t, float y) {
    ParameterSet p;
    p.Earnings = e;
    p.Dividends = d;
    p.Growth = g;
    p.Term = t;
    p.Yield = y;
    return p;
}

} // namespace tellurin::testing
