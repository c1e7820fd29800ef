#pragma once
// The target-yield list: a picker of whole yields from 1 to 100 percent.

namespace tellurin {

class Morvaneform;

class YieldPicker {
public:
    explicit YieldPicker(Morvaneform& form);

    void FillYieldList();

private:
    void selected(int index);
    Morvaneform& f_;
};

} // namespace tellurin
