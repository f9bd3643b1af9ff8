// What a keystroke in the track name box costs when the name's folder is large: each keystroke
// moves the file watch, runs the name check and refreshes the preview, and a name that does not
// exist yet is looked up without regard to letter case in its folder's listing.
//   keystroke_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/TemporaryFolder.h"
#include "launcher/EditorStarter.h"
#include "platform/gui/Application.h"
#include "platform/gui/DesktopDialogs.h"
#include "platform/gui/DesktopFileWatcher.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/Fonts.h"

namespace {

platform::Application* application = nullptr;

// Types into the name box of a game folder holding the game and entries other files.
void TypeANewName(benchmark::State& state) {
    const TemporaryFolder game("keystroke-bench-");
    const auto make = [&](const std::string& name) { std::ofstream file(game.Path() / name); };
    make("Rovalt.exe");
    for (int entry = 1; entry < state.range(0); ++entry)
        make("Track" + std::to_string(entry) + ".trk");
    std::filesystem::current_path(game.Path());
    unsetenv("PWD");

    platform::DesktopShell shell(*application);
    platform::DesktopDialogs dialogs;
    platform::DesktopFileWatcher watcher;
    RememberedLocation remembered((game.Path() / "location").string());
    TForm1 form(shell, dialogs, *application, remembered, watcher);
    const QString names[] = {QStringLiteral("NewTrack"), QStringLiteral("NewTrackX")};
    int keystroke = 0;
    for (auto _ : state) form.Edit_Track_Name.setText(names[++keystroke % 2]);
    std::filesystem::current_path("/");
}

BENCHMARK(TypeANewName)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
