/*
 * Keeps standard exceptions from event handlers away from Qt by passing them to HandleException.
 */
#include "platform/gui/Events.h"

namespace platform {

void RunHandler(ErrorDisplay& errors, const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& failure) {
        HandleException(errors, failure);
    }
}

}  // namespace platform
