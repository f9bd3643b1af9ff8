#include "platform/gui/DesktopFileWatcher.h"

#include <atomic>
#include <cstdio>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace platform {

namespace {

// Takes the messages Qt gives on this thread while it lives: Qt tells why it cannot watch a path
// only in a warning of its own, which would be a second line on stderr.
class CaughtMessages {
public:
    CaughtMessages() : passOn_(qInstallMessageHandler(&Catch)) { current_ = this; }
    ~CaughtMessages() {
        current_ = nullptr;
        qInstallMessageHandler(passOn_);
    }
    CaughtMessages(const CaughtMessages&) = delete;
    CaughtMessages& operator=(const CaughtMessages&) = delete;

    // The first message caught; empty for none.
    const QString& First() const { return first_; }

private:
    static void Catch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        CaughtMessages* self = current_;
        if (self == nullptr || QThread::currentThread() != self->thread_) {
            // Another thread's message goes where it would have gone.
            if (self != nullptr && self->passOn_ != nullptr)
                self->passOn_(type, context, message);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
            return;
        }
        if (self->first_.isEmpty()) self->first_ = message;
    }

    static inline std::atomic<CaughtMessages*> current_ = nullptr;
    QtMessageHandler passOn_;
    QThread* thread_ = QThread::currentThread();
    QString first_;
};

}  // namespace

DesktopFileWatcher::DesktopFileWatcher() {
    const auto changed = [this] { Changed(); };
    QObject::connect(&watch_, &QFileSystemWatcher::fileChanged, &watch_, changed);
    QObject::connect(&watch_, &QFileSystemWatcher::directoryChanged, &watch_, changed);
}

void DesktopFileWatcher::UnwatchAll() {
    const QStringList watched = watch_.files() + watch_.directories();
    if (!watched.isEmpty()) watch_.removePaths(watched);
}

std::string DesktopFileWatcher::Watch(const std::set<std::string>& paths) {
    // Every path is watched anew, so that no watch of a file that was replaced meanwhile lingers.
    UnwatchAll();
    if (paths.empty()) return {};
    QStringList names;
    for (const std::string& path : paths)
        names << QFile::decodeName(QByteArray::fromStdString(path));

    QStringList failed;
    QString why;
    {
        CaughtMessages caught;
        failed = watch_.addPaths(names);
        why = caught.First();
    }
    bool gone = false;
    for (const QString& name : failed) {
        if (!QFileInfo::exists(name)) {
            gone = true;
            continue;
        }
        UnwatchAll();
        return why.isEmpty() ? QFile::encodeName(name).toStdString() + ": cannot be watched"
                             : why.toStdString();
    }
    if (gone) QTimer::singleShot(0, &watch_, [this] { Changed(); });
    return {};
}

}  // namespace platform
