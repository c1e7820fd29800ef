#pragma once
// The year-by-year detail table shown in the main window.

namespace tellurin {

class Morvaneform;

class DetailView {
public:
    explicit DetailView(Morvaneform& form);
    ~DetailView();

    void ShowDetail();

private:
    Morvaneform& f_;
};

} // namespace tellurin
