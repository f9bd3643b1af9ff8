#pragma once

#include <sys/types.h>

#include <functional>

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace platform {

// Learns when a started child ends without waiting for it, without threads and without a signal
// handler: its pidfd becomes readable when it ends (Linux 5.3 and later); where there is none,
// the child is polled. Either way the child is reaped, so no zombie stays behind. After `ended`
// has had the wait status, the watch deletes itself; deleting it earlier leaves the child be.
class ExitWatch : public QObject {
public:
    ExitWatch(pid_t child, std::function<void(int status)> ended, QObject* parent);
    ~ExitWatch() override;
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;

private:
    void Reap();

    pid_t child_;
    int pidfd_;
    std::function<void(int status)> ended_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace platform
