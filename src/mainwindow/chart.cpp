// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/chart.h"

#include "mainwindow/layout.h"
#include "mainwindow/morvaneform.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFrame>
#include <algorithm>
#include <cmath>

namespace tellurin {

namespace {
QLabel* axisTitle(QWidget* parent, const QString& text, QRect rect) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(rect);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(false);
    return l;
}

PictureBox* axisStrip(QWidget* client, const QFont& font, const NumberSettings& numbers,
                      QRect rect) {
    auto* p = new PictureBox(client);
    p->setGeometry(rect);
    p->setFont(font);
    p->setNumberSettings(numbers);
    p->setBackColor(style::kSilver);
    p->setForeColor(
        style::readableOn(style::kSilver, QApplication::palette().color(QPalette::WindowText)));
    return p;
}

// The cell a position falls in: the position taken to the nearest whole twip (halves to the even
// neighbour), then divided by the cell size with the remainder dropped, so -60 is still cell 0.
int cellOf(double twipsValue) {
    const double whole = std::clamp(std::nearbyint(twipsValue), -1.0e9, 1.0e9);
    return static_cast<int>(static_cast<long long>(whole) / Chart::kCell);
}
} // namespace

Chart::Chart(Morvaneform& form) : f_(form) {
    Picture1 = new PictureBox(f_.client);
    Picture1->setGeometry(twips::rect(layout::Picture1));
    Picture1->setBorderStyle(PictureBox::Border::Single);
    Picture1->setBackColor(QApplication::palette().color(QPalette::Base));
    Picture1->setCursor(Qt::SizeAllCursor);
    Picture1->setAccessibleName(QStringLiteral("Growth and term chart"));
    Picture1->onMouseMove = [this](Qt::MouseButtons buttons, double x, double y) {
        Picture1_MouseMove(buttons, x, y);
    };

    v_Line = Picture1->addLine();
    v_Line->setBorderColor(QColor(0, 0, 128));
    v_Line->setBorderWidth(2);
    v_Line->setX1(660);
    v_Line->setY1(0);
    v_Line->setX2(660);
    v_Line->setY2(6180);

    H_line = Picture1->addLine();
    H_line->setBorderColor(QColor(128, 0, 0));
    H_line->setBorderWidth(2);
    H_line->setX1(0);
    H_line->setY1(2340);
    H_line->setX2(2160);
    H_line->setY2(2340);

    Picture2 = axisStrip(f_.client, f_.font(), f_.numbers, twips::rect(layout::Picture2));
    Picture3 = axisStrip(f_.client, f_.font(), f_.numbers, twips::rect(layout::Picture3));

    Label2 = axisTitle(f_.client, QStringLiteral(" Growth %"), twips::rect(layout::Label2));
    Label3 = axisTitle(f_.client, QStringLiteral(" Term (Years)"), twips::rect(layout::Label3));
}

void Chart::DrawChartAxes() {
    // Growth: a tick every cell row, a label every ten, each label 40 below the tick before it.
    PictureBox* growth = Picture2;
    growth->setCurrentY(0);
    for (int i = 41; i >= 0; --i) {
        if (i != 41)
            growth->line(360, kCell * (41 - i), 480, kCell * (41 - i));
        if ((i - 1) % 10 == 0) {
            growth->setCurrentX(60);
            growth->setCurrentY(growth->currentY() + 40);
            growth->printNumber(i - 1);
        }
    }

    // Term: a label every five years, starting where the tick before it left the cursor; the
    // one-digit label is moved right to stand under its tick.
    PictureBox* term = Picture3;
    term->setCurrentX(0);
    for (int i = 1; i <= 20; ++i) {
        if (i % 5 == 0) {
            term->setCurrentY(150);
            if (i < 10)
                term->setCurrentX(term->currentX() + 50);
            term->printNumber(i);
        }
        term->line(540 + kCell * i, 0, 540 + kCell * i, kCell);
    }
}

void Chart::Picture1_MouseMove(Qt::MouseButtons buttons, double x, double y) {
    if (buttons != Qt::LeftButton)
        return;
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    f_.Detailgrid->hide();
    const int cx = cellOf(x);
    const int cy = cellOf(y);
    H_line->setY1(kCell * static_cast<double>(cy));
    H_line->setY2(kCell * static_cast<double>(cy));
    v_Line->setX1(kCell * static_cast<double>(cx));
    v_Line->setX2(kCell * static_cast<double>(cx));
    Grid* grid = f_.Thegrid;
    grid->setRow(figure::Term);
    f_.writeNumber(static_cast<double>(std::max(cx + 1, 1) - 1));
    grid->setRow(figure::Growth);
    f_.writeNumber(static_cast<double>(40 - cy + 1));
    f_.Recalculate();
    grid->setRow(grid->selStartRow());
    f_.Entry[0]->setFocus();
}

} // namespace tellurin
