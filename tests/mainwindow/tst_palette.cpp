// SPDX-License-Identifier: GPL-3.0-or-later
// A dark desktop palette: the grids take the system's window colours, and text on the
// backgrounds the layout fixes (silver, the boxes' white) stays readable.

#include "mainwindow/chart.h"
#include "mainwindow/toolbar.h"
#include "platform/style.h"
#include "support/formfixture.h"

#include <QHeaderView>
#include <QtTest>

using namespace tellurin;
using tellurin::testing::StartedForm;

namespace {
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(40, 40, 40));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(25, 25, 25));
    p.setColor(QPalette::Text, QColor(235, 235, 235));
    p.setColor(QPalette::Button, QColor(50, 50, 50));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(60, 110, 200));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return p;
}

// Text colour against background colour, as a widget paints them.
void readable(const char* what, const QColor& text, const QColor& background) {
    QVERIFY2(style::contrast(text, background) >= 4.5,
             qPrintable(QStringLiteral("%1: %2 on %3")
                            .arg(QLatin1String(what), text.name(), background.name())));
}
} // namespace

class TestPalette : public QObject {
    Q_OBJECT
private slots:
    void init() {
        saved_ = QApplication::palette();
        QApplication::setPalette(darkPalette());
    }
    void cleanup() { QApplication::setPalette(saved_); }
    void readableUnderADarkPalette();
    void lightPaletteKeepsItsColours();

private:
    QPalette saved_;
};

void TestPalette::readableUnderADarkPalette() {
    StartedForm s;
    auto& f = s.f();
    const QPalette dark = darkPalette();
    // The grids: the system's own pair, not a fixed white and black.
    for (Grid* g : {f.Thegrid, f.Detailgrid}) {
        QCOMPARE(g->palette().color(QPalette::Base), dark.color(QPalette::Base));
        QCOMPARE(g->palette().color(QPalette::Text), dark.color(QPalette::Text));
    }
    // Text on the fixed silver.
    for (QLabel* l : {f.Label1, f.Warningbox, f.toolbar->Yellowbox})
        readable(qPrintable(l->objectName() + l->accessibleDescription()),
                 l->palette().color(QPalette::WindowText), style::kSilver);
    readable("value box", f.Valuebox->palette().color(QPalette::WindowText),
             f.Valuebox->palette().color(QPalette::Window));
    for (PictureBox* axis : {f.chart->Picture2, f.chart->Picture3})
        readable("axis", axis->foreColor(), axis->backColor());
    // The detail table's headings are bold like its cells.
    QVERIFY(f.Detailgrid->horizontalHeader()->font().bold());
}

void TestPalette::lightPaletteKeepsItsColours() {
    // The usual light palette: black window text stays as it is.
    QApplication::setPalette(saved_);
    StartedForm s;
    QCOMPARE(s.f().Label1->palette().color(QPalette::WindowText),
             saved_.color(QPalette::WindowText));
}

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
