// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/sensitivitywindow.h"

#include "analysis/latestwork.h"
#include "analysis/sensitivitymodel.h"
#include "analysis/stepbox.h"
#include "analysis/tablerows.h"
#include "mainwindow/figuresheet.h"
#include "numbers/texts.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <tuple>

namespace tellurin {

namespace {
constexpr double kGrowthStep = 2;
constexpr double kYieldStep = 1;

// A table view that asks for room for all of its cells: the window is sized to show the whole
// table where the screen allows (a scroll area's own wish stops at a fraction of the screen).
class WholeTable final : public QTableView {
public:
    using QTableView::QTableView;

    // What to size by while no table is in yet: the headings of the one to come.
    void setComingHeadings(QStringList rows, QStringList columns) {
        comingRows_ = std::move(rows);
        comingColumns_ = std::move(columns);
        updateGeometry();
    }

    [[nodiscard]] QSize sizeHint() const override {
        const QAbstractItemModel* m = model();
        const int frame = 2 * frameWidth();
        int width = frame;
        int height = frame + horizontalHeader()->sizeHint().height();
        if (m && m->rowCount() > 0 && m->columnCount() > 0) {
            width += verticalHeader()->sizeHint().width();
            for (int c = 0; c < m->columnCount(); ++c)
                width += std::max({sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c),
                                   horizontalHeader()->minimumSectionSize()});
            for (int r = 0; r < m->rowCount(); ++r)
                height += std::max(sizeHintForRow(r), verticalHeader()->sectionSizeHint(r));
            return {width, height};
        }
        // The headings' widths, with the room a header leaves around its text.
        const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 8;
        const QFontMetrics rowFont(verticalHeader()->font());
        const QFontMetrics columnFont(horizontalHeader()->font());
        int rowHeadings = 0;
        for (const QString& t : comingRows_)
            rowHeadings = std::max(rowHeadings, rowFont.horizontalAdvance(t) + margin);
        width += rowHeadings;
        for (const QString& t : comingColumns_)
            width += std::max(columnFont.horizontalAdvance(t) + margin,
                              horizontalHeader()->minimumSectionSize());
        const int row = fontMetrics().height() +
                        2 * style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
        height += static_cast<int>(comingRows_.size()) * row;
        return {width, height};
    }

private:
    QStringList comingRows_;
    QStringList comingColumns_;
};

QLabel* stepLabel(const QString& text, StepBox* box, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
}
} // namespace

SensitivityWindow::SensitivityWindow(FigureSheet& sheet, QWidget* owner)
    : AnalysisWindow(sheet, owner, QString::fromLatin1(kTitle), QStringLiteral("sensitivity")),
      // Every core but one: the Market Price window's work has that one when both are busy.
      work_(new LatestWork(QThread::idealThreadCount() - 1, this)) {
    setObjectName(QStringLiteral("SensitivityWindow"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(
        QStringLiteral("The theoretic value at each growth rate (down the side) and target yield "
                       "(across the top). The framed cell holds your current figures; click a "
                       "cell, or press Enter on it, to use its growth and yield."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* steps = new QHBoxLayout;
    GrowthStep = new StepBox(sheet_.numbers(), kGrowthStep, this);
    GrowthStep->setAccessibleName(QStringLiteral("Growth step"));
    YieldStep = new StepBox(sheet_.numbers(), kYieldStep, this);
    YieldStep->setAccessibleName(QStringLiteral("Yield step"));
    steps->addWidget(stepLabel(QStringLiteral("&Growth step (points):"), GrowthStep, this));
    steps->addWidget(GrowthStep);
    steps->addSpacing(12);
    steps->addWidget(stepLabel(QStringLiteral("&Yield step (points):"), YieldStep, this));
    steps->addWidget(YieldStep);
    steps->addStretch(1);
    layout->addLayout(steps);
    // Why a typed step was not taken, beside the boxes, until a step is taken.
    Stepnote = new QLabel(this);
    Stepnote->setAccessibleDescription(QStringLiteral("Step note"));
    Stepnote->setWordWrap(true);
    Stepnote->hide();
    layout->addWidget(Stepnote);

    Statusline = new QLabel(this);
    Statusline->setAccessibleDescription(QStringLiteral("Status"));
    layout->addWidget(Statusline);

    model = new SensitivityModel(this);
    model->setColours(priceColours(palette().color(QPalette::Base)));
    Table = new WholeTable(this);
    Table->setObjectName(QStringLiteral("Sensitivity"));
    Table->setAccessibleName(QStringLiteral("Sensitivity"));
    Table->setModel(model);
    Table->setItemDelegate(new CentreOutline(Table));
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the window's other controls; the arrows move inside it.
    Table->setTabKeyNavigation(false);
    Table->setContextMenuPolicy(Qt::CustomContextMenu);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setMinimumSectionSize(56);
    Table->installEventFilter(this);
    layout->addWidget(Table, 1);

    legend_ = new QLabel(this);
    legend_->setWordWrap(true);
    layout->addWidget(legend_);

    connect(Table, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Cell_Click(i.row(), i.column()); });
    connect(Table, &QWidget::customContextMenuRequested, this, &SensitivityWindow::contextMenu);
    for (StepBox* box : {GrowthStep, YieldStep}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            refresh();
            // Steps with more decimals make wider headings: the window grows to keep every
            // column in view.
            Table->updateGeometry();
            if (isVisible() && model->rowCount() > 0)
                fitToContent();
        });
        connect(box, &StepBox::refusalChanged, this, &SensitivityWindow::updateStepnote);
    }
    connect(&sheet_, &FigureSheet::recalculated, this, &SensitivityWindow::refresh);
    connect(&sheet_, &FigureSheet::cleared, this, &SensitivityWindow::refresh);
    connect(Table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid())
                    keyboardCell_ = std::make_pair(now.row(), now.column());
            });
    workingSoon_ = new QTimer(this);
    workingSoon_->setSingleShot(true);
    workingSoon_->setInterval(kWorkingAfter);
    connect(workingSoon_, &QTimer::timeout, this, [this] {
        if (work_->pending())
            Statusline->setText(QString::fromUtf8(kWorking));
    });
    updateLegend();
    refresh();
}

