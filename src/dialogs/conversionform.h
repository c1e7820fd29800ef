// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversions dialog: earnings per share from a P/E ratio and the stock price, or dividends
// per share from a dividend yield and the stock price, written into the parameter grid.

#include "platform/windows.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tellurin {

class FigureSheet;

// The conversion the dialog performs: "P/E Ratio" or "Dividend Yield"; empty until the first
// showing, kept after the dialog has gone.
extern QString ConversionKind;

namespace conversion {
inline const QString kPeRatio = QStringLiteral("P/E Ratio");
inline const QString kDividendYield = QStringLiteral("Dividend Yield");
} // namespace conversion

// Where the dialog works: the window it is modal to, the editor that takes the keys back once it
// has gone, and what F1 in it opens (the main window's own F1 does not reach a modal dialog).
struct ConversionHost {
    QWidget& owner;
    QWidget& editor;
    std::function<void()> help;
};

class Conversionform : public QDialog {
    Q_OBJECT
public:
    Conversionform(FigureSheet& sheet, const ConversionHost& host);

    // The caption takes the kind, the focus goes to the upper box.
    void Form_Activate();
    // Index 0 is OK, any other Close.
    void Thebutton_Click(int index);

    QLabel* Conversionlabel[2] = {};
    QLineEdit* Conversionbox[2] = {};
    QPushButton* Thebutton[2] = {};

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Enter in a box: a Tab instead, and the box never sees the Enter.
    bool Conversionbox_KeyPress(QKeyEvent* e);
    void ok();
    void unload();

    void fitFrame();

    FigureSheet& sheet_;
    const ConversionHost& host_;
    bool activated_ = false;
    // The window manager's frame the fixed size was last fitted to.
    FrameWatch frame_;
};

// Sets ConversionKind, shows a fresh dialog modally and returns once it has gone.
void ShowConversions(FigureSheet& sheet, const ConversionHost& host, const QString& kind);

} // namespace tellurin
