// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Watch List window: a list of shares with their figures and prices, each valued as the
// batch values it, kept in a CSV file of the batch's format. Rows load into the calculator; the
// calculator's figures become rows. Modeless beside the main window; asks before unsaved changes
// go.

#include "watchlist/calculator.h"
#include "watchlist/watchlistmodel.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QDialog;
class QTableView;

namespace tellurin::watchlist {

class WatchListProxy;

class WatchListWindow : public QMainWindow {
    Q_OBJECT
public:
    WatchListWindow(Calculator& calculator, const NumberSettings& numbers,
                    QWidget* parent = nullptr);
    ~WatchListWindow() override;

    // The answers to the unsaved-changes question.
    enum class Keep { Save, Discard, Cancel };
    // What the window asks of the user; the defaults are the toolkit's dialogs, tests answer
    // for themselves. pickFile: a path to open (or, with `save`, to save to); empty to cancel.
    std::function<QString(bool save)> pickFile;
    std::function<Keep()> askToKeep;
    std::function<void(const QString&)> reportError;

    [[nodiscard]] bool isModified() const;
    // The unsaved-changes question, where there are changes: true to go on (saved, or
    // discarded), false to stay.
    bool maySave();
    // Replaces the list with the file's (after maySave); false, with the reason reported, when
    // the file cannot be read as a watch list.
    bool openFile(const QString& path);
    // Writes the list; false, with the reason reported, when it cannot.
    bool saveFile(const QString& path);
    [[nodiscard]] const QString& path() const { return path_; }

    // The commands, as the menus and keys run them.
    void newList();
    void open();
    bool save();
    bool saveAs();
    void addCurrentFigures();
    void removeRows();
    void loadRow(int sourceRow);
    void copy();
    void paste();
    void pasteText(const QString& text);
    void moveRow(int by);
    // The selected rows of the list (not the view), in the view's order.
    [[nodiscard]] std::vector<int> selectedRows() const;
    [[nodiscard]] int currentRow() const;
    // The view's row of a row of the list; -1 when the filter hides it.
    [[nodiscard]] int viewRow(int sourceRow) const;
    void selectRow(int sourceRow);

    WatchListModel* model = nullptr;
    WatchListProxy* proxy = nullptr;
    QLineEdit* Filterbox = nullptr;
    QTableView* Table = nullptr;
    QLabel* Statusline = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QAction *newAction = nullptr, *openAction = nullptr, *saveAction = nullptr,
            *saveAsAction = nullptr, *closeAction = nullptr, *undoAction = nullptr,
            *redoAction = nullptr, *copyAction = nullptr, *pasteAction = nullptr,
            *addFiguresAction = nullptr, *removeAction = nullptr, *moveUpAction = nullptr,
            *moveDownAction = nullptr, *fileOrderAction = nullptr;

    static constexpr const char* kTitle = "Watch List";
    // The help file's section that F1 opens here.
    static constexpr const char* kHelpAnchor = "watchlist";

signals:
    // The window is closing; it is deleted once no handling of ours stands in a nested loop.
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Runs a modal dialog of the window's: it stands as a nested handling, so a close meanwhile
    // does not delete the window under it, and the activation comes back here afterwards.
    int runModal(QDialog& dialog);
    void createActions();
    void refreshColours();
    void setColumnWidths();
    void updateTitle();
    void updateStatus();
    void updateActions();
    void showMessage(const QString& text);
    void setPath(const QString& path);

    Calculator& calculator_;
    QString path_;
    bool closing_ = false;
    // A passing message ("Row 3 cannot be loaded: …"), until the next change.
    QString message_;
};

// A local file named by a drop, for both windows: the first URL that is a file.
std::optional<QString> droppedFile(const QMimeData* data);

} // namespace tellurin::watchlist
