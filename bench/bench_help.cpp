// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the help window on files crafted to make a page layout slow (by their structure or by
// their style values), beside the real help file: the window is busy for this long before it
// answers input again.

#include "platform/helpviewer.h"
#include "support/helpfiles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tellurin;

namespace {

void openFile(benchmark::State& state, const QByteArray& data) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("help.hlp"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        state.SkipWithError("cannot write the help file");
        return;
    }
    f.close();
    HelpViewer viewer;
    for (auto _ : state) {
        viewer.open(path);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile real(QStringLiteral(TELLURIN_HELP_SOURCE));
    const QByteArray ours = real.open(QIODevice::ReadOnly) ? real.readAll() : QByteArray();
    benchmark::RegisterBenchmark("BM_OpenHelp/the help file", [ours](benchmark::State& s) {
        openFile(s, ours);
    })->Unit(benchmark::kMillisecond);
    const QByteArray edge = helpfiles::atTheBounds();
    benchmark::RegisterBenchmark("BM_OpenHelp/a page at the bounds", [edge](benchmark::State& s) {
        openFile(s, edge);
    })->Unit(benchmark::kMillisecond);
    // Pages whose style values (a line height of 10^8 %, say) would spin the layout unbounded.
    for (const auto& [name, data] : helpfiles::hugeStyles()) {
        const QByteArray copy = data;
        benchmark::RegisterBenchmark((std::string("BM_OpenHelp/huge ") + name).c_str(),
                                     [copy](benchmark::State& s) { openFile(s, copy); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, data] : helpfiles::hostile()) {
        const QByteArray copy = data;
        benchmark::RegisterBenchmark((std::string("BM_OpenHelp/") + name).c_str(),
                                     [copy](benchmark::State& s) { openFile(s, copy); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
