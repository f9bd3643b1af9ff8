/*
 * Replaces the platform's shell in tests: Open appends its arguments to requests in call order and
 * answers true, so a test can check afterwards what was asked for.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Shell.h"

// Keeps every open request instead of starting anything.
class RecordingShell : public platform::Shell {
public:
    struct Request {
        std::string operation, file, parameters, directory;
        int showCommand;
    };

    bool Open(const std::string& operation, const std::string& file, const std::string& parameters,
              const std::string& directory, int showCommand) override {
        requests.push_back({operation, file, parameters, directory, showCommand});
        return true;
    }

    std::vector<Request> requests;
};
