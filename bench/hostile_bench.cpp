// Times our reader on hostile shapes against a normal image of the same file size and against
// bare zlib inflating the same image data, and prints the ratios. The target: each shape at
// most 5 times the normal image, or at most 2 times bare inflate. With --write DIR it writes
// the shapes and their normal images as files instead, for timing pngdump on them.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/HostileImages.h"
#include "bench/ReferenceDecoders.h"
#include "bench/TestImages.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "png/PNGImage.h"

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The least CPU time of a few runs: other load on the machine only ever adds to it.
template <class Run>
double BestSeconds(Run run) {
    double best = HUGE_VAL, spent = 0;
    for (int i = 0; i < 3 || (spent < 1.0 && i < 100); ++i) {
        const double start = CpuSeconds();
        run();
        const double took = CpuSeconds() - start;
        best = std::min(best, took);
        spent += took;
    }
    return best;
}

// Loads with our reader from memory, as the benchmark of normal images does. A failure counts
// like a success: its time is what a user waits.
double LoadSeconds(const std::vector<uint8_t>& png) {
    platform::MemoryStream stream;
    stream.WriteBuffer(png.data(), png.size());
    return BestSeconds([&] {
        png::TPNGImage image;
        stream.SetPosition(0);
        try {
            image.LoadFromStream(stream);
        } catch (const platform::Exception& e) {
            std::fprintf(stderr, "%s\n", e.Message().c_str());
        }
    });
}

double InflateSeconds(const std::vector<uint8_t>& png) {
    TestImage data;
    data.imageData = ConcatenatedImageData(png);
    data.scanlineBytes = 65536;  // inflating in large blocks: the floor
    return BestSeconds([&] { InflateImageData(data); });
}

// A photo-like truecolour image whose file has about size bytes.
TestImage NormalImageOfSize(size_t size) {
    static const double bytesPerPixel =
        double(MakeTestImage({"probe", 256, 256, 2, false}).png.size()) / 65536;
    const int side = std::max(1, int(std::lround(std::sqrt(double(size) / bytesPerPixel))));
    return MakeTestImage({"normal", side, side, 2, false});
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const bool write = argc == 3 && std::strcmp(argv[1], "--write") == 0;
    if (argc != 1 && !write) {
        std::fprintf(stderr, "usage: hostile_bench [--write DIR]\n");
        return 2;
    }
    if (!write)
        std::printf("%-34s %10s %10s %10s %10s %12s %12s  %s\n", "shape", "file bytes", "ours ms",
                    "normal ms", "inflate ms", "ours/normal", "ours/inflate", "target");
    for (const HostileImage& hostile : HostileImages()) {
        const TestImage normal = NormalImageOfSize(hostile.png.size());
        if (write) {
            Write(std::string(argv[2]) + "/" + hostile.name + ".png", hostile.png);
            Write(std::string(argv[2]) + "/" + hostile.name + "-normal.png", normal.png);
            continue;
        }
        const double ours = LoadSeconds(hostile.png);
        const double normalTime = LoadSeconds(normal.png);
        const double inflate = InflateSeconds(hostile.png);
        const bool met = ours <= 5 * normalTime || ours <= 2 * inflate;
        std::printf("%-34s %10zu %10.3f %10.3f %10.3f %12.2f %12.2f  %s\n", hostile.name.c_str(),
                    hostile.png.size(), 1e3 * ours, 1e3 * normalTime, 1e3 * inflate,
                    ours / normalTime, ours / inflate, met ? "met" : "MISSED");
        std::fflush(stdout);
    }
    return 0;
}
