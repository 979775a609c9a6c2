// The Qt front-end on long lists: what a command costs the window beyond the
// program's own work. Runs on Qt's offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data_paths.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "list/entry_line.h"
#include "support/memory_file_system.h"
#include "support/trivial_crypto.h"
#include "ui/line_widths.h"
#include "ui/qt/fonts.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_desktop.h"

namespace {

// The one line whose target is there: hide and show act on it.
const std::u16string kTargetPath = u"/work/Документы/цель";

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

// The main window on screen with a list of `count` lines, unlocked, the
// middle one naming a folder that is there. The disk is one in memory, which
// answers at once: what is measured is the program's and the window's work.
class ShownProgram {
public:
    explicit ShownProgram(std::size_t count) {
        files_.addFolder(app::dataFolderPath(files_.currentDirectory()));
        files_.addFolder(kTargetPath);
        form_ = std::make_unique<app::MainWindow>(app::Services{files_, crypto_, desktop_, app::buildSettings()});
        window_ = desktop_.createWindow(*form_);
        window_->open();
        form_->promptTimer.setEnabled(false);
        form_->passwordBar.setVisible(false);
        std::vector<std::u16string> lines = entryLines(count);
        if (!lines.empty()) lines[count / 2] = list::buildEntryLine(kTargetPath, list::EntryKind::Folder, false);
        form_->entryList.setLines(std::move(lines));
        form_->measureWidestLine();
        settle();
    }
    app::MainWindow& form() { return *form_; }
    ui::ListBox& list() { return form_->entryList; }
    int middle() const { return form_->entryList.count() / 2; }
    // Everything the change set off, done: a view lays itself out on a timer
    // and paints on an update request, each posted by the one before, so a
    // round of events may leave the next one pending.
    static void settle() {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    }

private:
    support::MemoryFileSystem files_;
    support::TrivialCrypto crypto_;
    ui::qt::QtDesktop desktop_;
    std::unique_ptr<app::MainWindow> form_;
    std::unique_ptr<ui::qt::FormWindow> window_;
};

// Every line measured on the canvas, as when the widest line is first asked for.
void CanvasMeasureAllLines(benchmark::State& state) {
    const std::vector<std::u16string> lines = entryLines(static_cast<std::size_t>(state.range(0)));
    ui::qt::CanvasMeasurer measure;
    for (auto _ : state)
        for (const std::u16string& line : lines) benchmark::DoNotOptimize(measure.width(line, 10));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same, counted as the widest line is: side by side on the pool's threads.
void CanvasCountAllLines(benchmark::State& state) {
    const std::vector<std::u16string> lines = entryLines(static_cast<std::size_t>(state.range(0)));
    ui::qt::CanvasMeasurer measure;
    for (auto _ : state) {
        const ui::LineWidthCounts counts = ui::countLineWidths(
            lines.size(), [&](std::size_t i) { return std::u16string_view(lines[i]); }, measure.knownWidths(10),
            [&](std::u16string_view line) { return measure.width(line, 10); });
        benchmark::DoNotOptimize(counts.widest());
    }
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

// Delete: the line after the middle one out, the widest width found again,
// the view brought up to date. The line goes back untimed.
void DeleteCommand(benchmark::State& state) {
    ShownProgram program(static_cast<std::size_t>(state.range(0)));
    ui::ListBox& list = program.list();
    const int next = program.middle() + 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::u16string line(list.line(next));
        list.select(next);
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

// The first delete after the lines were loaded, as at a login: the list
// file's width stands for them, so this one measures every line once.
void FirstDeleteAfterLoad(benchmark::State& state) {
    ShownProgram program(static_cast<std::size_t>(state.range(0)));
    ui::ListBox& list = program.list();
    const sys::LineStore lines = list.lines();
    const int next = program.middle() + 1;
    for (auto _ : state) {
        state.PauseTiming();
        list.setLines(lines);
        list.select(next);
        ShownProgram::settle();
        state.ResumeTiming();
        program.form().deleteSelected();
        ShownProgram::settle();
    }
}

// Hide, then show untimed: the target's word written, the line retagged in
// place and its width checked against the widest, the view redrawn.
void HideCommand(benchmark::State& state) {
    ShownProgram program(static_cast<std::size_t>(state.range(0)));
    program.list().select(program.middle());
    ShownProgram::settle();
    for (auto _ : state) {
        program.form().hideSelected();
        ShownProgram::settle();
        state.PauseTiming();
        program.form().showSelected();
        ShownProgram::settle();
        state.ResumeTiming();
    }
    if (list::isRecordedHidden(program.list().line(program.middle()))) state.SkipWithError("show did not take");
}

// Show, after an untimed hide.
void ShowCommand(benchmark::State& state) {
    ShownProgram program(static_cast<std::size_t>(state.range(0)));
    program.list().select(program.middle());
    ShownProgram::settle();
    for (auto _ : state) {
        state.PauseTiming();
        program.form().hideSelected();
        ShownProgram::settle();
        state.ResumeTiming();
        program.form().showSelected();
        ShownProgram::settle();
    }
    if (list::isRecordedHidden(program.list().line(program.middle()))) state.SkipWithError("show did not take");
}

// The user picks a line a quarter of the list away from the selected one:
// the selection moves and the view scrolls to it.
void SelectCommand(benchmark::State& state) {
    ShownProgram program(static_cast<std::size_t>(state.range(0)));
    ui::ListBox& list = program.list();
    const int lines[] = {program.middle(), program.middle() + list.count() / 4};
    int next = 0;
    for (auto _ : state) {
        list.userSelected(lines[next]);
        ShownProgram::settle();
        next = 1 - next;
    }
}

BENCHMARK(CanvasMeasureAllLines)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(CanvasCountAllLines)->Arg(100'000)->Arg(1'000'000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLinesIntoView)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteCommand)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstDeleteAfterLoad)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(HideCommand)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowCommand)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectCommand)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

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
