// Decodes the same in-memory images with our reader, libpng and libspng, and inflates their
// image data alone as the floor. Before an image is timed, every decoder's output for it is
// compared with libpng's, so the figures always compare the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/OurReader.h"
#include "bench/ReferenceDecoders.h"
#include "bench/TestImages.h"

namespace {

void CountPixels(benchmark::State& state, const TestImage& image) {
    state.SetItemsProcessed(state.iterations() * int64_t{image.shape.width} * image.shape.height);
}

void Ours(benchmark::State& state, const TestImage& image) {
    platform::MemoryStream stream = StreamOf(image);
    for (auto _ : state) {
        // A new image per load, as the preview makes one per refresh.
        png::TPNGImage decoded;
        LoadWithOurs(stream, decoded);
        benchmark::DoNotOptimize(decoded.ScanLine(0));
    }
    CountPixels(state, image);
}

void Libpng(benchmark::State& state, const TestImage& image) {
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibpng(image).bytes.get());
    CountPixels(state, image);
}

void Spng(benchmark::State& state, const TestImage& image) {
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithSpng(image).bytes.get());
    CountPixels(state, image);
}

void Inflate(benchmark::State& state, const TestImage& image) {
    for (auto _ : state) benchmark::DoNotOptimize(InflateImageData(image));
    CountPixels(state, image);
}

template <class RowOf>
bool SameRows(const Pixels& expected, RowOf actualRow) {
    for (int y = 0; y < expected.height; ++y)
        if (std::memcmp(expected.Row(y), actualRow(y), expected.rowBytes) != 0) return false;
    return true;
}

bool OursMatches(const TestImage& image, const Pixels& expected) {
    platform::MemoryStream stream = StreamOf(image);
    png::TPNGImage decoded;
    LoadWithOurs(stream, decoded);
    return decoded.Width() == image.shape.width && decoded.Height() == expected.height &&
           SameRows(expected, [&](int y) { return decoded.ScanLine(y); });
}

bool DecodersAgree(const TestImage& image) {
    const Pixels expected = DecodeWithLibpng(image);
    const Pixels spng = DecodeWithSpng(image);
    const char* failed = !OursMatches(image, expected)                             ? "ours"
                         : !SameRows(expected, [&](int y) { return spng.Row(y); }) ? "libspng"
                                                                                   : nullptr;
    if (failed)
        std::fprintf(stderr, "%s: %s differs from libpng\n", image.shape.name.c_str(), failed);
    return failed == nullptr;
}

using Benchmark = void (*)(benchmark::State&, const TestImage&);
constexpr std::pair<const char*, Benchmark> kDecoders[] = {
    {"ours", Ours}, {"libpng", Libpng}, {"libspng", Spng}, {"inflate", Inflate}};

// Each image is made and checked on first use, so that a filtered run (under valgrind, say)
// makes only the images it decodes; the making stays outside the benchmark functions.
const TestImage& CheckedImage(size_t index) {
    static const std::vector<ImageShape> shapes = BenchmarkImageShapes();
    static std::vector<std::optional<TestImage>> images(shapes.size());
    if (!images[index]) {
        images[index] = MakeTestImage(shapes[index]);
        if (!DecodersAgree(*images[index])) std::exit(1);
    }
    return *images[index];
}

}  // namespace

// With --check, only makes every image and compares the decoders' outputs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<ImageShape> shapes = BenchmarkImageShapes();
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0) {
        for (size_t index = 0; index < shapes.size(); ++index) CheckedImage(index);
        return 0;
    }
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    for (size_t index = 0; index < shapes.size(); ++index)
        for (auto [decoder, run] : kDecoders)
            benchmark::RegisterBenchmark(
                (shapes[index].name + "/" + decoder).c_str(),
                [index, run = run](benchmark::State& state) { run(state, CheckedImage(index)); })
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
