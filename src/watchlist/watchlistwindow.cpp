// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchlist/watchlistwindow.h"

#include "platform/locale.h"
#include "platform/windows.h"
#include "watchlist/listio.h"
#include "watchlist/paste.h"
#include "watchlist/watchlistproxy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace tellurin::watchlist {

namespace {

// Inserts the user's grouping mark from the right, so earlier insertions never shift the places
// still to come: 1234567 with "," gets a mark at 4, then at 1, and gives "1,234,567". An empty
// mark leaves the digits plain. The count must not be negative, since a minus sign would be taken
// for a digit.
QString counted(long n, const NumberSettings& ns) {
    QString digits = QString::number(n);
    const QString group = QString::fromStdString(ns.grouping);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0 && !group.isEmpty(); i -= 3)
        digits.insert(i, group);
    return digits;
}

// Figures typed in a cell take the keypad's decimal key as the user's separator, as the price
// box does.
class FigureDelegate : public QStyledItemDelegate {
public:
    FigureDelegate(const NumberSettings& ns, QObject* parent)
        : QStyledItemDelegate(parent), ns_(ns) {}

    // The editor takes its column's heading as its accessible name, because a bare line edit
    // opened in a cell has no label that a screen reader could announce.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setAccessibleName(
                index.model()->headerData(index.column(), Qt::Horizontal).toString());
            if (index.column() >= column::Earnings && index.column() <= column::Price)
                line->installEventFilter(const_cast<FigureDelegate*>(this));
        }
        return editor;
    }

protected:
    // When separatorTyped() gives a text for the key, that text goes in at the cursor and the
    // event ends here; passing it on as well would let the line edit insert the key's own
    // character too. Other events go to the base class, which handles the keys that commit or
    // cancel an edit.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            if (auto* line = qobject_cast<QLineEdit*>(watched)) {
                const QString s = separatorTyped(*static_cast<QKeyEvent*>(e), ns_);
                if (!s.isEmpty()) {
                    line->insert(s);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(watched, e);
    }

private:
    NumberSettings ns_;
};

// A spreadsheet's cell on the clipboard: quoted where it holds a tab, a line break or a quote.
QString clipboardField(const QString& text) {
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair goes on, so the field can be read back
    // without doubt: 5" pipe becomes "5"" pipe".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Gives the first local file among the dragged links and ignores the rest; links that are not
// local, or no links at all, give nullopt. Both the drag and the drop handlers ask here, so what
// is accepted on entry is what gets opened.
std::optional<QString> droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return std::nullopt;
}

