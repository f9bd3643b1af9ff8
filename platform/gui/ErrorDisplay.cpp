#include "platform/gui/ErrorDisplay.h"

#include "platform/core/Exception.h"

namespace platform {

std::string ErrorBoxText(const std::string& message) {
    // Compared as unsigned bytes: the last byte of a multi-byte character sorts after "." as
    // the character itself does.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}

void HandleException(ErrorDisplay& display, const std::exception& failure) {
    const auto* own = dynamic_cast<const Exception*>(&failure);
    display.ShowError(ErrorBoxText(own ? own->Message() : failure.what()));
}

}  // namespace platform