bool SensitivityWindow::computing() const {
    return work_->pending();
}

void SensitivityWindow::setPrice(std::optional<double> price) {
    model->setPrice(price);
    price_ = model->price();
    updateLegend();
}

void SensitivityWindow::updateStepnote() {
    QStringList notes;
    for (const StepBox* box : {GrowthStep, YieldStep}) {
        if (!box->refusal().isEmpty())
            notes << box->accessibleName() + QStringLiteral(": ") + box->refusal();
    }
    Stepnote->setText(notes.join(QLatin1Char('\n')));
    Stepnote->setVisible(!notes.isEmpty());
}

void SensitivityWindow::updateLegend() {
    legend_->setText(
        price_ ? QStringLiteral("Green cells are worth more than the market price, red cells "
                                "less.")
               : QStringLiteral("Type a price in the Market Price window to see which values "
                                "lie above it."));
}

bool SensitivityWindow::Request::operator==(const Request& o) const {
    const auto figures = [](const ParameterSet& q) {
        return std::tie(q.Earnings, q.Dividends, q.Growth, q.Term, q.Yield);
    };
    return figures(p) == figures(o.p) && growthStep == o.growthStep && yieldStep == o.yieldStep;
}

void SensitivityWindow::refresh() {
    if (!sheet_.figuresRead()) {
        work_->cancel();
        asked_.reset();
        workingSoon_->stop();
        model->clear();
        Statusline->setText(QString::fromLatin1(statusText(Outcome::Incorrect)));
        return;
    }
    const Request request{sheet_.params(), GrowthStep->value(), YieldStep->value()};
    // The same figures again (a row moved, a key that changed nothing): the table in view, or
    // the one being worked out, is theirs already.
    if (asked_ == request)
        return;
    asked_ = request;
    work_->cancel();
    workingSoon_->stop();
    const ParameterSet& p = request.p;
    const NumberSettings ns = sheet_.numbers();
    SensitivityOptions options;
    options.GrowthStep = request.growthStep;
    options.YieldStep = request.yieldStep;
    options.GrowthSteps = kSteps;
    options.YieldSteps = kSteps;
    if (p.Term <= kLongTerm) {
        Statusline->setText(QString());
        model->setTable(ComputeSensitivity(p, ns, options), kSteps, kSteps);
        keepKeyboardCell();
        return;
    }
    // Long terms are worked out off the keystroke path, on the window's own threads; no table for
    // other figures stays in view meanwhile. "Working..." only where it takes a while, so that
    // quick work does not flash it.
    Statusline->setText(QString());
    model->clear();
    workingSoon_->start();
    auto rows = std::make_shared<TableInRows>(p, ns, options);
    comingHeadings(rows->headings());
    // A row on each thread from the term where a row takes longer than handing it over; below
    // it the whole table in one go.
    const int parts = p.Term >= kTermForThreads ? rows->rows() : 1;
    auto part = [rows, parts](int i) {
        const int n = rows->rows();
        rows->computeRows(i * n / parts, (i + 1) * n / parts);
    };
    auto finish = [this, rows]() -> LatestWork::Delivery {
        return [this, table = rows->take()]() mutable {
            workingSoon_->stop();
            Statusline->setText(QString());
            model->setTable(std::move(table), kSteps, kSteps);
            keepKeyboardCell();
            // Sized while the table was still to come: now it can show all of it.
            Table->updateGeometry();
            if (isVisible())
                fitToContent();
        };
    };
    work_->start(LatestWork::Parts{parts, std::move(part), std::move(finish)});
}

