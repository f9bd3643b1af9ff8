#pragma once

#include <string>
#include <vector>

#include <QCompleter>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringListModel>

// The ending of a track file's name.
inline const std::string kTrackEnding = ".trk";

// The tracks in the game folder, in byte order, by the names that find them: relative to the
// location, folders joined by "/", without the ".trk" ending in any letter case; a name that
// would still hold ".trk" is left out, since the launcher removes every ".trk" from a typed name.
// Only a game folder (one holding "Rovalt.exe") is walked, never the home folder or any other
// location, whose folders may be slow or stalled network folders. The walk goes at most
// kDeepestTrack folders deep and reads at most kMostTrackFolderReads folders.
inline constexpr int kDeepestTrack = 3;
inline constexpr int kMostTrackFolderReads = 1000;
std::vector<std::string> TracksIn(const std::string& location);

// The tracks that complete the typed text: those longer than it that begin with it without
// regard to letter case, "\" and "/" alike. Each is offered in the letter case on disk, with the
// user's delimiters where the user typed one and, after them, the last the user typed: "\", the
// Windows way the game names tracks, until the user types a "/".
QStringList TrackCompletions(const QStringList& tracks, const QString& typed);

// Completes the name box's text from the tracks in the game folder. The tracks are read when
// asked, never while the user types; what the user types stays as typed unless a completion is
// picked from the list.
class TrackNameCompleter : public QObject {
    Q_OBJECT

public:
    explicit TrackNameCompleter(QLineEdit& nameBox);

    // Reads the tracks of the location.
    void ReadTracks(const std::string& location);

    QCompleter& Completer() { return completer_; }

private:
    void Offer(const QString& typed);

    QStringList tracks_;
    QStringListModel offered_;
    QCompleter completer_;
};
