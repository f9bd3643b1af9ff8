#pragma once

#include <set>
#include <string>

#include "platform/gui/FileWatcher.h"

// Keeps what it was asked to watch and tells of a change when the test fires one.
class FiringFileWatcher : public platform::FileWatcher {
public:
    std::string Watch(const std::set<std::string>& paths) override {
        watched = refusal.empty() ? paths : std::set<std::string>();
        return refusal;
    }

    // A change of a watched file or folder, as the event loop tells of it.
    void Fire() const { Changed(); }

    std::set<std::string> watched;
    // Why every path cannot be watched; empty while they can.
    std::string refusal;
};
