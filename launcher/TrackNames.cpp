#include "launcher/TrackNames.h"

#include <algorithm>

#include <QListView>

#include "launcher/Location.h"
#include "platform/core/Files.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/Text.h"

std::vector<std::string> TracksIn(const std::string& location) {
    std::vector<std::string> tracks;
    if (!HoldsTheGame(location)) return tracks;
    platform::WalkFolders(
        {location}, {.Deepest = kDeepestTrack, .MostReads = kMostTrackFolderReads},
        [&](const platform::WalkedFolder& folder, const platform::FolderEntry& entry) {
            if (!entry.File || !platform::EndsWithIgnoringCase(entry.Name, kTrackEnding))
                return true;
            const std::string base = entry.Name.substr(0, entry.Name.size() - kTrackEnding.size());
            const std::string name =
                folder.Below.empty() ? base : folder.Below + platform::PathDelim + base;
            if (!base.empty() && name.find(kTrackEnding) == std::string::npos)
                tracks.push_back(name);
            return true;
        });
    std::sort(tracks.begin(), tracks.end());
    return tracks;
}

QStringList TrackCompletions(const QStringList& tracks, const QString& typed) {
    const qsizetype lastSlash = typed.lastIndexOf(QLatin1Char('/'));
    const QChar delimiter =
        lastSlash > typed.lastIndexOf(QLatin1Char('\\')) ? QLatin1Char('/') : QLatin1Char('\\');
    const QString wanted = QString(typed).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList offered;
    for (const QString& track : tracks) {
        if (track.size() <= wanted.size() || !track.startsWith(wanted, Qt::CaseInsensitive))
            continue;
        QString offer = track;
        for (qsizetype i = 0; i < offer.size(); ++i)
            if (offer[i] == QLatin1Char('/')) offer[i] = i < typed.size() ? typed[i] : delimiter;
        offered << offer;
    }
    return offered;
}

TrackNameCompleter::TrackNameCompleter(QLineEdit& nameBox) : completer_(&offered_) {
    // The completer filters the list once more, by the typed text: it must keep every offer.
    completer_.setCaseSensitivity(Qt::CaseInsensitive);
    // Every offer is one line in the same font: the list lays out thousands of rows without
    // measuring each one's text.
    qobject_cast<QListView*>(completer_.popup())->setUniformItemSizes(true);
    nameBox.setCompleter(&completer_);
    // The list is filled before the box asks the completer, within the same key press.
    connect(&nameBox, &QLineEdit::textEdited, this, &TrackNameCompleter::Offer);
}

void TrackNameCompleter::ReadTracks(const std::string& location) {
    tracks_.clear();
    for (const std::string& track : TracksIn(location)) {
        const QString name = QString::fromStdString(track);
        // A name that is no valid UTF-8 cannot be typed.
        if (name.toStdString() == track) tracks_ << name;
    }
    tracks_.sort(Qt::CaseInsensitive);
}

void TrackNameCompleter::Offer(const QString& typed) {
    offered_.setStringList(TrackCompletions(tracks_, typed));
}
