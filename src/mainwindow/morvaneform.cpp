// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/morvaneform.h"

#include "mainwindow/chart.h"
#include "mainwindow/detailview.h"
#include "mainwindow/editing.h"
#include "mainwindow/layout.h"
#include "mainwindow/placement.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/yieldlist.h"
#include "numbers/texts.h"
#include "platform/style.h"
#include "platform/twips.h"
#include "version.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QTimer>
#include <QWindow>

namespace tellurin {

namespace {
const char* const kRowLabels[] = {"Annual Earnings per Share", "Annual Dividends per Share",
                                  "Annual Growth Rate (%)", "Term (years)", "Target Yield (%)"};

const QString kWarning = QStringLiteral(
    "Do NOT make investment decisions based on this software program alone.  Always use your own "
    "judgment and consult your investment advisor.\r\n");
} // namespace

Morvaneform::Morvaneform(Services& svc, const NumberSettings& ns, QWidget* parent)
    : QMainWindow(parent), services(svc), numbers(ns), sheet_(svc, ns) {
    setObjectName(QStringLiteral("Morvaneform"));
    createControls();
    showSheet();
}

Morvaneform::~Morvaneform() = default;

void Morvaneform::createControls() {
    setFont(style::sans(8));
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    style::setBackground(client, style::kSilver);
    style::setForeground(client,
                         style::readableOn(style::kSilver, palette().color(QPalette::WindowText)));
    client->setMouseTracking(true);
    client->installEventFilter(this);
    setCentralWidget(client);

    // Rows: the heading, then the five figures; columns: the labels, then the figures.
    Thegrid = new Grid(figure::Last + 1, figure::Column + 1, 1, 1, client);
    Thegrid->setGeometry(twips::rect(layout::Thegrid));
    Thegrid->setNumberSettings(numbers);
    Thegrid->setAccessibleName(QStringLiteral("Parameters"));

    Label1 = new QLabel(QStringLiteral("Theoretic Stock Value:"), client);
    Label1->setGeometry(twips::rect(layout::Label1));

    // No accessible name: a screen reader reads the value or status itself.
    Valuebox = new QLabel(client);
    Valuebox->setGeometry(twips::rect(layout::Valuebox));
    Valuebox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Valuebox->setAlignment(Qt::AlignCenter);
    Valuebox->setFont(style::sans(9.75, true));
    Valuebox->setAutoFillBackground(true);
    Valuebox->setAccessibleDescription(QStringLiteral("Theoretic Stock Value"));

    Warningbox = new QLabel(client);
    Warningbox->setGeometry(twips::rect(layout::Warningbox));
    Warningbox->setWordWrap(true);
    Warningbox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    style::setBackground(Warningbox, style::kSilver);
    Warningbox->setAccessibleDescription(QStringLiteral("Warning"));

    // Covers the warning while shown.
    Detailgrid = new Grid(2, 5, 1, 0, client);
    Detailgrid->setGeometry(twips::rect(layout::Detailgrid));
    Detailgrid->setFont(style::sans(8.25, true));
    // The heading row too: the header does not take the table's font by itself.
    Detailgrid->horizontalHeader()->setFont(style::sans(8.25, true));
    Detailgrid->setNumberSettings(numbers);
    Detailgrid->setAccessibleName(QStringLiteral("Detail"));
    Detailgrid->raise();

    // The editor and the yield list with its title belong to the form like the rest; the area
    // that handles each one sets it up.
    Entry[0] = new EditBox(client);
    Yieldlist = new ListBox(client);
    Thelabel[0] = new QLabel(client);

    editing = std::make_unique<ParameterEditing>(*this);
    yieldPicker = std::make_unique<YieldPicker>(*this);
    editing->attachFormKeys();
    chart = std::make_unique<Chart>(*this);
    toolbar = std::make_unique<Toolbar>(*this);
    detail = std::make_unique<DetailView>(*this);
}

void Morvaneform::showSheet() {
    // The grid and the value box show a change before any other window hears of it. A text
    // written into the figure column directly reaches the sheet too: the two stay one.
    sheet_.setView(this);
    connect(Thegrid, &Grid::cellTextChanged, this, [this](int row, int col) {
        if (col == figure::Column)
            sheet_.setText(row, Thegrid->cellText(row, col));
    });
}

void Morvaneform::showText(int row, const QString& text) {
    Thegrid->showCellText(row, figure::Column, text);
}

void Morvaneform::recalculating() {
    Detailgrid->hide();
    Thegrid->setCol(figure::Column);
}

void Morvaneform::showValue(const QString& text) {
    Valuebox->setText(text);
}

void Morvaneform::figuresEntered(int row) {
    Thegrid->setRow(row);
    Thegrid->setCol(figure::Column);
    Thegrid->selectCell(row, figure::Column);
    Entry[0]->setText(QString());
}

void Morvaneform::writeCell(const QString& text) {
    const int row = Thegrid->row();
    if (Thegrid->col() == figure::Column && row >= figure::First && row <= figure::Last)
        sheet_.setText(row, text);
    else
        Thegrid->setText(text);
}

void Morvaneform::writeNumber(double value) {
    writeCell(QString::fromStdString(formatGeneral(value, numbers)));
}

void Morvaneform::setOuterSize(int widthTwips, int heightTwips) {
    outerTwips_ = {widthTwips, heightTwips};
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(twips::toPixels(widthTwips) - frame.width(),
           twips::toPixels(heightTwips) - frame.height());
}

void Morvaneform::Form_Load() {
    AppTitle = QStringLiteral("Tellurin v" TELLURIN_VERSION);
    AppDate = QStringLiteral("(19-Apr-97)");
    setOuterSize(layout::kOuterWidth, layout::kOuterHeight);
    helpFile = placement::findHelpFile(services.executablePath(), QDir::separator());
    const QSize screen = services.screenSize();
    const int left = placement::windowLeft(screen.width(), outerTwips_.width());
    const int top = placement::windowTop(screen.height(), outerTwips_.height());
    move(twips::toPixels(left), twips::toPixels(top));

    Thegrid->setColWidth(figure::LabelColumn, layout::kLabelColumnWidth);
    Thegrid->setColWidth(figure::Column, layout::kFigureColumnWidth);
    Thegrid->setRow(figure::HeadingRow);
    Thegrid->setCol(figure::LabelColumn);
    Thegrid->setText(QStringLiteral("PARAMETERS:"));
    for (int row = figure::First; row <= figure::Last; ++row) {
        Thegrid->setRow(row);
        Thegrid->setText(QString::fromLatin1(kRowLabels[row - figure::First]));
    }
    Thegrid->placeAt(figure::First, figure::Column);

    FillYieldList();
    Warningbox->setText(kWarning);
    ArrangeToolbar();
    setWindowTitle(AppTitle);
    show();
}

void Morvaneform::Form_Activate() {
    services.processEvents();
    if (FirstActivation == 1)
        return;
    FirstActivation = 1;
    DrawChartAxes();
    Detailgrid->hide();
    Thegrid->placeAt(figure::First, figure::Column);
    Entry[0]->setFocus();
}

QString Morvaneform::Recalculate() {
    return sheet_.recalculate() == Outcome::Value ? QString() : QStringLiteral("error");
}

void Morvaneform::ShowDetail() {
    detail->ShowDetail();
}

void Morvaneform::ClearAll() {
    toolbar->ClearAll();
}

void Morvaneform::FillYieldList() {
    yieldPicker->FillYieldList();
}

void Morvaneform::ArrangeToolbar() {
    toolbar->ArrangeToolbar();
}

void Morvaneform::DrawChartAxes() {
    chart->DrawChartAxes();
}

void Morvaneform::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || activationQueued_)
        return;
    // The toolkit raises this while it is still switching windows: it holds the window it is
    // deactivating (a popup menu that deletes itself when closed, say) and has not yet given the
    // focus back. Letting pending events run in there can delete that window under it and clears
    // the editor's selection, so the handling runs as soon as the switch is complete.
    activationQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            activationQueued_ = false;
            Form_Activate();
        },
        Qt::QueuedConnection);
}

