#include "info/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <string>
#include <utility>

#include <jpeglib.h>

namespace info {
namespace {

// libjpeg reports failures through error_exit, which must not return. It jumps back to
// DecodeJpeg, which turns the message into an exception outside libjpeg's C frames.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf failed;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpBack(j_common_ptr decoder) {
    auto* errors = reinterpret_cast<ErrorManager*>(decoder->err);
    errors->base.format_message(decoder, errors->message);
    std::longjmp(errors->failed, 1);
}

// libjpeg only warns about corrupt or missing data and fills the rest with grey; for our own
// pictures any warning means damage.
void FailOnWarning(j_common_ptr decoder, int level) {
    if (level < 0) JumpBack(decoder);
}

class Decompressor {
public:
    Decompressor() {
        decoder.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = JumpBack;
        errors.base.emit_message = FailOnWarning;
        jpeg_create_decompress(&decoder);
    }
    ~Decompressor() { jpeg_destroy_decompress(&decoder); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    ErrorManager errors;
    jpeg_decompress_struct decoder;
};

void SwapRedAndBlue(uint8_t* row, int width) {
    for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
}

// Decodes into bitmap; false when libjpeg failed, with its message in the decompressor. The
// jump back from libjpeg lands here, so this frame holds nothing that needs destruction and
// changes only objects that belong to the caller.
bool Decode(std::span<const unsigned char> data, Decompressor& decompressor,
            platform::Bitmap& bitmap) {
    jpeg_decompress_struct& decoder = decompressor.decoder;
    if (setjmp(decompressor.errors.failed)) return false;

    jpeg_mem_src(&decoder, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    bitmap.SetSize(static_cast<int>(decoder.output_width), static_cast<int>(decoder.output_height));
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = bitmap.ScanLine(static_cast<int>(decoder.output_scanline));
        jpeg_read_scanlines(&decoder, &row, 1);
        SwapRedAndBlue(row, bitmap.Width());  // the bitmap stores blue, green, red
    }
    jpeg_finish_decompress(&decoder);
    return true;
}

}  // namespace

platform::Bitmap DecodeJpeg(std::span<const unsigned char> data) {
    Decompressor decompressor;
    platform::Bitmap bitmap;
    if (!Decode(data, decompressor, bitmap))
        throw EJPEGError(std::string("The JPEG picture cannot be decoded: ") +
                         decompressor.errors.message);
    return bitmap;
}

}  // namespace info
