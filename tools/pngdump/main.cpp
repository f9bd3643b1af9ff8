// pngdump FILE.png OUT.bmp: decodes FILE.png with TPNGImage, prints its facts on one line and
// writes its bitmap as a BMP file. On failure prints "CLASS: MESSAGE" on stderr and exits 1.
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exception.h"
#include "png/ChunkClasses.h"
#include "png/PNGImage.h"

namespace {

using platform::EStreamError;
// The platform names a failure to create a file so.
PLATFORM_EXCEPTION(EFCreateError, EStreamError);

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

bool Indexed(const platform::Bitmap& bitmap) {
    return bitmap.GetPixelFormat() != platform::PixelFormat::pf24bit;
}

size_t PaletteCount(const platform::Bitmap& bitmap) {
    return Indexed(bitmap) ? bitmap.EffectivePalette().Entries().size() : 0;
}

// The BMP's colour table: the palette's entries. An empty palette gets one black entry per pixel
// value instead (what its pixels show), since a biClrUsed of 0 would promise that full table.
size_t ColourTableCount(const platform::Bitmap& bitmap) {
    const size_t count = PaletteCount(bitmap);
    return count != 0 || !Indexed(bitmap)
               ? count
               : size_t{1} << platform::BitsPerPixel(bitmap.GetPixelFormat());
}

// A chunk type as it stands, except that blanks, commas, control and non-ASCII bytes and the
// back-slash are written as \xHH, so that the facts stay one line of comma-separated types.
std::string PrintableType(const png::ChunkName& type) {
    std::string out;
    for (const char c : type) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 0x7F || byte == ',' || byte == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// stdio rather than iostreams: nothing to set up at start-up.
void Print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::string Facts(const TPNGImage& image) {
    char colour[8];
    const platform::Color transparent = image.Transparent ? image.TransparentColor : 0;
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", platform::RedOf(transparent),
                  platform::GreenOf(transparent), platform::BlueOf(transparent));
    std::string chunks;
    for (int i = 0; i < image.Chunks().ChunkCount(); ++i) {
        if (i != 0) chunks += ',';
        chunks += PrintableType(image.Chunks().ChunkAt(i).ChunkType());
    }
    return "width=" + std::to_string(image.Width()) + " height=" + std::to_string(image.Height()) +
           " format=" + std::to_string(platform::BitsPerPixel(image.GetPixelFormat())) +
           " palette=" + std::to_string(PaletteCount(image)) +
           " transparent=" + (image.Transparent ? "1" : "0") + " transparent_color=" + colour +
           " chunks=" + chunks;
}

// Writes every piece in order, resuming after short writes; false on a failure.
bool WriteAll(int file, std::vector<iovec>& pieces) {
    iovec* next = pieces.data();
    iovec* const end = next + pieces.size();
    while (next != end) {
        const int count = static_cast<int>(std::min<ptrdiff_t>(end - next, IOV_MAX));
        ssize_t done = ::writev(file, next, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        for (; next != end && size_t(done) >= next->iov_len; ++next) done -= ssize_t(next->iov_len);
        if (next != end) {
            next->iov_base = static_cast<uint8_t*>(next->iov_base) + done;
            next->iov_len -= size_t(done);
        }
    }
    return true;
}

// BITMAPFILEHEADER, BITMAPINFOHEADER, the colour table for indexed formats, rows bottom-up.
void WriteBmp(const platform::Bitmap& bitmap, const std::string& path) {
    const uint32_t bits = static_cast<uint32_t>(platform::BitsPerPixel(bitmap.GetPixelFormat()));
    const size_t colours = ColourTableCount(bitmap);
    const size_t stride = platform::Bitmap::StrideFor(bitmap.Width(), bitmap.GetPixelFormat());
    const size_t imageSize = stride * static_cast<size_t>(bitmap.Height());
    const uint32_t offset = static_cast<uint32_t>(14 + 40 + 4 * colours);

    std::vector<uint8_t> header;
    header.push_back('B');
    header.push_back('M');
    PutU32(header, static_cast<uint32_t>(offset + imageSize));
    PutU32(header, 0);  // reserved
    PutU32(header, offset);
    PutU32(header, 40);
    PutU32(header, static_cast<uint32_t>(bitmap.Width()));
    PutU32(header, static_cast<uint32_t>(bitmap.Height()));  // positive: bottom-up
    PutU16(header, 1);                                       // planes
    PutU16(header, bits);
    PutU32(header, 0);  // BI_RGB
    PutU32(header, static_cast<uint32_t>(imageSize));
    PutU32(header, 0);  // pixels per metre, x and y
    PutU32(header, 0);
    PutU32(header, static_cast<uint32_t>(colours));
    PutU32(header, 0);  // all colours important
    for (size_t i = 0; i < colours; ++i) {
        const platform::Color colour = bitmap.EffectivePalette().ColorAt(i);
        header.push_back(platform::BlueOf(colour));
        header.push_back(platform::GreenOf(colour));
        header.push_back(platform::RedOf(colour));
        header.push_back(0);
    }

    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        throw EFCreateError("Die Datei \"" + path +
                            "\" kann nicht erstellt werden: " + std::strerror(errno));
    // The bitmap's rows lie bottom-up, padded as a BMP's: its memory is the pixel array as it
    // stands, written with the header in one call. A piece per row cost the kernel more than
    // the copy (1 ms of the 2000-row palette image).
    std::vector<iovec> pieces = {
        {header.data(), header.size()},
        {const_cast<uint8_t*>(bitmap.BottomUpRows()), imageSize}};  // NOLINT: writev only reads
    if (imageSize == 0) pieces.pop_back();
    const bool written = WriteAll(file, pieces);
    if (::close(file) != 0 || !written)
        throw EFCreateError("Fehler beim Schreiben der Datei \"" + path + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        Print(stderr, "usage: pngdump FILE.png OUT.bmp\n");
        return 2;
    }
    try {
        TPNGImage image;
        image.LoadFromFile(argv[1]);
        WriteBmp(image, argv[2]);
        Print(stdout, Facts(image) + '\n');
        return 0;
    } catch (const platform::Exception& e) {
        Print(stderr, std::string(e.ClassName()) + ": " + e.Message() + '\n');
    } catch (const std::bad_alloc&) {
        Print(stderr, "EOutOfMemory: Zu wenig Arbeitsspeicher\n");
    }
    return 1;
}
