// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two analysis windows share: a modeless window that works on the figure sheet, stands
// beside the window that owns it (the main window), closes with Esc, opens the help at its own
// section with F1 (through the main window's help command) and forgets everything when closed:
// it goes once control is back in the outermost event loop, and the menu lets go of it at once.

#include <QWidget>

namespace tellurin {

class FigureSheet;
struct ParameterSet;
struct NumberSettings;
struct Surroundings;

// The five figures an analysis assumes, as the grid shows them, in the user's number settings:
// "at 2 / 1 / 10 % / 5 years / 8 %".
QString assumedFigures(const ParameterSet& p, const NumberSettings& ns);

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    // section names the help file's anchor that F1 opens here. The owner (the main window) is
    // what the window stands beside; without one it is placed on the screen alone.
    AnalysisWindow(FigureSheet& sheet, QWidget* owner, const QString& title,
                   const QString& section);

    // Shows the window (sized and placed the first time) and brings it to the front.
    void present();
    // Where the window stands against the main window, the other analysis window and the screen.
    [[nodiscard]] Surroundings surroundings() const;

signals:
    // The window is closing; it is deleted once no handling of ours stands in a nested loop.
    void closed();

protected:
    // Grown to show all its content, but no larger than the screen (a window that is larger
    // already keeps its size); moved where the new size covers less, if there is such a place.
    void fitToContent();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    FigureSheet& sheet_;

private:
    [[nodiscard]] QSize contentSize() const;
    // The frame's size beyond the window's own, also before the window manager has framed it.
    [[nodiscard]] QSize frameMargins() const;

    bool placed_ = false;
    bool closing_ = false;
};

} // namespace tellurin
