// pngdump against libpng_dump, the same work done by libpng in a small C program, as whole
// programs: each decodes the benchmark images and writes them as BMP files. The two run in
// turns, so that both meet the same machine load; printed per image are the medians of the
// time that passed and of the processor time the child used (user and system), their ratios,
// and the programs' peak resident memory. pngdump's peak, less what it peaks at on a 1 x 1
// image (the libraries every process maps), is held against the bitmap plus the file plus
// 1 MiB, its budget.
//   dump_bench [RUNS]   times RUNS runs of each (default 15)
//   dump_bench --check  only checks that both programs write the same BMP for every image
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Median.h"
#include "bench/TemporaryFolder.h"
#include "bench/TestImages.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Program {
    const char* name;
    const char* path;
};

const Program kPngdump{"pngdump", ROVALT_PNGDUMP};
const Program kLibpngDump{"libpng_dump", ROVALT_LIBPNG_DUMP};

struct Run {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    long peakKiB = 0;
};

struct Times {
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    long peakKiB = 0;

    void Add(const Run& run) {
        milliseconds.push_back(run.milliseconds);
        cpuMilliseconds.push_back(run.cpuMilliseconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
};

double Milliseconds(const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; }

// Runs the program on one file, its standard output to /dev/null; throws when it fails.
Run RunOnce(const Program& program, const fs::path& png, const fs::path& bmp) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error(std::string("cannot start ") + program.name);
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0 && dup2(null, STDOUT_FILENO) >= 0)
            execl(program.path, program.path, png.c_str(), bmp.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error(std::string("lost ") + program.name);
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(program.name) + " failed on " + png.string());
    return {elapsed.count(), Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime),
            usage.ru_maxrss};
}

std::vector<char> Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Image {
    std::string name;
    fs::path png;
    size_t fileBytes = 0;
    size_t bitmapBytes = 0;
    Times pngdump, libpng;
};

// Writes the images of these shapes into the folder.
std::vector<Image> WriteImages(const std::vector<ImageShape>& shapes, const fs::path& folder) {
    std::vector<Image> images;
    for (const ImageShape& shape : shapes) {
        const TestImage image = MakeTestImage(shape);
        Image& written = images.emplace_back();
        written.name = shape.name;
        written.png = folder / (shape.name + ".png");
        written.fileBytes = image.png.size();
        written.bitmapBytes = (image.OutputRowBytes() + 3) / 4 * 4 * size_t(shape.height);
        std::ofstream(written.png, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.png.data()),
                   std::streamsize(image.png.size()));
    }
    return images;
}

// Both programs once on every image; throws when their BMP files differ.
void CheckSameOutput(const std::vector<Image>& images, const fs::path& folder) {
    for (const Image& image : images) {
        const fs::path ours = folder / "pngdump.bmp", theirs = folder / "libpng_dump.bmp";
        RunOnce(kPngdump, image.png, ours);
        RunOnce(kLibpngDump, image.png, theirs);
        if (Contents(ours) != Contents(theirs))
            throw std::runtime_error("pngdump and libpng_dump write different BMP files for " +
                                     image.name);
    }
}

void Print(const std::vector<Image>& images, int runs, long baselineKiB) {
    constexpr double kMiB = 1024.0 * 1024.0;
    std::printf(
        "%d runs each, in turns; medians in ms; ratios pngdump / libpng_dump; "
        "pngdump peaks at %.1f MiB on a 1 x 1 image\n",
        runs, double(baselineKiB) * 1024 / kMiB);
    std::printf("%-20s %8s %8s %5s  %8s %8s %5s  %s\n", "", "time", "", "", "cpu", "", "",
                "peak MiB");
    std::printf("%-20s %8s %8s %5s  %8s %8s %5s  %7s %9s %7s %7s\n", "image", "pngdump", "libpng",
                "ratio", "pngdump", "libpng", "ratio", "pngdump", "above 1x1", "budget", "libpng");
    for (const Image& image : images) {
        const double ours = Median(image.pngdump.milliseconds);
        const double theirs = Median(image.libpng.milliseconds);
        const double oursCpu = Median(image.pngdump.cpuMilliseconds);
        const double theirsCpu = Median(image.libpng.cpuMilliseconds);
        std::printf("%-20s %8.2f %8.2f %5.2f  %8.2f %8.2f %5.2f  %7.1f %9.1f %7.1f %7.1f\n",
                    image.name.c_str(), ours, theirs, ours / theirs, oursCpu, theirsCpu,
                    oursCpu / theirsCpu, double(image.pngdump.peakKiB) * 1024 / kMiB,
                    double(image.pngdump.peakKiB - baselineKiB) * 1024 / kMiB,
                    double(image.bitmapBytes + image.fileBytes) / kMiB + 1,
                    double(image.libpng.peakKiB) * 1024 / kMiB);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool checkOnly = argc == 2 && std::string(argv[1]) == "--check";
    const int runs = argc == 2 && !checkOnly ? std::atoi(argv[1]) : 15;
    if (argc > 2 || runs < 1) {
        std::fprintf(stderr, "usage: dump_bench [RUNS | --check]\n");
        return 2;
    }
    try {
        const TemporaryFolder folder("dump-bench-");
        std::vector<Image> images = WriteImages(BenchmarkImageShapes(), folder.Path());
        CheckSameOutput(images, folder.Path());
        if (checkOnly) {
            std::printf("pngdump and libpng_dump write the same BMP files\n");
            return 0;
        }
        const fs::path bmp = folder.Path() / "out.bmp";
        const Image onePixel = WriteImages({{"one_pixel", 1, 1}}, folder.Path())[0];
        long baselineKiB = 0;
        for (int run = 0; run < 3; ++run)
            baselineKiB = std::max(baselineKiB, RunOnce(kPngdump, onePixel.png, bmp).peakKiB);
        for (int run = 0; run < runs; ++run)
            for (Image& image : images) {
                // Who goes first changes every run, so neither always finds the caches warm.
                const bool oursFirst = run % 2 == 0;
                if (oursFirst) image.pngdump.Add(RunOnce(kPngdump, image.png, bmp));
                image.libpng.Add(RunOnce(kLibpngDump, image.png, bmp));
                if (!oursFirst) image.pngdump.Add(RunOnce(kPngdump, image.png, bmp));
            }
        Print(images, runs, baselineKiB);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dump_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
