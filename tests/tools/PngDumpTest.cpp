// tools/pngdump: the built tool on PngSuite files and on broken files, by its interface.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/PngBuilder.h"

namespace {

namespace fs = std::filesystem;
using pngtest::Bytes;

struct ToolRun {
    int exitCode;
    std::string out, err;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class PngDump : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pngdump-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the tool without a shell, so that no path is read as shell syntax.
    ToolRun Dump(const fs::path& input, const fs::path& output) {
        const std::string out = (dir_ / "out").string();
        const std::string err = (dir_ / "err").string();
        posix_spawn_file_actions_t redirects;
        posix_spawn_file_actions_init(&redirects);
        const int flags = O_WRONLY | O_CREAT | O_TRUNC;
        posix_spawn_file_actions_addopen(&redirects, 1, out.c_str(), flags, 0600);
        posix_spawn_file_actions_addopen(&redirects, 2, err.c_str(), flags, 0600);
        std::string arguments[] = {PNGDUMP_PATH, input.string(), output.string()};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), nullptr};
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, PNGDUMP_PATH, &redirects, nullptr, argv, environ) == 0)
            waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&redirects);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
    }

    // Dumps a file holding png into out.bmp.
    ToolRun DumpBytes(const Bytes& png) {
        std::ofstream(dir_ / "in.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
        return Dump(dir_ / "in.png", dir_ / "out.bmp");
    }

    fs::path dir_;
};

uint32_t U32LE(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t U16LE(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

TEST_F(PngDump, PaletteImagePrintsItsFactsAndWritesAnIndexedBmp) {
    const ToolRun run = Dump(fs::path(PNGSUITE_DIR) / "basn3p08.png", dir_ / "out.bmp");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "width=32 height=32 format=8 palette=256 transparent=0 transparent_color=000000 "
              "chunks=IHDR,gAMA,PLTE,IDAT,IEND\n");
    const std::string bmp = ReadText(dir_ / "out.bmp");
    ASSERT_EQ(bmp.size(), 14u + 40 + 256 * 4 + 32 * 32);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32LE(bmp, 2), bmp.size());        // bfSize
    EXPECT_EQ(U32LE(bmp, 10), 14u + 40 + 1024);  // bfOffBits
    EXPECT_EQ(U32LE(bmp, 14), 40u);              // biSize
    EXPECT_EQ(U32LE(bmp, 18), 32u);              // biWidth
    EXPECT_EQ(U32LE(bmp, 22), 32u);              // biHeight: positive, bottom-up
    EXPECT_EQ(U16LE(bmp, 26), 1);                // biPlanes
    EXPECT_EQ(U16LE(bmp, 28), 8);                // biBitCount
    EXPECT_EQ(U32LE(bmp, 30), 0u);               // BI_RGB
    EXPECT_EQ(U32LE(bmp, 46), 256u);             // biClrUsed
}

TEST_F(PngDump, TruecolourWithTransparencyWritesA24BitBmpBottomUp) {
    const ToolRun run = Dump(fs::path(PNGSUITE_DIR) / "tbrn2c08.png", dir_ / "out.bmp");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "width=32 height=32 format=24 palette=0 transparent=1 transparent_color=FFFFFF "
              "chunks=IHDR,gAMA,tRNS,bKGD,IDAT,IEND\n");
    const std::string bmp = ReadText(dir_ / "out.bmp");
    ASSERT_EQ(bmp.size(), 14u + 40 + 32 * 96);
    EXPECT_EQ(U16LE(bmp, 28), 24);
    EXPECT_EQ(U32LE(bmp, 46), 0u);
}

TEST_F(PngDump, OddWidthRowsArePaddedToFourBytes) {
    // 3 x 2 truecolour: rows of 9 bytes padded to 12; the first BMP row is the bottom one.
    const Bytes raw = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const Bytes png = pngtest::SimplePng(pngtest::Ihdr(3, 2, 8, 2), raw);
    const ToolRun run = DumpBytes(png);
    EXPECT_EQ(run.exitCode, 0);
    const std::string bmp = ReadText(dir_ / "out.bmp");
    ASSERT_EQ(bmp.size(), 14u + 40 + 2 * 12);
    EXPECT_EQ(uint8_t(bmp[54]), 13);  // bottom row, first pixel: blue
    EXPECT_EQ(uint8_t(bmp[56]), 11);  // red
    EXPECT_EQ(uint8_t(bmp[66]), 3);   // top row, first pixel: blue
}

