// Makes the changes that the preview, its canvas and the information window make to an image
// view's bitmap, as the input spells them, on a view's bitmap and on a plain bitmap alike, and
// after each change compares everything that can be read of the two: size, format, palette,
// marks, transparent colour and every pixel. The view's bitmap keeps its rows packed in bands, so
// sizes are aimed at the bands' edges. Any difference, a failure on one side only included, is
// a bug and aborts with what differed.
//
// An input is a sequence of changes: a byte that picks one of kChanges below, then what that
// change reads. Bytes that run out read as zeros.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Bitmap.h"
#include "platform/core/Exception.h"
#include "platform/gui/ImageViewBitmap.h"

namespace {

using platform::Bitmap;
using platform::Color;
using platform::PaletteHandle;
using platform::PixelFormat;
using platform::ViewBitmap;

// The view's bands hold about this many bytes of rows; sizes are aimed at their edges.
constexpr size_t kBandBytes = size_t{32} * 1024;
// Bitmaps of at most this many pixels, a bounded number of changes and of pixels made, changed
// and compared keep each input to milliseconds under the sanitizers.
constexpr int64_t kMostPixels = int64_t{1} << 19;
constexpr int kMostChanges = 48;
constexpr int64_t kMostWork = int64_t{1} << 21;

[[noreturn]] void Differ(const char* what) {
    std::fprintf(stderr, "The view's bitmap differs from the plain one: %s\n", what);
    std::abort();
}

void Expect(bool same, const char* what) {
    if (!same) Differ(what);
}

// The input, read from the front; zeros once it runs out.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}
    bool Done() const { return data_ == end_; }
    uint8_t Byte() { return data_ == end_ ? 0 : *data_++; }
    uint32_t Bytes(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) value |= uint32_t{Byte()} << (8 * i);
        return value;
    }

private:
    const uint8_t* data_;
    const uint8_t* end_;
};

// Pixels and palette entries from a seed that the input gives: a short input, a big picture.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    uint32_t operator()() {  // splitmix64
        uint64_t z = state_ += 0x9E3779B97F4A7C15;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return static_cast<uint32_t>(z ^ (z >> 31));
    }

private:
    uint64_t state_;
};

size_t RowBytes(int64_t width, PixelFormat format) {
    return (static_cast<size_t>(width) * BitsPerPixel(format) + 7) / 8;
}

int64_t BandRows(int64_t width, PixelFormat format) {
    return static_cast<int64_t>(
        std::max<size_t>(1, kBandBytes / std::max<size_t>(1, RowBytes(width, format))));
}

