// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The target-yield list: a picker of whole yields from 1 to 100 percent. Its Click runs whenever
// an item becomes selected, by the user or by the program; clearing the selection runs nothing.

namespace tellurin {

class Morvaneform;

class YieldPicker {
public:
    explicit YieldPicker(Morvaneform& form);

    void FillYieldList();

private:
    void Yieldlist_Click(int index);
    Morvaneform& f_;
};

} // namespace tellurin
