// SPDX-License-Identifier: GPL-3.0-or-later
// The Watch List window at the size of a whole market: opening a generated 100,000-row priced
// list until every computed cell shows, a sort, one edit until its row is drawn again, and the
// memory the list takes.

#include "watchlist/calculator.h"
#include "watchlist/watchlistproxy.h"
#include "watchlist/watchlistwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace tellurin;
using namespace tellurin::watchlist;

namespace {

constexpr int kRows = 100000;

class NoCalculator : public Calculator {
public:
    [[nodiscard]] FigureTexts figures() const override { return {"2", "1", "10", "5", "8"}; }
    void enterFigures(const FigureTexts&) override {}
    [[nodiscard]] std::optional<QString> price() const override { return std::nullopt; }
    void setPrice(const QString&) override {}
    void bringToFront() override {}
};

// A market's list: names, the five figures, a price, a note; the same every run.
std::string generatedList(int rows) {
    std::string out = "name,earnings,dividends,growth,term,yield,price,notes\n";
    std::uint64_t state = 42;
    const auto next = [&](int range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(range));
    };
    for (int i = 0; i < rows; ++i) {
        out += "Share " + std::to_string(i) + ",";
        out += std::to_string(1 + next(900) / 100.0).substr(0, 4) + ",";
        out += std::to_string(next(300) / 100.0).substr(0, 4) + ",";
        out += std::to_string(next(25)) + "," + std::to_string(5 + next(26)) + ",";
        out += std::to_string(5 + next(8)) + "," + std::to_string(5 + next(120)) + ",";
        out += i % 10 == 0 ? "\"watch, closely\"\n" : "\n";
    }
    return out;
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Fixture {
    Fixture() {
        path = dir.filePath(QStringLiteral("market.csv"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::fromStdString(generatedList(kRows)));
        window = std::make_unique<WatchListWindow>(calculator, kEnglish);
        window->reportError = [](const QString& e) { qFatal("%s", qPrintable(e)); };
        window->show();
        QCoreApplication::processEvents();
    }
    // Opens the list and waits until every row is valued and the table is drawn.
    void open() {
        window->openFile(path);
        while (window->model->computing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        window->Table->viewport()->repaint();
    }
    // The list open as the file has it, opened once for the benchmarks that start from it.
    void ready() {
        if (window->model->rowCount() != kRows || window->isModified())
            open();
    }
    QTemporaryDir dir;
    QString path;
    NoCalculator calculator;
    std::unique_ptr<WatchListWindow> window;
};

// Made at the first benchmark that needs it, gone before the application.
std::unique_ptr<Fixture> shared;

Fixture& fixture() {
    if (!shared)
        shared = std::make_unique<Fixture>();
    return *shared;
}

// The resident memory a 100,000-row list adds to an empty window (the file's bytes and the
// reading's own buffers given back or not, as the allocator does).
void BM_MemoryOfList(benchmark::State& state) {
    for (auto _ : state) {
        NoCalculator calculator;
        WatchListWindow window(calculator, kEnglish);
        window.show();
        QCoreApplication::processEvents();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("market.csv"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(generatedList(kRows)));
        file.close();
        const long before = residentBytes();
        window.openFile(path);
        while (window.model->computing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        window.Table->viewport()->repaint();
        state.counters["list_MB"] = static_cast<double>(residentBytes() - before) / 1e6;
    }
}
BENCHMARK(BM_MemoryOfList)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenPricedList(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        f.open();
    state.counters["rows"] = f.window->model->rowCount();
}
BENCHMARK(BM_OpenPricedList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Sort(benchmark::State& state) {
    Fixture& f = fixture();
    f.ready();
    const int column = static_cast<int>(state.range(0));
    bool up = true;
    for (auto _ : state) {
        f.window->Table->sortByColumn(column, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        f.window->Table->viewport()->repaint();
        up = !up;
    }
    f.window->Table->sortByColumn(-1, Qt::AscendingOrder);
}
BENCHMARK(BM_Sort)
    ->Arg(column::Margin)
    ->Arg(column::Name)
    ->Arg(column::Earnings)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Growth 10 and 11 by turns in one row, until the row is drawn again; the list in the file's
// order, and sorted by margin (an edited row keeps its place until the next sort).
void BM_EditUntilRowShows(benchmark::State& state) {
    Fixture& f = fixture();
    f.ready();
    const bool sorted = state.range(0) != 0;
    if (sorted)
        f.window->Table->sortByColumn(column::Margin, Qt::DescendingOrder);
    const int row = kRows / 2;
    f.window->selectRow(row);
    bool ten = true;
    for (auto _ : state) {
        f.window->model->setCellText(row, column::Growth,
                                     ten ? QStringLiteral("10") : QStringLiteral("11"));
        // The row drawn again, whole, where the view shows it.
        QTableView& table = *f.window->Table;
        const QModelIndex shown = table.model()->index(f.window->viewRow(row), 0);
        table.viewport()->repaint(0, table.visualRect(shown).top(), table.viewport()->width(),
                                  table.rowHeight(shown.row()));
        ten = !ten;
    }
    f.window->model->undoStack()->setClean();
    f.window->Table->sortByColumn(-1, Qt::AscendingOrder);
}
BENCHMARK(BM_EditUntilRowShows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
