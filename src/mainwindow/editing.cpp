#include "mainwindow/editing.h"

#include "mainwindow/morvaneform.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <limits>

namespace tellurin {

ParameterEditing::ParameterEditing(Morvaneform& form) : f_(form) {
    auto* entry = new EditBox(f_.client);
    entry->setGeometry(twips::rect(10500, 2820, 1212, 360));
    style::setBackground(entry, style::fromBgr(0x0080FFFF));
    entry->setAccessibleName(QStringLiteral("Figure"));
    // No length limit of its own: what is too long to be a number is refused as one.
    entry->setMaxLength(std::numeric_limits<int>::max());
    entry->onKeyDown = [this](int& code) { keyDown(code); };
    entry->onKeyPress = [this](int& code) { keyPress(code); };
    entry->onKeyUp = [this] { keyUp(); };
    QObject::connect(entry, &EditBox::change, entry, [this] { change(); });
    f_.Entry[0] = entry;
    QObject::connect(f_.Thegrid, &Grid::cellClicked, entry, [this] { gridClicked(); });
    QObject::connect(f_.Detailgrid, &Grid::cellClicked, entry, [this] { detailClicked(); });
}

void ParameterEditing::keyDown(int& keyCode) {
    switch (keyCode) {
    case keycode::Down:
        keyCode = 0;
        navigate(f_.Thegrid->row() == figure::Yield ? figure::Earnings : f_.Thegrid->row() + 1);
        break;
    case keycode::Up:
        keyCode = 0;
        navigate(f_.Thegrid->row() == figure::Earnings ? figure::Yield : f_.Thegrid->row() - 1);
        break;
    case keycode::Delete:
    case keycode::PrintScreen:
        // The cell is cleared; the editor then does its own Delete.
        f_.Thegrid->setText(QString());
        break;
    default:
        break;
    }
}

void ParameterEditing::keyPress(int& charCode) {
    const int k = charCode;
    if (k == keycode::Enter) {
        charCode = 0;
        navigate(f_.Thegrid->row() == figure::Yield ? figure::Earnings : f_.Thegrid->row() + 1);
        return;
    }
    if (k >= '0' && k <= '9') {
        f_.Busy = 0;
        return;
    }
    const int r = f_.Thegrid->row();
    const bool signAllowed = r == figure::Earnings || r == figure::Growth;
    const bool passes =
        k == keycode::Backspace || k == '.' || k == ',' || (signAllowed && k == '-');
    if (!passes)
        charCode = 0;
}

void ParameterEditing::navigate(int newRow) {
    f_.Busy = 1;
    Grid* grid = f_.Thegrid;
    grid->setRow(newRow);
    grid->selectCell(newRow, 1);
    EditBox* entry = f_.Entry[0];
    entry->selectWholeText();
    entry->setFocus();
    f_.services.processEvents();
}

void ParameterEditing::change() {
    const QString t = f_.Entry[0]->text();
    if (!t.trimmed().isEmpty()) {
        const bool starter =
            t == QLatin1String(".") || t == QLatin1String("-") || t == QLatin1String(",");
        if (!starter && !strictNumber(t.toStdString(), f_.numbers)) {
            f_.services.messageBox({QStringLiteral("Invalid entry"), QStringLiteral("Tellurin"),
                                    Buttons::Ok, Icon::None});
            return;
        }
        f_.Thegrid->setText(t);
    }
    if (f_.Busy != 1)
        f_.Recalculate();
}

void ParameterEditing::keyUp() {
    // While earnings are not above 0 a release recalculates only when a figure has changed
    // without a recalculation (after a row move, or when Delete emptied a cell whose new text was
    // then refused): the value box never stands beside other figures than its own.
    if (f_.params.Earnings > 0 || f_.figuresChangedSinceValue())
        f_.Recalculate();
}

void ParameterEditing::gridClicked() {
    f_.services.processEvents();
    Grid* grid = f_.Thegrid;
    if (grid->col() == 0) {
        grid->setCol(1);
        return;
    }
    f_.Detailgrid->hide();
    EditBox* entry = f_.Entry[0];
    entry->setText(grid->text());
    if (entry->text() == QLatin1String("0"))
        entry->setText(QString());
    grid->selectCell(grid->row(), grid->col());
    entry->selectWholeText();
    entry->setFocus();
}

void ParameterEditing::detailClicked() {
    f_.Entry[0]->setFocus();
}

} // namespace tellurin
