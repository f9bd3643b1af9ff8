// Peak heap of one load beyond what the decoder keeps afterwards (for our reader: the bitmap
// and the chunk data; for libpng and libspng: the decoded pixels). Wide images show how the
// figure grows with the row size.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/HeapCounter.h"
#include "bench/OurReader.h"
#include "bench/ReferenceDecoders.h"
#include "bench/TestImages.h"

namespace {

template <class Decode>
void Report(const std::string& image, const char* decoder, Decode decode) {
    heap::ResetPeak();
    const size_t before = heap::Live();
    const auto kept = decode();
    const size_t retained = heap::Live() - before;
    const size_t peak = heap::Peak() - before;
    std::printf("%-24s %-8s peak %9zu KiB  kept %9zu KiB  beyond kept %7zu KiB\n", image.c_str(),
                decoder, peak / 1024, retained / 1024, (peak - retained) / 1024);
}

}  // namespace

int main() {
    std::vector<ImageShape> shapes = BenchmarkImageShapes();
    shapes.push_back({"wide_rgba_16384x64", 16384, 64, 6, false});
    shapes.push_back({"wide_adam7_rgb_16384x64", 16384, 64, 2, true});
    for (const ImageShape& shape : shapes) {
        const TestImage image = MakeTestImage(shape);
        platform::MemoryStream stream = StreamOf(image);
        Report(shape.name, "ours", [&] {
            auto decoded = std::make_unique<png::TPNGImage>();
            LoadWithOurs(stream, *decoded);
            return decoded;
        });
        Report(shape.name, "libpng", [&] { return DecodeWithLibpng(image); });
        Report(shape.name, "libspng", [&] { return DecodeWithSpng(image); });
    }
    return 0;
}
