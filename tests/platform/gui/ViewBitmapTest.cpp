#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/gui/ImageViewBitmap.h"
#include "tests/platform/gui/ImageViewPatterns.h"

using platform::Bitmap;
using platform::PixelFormat;
using platform::ViewBitmap;
using namespace viewtest;

namespace {

std::vector<int> Positions(int count) {
    std::vector<int> positions(static_cast<size_t>(count));
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

// The view's bitmap holds what the plain one holds: format, palette, size and every pixel, as
// index where the format has indexes.
void ExpectSame(const ViewBitmap& view, const Bitmap& plain) {
    ASSERT_EQ(view.GetPixelFormat(), plain.GetPixelFormat());
    ASSERT_EQ(view.GetPalette(), plain.GetPalette());
    ASSERT_EQ(view.Width(), plain.Width());
    ASSERT_EQ(view.Height(), plain.Height());
    const Bitmap sample = view.Sample(Positions(plain.Width()), Positions(plain.Height()));
    const bool indexed = plain.GetPixelFormat() != PixelFormat::pf24bit;
    for (int y = 0; y < plain.Height(); ++y)
        for (int x = 0; x < plain.Width(); ++x)
            if ((indexed ? sample.PixelIndexAt(x, y) : sample.PixelColor(x, y)) !=
                (indexed ? plain.PixelIndexAt(x, y) : plain.PixelColor(x, y)))
                FAIL() << "pixel " << x << ", " << y;
    if (!plain.Empty()) {
        const int x = plain.Width() - 1;
        const int y = plain.Height() - 1;
        EXPECT_EQ(view.PixelColor(x, y), plain.PixelColor(x, y));
    }
}

// Sizes around the bands' edges: rows of one byte (many rows a band) to rows wider than a band.
int RandomWidth(std::mt19937& random) {
    static const int widths[] = {0, 1, 2, 7, 8, 9, 31, 33, 150, 321, 11000};
    return widths[random() % std::size(widths)];
}

int RandomHeight(std::mt19937& random, int width) {
    if (width <= 9 && random() % 3 == 0) return 33000 + int(random() % 3000);
    static const int heights[] = {0, 1, 2, 5, 64, 201};
    return heights[random() % std::size(heights)] / (width > 1000 ? 8 : 1);
}

// Changes made alike to both bitmaps, each returning what it did.

std::string Resize(std::mt19937& random, Bitmap& plain, ViewBitmap& view) {
    const int width = RandomWidth(random);
    const int height = RandomHeight(random, width);
    plain.SetSize(width, height);
    view.SetSize(width, height);
    return " size " + std::to_string(width) + "x" + std::to_string(height);
}

// As the preview changes the height first, at the old width.
std::string ChangeHeight(std::mt19937& random, Bitmap& plain, ViewBitmap& view) {
    const int height = RandomHeight(random, plain.Width());
    plain.SetHeight(height);
    view.SetHeight(height);
    return " height " + std::to_string(height);
}

std::string ChangeFormat(std::mt19937& random, Bitmap& plain, ViewBitmap& view) {
    const PixelFormat format = kFormats[random() % std::size(kFormats)];
    plain.SetPixelFormat(format);
    view.SetPixelFormat(format);
    return " format " + std::to_string(platform::BitsPerPixel(format));
}

std::string ChangePalette(std::mt19937& random, Bitmap& plain, ViewBitmap& view) {
    const platform::PaletteHandle palette = RandomPalette(random);
    plain.SetPalette(palette);
    view.SetPalette(palette);
    return " palette";
}

// Whole rows, or any rectangle, partly outside too.
std::string Fill(std::mt19937& random, Bitmap& plain, ViewBitmap& view) {
    const int width = std::max(plain.Width(), 1);
    const int height = std::max(plain.Height(), 1);
    const bool rows = random() % 2 == 0;
    const int left = rows ? 0 : int(random() % (width + 2)) - 1;
    const int top = int(random() % (height + 2)) - 1;
    const int right = rows ? width : left + int(random() % (width + 1));
    const int bottom = top + int(random() % (height + 1));
    const platform::Color color = RandomColor(random);
    plain.FillRect(left, top, right, bottom, color);
    view.FillRect(left, top, right, bottom, color);
    return " fill";
}

std::string SetPixel(std::mt19937& random, Bitmap& plain, ViewBitmap& view) {
    if (plain.Empty()) return "";
    const int x = int(random() % plain.Width());
    const int y = int(random() % plain.Height());
    const platform::Color color = RandomColor(random);
    plain.SetPixelColor(x, y, color);
    view.SetPixelColor(x, y, color);
    return " pixel";
}

// A picture over all of it at the corner, as the preview draws, or anywhere.
std::string DrawPicture(std::mt19937& random, Bitmap& plain, ViewBitmap& view) {
    const int width = std::max(plain.Width(), 1);
    const int height = std::max(plain.Height(), 1);
    const bool whole = random() % 2 == 0;
    const int w = whole ? plain.Width() : 1 + int(random() % (width + 1));
    const int h = whole ? plain.Height() : 1 + int(random() % (height + 1));
    if (int64_t{w} * h > 400000) return "";
    const int x = whole ? 0 : int(random() % (width + w)) - w / 2;
    const int y = whole ? 0 : int(random() % (height + h)) - h / 2;
    const Bitmap picture = RandomPicture(random, kFormats[random() % std::size(kFormats)], w, h,
                                         random() % 2 == 0 ? 0.0 : 0.3);
    plain.Draw(x, y, picture);
    view.Draw(x, y, picture);
    return picture.Transparent ? " draw transparent" : " draw";
}

using Change = std::string (*)(std::mt19937&, Bitmap&, ViewBitmap&);
constexpr Change kChanges[] = {Resize, ChangeHeight, ChangeFormat, ChangePalette,
                               Fill,   SetPixel,     DrawPicture};

}  // namespace

// Whatever a canvas and the preview do to the view's bitmap, in any order and format, leaves the
// pixels that the same on a plain bitmap leaves; generated sequences of changes.
TEST(ViewBitmap, HoldsWhatAPlainBitmapHoldsAfterEveryChange) {
    std::mt19937 random(2027);
    for (int sequence = 0; sequence < 80; ++sequence) {
        Bitmap plain;
        ViewBitmap view;
        std::string done;
        for (int step = 0; step < 10; ++step) {
            done += kChanges[random() % std::size(kChanges)](random, plain, view);
            SCOPED_TRACE("sequence " + std::to_string(sequence) + ":" + done);
            ExpectSame(view, plain);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// A bitmap given whole keeps its pixels and marks; one too big for a bitmap fails as a bitmap.
TEST(ViewBitmap, TakesAWholeBitmapAndRefusesWhatABitmapRefuses) {
    std::mt19937 random(5);
    for (const PixelFormat format : kFormats) {
        Bitmap whole = RandomPicture(random, format, 77, 45, 0.3);
        whole.PaletteModified = true;
        const ViewBitmap view(whole);
        ExpectSame(view, whole);
        EXPECT_TRUE(view.PaletteModified);
    }
    ViewBitmap view;
    view.SetPixelFormat(PixelFormat::pf1bit);
    view.SetSize(1 << 14, 1 << 14);
    EXPECT_THROW(view.SetHeight((1 << 14) + 1), platform::EOutOfResources);
    EXPECT_EQ(view.Height(), 1 << 14);
}
