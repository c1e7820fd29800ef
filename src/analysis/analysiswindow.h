// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two analysis windows share: a modeless window that works on the figure sheet, stands
// beside the window that owns it (the main window), closes with Esc, opens the help at its own
// section with F1 (through the main window's help command) and forgets everything when closed.

#include <QWidget>

namespace tellurin {

class FigureSheet;

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    // section names the help file's anchor that F1 opens here. Without an owner the window
    // stands where it is shown.
    AnalysisWindow(FigureSheet& sheet, QWidget* owner, const QString& title,
                   const QString& section);

    // Beside the owner's right edge, lowered by `below` pixels, kept on the screen.
    void placeBeside(int below);
    // Shows the window (placed the first time) and brings it to the front.
    void present(int below);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    FigureSheet& sheet_;

private:
    QWidget* owner_;
    bool placed_ = false;
};

} // namespace tellurin
