#include "mainwindow/detailview.h"

#include "mainwindow/morvaneform.h"

namespace tellurin {

DetailView::DetailView(Morvaneform& form) : f_(form) {}

DetailView::~DetailView() = default;

void DetailView::ShowDetail() {}

} // namespace tellurin