// More rows than one system call takes pieces: the rows go out in batches, all bottom-up.
TEST_F(PngDump, TallImageWritesEveryRowBottomUp) {
    constexpr uint32_t kRows = 3000;
    Bytes raw;
    for (uint32_t y = 0; y < kRows; ++y) raw.insert(raw.end(), {0, uint8_t(y), uint8_t(y >> 8)});
    const ToolRun run = DumpBytes(pngtest::SimplePng(pngtest::Ihdr(2, kRows, 8, 0), raw));
    EXPECT_EQ(run.exitCode, 0);
    const std::string bmp = ReadText(dir_ / "out.bmp");
    const size_t pixels = 14 + 40 + 4 * 256;  // 8-bit grey: a colour table of 256 entries
    ASSERT_EQ(bmp.size(), pixels + 4 * kRows);
    for (uint32_t y = 0; y < kRows; ++y) {
        const size_t row = pixels + 4 * size_t(kRows - 1 - y);
        ASSERT_EQ(uint8_t(bmp[row]), uint8_t(y)) << y;
        ASSERT_EQ(uint8_t(bmp[row + 1]), uint8_t(y >> 8)) << y;
        ASSERT_EQ(bmp.substr(row + 2, 2), std::string(2, '\0')) << y;
    }
}

// Chunk types are printed as they stand, but a blank, a comma, a control or non-ASCII byte and
// the back-slash are escaped, so that the facts stay one line of comma-separated types.
TEST_F(PngDump, ChunkTypesThatWouldBreakTheLineAreEscaped) {
    const Bytes between =
        pngtest::Concat({pngtest::Chunk("tIME", {1}), pngtest::Chunk("a b,"),
                         pngtest::Chunk("a\n\r\t"), pngtest::Chunk("a\\\x7F\xFF")});
    const Bytes png = pngtest::SimplePng(pngtest::Ihdr(1, 1, 8, 0), {0, 9}, between);
    const ToolRun run = DumpBytes(png);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "width=1 height=1 format=8 palette=256 transparent=0 transparent_color=000000 "
              "chunks=IHDR,tIME,a\\x20b\\x2C,a\\x0A\\x0D\\x09,a\\x5C\\x7F\\xFF,IDAT,IEND\n");
}

// An empty palette: the colour table has an entry for every pixel value, black as the pixels
// show, and biClrUsed says so (0 would mean the same full table, which then must be there).
TEST_F(PngDump, EmptyPaletteWritesAFullBlackColourTable) {
    const Bytes png = pngtest::SimplePng(pngtest::Ihdr(1, 1, 8, 3), {0, 7}, pngtest::Chunk("PLTE"));
    const ToolRun run = DumpBytes(png);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "width=1 height=1 format=8 palette=0 transparent=0 transparent_color=000000 "
              "chunks=IHDR,PLTE,IDAT,IEND\n");
    const std::string bmp = ReadText(dir_ / "out.bmp");
    ASSERT_EQ(bmp.size(), 14u + 40 + 256 * 4 + 4);
    EXPECT_EQ(U32LE(bmp, 10), 14u + 40 + 1024);  // bfOffBits
    EXPECT_EQ(U32LE(bmp, 46), 256u);             // biClrUsed
    EXPECT_EQ(bmp.substr(54, 1024), std::string(1024, '\0'));
    EXPECT_EQ(uint8_t(bmp[54 + 1024]), 7);
}

// Two billion rows without bytes: the facts and a BMP of its headers and colour table alone.
TEST_F(PngDump, ZeroWidthImageOfTheGreatestHeightWritesNoRows) {
    const ToolRun run = DumpBytes(pngtest::SimplePng(pngtest::Ihdr(0, INT32_MAX, 8, 0), {0, 0}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "width=0 height=2147483647 format=8 palette=256 transparent=0 "
              "transparent_color=000000 chunks=IHDR,IDAT,IEND\n");
    const std::string bmp = ReadText(dir_ / "out.bmp");
    ASSERT_EQ(bmp.size(), 14u + 40 + 256 * 4);
    EXPECT_EQ(U32LE(bmp, 22), uint32_t(INT32_MAX));  // biHeight
}

TEST_F(PngDump, BrokenFileWritesClassAndMessageAndExits1) {
    const ToolRun run = Dump(fs::path(PNGSUITE_DIR) / "xcsn0g01.png", dir_ / "out.bmp");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "EPNGImageException: Portable Graphics Network format handler error\r\n\r\n"
              "Can't read the PNG image, it has corrupted data. \n");
    EXPECT_FALSE(fs::exists(dir_ / "out.bmp"));
}

TEST_F(PngDump, MissingFileReportsTheOpenError) {
    const ToolRun run = Dump(dir_ / "none.png", dir_ / "out.bmp");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("EFOpenError: ", 0), 0u) << run.err;
}

TEST_F(PngDump, DamagedDeflateReportsZlibsText) {
    Bytes compressed = pngtest::Compress({0, 1, 2, 3});
    compressed[2] = 0xFF;
    const Bytes png = pngtest::Concat({pngtest::kSignature, pngtest::Ihdr(1, 1, 8, 2),
                                       pngtest::Chunk("IDAT", compressed), pngtest::Iend()});
    const ToolRun run = DumpBytes(png);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "EZDecompressionError: data error\n");
}

}  // namespace
