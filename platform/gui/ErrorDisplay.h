#pragma once

#include <exception>
#include <string>

namespace platform {

// Where a failure that leaves an event handler is shown: the error box of the program, a
// recording stand-in in tests.
class ErrorDisplay {
public:
    virtual ~ErrorDisplay() = default;
    // Shows the error box's text as it is.
    virtual void ShowError(const std::string& text) = 0;
};

// The error box's text for a failure's message: a full stop is appended when the last
// character sorts after "." in code order, so messages ending in ".", "!", ")" or a blank
// get none.
std::string ErrorBoxText(const std::string& message);

// Shows a failure in the error box.
void HandleException(ErrorDisplay& display, const std::exception& failure);

}  // namespace platform