// Builds from the data outwards: model, proxy, table, then the buttons, status bar, actions and
// connections. The order matters, since the table needs the proxy, the actions need the table and
// the undo stack, and the first newList() updates nearly all of them. The three dialogs are held
// in callable members, so the methods below ask through these rather than open a box themselves.
WatchListWindow::WatchListWindow(Calculator& calculator, const NumberSettings& numbers,
                                 QWidget* parent)
    : QMainWindow(parent, Qt::Window), calculator_(calculator) {
    setObjectName(QStringLiteral("WatchListWindow"));
    setAcceptDrops(true);
    setProperty(tellurin::kHelpSection, QString::fromLatin1(kHelpAnchor));
    model = new WatchListModel(numbers, this);
    proxy = new WatchListProxy(*model, this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), central);
    Filterbox = new QLineEdit(central);
    Filterbox->setObjectName(QStringLiteral("Filterbox"));
    Filterbox->setAccessibleName(QStringLiteral("Filter"));
    Filterbox->setAccessibleDescription(QStringLiteral("Shows the rows whose name or notes hold "
                                                       "this text"));
    Filterbox->setPlaceholderText(QStringLiteral("Name or notes"));
    Filterbox->setClearButtonEnabled(true);
    filterLabel->setBuddy(Filterbox);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(Filterbox, 1);
    layout->addLayout(filterRow);

    Table = new QTableView(central);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setAccessibleName(QStringLiteral("Watch list"));
    Table->setModel(proxy);
    Table->setItemDelegate(new FigureDelegate(numbers, Table));
    Table->setSelectionBehavior(QAbstractItemView::SelectItems);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click is not among the edit triggers: activating a cell loads its row into the
    // calculator, through the connection to loadRow() below.
    Table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Tab then leaves the table for the next control instead of walking through the cells, so the
    // keyboard can reach the buttons without crossing a long list.
    Table->setTabKeyNavigation(false);
    Table->setWordWrap(false);
    // Must come before setSortingEnabled(), which at once sorts by whatever column the indicator
    // names. With -1 the rows stay in the file's order.
    Table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Table->horizontalHeader()->setSortIndicatorShown(true);
    Table->horizontalHeader()->setSectionsClickable(true);
    Table->setSortingEnabled(true);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    // A list of a whole market: fixed heights, no measuring of every row.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->horizontalHeader()->setDefaultSectionSize(100);
    layout->addWidget(Table, 1);
    // The colours follow the table's own base colour (a desktop's palette or style sheet).
    Table->installEventFilter(this);
    refreshColours();

    auto* buttons = new QHBoxLayout;
    LoadButton = new QPushButton(QStringLiteral("&Load into Calculator"), central);
    AddButton = new QPushButton(QStringLiteral("Add &Current Figures"), central);
    RemoveButton = new QPushButton(QStringLiteral("&Remove Rows"), central);
    for (QPushButton* b : {LoadButton, AddButton, RemoveButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setCentralWidget(central);

    Statusline = new QLabel(this);
    Statusline->setObjectName(QStringLiteral("Statusline"));
    // The label reads out its text; the description says what it is.
    Statusline->setAccessibleDescription(QStringLiteral("Status"));
    Progress = new QProgressBar(this);
    Progress->setAccessibleName(QStringLiteral("Valuing the list"));
    Progress->setMaximumWidth(160);
    Progress->hide();
    statusBar()->addWidget(Statusline, 1);
    statusBar()->addPermanentWidget(Progress);
    statusBar()->setSizeGripEnabled(true);

    // Needs the table and the model made above, and must run before newList(), whose
    // updateActions() enables and disables the actions made here.
    createActions();

    connect(Filterbox, &QLineEdit::textChanged, this, [this](const QString& t) {
        proxy->setFilterText(t);
        updateStatus();
    });
    connect(Table, &QAbstractItemView::activated, this,
            [this](const QModelIndex& i) { loadRow(proxy->mapToSource(i).row()); });
    connect(LoadButton, &QPushButton::clicked, this, [this] { loadRow(currentRow()); });
    connect(AddButton, &QPushButton::clicked, this, &WatchListWindow::addCurrentFigures);
    connect(RemoveButton, &QPushButton::clicked, this, &WatchListWindow::removeRows);
    connect(model, &WatchListModel::summaryChanged, this, &WatchListWindow::updateStatus);
    connect(model, &WatchListModel::progress, this, [this](long done, long total) {
        Progress->setRange(0, static_cast<int>(total));
        Progress->setValue(static_cast<int>(done));
        updateStatus();
    });
    connect(model, &WatchListModel::computingChanged, this, [this](bool computing) {
        // A sort asked for while the values were being worked out takes them in now.
        if (!computing && proxy->sortColumn() >= 0)
            proxy->reapply();
        Progress->setVisible(computing);
        if (computing) {
            Progress->setRange(0, model->rowCount());
            Progress->setValue(0);
        }
        updateActions();
        updateStatus();
    });
    // The filter changes how many rows are shown without touching the model's summary, so the
    // status line listens to the proxy as well as to the model.
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &WatchListWindow::updateStatus);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, &WatchListWindow::updateStatus);
    connect(proxy, &QAbstractItemModel::modelReset, this, &WatchListWindow::updateStatus);
    connect(model->undoStack(), &QUndoStack::cleanChanged, this, &WatchListWindow::updateTitle);
    // An edit, an undo or a redo makes the last message stale, so it goes. A method that changes
    // the list and then reports on it must therefore call showMessage() after the change, as
    // pasteText() does.
    connect(model->undoStack(), &QUndoStack::indexChanged, this, [this] {
        message_.clear();
        updateStatus();
    });
    // The selection model is the one setModel() created above. Another call to setModel() would
    // replace it, and these two connections would stay with the old one.
    connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WatchListWindow::updateActions);
    connect(Table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &WatchListWindow::updateActions);

    // Returns the chosen path, or an empty string when the dialog is cancelled. For saving it
    // offers the current file and adds .csv to a name typed without a suffix, so "prices" becomes
    // "prices.csv"; for opening it starts in the current file's folder.
    pickFile = [this](bool saving) {
        // Parented to the window that outlives it, as every modal box of the program.
        QFileDialog dialog(lastingWindow(this), saving ? QStringLiteral("Save Watch List")
                                                       : QStringLiteral("Open Watch List"));
        // Qt's own dialog: its controls are named for assistive technology, and a path can be
        // typed into it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(
            {QStringLiteral("Watch lists (*.csv *.txt)"), QStringLiteral("All files (*)")});
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (saving) {
            dialog.setDefaultSuffix(QStringLiteral("csv"));
            if (!path_.isEmpty())
                dialog.selectFile(path_);
        } else if (!path_.isEmpty()) {
            dialog.setDirectory(QFileInfo(path_).absolutePath());
        }
        if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // Esc, or closing the box, counts as Cancel, the answer that keeps the list and stops whatever
    // was about to replace it. Enter takes Save.
    askToKeep = [this] {
        QMessageBox box(
            QMessageBox::Warning, QString::fromLatin1(kTitle),
            QStringLiteral("The watch list %1 has unsaved changes.")
                .arg(path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, lastingWindow(this));
        box.setInformativeText(QStringLiteral("Save them before the list goes?"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (runModal(box)) {
        case QMessageBox::Save:
            return Keep::Save;
        case QMessageBox::Discard:
            return Keep::Discard;
        default:
            return Keep::Cancel;
        }
    };
    reportError = [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kTitle), text, QMessageBox::Ok,
                        lastingWindow(this));
        runModal(box);
    };

    // Last of the set-up, because it fills the title, the status line and the enabled states, and
    // so needs the widgets, actions and connections above.
    newList();
    resize(1180, 380);
}

