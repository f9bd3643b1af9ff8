#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Ends the process when the test stops making progress, so that a hang fails the run instead of
// blocking it. Before it ends the process it prints the context (a seed to replay, say) and
// what the test was doing.
class Watchdog {
public:
    Watchdog(std::chrono::seconds patience, std::string context);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The test moves on to the next step.
    void Progress(const std::string& doing);

private:
    void Watch();

    const std::chrono::seconds patience_;
    const std::string context_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string doing_ = "starting";
    uint64_t steps_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
