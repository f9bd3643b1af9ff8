// Feeds arbitrary bytes to the PNG reader. A clean failure is any platform exception; anything
// else (a crash, a sanitizer report, a leak, a stray exception) is a bug.
#include <cstddef>
#include <cstdint>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "png/PNGImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::MemoryStream stream;
    stream.WriteBuffer(data, size);
    stream.SetPosition(0);
    TPNGImage image;
    try {
        image.LoadFromStream(stream);
    } catch (const platform::Exception&) {
    }
    return 0;
}
