/*
 * Reports a child's end through the Qt event loop. The constructor sets up one of two triggers, a
 * notifier on the pidfd or a repeating timer. Both lead to Reap, which collects the status without
 * blocking, silences the trigger and passes the status on.
 */
#include "platform/gui/ExitWatch.h"

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include <QSocketNotifier>
#include <QTimer>

namespace platform {

namespace {

constexpr int kPollMilliseconds = 200;

int OpenPidfd(pid_t child) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
#else
    return -1;
#endif
}

}  // namespace

ExitWatch::ExitWatch(pid_t child, std::function<void(int status)> ended, QObject* parent)
    : QObject(parent), child_(child), pidfd_(OpenPidfd(child)), ended_(std::move(ended)) {
    if (pidfd_ >= 0) {
        notifier_ = new QSocketNotifier(pidfd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ExitWatch::Reap);
    } else {
        poll_ = new QTimer(this);
        connect(poll_, &QTimer::timeout, this, &ExitWatch::Reap);
        poll_->start(kPollMilliseconds);
    }
}

ExitWatch::~ExitWatch() {
    if (pidfd_ >= 0) close(pidfd_);
}

void ExitWatch::Reap() {
    int status = 0;
    const pid_t reaped = waitpid(child_, &status, WNOHANG);
    if (reaped == 0) return;  // still running: only the poll comes here
    // Before `ended`, which may show a modal box and so run events meanwhile.
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    if (poll_ != nullptr) poll_->stop();
    // When waitpid fails with -1 there is no status to give, so the watch ends without calling
    // `ended`.
    if (reaped == child_) ended_(status);
    // Deferred, because the signal being handled comes from a child object that would die with
    // this one.
    deleteLater();
}

}  // namespace platform
