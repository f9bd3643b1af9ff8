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
struct TrackFiles {
    std::string Track;    // the track file
    std::string Pattern;  // its pattern image
    std::string Game;     // the location's "Rovalt.exe"
};

// How long the files must be quiet before the window looks again, and how long a pattern that
// failed to load right after a change gets before it is tried once more.
struct FollowTimes {
    std::chrono::milliseconds Quiet{250};
    std::chrono::milliseconds Retry{1000};
};

// Follows the track's files for the main window and runs the check that the matching edit would
// run: the name check when the track file appears or goes, the location check when "Rovalt.exe"
// appears or goes, and after either, or when the pattern appears, changes or goes, the preview
// refresh. After every change in the watched folders, the window lists the game's tracks again.
// Nothing runs while a modal window is open: what waits runs when it closes. A pattern that still
// fails to load after the retry is shown in the error box once, not once per change. When the user
// comes back from another program, the tracks are listed and the location check and the name check
// run again, and the refresh if the pattern changed: a renamed game folder, a network folder that
// file watching cannot see or a missed change are caught then. Where a folder cannot be watched,
// the window follows nothing until it follows other files, and says so on stderr the first time.
class FileFollower : public QObject {
    Q_OBJECT

public:
    // The checks without their preview refresh, the refresh, and the listing of the tracks;
    // only the refresh may fail.
    struct Checks {
        std::function<void()> NameCheck;
        std::function<void()> LocationCheck;
        std::function<void()> Refresh;
        std::function<void()> ListTracks;
    };
    enum class Waiting { Nothing, ForQuiet, ForRetry, ForModalWindow };

    FileFollower(platform::FileWatcher& watcher, platform::ErrorDisplay& errors, Checks checks,
                 FollowTimes times = {});
    ~FileFollower() override;
    FileFollower(const FileFollower&) = delete;
    FileFollower& operator=(const FileFollower&) = delete;

    // Follows these files from now on. The edit that moves the watch runs its own checks for
    // the files it names anew; a change still waiting on a file it keeps is kept.
    void Follow(const TrackFiles& files);

    // The user came back to the program; while a modal window is open, the checks run once it
    // closes.
    void CameBack();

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
    void ApplicationStateChanged(Qt::ApplicationState state);
    // Runs what waits, unless a modal window is open: then it waits until the window closes.
    void Due();
    // Why the files are looked at: a change was told of, the user came back, or both.
    struct Because {
        bool Changed = false;
        bool CameBack = false;
    };
    // Watches the files again, as they are named now, and runs the checks for what changed, or
    // on coming back the location check and the name check in any case. Whether it refreshed.
    bool Look(Because because);
    void Retry();
    // The preview refresh; a pattern that fails to load is tried again after the retry time.
    void RefreshOrRetry();
    // Watches the files and their folders; on failure nothing is watched.
    enum class Anew { Always, UnlessTheSame };
    void Watch(Anew anew = Anew::Always);
    Seen LookAtFiles() const;
    void WaitUntilClosed(QWidget& modal);
    void ModalWindowClosed();
    void StopWaiting();

    platform::FileWatcher& watcher_;
    platform::ErrorDisplay& errors_;
    Checks checks_;
    FollowTimes times_;
    TrackFiles files_;
    Seen seen_;
    std::set<std::string> watched_;
    QTimer timer_;
    Next next_ = Next::Nothing;
    QPointer<QWidget> modal_;
    bool reported_ = false;  // the error box was shown since the pattern last loaded
    bool toldStderr_ = false;
    bool away_ = false;      // another program was active since the user was last here
    bool cameBack_ = false;  // the user came back, and the checks for it have not yet run
};
