/*
 * Joins the frame and a message into one string and throws it.
 */
#include "png/Errors.h"

#include <string>

namespace png {

void RaisePNGError(std::string_view message) {
    std::string text(kMessageFrame);
    text += message;
    throw EPNGImageException(std::move(text));
}

}  // namespace png
