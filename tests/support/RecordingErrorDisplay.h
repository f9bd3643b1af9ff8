#pragma once

#include <string>
#include <vector>

#include "platform/gui/ErrorDisplay.h"

// Keeps the texts the error box would show.
class RecordingErrorDisplay : public platform::ErrorDisplay {
public:
    void ShowError(const std::string& text) override { shown.push_back(text); }

    std::vector<std::string> shown;
};
