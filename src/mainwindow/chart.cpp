#include "mainwindow/chart.h"

#include "mainwindow/morvaneform.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <QFrame>

namespace tellurin {

namespace {
QLabel* axisTitle(QWidget* parent, const QString& text, QRect twipsRect) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(twipsRect);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

Chart::Chart(Morvaneform& form) : f_(form) {
    QWidget* parent = f_.client;
    auto* chart = new QFrame(parent);
    chart->setFrameStyle(QFrame::Box | QFrame::Plain);
    chart->setGeometry(twips::rect(840, 360, 2220, 5040));
    style::setBackground(chart, Qt::white);
    chart->setAccessibleName(QStringLiteral("Growth and term chart"));
    Picture1 = chart;
    Picture2 = new QWidget(parent);
    Picture2->setGeometry(twips::rect(180, 360, 540, 5040));
    Picture3 = new QWidget(parent);
    Picture3->setGeometry(twips::rect(300, 5490, 2760, 345));
    Label2 = axisTitle(parent, QStringLiteral(" Growth %"), twips::rect(0, 60, 855, 255));
    Label3 = axisTitle(parent, QStringLiteral(" Term (Years)"), twips::rect(1380, 5850, 1215, 255));
}

Chart::~Chart() = default;

void Chart::DrawChartAxes() {}

} // namespace tellurin
