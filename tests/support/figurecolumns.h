// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five figures of a parameter set as the columns of a Qt Test data table.

#include <QTest>

namespace tellurin::testing {

inline void addFigureColumns() {
    QTest::addColumn<float>("E");
    QTest::addColumn<float>("D");
    QTest::addColumn<float>("G");
    QTest::addColumn<float>("T");
    QTest::addColumn<float>("Y");
}

} // namespace tellurin::testing