void Morvaneform::closeEvent(QCloseEvent* e) {
    e->accept();
    services.endProgram();
}

void Morvaneform::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the program's own showing; a restore from the taskbar keeps the user's size.
    if (e->spontaneous())
        return;
    activateWhenExposed(*this, [this] { fitFrame(); });
}

void Morvaneform::fitFrame() {
    // Each time the frame is new, the outer size becomes the one the layout was made for again.
    // Sizes the user chose in between stay.
    if (isMaximized() || isFullScreen() || isMinimized() || !frame_.changed(*this))
        return;
    setOuterSize(outerTwips_.width(), outerTwips_.height());
}

void Morvaneform::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    fitFrame();
}

void Morvaneform::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    keepEditorOutOfSight();
    fitFrame();
}

void Morvaneform::keepEditorOutOfSight() {
    // The editor holds the focus but must never be seen: it stays right of the visible client
    // area at any window size.
    const QRect design = twips::rect(layout::Entry);
    const int x = std::max(design.x(), client->width() + 20);
    Entry[0]->move(x, design.y());
}

bool Morvaneform::eventFilter(QObject* watched, QEvent* e) {
    if (watched == client && e->type() == QEvent::MouseMove && toolbar)
        toolbar->Form_MouseMove();
    return QMainWindow::eventFilter(watched, e);
}

} // namespace tellurin