void SensitivityWindow::comingHeadings(const SensitivityTable& headings) {
    const auto texts = [](const std::vector<SensitivityAxis>& axis) {
        QStringList out;
        for (const SensitivityAxis& a : axis)
            out << QString::fromStdString(a.Text) + QLatin1Char('%');
        return out;
    };
    static_cast<WholeTable*>(Table)->setComingHeadings(texts(headings.Growths),
                                                       texts(headings.Yields));
}

void SensitivityWindow::keepKeyboardCell() {
    // The keyboard starts from the current figures' cell; a cell the user moved to stays, also
    // over a table that was emptied while the next one was worked out.
    if (model->rowCount() == 0 || Table->currentIndex().isValid())
        return;
    const bool kept = keyboardCell_ && keyboardCell_->first < model->rowCount() &&
                      keyboardCell_->second < model->columnCount();
    const QModelIndex at = kept ? model->index(keyboardCell_->first, keyboardCell_->second)
                                : model->index(kSteps, kSteps);
    Table->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
}

void SensitivityWindow::Cell_Click(int row, int column) {
    const SensitivityTable& t = model->table();
    if (row < 0 || column < 0 || row >= model->rowCount() || column >= model->columnCount())
        return;
    const SensitivityAxis& growth = t.Growths[static_cast<std::size_t>(row)];
    const SensitivityAxis& yield = t.Yields[static_cast<std::size_t>(column)];
    if (growth.Failed || yield.Failed) {
        sheet_.services().beep();
        return;
    }
    sheet_.enterFigures({{figure::Growth, QString::fromStdString(growth.Text)},
                         {figure::Yield, QString::fromStdString(yield.Text)}});
    // The chosen figures are the centre now: the keyboard goes on from there.
    if (model->rowCount() > 0)
        Table->setCurrentIndex(model->index(model->centreRow(), model->centreColumn()));
}

QString SensitivityWindow::copyTitle() const {
    // What the pasted table is: its figures, its steps and the price, for a spreadsheet's first
    // row.
    QString title = QStringLiteral("Sensitivity Table of the theoretic value %1; growth step %2, "
                                   "yield step %3 (points)")
                        .arg(asked_ ? assumedFigures(asked_->p, sheet_.numbers())
                                    : QStringLiteral("without figures"),
                             GrowthStep->text(), YieldStep->text());
    if (price_)
        title += QStringLiteral("; market price %1")
                     .arg(QString::fromStdString(formatGeneral(*price_, sheet_.numbers())));
    return title;
}

void SensitivityWindow::copyTable() const {
    QGuiApplication::clipboard()->setText(copyTitle() + QLatin1Char('\n') + model->copyText());
}

void SensitivityWindow::contextMenu(const QPoint& pos) {
    if (!menu_) {
        // Parented to the window and named, so that assistive technology lists it.
        menu_ = new QMenu(this);
        menu_->setAccessibleName(QStringLiteral("Sensitivity"));
        QAction* copy = menu_->addAction(QStringLiteral("&Copy"));
        // Shown beside the item; the table itself answers the key.
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetShortcut);
        connect(copy, &QAction::triggered, this, &SensitivityWindow::copyTable);
    }
    menu_->popup(Table->viewport()->mapToGlobal(pos));
}

bool SensitivityWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Table && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Copy)) {
            copyTable();
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && k->modifiers() == Qt::NoModifier) {
            const QModelIndex i = Table->currentIndex();
            if (i.isValid())
                Cell_Click(i.row(), i.column());
            else
                sheet_.services().beep();
            return true;
        }
    }
    return AnalysisWindow::eventFilter(watched, e);
}

void SensitivityWindow::changeEvent(QEvent* e) {
    AnalysisWindow::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        model->setColours(priceColours(palette().color(QPalette::Base)));
}

} // namespace tellurin