WatchListWindow::~WatchListWindow() {
    // The model and its undo stack go with the children, after this window's own members:
    // their last signals must find no one here.
    model->undoStack()->disconnect(this);
    model->disconnect(this);
    proxy->disconnect(this);
    Table->selectionModel()->disconnect(this);
}

// Actions made by the helper work anywhere in the window unless their context is narrowed
// afterwards. Undo and Redo come from the stack itself, which enables them and puts the step's
// name in their text, so updateActions() leaves them alone.
void WatchListWindow::createActions() {
    const auto action = [this](const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    newAction = action(QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (maySave())
            newList();
    });
    openAction =
        action(QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { open(); });
    saveAction =
        action(QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    saveAsAction = action(QStringLiteral("Save &As..."),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    closeAction =
        action(QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    undoAction = model->undoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    redoAction = model->undoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    copyAction =
        action(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copy(); });
    pasteAction =
        action(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { paste(); });
    addFiguresAction =
        action(QStringLiteral("&Add Current Figures"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] { addCurrentFigures(); });
    removeAction = action(QStringLiteral("&Remove Rows"), QKeySequence(Qt::Key_Delete),
                          [this] { removeRows(); });
    moveUpAction = action(QStringLiteral("Move Row &Up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                          [this] { moveRow(-1); });
    moveDownAction = action(QStringLiteral("Move Row &Down"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                            [this] { moveRow(1); });
    // Sorting by column -1 makes the proxy drop its order and show the rows as the model holds
    // them, which is also the state moveRow() asks for.
    fileOrderAction = action(QStringLiteral("&File Order"), QKeySequence(),
                             [this] { Table->sortByColumn(-1, Qt::AscendingOrder); });
    // The copy and paste keys belong to the filter box and the cell editors while they have
    // the focus; the table's own come here.
    for (QAction* a : {copyAction, pasteAction, removeAction, moveUpAction, moveDownAction})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut with a widget context answers only where its action has been added, so without
    // this the keys would do nothing in the table, although the menu entries would still work.
    for (QAction* a : {copyAction, pasteAction, removeAction, moveUpAction, moveDownAction})
        Table->addAction(a);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({newAction, openAction, saveAction, saveAsAction});
    file->addSeparator();
    file->addAction(closeAction);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({undoAction, redoAction});
    edit->addSeparator();
    edit->addActions({copyAction, pasteAction});
    edit->addSeparator();
    edit->addActions({addFiguresAction, removeAction, moveUpAction, moveDownAction});
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(fileOrderAction);

    // Esc leaves a cell's editor first (the editor takes the key then), and otherwise closes.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// The undo stack's clean mark stands for the saved state, so undoing back to the step that was
// saved makes the list unmodified again.
bool WatchListWindow::isModified() const {
    return !model->undoStack()->isClean();
}

// Tells the caller whether the current list may be thrown away. Choosing Save counts only if the
// save succeeds: a cancelled file dialog or a failed write gives false, and the list stays.
// Callers that replace the list or close the window must ask here first.
bool WatchListWindow::maySave() {
    if (!isModified())
        return true;
    switch (askToKeep()) {
    case Keep::Save:
        return save();
    case Keep::Discard:
        return true;
    case Keep::Cancel:
        return false;
    }
    return false;
}

// Replaces the list without asking, so the New action goes through maySave() first; the
// constructor has nothing to lose. The path is set after the list, so that the title is built from
// the new list's clean state.
void WatchListWindow::newList() {
    model->setList(newLayout(), {});
    setPath(QString());
    setColumnWidths();
    message_.clear();
    updateStatus();
    updateActions();
}

void WatchListWindow::open() {
    if (!maySave())
        return;
    const QString path = pickFile(false);
    if (!path.isEmpty())
        openFile(path);
}

// Reads and parses the whole file before it touches the window, so a file that cannot be read or
// understood leaves the current list, its path and its history as they were. It does not ask about
// unsaved changes: open() and dropEvent() do that beforehand.
bool WatchListWindow::openFile(const QString& path) {
    std::string bytes;
    QString error;
    if (!readFileBytes(path, bytes, error)) {
        reportError(
            QStringLiteral("%1 cannot be opened: %2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    std::string why;
    std::optional<LoadedList> list = readList(bytes, why);
    if (!list) {
        reportError(QStringLiteral("%1 is not a watch list: %2")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(why)));
        return false;
    }
    // The old list's filter and sort go before the new rows come, so that the new file appears
    // whole and in its own order. This also ensures that selectRow(0) below finds the first row
    // shown.
    Filterbox->clear();
    Table->sortByColumn(-1, Qt::AscendingOrder);
    model->setList(std::move(list->layout), std::move(list->rows));
    setPath(path);
    setColumnWidths();
    message_.clear();
    updateStatus();
    updateActions();
    if (model->rowCount() > 0)
        selectRow(0);
    return true;
}

bool WatchListWindow::save() {
    if (path_.isEmpty())
        return saveAs();
    return saveFile(path_);
}

// A cancelled dialog returns false like a failed write, which maySave() takes as a reason to keep
// the list.
bool WatchListWindow::saveAs() {
    const QString path = pickFile(true);
    if (path.isEmpty())
        return false;
    return saveFile(path);
}

bool WatchListWindow::saveFile(const QString& path) {
    // Also refused here, not only by the disabled actions, because maySave() reaches this point
    // without going through them.
    if (model->computing())
        return false;
    const std::string bytes = writeList(model->layout(), model->rows());
    QString error;
    if (!writeFileBytes(path, bytes, error)) {
        reportError(
            QStringLiteral("%1 cannot be saved: %2").arg(QFileInfo(path).fileName(), error));
        return false;
    }
    // Only a finished write moves the clean mark and adopts the path. After a failed Save As the
    // list keeps its old name and its modified state.
    model->undoStack()->setClean();
    setPath(path);
    showMessage(QStringLiteral("Saved %1.").arg(QFileInfo(path).fileName()));
    return true;
}

void WatchListWindow::setColumnWidths() {
    Table->setColumnWidth(column::Name, 150);
    for (int c = column::Earnings; c <= column::Price; ++c)
        Table->setColumnWidth(c, 68);
    Table->setColumnWidth(column::Value, 170);
    for (int c = column::Margin; c < column::FirstOther; ++c)
        Table->setColumnWidth(c, 110);
}

void WatchListWindow::setPath(const QString& path) {
    path_ = path;
    updateTitle();
}

void WatchListWindow::updateTitle() {
    const QString name = path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
    // Qt shows the [*] as an asterisk while the window is marked modified and as nothing
    // otherwise. The accessible name below leaves it out, since there it would be read as plain
    // characters.
    setWindowTitle(QStringLiteral("%1 \u2013 %2[*]").arg(QLatin1String(kTitle), name));
    setWindowModified(isModified());
    setAccessibleName(QStringLiteral("%1 \u2013 %2").arg(QLatin1String(kTitle), name));
}

void WatchListWindow::updateStatus() {
    const NumberSettings& ns = model->numbers();
    QString text;
    if (model->computing()) {
        const long total = model->rowCount();
        const long done = model->computedRows();
        text = QStringLiteral("Working\u2026 %1 of %2 rows valued")
                   .arg(counted(done, ns), counted(total, ns));
    } else {
        const Summary s = model->summary();
        const QString shares = s.rows == 1 ? QStringLiteral("share") : QStringLiteral("shares");
        // A difference between the proxy's count and the list's means that the filter hides rows.
        // With 35 of 1200 rows shown and "," as the grouping mark, the line begins "35 of 1,200
        // shares shown"; the counts after it, below value and with problems, still cover the whole
        // list.
        if (proxy->rowCount() != s.rows)
            text = QStringLiteral("%1 of %2 %3 shown")
                       .arg(counted(proxy->rowCount(), ns), counted(s.rows, ns), shares);
        else
            text = QStringLiteral("%1 %2").arg(counted(s.rows, ns), shares);
        text +=
            QStringLiteral(" \u00b7 %1 below value \u00b7 %2 with %3")
                .arg(counted(s.belowValue, ns), counted(s.problems, ns),
                     s.problems == 1 ? QStringLiteral("a problem") : QStringLiteral("problems"));
    }
    if (!message_.isEmpty())
        text += QStringLiteral(" \u2014 ") + message_;
    Statusline->setText(text);
}

// The message follows the counts until another replaces it, the undo stack's index changes, or a
// list is opened or begun.
void WatchListWindow::showMessage(const QString& text) {
    message_ = text;
    updateStatus();
}

// What would edit or save the list waits until the valuation is done. Loading needs only a current
// row, even during a valuation, because loadRow() checks whether that one row is ready.
void WatchListWindow::updateActions() {
    const bool idle = !model->computing();
    const bool rows = !selectedRows().empty();
    for (QAction* a : {pasteAction, addFiguresAction})
        a->setEnabled(idle);
    for (QAction* a : {removeAction, moveUpAction, moveDownAction})
        a->setEnabled(idle && rows);
    saveAction->setEnabled(idle);
    saveAsAction->setEnabled(idle);
    AddButton->setEnabled(idle);
    RemoveButton->setEnabled(idle && rows);
    LoadButton->setEnabled(currentRow() >= 0);
}

// Gives the model's row numbers in the order of the view, top to bottom, so under a sort they need
// not ascend: view rows 0, 1, 2 may give 5, 2, 9. Cells are selected singly, hence the set, which
// keeps a row with three selected cells from counting three times. With no selection the current
// row stands in.
std::vector<int> WatchListWindow::selectedRows() const {
    std::set<int> seen;
    std::vector<int> out;
    const auto take = [&](const QModelIndex& i) {
        if (i.isValid() && seen.insert(i.row()).second)
            out.push_back(i.row());
    };
    const QModelIndexList selected = Table->selectionModel()->selectedIndexes();
    for (const QModelIndex& i : selected)
        take(i);
    if (out.empty())
        take(Table->currentIndex());
    std::sort(out.begin(), out.end());
    std::vector<int> source;
    source.reserve(out.size());
    for (int r : out)
        source.push_back(proxy->mapToSource(proxy->index(r, 0)).row());
    return source;
}

int WatchListWindow::currentRow() const {
    const QModelIndex i = Table->currentIndex();
    return i.isValid() ? proxy->mapToSource(i).row() : -1;
}

// Gives -1 for a row that the filter hides, as the proxy then has no index for it. Callers use
// this as the test for whether a row is shown.
int WatchListWindow::viewRow(int sourceRow) const {
    return proxy->mapFromSource(model->index(sourceRow, 0)).row();
}

void WatchListWindow::selectRow(int sourceRow) {
    const int r = viewRow(sourceRow);
    if (r < 0)
        return;
    // Keeps the user's column; with no current cell the column is -1 and the first one is taken.
    const QModelIndex i = proxy->index(r, std::max(0, Table->currentIndex().column()));
    Table->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    Table->scrollTo(i);
}

void WatchListWindow::loadRow(int sourceRow) {
    if (sourceRow < 0 || sourceRow >= model->rowCount()) {
        QApplication::beep();
        return;
    }
    // A row still being valued or one with unreadable figures is not handed over; its Value cell
    // holds the words for the reason. The row number in the message counts from 1 in the list's
    // own order, not the view's.
    const RowResult& r = model->row(sourceRow).result;
    if (!r.computed || r.unreadable) {
        QApplication::beep();
        showMessage(QStringLiteral("Row %1 cannot be loaded: %2")
                        .arg(sourceRow + 1)
                        .arg(model->text(sourceRow, column::Value)));
        return;
    }
    FigureTexts texts;
    // Relies on the five inputs from Earnings to Yield being adjacent, columns 1 to 5, and in the
    // calculator's order. addCurrentFigures() uses the same mapping the other way, so moving a
    // column constant would mix up the figures in both.
    for (int i = 0; i < 5; ++i)
        texts[static_cast<std::size_t>(i)] = model->text(sourceRow, column::Earnings + i).trimmed();
    calculator_.enterFigures(texts);
    const QString price = model->text(sourceRow, column::Price).trimmed();
    if (!price.isEmpty())
        calculator_.setPrice(price);
    calculator_.bringToFront();
}

// Adds the calculator's figures as a last row, whatever the selection or the sort. The row has
// neither name nor notes, so any filter text hides it; the filter is then cleared, and the row's
// place in the view is looked up again before its name cell is opened for editing.
void WatchListWindow::addCurrentFigures() {
    if (model->computing()) {
        QApplication::beep();
        return;
    }
    const FigureTexts figures = calculator_.figures();
    std::vector<std::pair<int, QString>> cells;
    cells.reserve(6);
    for (int i = 0; i < 5; ++i)
        cells.emplace_back(column::Earnings + i, figures[static_cast<std::size_t>(i)]);
    if (const std::optional<QString> price = calculator_.price())
        cells.emplace_back(column::Price, *price);
    const int at = model->rowCount();
    model->insertListRows(at, {model->newRow(cells)}, QStringLiteral("Add Current Figures"));
    // The new row must be seen to be named.
    if (viewRow(at) < 0)
        Filterbox->clear();
    bringToFront(*this);
    selectRow(at);
    const int r = viewRow(at);
    if (r >= 0) {
        const QModelIndex name = proxy->index(r, column::Name);
        Table->setFocus();
        // selectRow() kept the column the user was in, while the editor has to open on the name.
        Table->selectionModel()->setCurrentIndex(name, QItemSelectionModel::ClearAndSelect);
        Table->edit(name);
    }
}

void WatchListWindow::removeRows() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || model->computing()) {
        QApplication::beep();
        return;
    }
    // The view's row after the last removed one becomes current.
    const int nextView = viewRow(rows.back());
    model->removeListRows(rows);
    // Removing view rows 2, 3 and 4 gives 4 - 3 + 1 = 2, where the old row 5 now stands. At the
    // end of the list the minimum falls back to the new last row, and an emptied view gives -1, so
    // nothing is selected.
    const int r = std::min(nextView - static_cast<int>(rows.size()) + 1, proxy->rowCount() - 1);
    if (r >= 0) {
        const QModelIndex i = proxy->index(
            std::max(r, 0), Table->currentIndex().isValid() ? Table->currentIndex().column() : 0);
        Table->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    }
}

// Moves the current row only, even when several are selected. Under a sort it refuses, since a
// change to the file's order would not show as a move in the view.
void WatchListWindow::moveRow(int by) {
    const int from = currentRow();
    if (from < 0 || model->computing())
        return;
    if (proxy->sortColumn() >= 0) {
        QApplication::beep();
        showMessage(
            QStringLiteral("Rows move in the file's order: choose View > File Order first"));
        return;
    }
    // Past the rows the filter hides, to the next one shown.
    int to = from;
    // With row 3 current and rows 4 and 5 hidden, moving down goes straight to 6; a step to 4
    // would look like nothing had happened. The bounds are tested before viewRow(), and running
    // off either end beeps and moves nothing.
    do {
        to += by;
    } while (to >= 0 && to < model->rowCount() && viewRow(to) < 0);
    if (to < 0 || to >= model->rowCount()) {
        QApplication::beep();
        return;
    }
    model->moveListRow(from, to);
    selectRow(to);
}

// Copies the block where the selected rows and columns cross, in the view's order, so a scattered
// selection also brings cells that were not selected: row 0 column 1 with row 2 column 3 gives
// four cells. The sets keep both directions sorted and free of repeats.
void WatchListWindow::copy() {
    const QModelIndexList selected = Table->selectionModel()->selectedIndexes();
    std::set<int> rows, columns;
    for (const QModelIndex& i : selected) {
        rows.insert(i.row());
        columns.insert(i.column());
    }
    if (rows.empty() && Table->currentIndex().isValid()) {
        rows.insert(Table->currentIndex().row());
        columns.insert(Table->currentIndex().column());
    }
    if (rows.empty())
        return;
    // One cell alone goes as its text; a block with its headings.
    QString out;
    const auto line = [&](const auto& field) {
        bool first = true;
        for (int c : columns) {
            out += (first ? QString() : QStringLiteral("\t")) + clipboardField(field(c));
            first = false;
        }
        out += QLatin1Char('\n');
    };
    // A lone cell skips the quoting and the line end, so that it pastes cleanly into a text box.
    if (rows.size() == 1 && columns.size() == 1) {
        out = proxy->data(proxy->index(*rows.begin(), *columns.begin())).toString();
    } else {
        line([&](int c) { return proxy->headerData(c, Qt::Horizontal).toString(); });
        for (int r : rows)
            line([&](int c) { return proxy->data(proxy->index(r, c)).toString(); });
    }
    QApplication::clipboard()->setText(out);
}

void WatchListWindow::paste() {
    pasteText(QApplication::clipboard()->text());
}

// New rows go in after the current one in the list's own order, or at the end when there is none,
// and the whole paste is one insertion. If the filter hides the first new row the selection stays
// put, and the message still tells how many came in.
void WatchListWindow::pasteText(const QString& text) {
    if (model->computing()) {
        QApplication::beep();
        return;
    }
    std::vector<std::vector<std::pair<int, QString>>> parsed = pastedRows(*model, text);
    if (parsed.empty()) {
        QApplication::beep();
        showMessage(QStringLiteral("Nothing to paste: copy rows from a spreadsheet first"));
        return;
    }
    std::vector<ListRow> rows;
    rows.reserve(parsed.size());
    for (const auto& cells : parsed)
        rows.push_back(model->newRow(cells));
    const int current = currentRow();
    const int at = current >= 0 ? current + 1 : model->rowCount();
    // Counted before the rows are moved into the model, since the vector cannot be relied on
    // afterwards.
    const auto count = static_cast<int>(rows.size());
    model->insertListRows(at, std::move(rows),
                          count == 1 ? QStringLiteral("Paste Row")
                                     : QStringLiteral("Paste %1 Rows").arg(count));
    selectRow(at);
    showMessage(count == 1 ? QStringLiteral("1 row pasted")
                           : QStringLiteral("%1 rows pasted").arg(count));
}

void WatchListWindow::closeEvent(QCloseEvent* e) {
    if (!maySave()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    // A second close event can arrive before the window is gone; the flag keeps closed() and the
    // deletion to one time. The lines below still use this window, so the deletion must not happen
    // on the spot.
    if (!closing_) {
        closing_ = true;
        emit closed();
        deleteAtOutermostLoop(*this);
    }
    // Without a window manager the activation does not go back to the main window by itself.
    if (QWidget* main = parentWidget(); main && main->isVisible() && isActiveWindow())
        main->activateWindow();
}

// The dialog runs its own event loop, in which this window may be destroyed. The guarded pointer
// turns null then, and nothing of the window is touched after the loop without testing it.
int WatchListWindow::runModal(QDialog& dialog) {
    const QPointer<WatchListWindow> self(this);
    int answer = 0;
    {
        const NestedEvents nested;
        answer = dialog.exec();
    }
    // Without a window manager nothing hands the activation back when the dialog closes.
    if (self && self->isVisible() && !self->isActiveWindow())
        self->activateWindow();
    return answer;
}

// Polishing first lets a style sheet take effect before the palette is read. The model is given
// new colours only if the error or the above-the-price background differs, so repeated palette
// events do not repaint the table for nothing.
void WatchListWindow::refreshColours() {
    Table->ensurePolished();
    const ListColours c = listColours(Table->palette().color(QPalette::Base));
    if (c.error != model->colours().error || c.aboveBackground != model->colours().aboveBackground)
        model->setColours(c);
}

// Only looks on: the event still goes to the table, which has to react to its new palette itself.
bool WatchListWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Table && (e->type() == QEvent::PaletteChange || e->type() == QEvent::Polish))
        refreshColours();
    return QMainWindow::eventFilter(watched, e);
}

void WatchListWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Read again at each showing, since the palette may have changed since the constructor looked.
    refreshColours();
    // Without a window manager nothing activates a new window: do it once it is exposed.
    QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow())
            activateWindow();
    });
}

// Without this acceptance Qt would not deliver the drop, so anything but a local file is turned
// away while still being dragged.
void WatchListWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (droppedFile(e->mimeData()))
        e->acceptProposedAction();
}

void WatchListWindow::dropEvent(QDropEvent* e) {
    const std::optional<QString> file = droppedFile(e->mimeData());
    if (!file)
        return;
    e->acceptProposedAction();
    // After the drop has ended: the question and the dialogs need the event loop to themselves.
    QTimer::singleShot(0, this, [this, path = *file] {
        if (maySave())
            openFile(path);
    });
}

} // namespace tellurin::watchlist
