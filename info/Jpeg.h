#pragma once

#include <span>

#include "platform/core/Bitmap.h"
#include "platform/core/Exception.h"

namespace info {

using platform::Exception;

// A JPEG picture that libjpeg cannot decode completely.
PLATFORM_EXCEPTION(EJPEGError, Exception);

// Decodes a JPEG picture into a 24-bit bitmap. Damaged or truncated data raises EJPEGError:
// a picture is shown whole or not at all.
platform::Bitmap DecodeJpeg(std::span<const unsigned char> data);

}  // namespace info