int Clamped(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// A byte's top two bits pick how a number is made, the other six are its parameter.
struct Form {
    int mode;
    int parameter;
};

Form ReadForm(Input& in) {
    const uint8_t b = in.Byte();
    return {b >> 6, b & 63};
}

int Delta(Input& in) { return in.Byte() % 5 - 2; }

// A width: small (-1 too), at the row sizes where a band holds one row more or less, any up to
// 65535, or one so big that a bitmap of it can have no rows.
int64_t Width(Input& in, PixelFormat format) {
    static constexpr int64_t kRowBytes[] = {1,    2,     3,     7,     8,     9,       100,
                                            8192, 10922, 16384, 32768, 32769, 1 << 16, 1 << 17};
    const Form form = ReadForm(in);
    switch (form.mode) {
        case 0: return form.parameter - 1;
        case 1: {
            const int64_t bytes = kRowBytes[form.parameter % std::size(kRowBytes)];
            return (bytes * 8 + BitsPerPixel(format) - 1) / BitsPerPixel(format) + Delta(in);
        }
        case 2: return in.Bytes(2);
        default: return INT_MAX >> form.parameter % 32;
    }
}

// A height at a width: small, around the first bands' edges, any up to 65535, or very big.
int64_t Height(Input& in, int64_t width, PixelFormat format) {
    const Form form = ReadForm(in);
    switch (form.mode) {
        case 0: return form.parameter - 1;
        case 1: return (form.parameter % 4) * BandRows(width, format) + Delta(in);
        case 2: return in.Bytes(2);
        default: return INT_MAX >> form.parameter % 32;
    }
}

// A side of a size whose other side is given. A size too big for any bitmap stays, so that both
// refuse it; a smaller one is cut to kMostPixels, counting an empty other side as one pixel: a
// bitmap of no columns still has its rows to keep.
int Side(int64_t side, int64_t other) {
    if (side > 0 && (other <= 0 || side * other <= Bitmap::kMaxPixels))
        side = std::min(side, kMostPixels / std::max<int64_t>(other, 1));
    return Clamped(side);
}

// A place along a side of extent pixels, whose bands are band pixels long: near its start, near
// its end, near a band's edge, or anywhere within 2^23 of the start.
int Place(Input& in, int64_t extent, int64_t band) {
    const Form form = ReadForm(in);
    switch (form.mode) {
        case 0: return form.parameter - 8;
        case 1: return Clamped(extent + form.parameter - 32);
        case 2: return Clamped((form.parameter % 8) * band + Delta(in));
        default: return static_cast<int>(in.Bytes(3)) - (1 << 23);
    }
}

// A place inside a side of extent pixels, which must be at least one.
int Inside(Input& in, int64_t extent, int64_t band) {
    const int64_t place = Place(in, extent, band) % extent;
    return static_cast<int>(place < 0 ? place + extent : place);
}

PixelFormat Format(Input& in) {
    static constexpr PixelFormat kFormats[] = {PixelFormat::pf1bit, PixelFormat::pf4bit,
                                               PixelFormat::pf8bit, PixelFormat::pf24bit};
    return kFormats[in.Byte() % std::size(kFormats)];
}

// White, black, an entry of the palette given (or the colour black past its end), or any.
Color Colour(Input& in, const Bitmap& like) {
    const uint8_t b = in.Byte();
    if (b >= 128) return in.Bytes(3);
    if (b == 0) return platform::RGB(255, 255, 255);
    if (b == 1) return platform::RGB(0, 0, 0);
    return like.EffectivePalette().ColorAt(b - 2);
}

// None (the depth's own), or 1 to 256 entries, some of them repeated.
PaletteHandle Palette(Input& in) {
    const uint8_t count = in.Byte();
    if (count == 0) return nullptr;
    Noise noise(in.Bytes(2));
    std::vector<platform::PaletteEntry> entries(count == 255 ? 256 : count);
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t n = noise();
        entries[i] = i > 0 && n % 4 == 0 ? entries[noise() % i]
                                         : platform::PaletteEntry{uint8_t(n >> 8), uint8_t(n >> 16),
                                                                  uint8_t(n >> 24), uint8_t(n & 4)};
    }
    return std::make_shared<platform::Palette>(std::move(entries));
}

// A picture of its own format, palette and size, or of the target's size as the preview draws,
// with runs of a few values, maybe a transparent colour (one of its values, or any colour) and
// maybe its palette marked as changed.
Bitmap Picture(Input& in, const Bitmap& target) {
    Bitmap picture;
    const PixelFormat format = Format(in);
    picture.SetPixelFormat(format);
    const bool indexed = format != PixelFormat::pf24bit;
    if (indexed) picture.SetPalette(Palette(in));
    const bool targetSize = (in.Byte() & 1) != 0;
    const int64_t width =
        std::clamp<int64_t>(targetSize ? target.Width() : Width(in, format), 0, kMostPixels);
    const int64_t height = targetSize ? target.Height() : Height(in, width, format);
    picture.SetSize(int(width),
                    int(std::clamp<int64_t>(height, 0, kMostPixels / std::max<int64_t>(width, 1))));

    Noise noise(in.Bytes(2));
    const int run = 1 + in.Byte();
    const uint32_t valueCount = indexed ? 1 << BitsPerPixel(format) : 1 << 24;
    std::vector<uint32_t> values(1 + in.Byte() % 8);
    for (uint32_t& value : values) value = noise() % valueCount;
    uint32_t value = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            if ((int64_t{y} * picture.Width() + x) % run == 0)
                value = values[noise() % values.size()];
            if (indexed)
                picture.SetPixelIndex(x, y, uint8_t(value));
            else
                picture.SetPixelColor(x, y, value);
        }
    const uint8_t marks = in.Byte();
    picture.Transparent = (marks & 1) != 0;
    picture.PaletteModified = (marks & 4) != 0;
    picture.TransparentColor = (marks & 2) != 0 ? Colour(in, picture)
                               : indexed        ? picture.EffectivePalette().ColorAt(values[0])
                                                : values[0];
    return picture;
}

// What a pixel holds: its index where the format has indexes, else its colour.
uint32_t Held(const Bitmap& bitmap, int x, int y) {
    return bitmap.GetPixelFormat() == PixelFormat::pf24bit ? bitmap.PixelColor(x, y)
                                                           : bitmap.PixelIndexAt(x, y);
}

bool SamePalette(const PaletteHandle& a, const PaletteHandle& b) {
    return a == b || (a && b && a->Entries() == b->Entries());
}

