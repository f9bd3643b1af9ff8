/*
 * Exercises the in-memory bitmap in 1, 4, 8 and 24 bits per pixel: resizing, filling, changing
 * format or palette, drawing, and the layout of rows in memory. Most tests start from a bitmap of
 * one colour made by Filled, change it, and read it back as colours, palette indexes or raw row
 * bytes. Widths are picked so that rows end both with and without padding, because both must give
 * the same pixels. Each test builds its own bitmaps, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Bitmap.h"
#include "platform/core/Exception.h"

using namespace platform;

namespace {

constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kRed = RGB(255, 0, 0);
constexpr Color kBlue = RGB(0, 0, 255);

// The format is set while the bitmap is still empty, so no pixels need converting. FillRect leaves
// out its right and bottom edges, so passing width and height covers the whole bitmap.
Bitmap Filled(PixelFormat format, int width, int height, Color color) {
    Bitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    bitmap.FillRect(0, 0, width, height, color);
    return bitmap;
}

}  // namespace

TEST(Bitmap, GrowingKeepsTheOverlapAndTurnsTheNewAreaWhite) {
    for (PixelFormat format :
         {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
        Bitmap bitmap = Filled(format, 3, 2, RGB(0, 0, 0));
        // The size goes from 3x2 to 3x4 to 11x4, one side at a time. At 1 bit both widths need
        // four bytes a row, so the new columns lie in bits that were padding before and must still
        // turn white; in the other formats the rows themselves get longer.
        bitmap.SetHeight(4);
        bitmap.SetWidth(11);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(bitmap.PixelColor(x, y), x < 3 && y < 2 ? RGB(0, 0, 0) : kWhite)
                    << BitsPerPixel(format) << " bits at " << x << "," << y;
        // Shrinking keeps the top left corner; (1, 0) is the last pixel left and was black from
        // the start.
        bitmap.SetSize(2, 1);
        EXPECT_EQ(bitmap.PixelColor(1, 0), RGB(0, 0, 0));
    }
}

// For each format, a width whose rows fill whole four-byte units: rows without padding.
constexpr std::pair<PixelFormat, int> kWidthsWithoutPadding[] = {{PixelFormat::pf1bit, 32},
                                                                 {PixelFormat::pf4bit, 8},
                                                                 {PixelFormat::pf8bit, 4},
                                                                 {PixelFormat::pf24bit, 4}};

// Rows without padding are made white at once; the result is the same as filling them.
TEST(Bitmap, GrowingToRowsWithoutPaddingTurnsTheNewAreaWhiteToo) {
    for (auto [format, width] : kWidthsWithoutPadding) {
        // 32 pixels of 1 bit, 8 of 4 bits and 4 of 8 bits take four bytes each, and 4 of 24 bits
        // take twelve. The black 2x1 corner has to survive the growth.
        Bitmap bitmap = Filled(format, 2, 1, RGB(0, 0, 0));
        bitmap.SetSize(width, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(bitmap.PixelColor(x, y), x < 2 && y < 1 ? RGB(0, 0, 0) : kWhite)
                    << BitsPerPixel(format) << " bits at " << x << "," << y;
    }
}

// The pixels are the writer's to set; the padding, the partly used last byte included, is zero
// even in memory that a white bitmap just left.
TEST(Bitmap, SetSizeForOverwriteZeroesThePadding) {
    // The first two widths end inside a byte: 9 bits use one byte and a bit, 20 bits two and a
    // half. Five 24-bit pixels take 15 bytes and leave one of padding; four take 12 and leave
    // none, so there the compared ranges are empty.
    const std::pair<PixelFormat, int> cases[] = {{PixelFormat::pf1bit, 9},
                                                 {PixelFormat::pf4bit, 5},
                                                 {PixelFormat::pf8bit, 5},
                                                 {PixelFormat::pf24bit, 5},
                                                 {PixelFormat::pf24bit, 4}};
    for (auto [format, width] : cases) {
        { const Bitmap white = Filled(format, width, 3, kWhite); }
        Bitmap bitmap = Filled(format, 1, 1, kRed);
        bitmap.SetSizeForOverwrite(width, 3);
        EXPECT_EQ(bitmap.GetPixelFormat(), format);
        // The size is asserted because the loop below reads raw memory by it.
        ASSERT_EQ(bitmap.Width(), width);
        ASSERT_EQ(bitmap.Height(), 3);
        // The division rounds down, so a partly used last byte counts as padding: 9 * 1 / 8 is 1,
        // and the check starts at byte 1, which also holds the ninth pixel.
        const size_t pixelBytes = size_t(width) * BitsPerPixel(format) / 8;
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::vector<uint8_t>(bitmap.ScanLine(y) + pixelBytes,
                                           bitmap.ScanLine(y) + bitmap.RowStride()),
                      std::vector<uint8_t>(bitmap.RowStride() - pixelBytes, 0))
                << BitsPerPixel(format) << " bits, row " << y;
    }
    Bitmap bitmap;
    // 2^15 by 2^14 is 2^29 pixels, the same count that SetSize refuses in
    // RefusesSizesItCannotHold.
    EXPECT_THROW(bitmap.SetSizeForOverwrite(1 << 15, 1 << 14), EOutOfResources);
}

// Whole rows of one byte value are filled as one block; the result is the same as pixel by pixel.
TEST(Bitmap, FillingWholeRowsMatchesFillingThemPixelByPixel) {
    for (auto [format, width] : kWidthsWithoutPadding) {
        Bitmap bitmap = Filled(format, width, 3, RGB(0, 0, 0));
        // Rows 1 and 2 turn white and row 0 stays black, which shows that a block fill stops at
        // the right row.
        bitmap.FillRect(0, 1, width, 3, kWhite);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(bitmap.PixelColor(x, y), y < 1 ? RGB(0, 0, 0) : kWhite)
                    << BitsPerPixel(format) << " bits at " << x << "," << y;
    }
}

// Bits are rounded up to whole four-byte units: 33 bits need 5 bytes and get 8, nine 4-bit pixels
// are 36 bits and also get 8, five 24-bit pixels need 15 and get 16. No width gives no bytes.
TEST(Bitmap, RowsArePaddedToFourBytes) {
    EXPECT_EQ(Bitmap::StrideFor(1, PixelFormat::pf1bit), 4u);
    EXPECT_EQ(Bitmap::StrideFor(33, PixelFormat::pf1bit), 8u);
    EXPECT_EQ(Bitmap::StrideFor(9, PixelFormat::pf4bit), 8u);
    EXPECT_EQ(Bitmap::StrideFor(5, PixelFormat::pf8bit), 8u);
    EXPECT_EQ(Bitmap::StrideFor(5, PixelFormat::pf24bit), 16u);
    EXPECT_EQ(Bitmap::StrideFor(0, PixelFormat::pf24bit), 0u);
}

TEST(Bitmap, ChangingThePixelFormatKeepsTheColoursItCan) {
    Bitmap bitmap = Filled(PixelFormat::pf24bit, 4, 2, kRed);
    bitmap.SetPixelColor(1, 1, kBlue);
    // Red and blue both survive exactly here, as the 16-colour palette holds them.
    bitmap.SetPixelFormat(PixelFormat::pf4bit);
    EXPECT_EQ(bitmap.PixelColor(0, 0), kRed);
    EXPECT_EQ(bitmap.PixelColor(1, 1), kBlue);
    bitmap.SetPixelFormat(PixelFormat::pf1bit);  // only black and white are left
    EXPECT_EQ(bitmap.PixelColor(0, 0), RGB(0, 0, 0));
    // Going back to 24 bits cannot bring lost colours back, so only the size is checked.
    bitmap.SetPixelFormat(PixelFormat::pf24bit);
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 2);
}

TEST(Bitmap, DefaultPalettesPerDepth) {
    EXPECT_EQ(DefaultPalette(PixelFormat::pf1bit)->Entries().size(), 2u);
    ASSERT_EQ(DefaultPalette(PixelFormat::pf4bit)->Entries().size(), 16u);
    EXPECT_EQ(DefaultPalette(PixelFormat::pf4bit)->ColorAt(7), RGB(192, 192, 192));
    EXPECT_EQ(DefaultPalette(PixelFormat::pf4bit)->ColorAt(15), kWhite);
    EXPECT_EQ(DefaultPalette(PixelFormat::pf8bit)->Entries().size(), 256u);
    // 24-bit pixels hold their colour themselves, so there is no palette and callers must expect a
    // null pointer.
    EXPECT_EQ(DefaultPalette(PixelFormat::pf24bit), nullptr);
}

TEST(Bitmap, ANewPaletteKeepsThePixelIndexes) {
    Bitmap bitmap = Filled(PixelFormat::pf8bit, 2, 1, kWhite);
    // The index of white is read rather than assumed, and only that entry of the new palette gets
    // a colour. The pixel then shows RGB(1, 2, 3) only if its index was kept and looked up in the
    // new palette.
    const uint8_t index = bitmap.PixelIndexAt(0, 0);
    std::vector<PaletteEntry> entries(256, PaletteEntry{});
    entries[index] = {1, 2, 3, 0};
    bitmap.SetPalette(std::make_shared<Palette>(entries));
    EXPECT_EQ(bitmap.PixelIndexAt(0, 0), index);
    EXPECT_EQ(bitmap.PixelColor(0, 0), RGB(1, 2, 3));
}

TEST(Bitmap, DrawLeavesOutTheTransparentColourAndClips) {
    Bitmap target = Filled(PixelFormat::pf24bit, 4, 4, kBlue);
    Bitmap source = Filled(PixelFormat::pf24bit, 3, 3, kRed);
    source.SetPixelColor(0, 0, kWhite);
    source.TransparentColor = kWhite;
    source.Transparent = true;
    // Source pixel (x, y) lands on (x + 2, y + 2), so the source's last row and column would fall
    // on 4, outside the target, and are cut off.
    target.Draw(2, 2, source);
    EXPECT_EQ(target.PixelColor(1, 1), kBlue);
    EXPECT_EQ(target.PixelColor(2, 2), kBlue);  // the transparent pixel
    EXPECT_EQ(target.PixelColor(3, 2), kRed);
    EXPECT_EQ(target.PixelColor(3, 3), kRed);
    source.Transparent = false;
    // Now the source's first row and column are cut off, and its red pixel (1, 1) lands on the
    // blue (0, 0).
    target.Draw(-1, -1, source);
    EXPECT_EQ(target.PixelColor(0, 0), kRed);
}

TEST(Bitmap, DrawMatchesColoursToAnIndexedTargetsPalette) {
    Bitmap target = Filled(PixelFormat::pf4bit, 2, 1, kWhite);
    // This colour is not in the palette; the closest entry is pure red, at index 9.
    Bitmap source = Filled(PixelFormat::pf24bit, 2, 1, RGB(250, 5, 5));
    target.Draw(0, 0, source);
    EXPECT_EQ(target.PixelColor(0, 0), kRed);
    EXPECT_EQ(target.PixelIndexAt(1, 0), 9);
}

TEST(Bitmap, RefusesSizesItCannotHold) {
    Bitmap bitmap;
    EXPECT_THROW(bitmap.SetSize(1 << 16, 1 << 13), EOutOfResources);
    // The refused size leaves the bitmap as it was.
    EXPECT_EQ(bitmap.Width(), 0);
    bitmap.SetSize(0, 1 << 30);  // no pixels, nothing to hold
    EXPECT_TRUE(bitmap.Empty());
}

// Rows lie bottom-up, as in a BMP file: the last row first, each padded to four bytes.
TEST(Bitmap, RowsLieBottomUp) {
    for (const PixelFormat format :
         {PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
        for (const int width : {3, format == PixelFormat::pf4bit ? 8 : 4}) {  // padded, and not
            Bitmap bitmap = Filled(format, width, 4, kWhite);
            const size_t stride = bitmap.RowStride();
            // The next row down lies earlier in memory, so the step is negative; the cast comes
            // first so that a signed number is negated.
            EXPECT_EQ(bitmap.RowStep(), -static_cast<ptrdiff_t>(stride));
            // Row 0 starts three strides into the storage and row 3 at its beginning.
            for (int y = 0; y < 4; ++y)
                EXPECT_EQ(bitmap.ScanLine(y), bitmap.BottomUpRows() + size_t(3 - y) * stride) << y;
            // Filling whole rows, at once where they have no padding, fills exactly those rows.
            bitmap.FillRect(0, 1, width, 3, RGB(0, 0, 0));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ(bitmap.PixelColor(x, y), y == 1 || y == 2 ? RGB(0, 0, 0) : kWhite)
                        << width << ' ' << x << ' ' << y;
        }
    }
}

// Sized without rows, as for an image of height 0 (found by the fuzzer: memset on no storage).
TEST(Bitmap, SetSizeForOverwriteToNoRows) {
    for (const PixelFormat format :
         {PixelFormat::pf1bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
        Bitmap bitmap;
        bitmap.SetPixelFormat(format);
        // The width is kept although there are no pixels, so an empty bitmap need not have both
        // sides zero.
        bitmap.SetSizeForOverwrite(8, 0);
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(bitmap.Width(), 8);
        EXPECT_EQ(bitmap.Height(), 0);
    }
}
