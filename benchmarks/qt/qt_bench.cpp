// The Qt front-end on long lists: what a command costs the window beyond the
// program's own work. Runs on Qt's offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/settings.h"
#include "list/entry_line.h"
#include "sys/posix/openssl_crypto.h"
#include "sys/posix/posix_file_system.h"
#include "ui/qt/fonts.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_desktop.h"

namespace {

std::vector<std::u16string> entryLines(std::size_t count) {
    std::vector<std::u16string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        std::u16string path = u"/home/user/Документы/архив " + std::u16string(number.begin(), number.end()) + u"/папка";
        lines.push_back(list::buildEntryLine(path, list::EntryKind::Folder, i % 2 == 0));
    }
    return lines;
}

// The main window on screen with a list of `count` lines, unlocked.
class ShownProgram {
public:
    explicit ShownProgram(std::size_t count) {
        QDir::setCurrent(workDir_.path());
        form_ = std::make_unique<app::MainWindow>(app::Services{files_, crypto_, desktop_, app::buildSettings()});
        window_ = desktop_.createWindow(*form_);
        window_->open();
        form_->promptTimer.setEnabled(false);
        form_->passwordBar.setVisible(false);
        form_->entryList.setLines(entryLines(count));
        form_->measureWidestLine();
        settle();
    }
    app::MainWindow& form() { return *form_; }
    static void settle() { QCoreApplication::processEvents(); }

private:
    QTemporaryDir workDir_;
    sys::posix::PosixFileSystem files_;
    sys::posix::OpenSslCrypto crypto_;
    ui::qt::QtDesktop desktop_;
    std::unique_ptr<app::MainWindow> form_;
    std::unique_ptr<ui::qt::FormWindow> window_;
};

// Every line measured on the canvas, as after a delete or a reconcile.
void CanvasMeasureAllLines(benchmark::State& state) {
    const std::vector<std::u16string> lines = entryLines(static_cast<std::size_t>(state.range(0)));
    ui::qt::CanvasMeasurer measure;
    for (auto _ : state)
        for (const std::u16string& line : lines) benchmark::DoNotOptimize(measure(line, 10));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The list read at login: all lines replaced at once, then drawn.
void LoadLinesIntoView(benchmark::State& state) {
    ShownProgram program(0);
    const std::vector<std::u16string> lines = entryLines(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        program.form().entryList.setLines(lines);
        program.form().measureWidestLine();
        ShownProgram::settle();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Delete: one line out of the middle, the widest width found again, the view
// brought up to date. The line goes back untimed.
void DeleteCommand(benchmark::State& state) {
    ShownProgram program(static_cast<std::size_t>(state.range(0)));
    ui::ListBox& list = program.form().entryList;
    const int middle = list.count() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        const std::u16string line = list.line(middle);
        list.select(middle);
        ShownProgram::settle();
        state.ResumeTiming();
        program.form().deleteSelected();
        ShownProgram::settle();
        state.PauseTiming();
        list.append(line);
        ShownProgram::settle();
        state.ResumeTiming();
    }
}

// Hide or show: one line replaced in place and the view redrawn.
void ReplaceOneLine(benchmark::State& state) {
    ShownProgram program(static_cast<std::size_t>(state.range(0)));
    ui::ListBox& list = program.form().entryList;
    const int middle = list.count() / 2;
    const std::u16string shown = list.line(middle);
    const std::u16string hidden = list::buildEntryLine(list::entryPath(shown), list::EntryKind::Folder, true);
    bool flip = false;
    for (auto _ : state) {
        list.replace(middle, (flip = !flip) ? hidden : shown);
        program.form().widenForLine(list.line(middle));
        ShownProgram::settle();
    }
}

BENCHMARK(CanvasMeasureAllLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLinesIntoView)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteCommand)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceOneLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
