// What a preview refresh costs beyond decoding its pattern image: every keystroke in the name
// box refreshes the preview, so the refresh should cost little more than the decode itself.
// And what Open Track costs, which refreshes the preview three times: the decode once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "bench/TestImages.h"
#include "launcher/EditorStarter.h"
#include "platform/gui/Application.h"
#include "platform/gui/DesktopFileWatcher.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/Fonts.h"
#include "png/PNGImage.h"
#include "preview/TrackPreview.h"

namespace {

namespace fs = std::filesystem;

platform::Application* application = nullptr;

// A game folder holding the game and one track with its 2000 x 2000 photo-like truecolour
// pattern image.
class PatternFolder {
public:
    PatternFolder()
        : path_(fs::temp_directory_path() / ("preview-bench-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
        std::ofstream(path_ / "Rovalt.exe") << "MZ";
        std::ofstream(TrackFile()) << "2000 2000\n";
        const TestImage image = MakeTestImage({"truecolour", 2000, 2000, 2, false});
        std::ofstream(PatternFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.png.data()),
                   std::streamsize(image.png.size()));
    }
    ~PatternFolder() { fs::remove_all(path_); }
    PatternFolder(const PatternFolder&) = delete;
    PatternFolder& operator=(const PatternFolder&) = delete;
    std::string Path() const { return path_.string(); }
    std::string TrackFile() const { return (path_ / "track.trk").string(); }
    std::string PatternFile() const { return (path_ / "track-pat.png").string(); }

private:
    fs::path path_;
};

const PatternFolder& Folder() {
    static const PatternFolder folder;
    return folder;
}

void DecodeAlone(benchmark::State& state) {
    for (auto _ : state) {
        TPNGImage image;
        image.LoadFromFile(Folder().PatternFile());
        benchmark::DoNotOptimize(image.ScanLine(0));
    }
}

void Refresh(benchmark::State& state) {
    QWidget group;
    platform::ImageView view(&group);
    view.SetLimits({0, 320, 10, 200});
    QLabel name, width, height;
    QLineEdit location(QString::fromStdString(Folder().Path())), track(QStringLiteral("track"));
    QComboBox boxes[4];
    for (QComboBox& box : boxes) box.setEditable(true);
    const preview::PreviewControls controls{.Image1 = view,
                                            .Label_Name = name,
                                            .Label_Width = width,
                                            .Label_Height = height,
                                            .Edit_Location = location,
                                            .Edit_Track_Name = track,
                                            .Combo_Track_Width = boxes[0],
                                            .Combo_Track_Height = boxes[1],
                                            .Combo_Screen_Width = boxes[2],
                                            .Combo_Screen_Height = boxes[3]};
    for (auto _ : state) preview::Load_PNG(controls);
}

// The open-file dialog confirmed with the track at once; no other dialog is shown.
class PickTheTrack : public platform::Dialogs {
public:
    bool Execute(platform::OpenDialog& dialog) override {
        dialog.FileName = Folder().TrackFile();
        return true;
    }
    bool SelectDirectory(std::string&, platform::SelectDirOptions, int) override { return false; }
};

// The main window in the game folder; each click picks the track again.
void OpenTrack(benchmark::State& state) {
    fs::current_path(Folder().Path());
    unsetenv("PWD");
    platform::DesktopShell shell(*application);
    PickTheTrack dialogs;
    platform::DesktopFileWatcher watcher;
    RememberedLocation remembered(Folder().Path() + "/location");
    TForm1 form(shell, dialogs, *application, remembered, watcher);
    for (auto _ : state) form.Button_Open.click();
    fs::current_path("/");
}

BENCHMARK(DecodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Refresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    application = &app;
    platform::InstallFontSubstitutes();
    Folder();  // the image is made before anything is timed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
