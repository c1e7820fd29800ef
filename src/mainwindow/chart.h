#pragma once
// The growth and term chart with its two axis strips.

#include <QLabel>
#include <QWidget>

namespace tellurin {

class Morvaneform;

class Chart {
public:
    explicit Chart(Morvaneform& form);
    ~Chart();

    void DrawChartAxes();

    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QWidget* Picture3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

private:
    Morvaneform& f_;
};

} // namespace tellurin
