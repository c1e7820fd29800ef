#include "mainwindow/toolbar.h"

#include "mainwindow/morvaneform.h"
#include "platform/twips.h"

namespace tellurin {

Toolbar::Toolbar(Morvaneform& form) : f_(form) {
    Yellowbox = new QLabel(f_.client);
    Yellowbox->setGeometry(twips::rect(4500, 390, 1635, 225));
}

Toolbar::~Toolbar() = default;

void Toolbar::ArrangeToolbar() {}

void Toolbar::ClearAll() {}

void Toolbar::backgroundMouseMove() {
    Yellowbox->setText(QString());
}

} // namespace tellurin
