// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The growth and term chart: dragging on it sets the term (across) and the growth rate (down)
// and recalculates; two strips beside it carry the axes, drawn once.

#include "platform/lineshape.h"
#include "platform/picturebox.h"

#include <QLabel>

namespace tellurin {

class Morvaneform;

class Chart {
public:
    explicit Chart(Morvaneform& form);

    void DrawChartAxes();

    // A pointer move over the chart (or outside it while it holds the mouse): the buttons held
    // and the position in twips relative to the chart's drawing area.
    void Picture1_MouseMove(Qt::MouseButtons buttons, double x, double y);

    PictureBox* Picture1 = nullptr;
    PictureBox* Picture2 = nullptr;
    PictureBox* Picture3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    LineShape* v_Line = nullptr;
    LineShape* H_line = nullptr;

    // One cell of the chart is this many twips each way.
    static constexpr int kCell = 120;

private:
    Morvaneform& f_;
};

} // namespace tellurin
