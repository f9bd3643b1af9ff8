// Decodes the same in-memory images with our reader, libpng and libspng, and inflates their
// image data alone as the floor. Before timing, every decoder's output is compared with
// libpng's, so the figures always compare the same work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/OurReader.h"
#include "bench/ReferenceDecoders.h"
#include "bench/TestImages.h"

namespace {

void CountPixels(benchmark::State& state, const TestImage& image) {
    state.SetItemsProcessed(state.iterations() * int64_t{image.spec.width} * image.spec.height);
}

void Ours(benchmark::State& state, const TestImage* image) {
    platform::MemoryStream stream = StreamOf(*image);
    for (auto _ : state) {
        // A new image per load, as the preview makes one per refresh.
        png::TPNGImage decoded;
        LoadWithOurs(stream, decoded);
        benchmark::DoNotOptimize(decoded.ScanLine(0));
    }
    CountPixels(state, *image);
}

void Libpng(benchmark::State& state, const TestImage* image) {
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibpng(*image).bytes.get());
    CountPixels(state, *image);
}

void Spng(benchmark::State& state, const TestImage* image) {
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithSpng(*image).bytes.get());
    CountPixels(state, *image);
}

void Inflate(benchmark::State& state, const TestImage* image) {
    for (auto _ : state) benchmark::DoNotOptimize(InflateImageData(*image));
    CountPixels(state, *image);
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
    return decoded.Width() == image.spec.width && decoded.Height() == expected.height &&
           SameRows(expected, [&](int y) { return decoded.ScanLine(y); });
}

bool DecodersAgree(const TestImage& image) {
    const Pixels expected = DecodeWithLibpng(image);
    const Pixels spng = DecodeWithSpng(image);
    const char* failed = !OursMatches(image, expected)                                  ? "ours"
                         : !SameRows(expected, [&](int y) { return spng.Row(y); }) ? "libspng"
                                                                                        : nullptr;
    if (failed) std::fprintf(stderr, "%s: %s differs from libpng\n", image.spec.name.c_str(), failed);
    return failed == nullptr;
}

using Benchmark = void (*)(benchmark::State&, const TestImage*);
constexpr std::pair<const char*, Benchmark> kDecoders[] = {
    {"ours", Ours}, {"libpng", Libpng}, {"libspng", Spng}, {"inflate", Inflate}};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    static std::vector<TestImage> images;
    for (const ImageSpec& spec : BenchmarkImageSpecs()) images.push_back(MakeTestImage(spec));
    bool agree = true;
    for (const TestImage& image : images) agree = DecodersAgree(image) && agree;
    if (!agree) return 1;

    for (const TestImage& image : images) {
        const std::string& name = image.spec.name;
        for (auto [decoder, run] : kDecoders)
            benchmark::RegisterBenchmark((name + "/" + decoder).c_str(), run, &image)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
