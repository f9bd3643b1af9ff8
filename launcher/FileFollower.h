#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/core/Files.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/FileWatcher.h"

// The files behind the main window's checks, as the window names them.
struct TTrackFiles {
    std::string Track;    // the track file
    std::string Pattern;  // its pattern image
    std::string Game;     // the location's "Rovalt.exe"
};

// How long the files must be quiet before the window looks again, and how long a pattern that
// failed to load right after a change gets before it is tried once more.
struct TFollowTimes {
    std::chrono::milliseconds Quiet{250};
    std::chrono::milliseconds Retry{1000};
};

// Follows the track's files for the main window and runs the check that the matching edit would
// run: the name check when the track file appears or goes, the preview refresh when the pattern
// appears, changes or goes, the location check when "Rovalt.exe" appears or goes. Nothing runs
// while a modal window is open. A pattern that still fails to load after the retry is shown in
// the error box once, not once per change. Where a folder cannot be watched, the window follows
// nothing until it follows other files, and says so on stderr the first time.
class TFileFollower : public QObject {
    Q_OBJECT

public:
    // The checks; each may fail only in its final preview refresh.
    struct Checks {
        std::function<void()> NameCheck;
        std::function<void()> LocationCheck;
        std::function<void()> Refresh;
    };
    enum class Waiting { Nothing, ForQuiet, ForRetry, ForModalWindow };

    TFileFollower(platform::FileWatcher& watcher, platform::ErrorDisplay& errors, Checks checks,
                  TFollowTimes times = {});
    ~TFileFollower() override;
    TFileFollower(const TFileFollower&) = delete;
    TFileFollower& operator=(const TFileFollower&) = delete;

    // Follows these files from now on. Only later changes count: the edit that moves the watch
    // runs its own checks.
    void Follow(const TTrackFiles& files);

    Waiting WaitingFor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Next { Nothing, Look, Retry };
    struct Seen {
        bool Track = false;
        platform::FileStamp Pattern;
        bool Game = false;
    };

    void Changed();
    void Due();
    // Watches the files again, as they are named now, and runs the checks for what changed.
    void Look();
    void Retry();
    // Watches the files and their folders; on failure nothing is watched.
    void Watch();
    Seen LookAtFiles() const;
    void WaitUntilClosed(QWidget& modal);
    void ModalWindowClosed();
    void StopWaiting();

    platform::FileWatcher& watcher_;
    platform::ErrorDisplay& errors_;
    Checks checks_;
    TFollowTimes times_;
    TTrackFiles files_;
    Seen seen_;
    QTimer timer_;
    Next next_ = Next::Nothing;
    QPointer<QWidget> modal_;
    bool reported_ = false;  // the error box was shown since the pattern last loaded
    bool toldStderr_ = false;
};
