#pragma once
// The toolbar of picture buttons, its tooltip label, and Clear.

#include <QLabel>

namespace tellurin {

class Morvaneform;

class Toolbar {
public:
    explicit Toolbar(Morvaneform& form);
    ~Toolbar();

    void ArrangeToolbar();
    void ClearAll();
    // The pointer moved over the window's own background.
    void backgroundMouseMove();

    QLabel* Yellowbox = nullptr;

private:
    Morvaneform& f_;
};

} // namespace tellurin
