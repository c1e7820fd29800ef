// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A started main window for in-process tests: recording services, English number settings
// unless a test passes others, start-up and the first activation done.

#include "support/openform.h"
#include "support/recordingservices.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <memory>

namespace tellurin::testing {

struct StartedForm {
    explicit StartedForm(const NumberSettings& ns = kEnglish) {
        services.screen = {15360, 11520};
        form = std::make_unique<OpenForm>(services, ns);
        form->Form_Load();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get(), 2000))
            form->Form_Activate();
        // The first activation has run once the chart was set up and the editor focused.
        QTRY_VERIFY_WITH_TIMEOUT(form->FirstActivation == 1, 2000);
    }
    ~StartedForm() {
        // A test that failed between a press and a release must not leave the button held.
        if (form)
            form->hide();
    }

    OpenForm& f() { return *form; }
    Grid& grid() { return *form->Thegrid; }
    EditBox& entry() { return *form->Entry[0]; }
    [[nodiscard]] QString cell(int row) const { return form->Thegrid->cellText(row, 1); }
    [[nodiscard]] QString value() const { return form->Valuebox->text(); }

    // Key strokes go to the window, so they take the real focus and shortcut routing.
    void type(const QString& keys) {
        for (const QChar c : keys)
            QTest::keyClick(form->windowHandle(), c.toLatin1());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form->windowHandle(), k, mods);
    }
    // Writes the grid's current cell as the program's own areas do (a figure's through the sheet).
    void writeCell(const QString& text) { form->writeCell(text); }
    // Writes figures straight into the grid's value column (rows 1 to 5), as a user would have.
    void setFigures(const QStringList& texts) {
        for (int r = 1; r <= texts.size() && r <= 5; ++r)
            form->sheet().setText(r, texts[r - 1]);
        form->Thegrid->setRow(form->Thegrid->selStartRow());
    }

    RecordingServices services;
    std::unique_ptr<OpenForm> form;
};

} // namespace tellurin::testing
