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
    void keyDown(int& keyCode);
    void keyPress(int& charCode);
    void change();
    void keyUp();
    void navigate(int newRow);
    void gridClicked();
    void detailClicked();

    Morvaneform& f_;
    // The user's decimal separator as a character code.
    int decimalCode_ = '.';
};

} // namespace tellurin
