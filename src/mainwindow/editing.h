// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typing the figures: the hidden editor's handlers and the clicks on the grids.

namespace tellurin {

class Morvaneform;

class ParameterEditing {
public:
    explicit ParameterEditing(Morvaneform& form);
    // Tab, Shift+Tab and Ctrl+Tab in the editor and the list; once both exist.
    void attachFormKeys();

private:
    void Entry_KeyDown(int& keyCode);
    void Entry_KeyPress(int& charCode);
    void Entry_Change();
    void Entry_KeyUp();
    void navigate(int newRow);
    void Thegrid_Click();
    void Detailgrid_Click();

    Morvaneform& f_;
    // The user's decimal separator as a character code.
    int decimalCode_ = '.';
};

} // namespace tellurin