// The marks a sample carries are the plain bitmap's.
void CompareMarks(const Bitmap& plain, const Bitmap& sample) {
    Expect(sample.GetPixelFormat() == plain.GetPixelFormat(), "sample format");
    Expect(SamePalette(sample.GetPalette(), plain.GetPalette()), "sample palette");
    Expect(sample.Transparent == plain.Transparent, "transparent mark");
    Expect(sample.TransparentColor == plain.TransparentColor, "transparent colour");
}

// Sampled at these columns and rows, the view holds what the plain bitmap holds there.
void CompareSample(const Bitmap& plain, const ViewBitmap& view, const std::vector<int>& columns,
                   const std::vector<int>& rows) {
    const Bitmap sample = view.Sample(columns, rows);
    Expect(sample.Width() == int(columns.size()) && sample.Height() == int(rows.size()),
           "sample size");
    CompareMarks(plain, sample);
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < columns.size(); ++i)
            if (Held(sample, int(i), int(j)) != Held(plain, columns[i], rows[j])) Differ("pixel");
}

std::vector<int> Every(int count) {
    std::vector<int> positions(static_cast<size_t>(count));
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

// Sampled whole, the view holds every pixel of the plain bitmap. Rows are compared as bytes, a
// last byte that is only partly pixels without the rest: a pixel at a time would take most of
// the fuzzer's time.
void CompareWhole(const Bitmap& plain, const ViewBitmap& view) {
    const Bitmap sample = view.Sample(Every(plain.Width()), Every(plain.Height()));
    Expect(sample.Width() == plain.Width() && sample.Height() == plain.Height(), "sample size");
    CompareMarks(plain, sample);
    const size_t bits = size_t(plain.Width()) * BitsPerPixel(plain.GetPixelFormat());
    const size_t wholeBytes = bits / 8;
    const auto lastBits = uint8_t(0xFF00 >> bits % 8);
    for (int y = 0; y < plain.Height(); ++y) {
        const uint8_t* from = sample.ScanLine(y);
        const uint8_t* expected = plain.ScanLine(y);
        if (std::memcmp(from, expected, wholeBytes) != 0 ||
            (lastBits != 0 && ((from[wholeBytes] ^ expected[wholeBytes]) & lastBits) != 0))
            Differ("pixel");
    }
}

// Everything either can tell; every pixel. Returns the pixels compared.
int64_t Compare(const Bitmap& plain, const ViewBitmap& view) {
    Expect(view.Width() == plain.Width() && view.Height() == plain.Height(), "size");
    Expect(view.Empty() == plain.Empty(), "emptiness");
    Expect(view.GetPixelFormat() == plain.GetPixelFormat(), "format");
    Expect(SamePalette(view.GetPalette(), plain.GetPalette()), "palette");
    Expect(view.PaletteModified == plain.PaletteModified, "palette mark");
    if (plain.Empty()) return 0;
    Expect(int64_t{plain.Width()} * plain.Height() <= kMostPixels, "bounds of the fuzzer");
    CompareWhole(plain, view);
    for (const int x : {0, plain.Width() - 1})
        for (const int y : {0, plain.Height() - 1})
            Expect(view.PixelColor(x, y) == plain.PixelColor(x, y), "pixel colour");
    return int64_t{plain.Width()} * plain.Height();
}

// The failure a change raises, class and message, or nothing.
template <typename Target, typename Change>
std::string FailureOf(Target& target, const Change& change) {
    try {
        change(target);
    } catch (const platform::Exception& failure) {
        return std::string(failure.ClassName()) + ": " + failure.Message();
    }
    return {};
}

// The same change on both; both must fail alike or not at all.
template <typename Change>
void Both(Bitmap& plain, ViewBitmap& view, const Change& change) {
    const std::string plainFailure = FailureOf(plain, change);
    Expect(FailureOf(view, change) == plainFailure, "failure");
}

// The changes, each read from the input and made on both; each returns the pixels of the
// pictures it made.

// A canvas on a view without a picture: a new bitmap of the view's size.
int64_t NewCanvas(Input& in, Bitmap& plain, ViewBitmap& view) {
    const PixelFormat fresh = Bitmap().GetPixelFormat();
    const int64_t width = Width(in, fresh);
    const int height = Side(Height(in, width, fresh), width);
    Both(plain, view, [&](auto& bitmap) {
        bitmap = std::remove_reference_t<decltype(bitmap)>();
        bitmap.SetSize(Side(width, height), height);
    });
    return 0;
}

// A picture given whole, as the information window gives its pictures.
int64_t TakePicture(Input& in, Bitmap& plain, ViewBitmap& view) {
    const Bitmap picture = Picture(in, plain);
    Both(plain, view,
         [&](auto& bitmap) { bitmap = std::remove_reference_t<decltype(bitmap)>(picture); });
    return int64_t{picture.Width()} * picture.Height();
}

int64_t ChangeFormat(Input& in, Bitmap& plain, ViewBitmap& view) {
    const PixelFormat format = Format(in);
    Both(plain, view, [&](auto& bitmap) { bitmap.SetPixelFormat(format); });
    return 0;
}

// As the preview sizes its bitmap: the height first, at the old width, then the width.
int64_t ChangeHeight(Input& in, Bitmap& plain, ViewBitmap& view) {
    const int height = Side(Height(in, plain.Width(), plain.GetPixelFormat()), plain.Width());
    Both(plain, view, [&](auto& bitmap) { bitmap.SetHeight(height); });
    return 0;
}

int64_t ChangeWidth(Input& in, Bitmap& plain, ViewBitmap& view) {
    const int width = Side(Width(in, plain.GetPixelFormat()), plain.Height());
    Both(plain, view, [&](auto& bitmap) { bitmap.SetWidth(width); });
    return 0;
}

int64_t ChangePalette(Input& in, Bitmap& plain, ViewBitmap& view) {
    const PaletteHandle palette = Palette(in);
    Both(plain, view, [&](auto& bitmap) { bitmap.SetPalette(palette); });
    return 0;
}

int64_t MarkPalette(Input& in, Bitmap& plain, ViewBitmap& view) {
    const bool modified = (in.Byte() & 1) != 0;
    Both(plain, view, [&](auto& bitmap) { bitmap.PaletteModified = modified; });
    return 0;
}

int64_t RowsOfBands(const Bitmap& plain) { return BandRows(plain.Width(), plain.GetPixelFormat()); }

// The canvas's rectangles and text cells, partly or wholly outside too.
int64_t Fill(Input& in, Bitmap& plain, ViewBitmap& view) {
    const int left = Place(in, plain.Width(), 1);
    const int top = Place(in, plain.Height(), RowsOfBands(plain));
    const int right = Place(in, plain.Width(), 1);
    const int bottom = Place(in, plain.Height(), RowsOfBands(plain));
    const Color colour = Colour(in, plain);
    Both(plain, view, [&](auto& bitmap) { bitmap.FillRect(left, top, right, bottom, colour); });
    return 0;
}

// The canvas's text: a pixel inside.
int64_t SetPixel(Input& in, Bitmap& plain, ViewBitmap& view) {
    if (plain.Empty()) return 0;
    const int x = Inside(in, plain.Width(), 1);
    const int y = Inside(in, plain.Height(), RowsOfBands(plain));
    const Color colour = Colour(in, plain);
    Both(plain, view, [&](auto& bitmap) { bitmap.SetPixelColor(x, y, colour); });
    return 0;
}

// The canvas's drawing of the pattern, at the corner as the preview draws, or anywhere.
int64_t DrawPicture(Input& in, Bitmap& plain, ViewBitmap& view) {
    const int x = Place(in, plain.Width(), 1);
    const int y = Place(in, plain.Height(), RowsOfBands(plain));
    const Bitmap picture = Picture(in, plain);
    Both(plain, view, [&](auto& bitmap) { bitmap.Draw(x, y, picture); });
    return int64_t{picture.Width()} * picture.Height();
}

// What a paint reads: some columns and rows, in any order, and a pixel's colour.
int64_t Read(Input& in, Bitmap& plain, ViewBitmap& view) {
    if (plain.Empty()) return 0;
    std::vector<int> columns(in.Byte() % 16);
    std::vector<int> rows(in.Byte() % 16);
    for (int& column : columns) column = Inside(in, plain.Width(), 1);
    for (int& row : rows) row = Inside(in, plain.Height(), RowsOfBands(plain));
    CompareSample(plain, view, columns, rows);
    const int x = columns.empty() ? 0 : columns.back();
    const int y = rows.empty() ? 0 : rows.back();
    Expect(view.PixelColor(x, y) == plain.PixelColor(x, y), "pixel colour");
    return 0;
}

// A change is picked by a byte, in this order.
using ChangeFunction = int64_t (*)(Input&, Bitmap&, ViewBitmap&);
constexpr ChangeFunction kChanges[] = {NewCanvas,   TakePicture,   ChangeFormat, ChangeHeight,
                                       ChangeWidth, ChangePalette, MarkPalette,  Fill,
                                       SetPixel,    DrawPicture,   Read};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    Bitmap plain;
    ViewBitmap view;
    int64_t work = 0;
    for (int changes = 0; !in.Done() && changes < kMostChanges && work < kMostWork; ++changes) {
        work += kChanges[in.Byte() % std::size(kChanges)](in, plain, view);
        work += Compare(plain, view);
    }
    return 0;
}
