/*
 * A second thread waits for Progress and ends the process when none comes within the patience; the
 * mutex guards the state both threads share.
 */
#include "tests/support/Watchdog.h"

#include <cstdio>
#include <cstdlib>

// thread_ is declared last, so all that Watch uses exists before it starts.
Watchdog::Watchdog(std::chrono::seconds patience, std::string context)
    : patience_(patience), context_(std::move(context)), thread_([this] { Watch(); }) {}

Watchdog::~Watchdog() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void Watchdog::Progress(const std::string& doing) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        doing_ = doing;
        ++steps_;
    }
    changed_.notify_one();
}

void Watchdog::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // Comparing with this count keeps a spurious wake-up from passing as progress.
        const uint64_t steps = steps_;
        if (changed_.wait_for(lock, patience_, [&] { return stopping_ || steps_ != steps; }))
            continue;
        std::fprintf(stderr, "HANG: no progress for %lld s while %s (%s)\n",
                     static_cast<long long>(patience_.count()), doing_.c_str(), context_.c_str());
        std::fflush(stderr);
        // The main thread is stuck: no test runner can report this failure any more.
        std::_Exit(EXIT_FAILURE);
    }
}
