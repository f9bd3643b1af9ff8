#include "launcher/FileFollower.h"

#include <cstdio>
#include <exception>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>

#include "platform/core/Files.h"
#include "platform/core/NativePath.h"

namespace {

// Each file that exists and its folder, where a replacement appears; for a file that does not
// exist, the nearest folder that does, where it or a folder on its way will appear.
std::set<std::string> WatchedPaths(const TrackFiles& files) {
    const auto exists = [](const std::string& path) {
        return platform::FileExists(path) || platform::DirectoryExists(path);
    };
    std::set<std::string> paths;
    for (const std::string* file : {&files.Track, &files.Pattern, &files.Game}) {
        std::string path = platform::NativePath(*file);
        if (exists(path)) paths.insert(path);
        do path = platform::ExtractFileDir(path);
        while (path.size() > 1 && !exists(path));
        if (!path.empty()) paths.insert(path);
    }
    return paths;
}

}  // namespace

FileFollower::FileFollower(platform::FileWatcher& watcher, platform::ErrorDisplay& errors,
                           Checks checks, FollowTimes times)
    : watcher_(watcher), errors_(errors), checks_(std::move(checks)), times_(times) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &FileFollower::Due);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &FileFollower::ApplicationStateChanged);
    watcher_.SetChangeHandler([this] { Changed(); });
}

FileFollower::~FileFollower() {
    watcher_.SetChangeHandler({});
    watcher_.Watch({});
}

void FileFollower::Follow(const TrackFiles& files) {
    const platform::FolderListings listings;
    const TrackFiles before = std::exchange(files_, files);
    reported_ = false;
    Watch(Anew::UnlessTheSame);
    const Seen now = LookAtFiles();
    if (files_.Track != before.Track) seen_.Track = now.Track;
    if (files_.Game != before.Game) seen_.Game = now.Game;
    if (files_.Pattern != before.Pattern) {
        seen_.Pattern = now.Pattern;
        // The edit's own refresh has tried the new pattern.
        if (next_ == Next::Retry) {
            next_ = Next::Nothing;
            timer_.stop();
        }
    }
}

void FileFollower::ApplicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        away_ = true;
        return;
    }
    if (std::exchange(away_, false)) CameBack();
}

void FileFollower::CameBack() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        cameBack_ = true;
        WaitUntilClosed(*modal);
        return;
    }
    Look({.CameBack = true});
}

FileFollower::Waiting FileFollower::WaitingFor() const {
    if (timer_.isActive()) return next_ == Next::Retry ? Waiting::ForRetry : Waiting::ForQuiet;
    return modal_ ? Waiting::ForModalWindow : Waiting::Nothing;
}

void FileFollower::Watch(Anew anew) {
    std::set<std::string> paths = WatchedPaths(files_);
    // A watch is set anew after a change, when a watched file may have been replaced; between
    // changes, a watch that stays is kept, which spares watching a large folder at every
    // keystroke.
    if (anew == Anew::UnlessTheSame && paths == watched_) return;
    const std::string failure = watcher_.Watch(paths);
    watched_ = failure.empty() ? std::move(paths) : std::set<std::string>();
    if (failure.empty() || std::exchange(toldStderr_, true)) return;
    std::fprintf(stderr, "EditorStarter: cannot follow the track's files: %s\n", failure.c_str());
}

FileFollower::Seen FileFollower::LookAtFiles() const {
    return {platform::FileExists(files_.Track), platform::StampOf(files_.Pattern),
            platform::FileExists(files_.Game)};
}

// Every change starts the quiet time again: a save is a burst of changes.
void FileFollower::Changed() {
    next_ = Next::Look;
    timer_.start(times_.Quiet);
}

void FileFollower::Due() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        WaitUntilClosed(*modal);
        return;
    }
    const bool cameBack = std::exchange(cameBack_, false);
    const Next next = std::exchange(next_, Next::Nothing);
    // A change and a coming back that waited together are looked at in one look; a retry is
    // still due unless that look refreshed the preview itself.
    const bool refreshed = (cameBack || next == Next::Look) &&
                           Look({.Changed = next == Next::Look, .CameBack = cameBack});
    if (next == Next::Retry && !refreshed) Retry();
}

bool FileFollower::Look(Because because) {
    const platform::FolderListings listings;
    Watch();
    const Seen now = LookAtFiles();
    const bool game = now.Game != seen_.Game;
    const bool track = now.Track != seen_.Track;
    const bool pattern = now.Pattern != seen_.Pattern;
    seen_ = now;
    checks_.ListTracks();
    if (game || because.CameBack) checks_.LocationCheck();
    if (track || because.CameBack) checks_.NameCheck();
    // Coming back alone refreshes only a changed pattern: nothing is decoded when nothing changed.
    const bool refresh = pattern || (because.Changed && (game || track));
    if (refresh) RefreshOrRetry();
    return refresh;
}

void FileFollower::RefreshOrRetry() {
    try {
        checks_.Refresh();
        reported_ = false;
    } catch (const std::exception&) {
        // A pattern that is still being written loads a moment later.
        next_ = Next::Retry;
        timer_.start(times_.Retry);
    }
}

void FileFollower::Retry() {
    try {
        checks_.Refresh();
        reported_ = false;
    } catch (const std::exception& failure) {
        if (!std::exchange(reported_, true)) platform::HandleException(errors_, failure);
    }
}

void FileFollower::WaitUntilClosed(QWidget& modal) {
    if (modal_ == &modal) return;
    StopWaiting();
    modal_ = &modal;
    modal.installEventFilter(this);
    connect(&modal, &QObject::destroyed, this, &FileFollower::ModalWindowClosed);
}

bool FileFollower::eventFilter(QObject* watched, QEvent* event) {
    if (watched == modal_ && event->type() == QEvent::Hide) ModalWindowClosed();
    return QObject::eventFilter(watched, event);
}

void FileFollower::ModalWindowClosed() {
    StopWaiting();
    // The window's own event loop ends after this: what waited runs from the loop that goes on,
    // or waits again for the next modal window. A quiet time or a retry that is not over keeps
    // its time; coming back does not wait for it.
    if (!timer_.isActive()) {
        timer_.start(0);
    } else if (cameBack_) {
        QTimer::singleShot(0, this, [this] {
            if (std::exchange(cameBack_, false)) CameBack();
        });
    }
}

void FileFollower::StopWaiting() {
    if (modal_) {
        modal_->removeEventFilter(this);
        disconnect(modal_, nullptr, this, nullptr);
    }
    modal_ = nullptr;
}
