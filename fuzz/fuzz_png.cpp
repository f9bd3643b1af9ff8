// Feeds arbitrary bytes to the PNG reader. A clean failure is any platform exception; anything
// else (a crash, a sanitizer report, a leak, a stray exception) is a bug.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/Bitmap.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "png/ByteOrder.h"
#include "png/PNGImage.h"

namespace {

// Enough for every path through the decoder; a few hundred bytes of input cannot fill more.
constexpr uint64_t kFuzzedArea = uint64_t{1} << 20;

// Width times height of a header standing first, as the reader will see it; 0 without a header.
// An image without rows makes no scanline buffers, so it runs however wide it is.
uint64_t DeclaredArea(const uint8_t* data, size_t size) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return 0;
    return uint64_t{png::ReadU32BE(data + 16)} * png::ReadU32BE(data + 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A header that promises a bitmap or scanlines the reader accepts but far bigger than the
    // input could fill would spend each run filling up to 768 MiB, and fuzzing would crawl
    // without reaching new code. Such inputs stay out of the corpus; bigger ones still run, so
    // that their refusal is checked.
    const uint64_t area = DeclaredArea(data, size);
    if (area > kFuzzedArea && area <= uint64_t(platform::Bitmap::kMaxPixels)) return -1;

    platform::MemoryStream stream;
    stream.WriteBuffer(data, size);
    stream.SetPosition(0);
    png::TPNGImage image;
    try {
        image.LoadFromStream(stream);
    } catch (const platform::Exception&) {
    }
    return 0;
}
