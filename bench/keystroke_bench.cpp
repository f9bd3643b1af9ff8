// What a key typed into the track name box costs in a large game folder: each key moves the file
// watch, runs the name check, refreshes the preview and completes the name from the folder's
// tracks, and a name that does not exist yet is looked up without regard to letter case in its
// folder's listing. Keys go where a user's go: to the completion list while it is open, which
// hands them to the box.
//   keystroke_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "bench/TemporaryFolder.h"
#include "launcher/EditorStarter.h"
#include "platform/gui/Application.h"
#include "platform/gui/DesktopDialogs.h"
#include "platform/gui/DesktopFileWatcher.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/Fonts.h"

namespace {

platform::Application* application = nullptr;

void MakeFile(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream{file};
}

// Types the text, then the key and Backspace in turn, one of them at each step: every step
// leaves a name that the same tracks complete.
void TypeInTurns(benchmark::State& state, const TemporaryFolder& game, const QString& text,
                 Qt::Key key) {
    std::filesystem::current_path(game.Path());
    unsetenv("PWD");
    platform::DesktopShell shell(*application);
    platform::DesktopDialogs dialogs;
    platform::DesktopFileWatcher watcher;
    RememberedLocation remembered((game.Path() / "location").string());
    TForm1 form(shell, dialogs, *application, remembered, watcher);
    form.show();
    QApplication::setActiveWindow(&form);
    QLineEdit& box = form.Edit_Track_Name;
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, text);
    QAbstractItemView* list = form.TrackCompleter().popup();
    const auto typeKey = [&](Qt::Key typed) {
        QTest::keyClick(list->isVisible() ? static_cast<QWidget*>(list) : &box, typed);
        // What the key leaves to do: the list's layout and the paint.
        QApplication::processEvents();
    };
    int keystroke = 0;
    for (auto _ : state) typeKey(++keystroke % 2 != 0 ? key : Qt::Key_Backspace);
    state.counters["offered"] = form.TrackCompleter().completionCount();
    std::filesystem::current_path("/");
}

// A name that no track begins with, in a game folder holding the game and other tracks.
void TypeANewName(benchmark::State& state) {
    const TemporaryFolder game("keystroke-bench-");
    MakeFile(game.Path() / "Rovalt.exe");
    for (int entry = 1; entry < state.range(0); ++entry)
        MakeFile(game.Path() / ("Track" + std::to_string(entry) + ".trk"));
    TypeInTurns(state, game, QStringLiteral("NewTrack"), Qt::Key_X);
}

// A prefix that a quarter of the tracks begin with: four authors' folders of equal size.
void TypeATrackPrefix(benchmark::State& state) {
    const TemporaryFolder game("keystroke-bench-");
    MakeFile(game.Path() / "Rovalt.exe");
    const char* const authors[] = {"Ann", "Bo", "Cy", "Dee"};
    for (int track = 0; track < state.range(0); ++track)
        MakeFile(game.Path() / "Tracks" / authors[track % 4] /
                 ("Loop" + std::to_string(track) + ".trk"));
    TypeInTurns(state, game, QStringLiteral("tracks\\a"), Qt::Key_N);
}

BENCHMARK(TypeANewName)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TypeATrackPrefix)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    application = &app;
    platform::InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
