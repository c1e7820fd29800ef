// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two analysis windows share: a modeless window of the main window's that stands beside
// it, closes with Esc, opens the help at its own section with F1 (through the main window's
// help command) and forgets everything when closed: it goes once control is back in the outermost
// event loop, and the menu lets go of it at once.

#include <QWidget>

namespace tellurin {

class Morvaneform;

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    // section names the help file's anchor that F1 opens here.
    AnalysisWindow(Morvaneform& form, const QString& title, const QString& section);

    // Beside the main window's right edge, lowered by `below` pixels, kept on the screen.
    void placeBeside(int below);
    // Shows the window (placed the first time) and brings it to the front.
    void present(int below);

signals:
    // The window is closing; it is deleted once no handling of ours stands in a nested loop.
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    Morvaneform& f_;

private:
    bool placed_ = false;
    bool closing_ = false;
};

} // namespace tellurin
