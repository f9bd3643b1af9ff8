/*
 * Keeps an image as rows of packed pixels, padded to four bytes, and converts between colours and
 * what each format stores: palette indexes at 1, 4 and 8 bits, blue-green-red bytes at 24.
 * Operations that change the size or format build a second bitmap through Sized and move it over
 * this one, so a size that is refused leaves the image as it was. Drawing and filling go through
 * the effective palette, which is the bitmap's own or else the default of its format. Rows are
 * reached through ScanLine, since they lie bottom-up in storage.
 */
#include "platform/core/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/core/Exception.h"
#include "platform/core/PageHints.h"

namespace platform {

namespace {

constexpr Color kWhite = RGB(255, 255, 255);

// The position of a colour is its pixel value, so the order matters. The same 16 open the 8-bit
// palette, where they keep their indexes.
std::vector<PaletteEntry> SystemColors() {
    return {{0, 0, 0, 0},       {128, 0, 0, 0},   {0, 128, 0, 0},   {128, 128, 0, 0},
            {0, 0, 128, 0},     {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0},
            {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {255, 255, 0, 0},
            {0, 0, 255, 0},     {255, 0, 255, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}};
}

// Fills exactly 256 entries: the 16 system colours, a 6 x 6 x 6 cube in steps of 51 (216 colours),
// then 24 greys.
std::vector<PaletteEntry> EightBitColors() {
    std::vector<PaletteEntry> entries = SystemColors();
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    // Starts at 232 entries and adds the greys 8, 18 and so on up to 238, so the byte cannot
    // overflow.
    for (int i = 0; entries.size() < 256; ++i) {
        const uint8_t grey = uint8_t(8 + i * 10);
        entries.push_back({grey, grey, grey, 0});
    }
    return entries;
}

// Maps colours to the indexes of one palette, remembering each answer: images hold far fewer
// colours than pixels.
class ColorMatcher {
public:
    explicit ColorMatcher(const Palette& palette) : palette_(palette) {}
    uint8_t operator()(Color color) {
        // One lookup serves both cases: the 0 is a placeholder that is replaced at once when the
        // colour is new.
        auto [it, added] = cache_.try_emplace(color, 0);
        if (added) it->second = palette_.NearestIndex(color);
        return it->second;
    }

private:
    // Not owned: the palette must outlive the matcher and stay unchanged, or the cached indexes
    // would be wrong.
    const Palette& palette_;
    std::unordered_map<Color, uint8_t> cache_;
};

}  // namespace

// An index beyond a short palette reads as black, so pixel values need not be checked against the
// palette's size.
Color Palette::ColorAt(size_t index) const {
    if (index >= entries_.size()) return RGB(0, 0, 0);
    const PaletteEntry& e = entries_[index];
    return RGB(e.Red, e.Green, e.Blue);
}

// Compares squared distances in RGB. Only a strictly smaller distance wins, so the lowest index is
// kept on a tie, and an exact match ends the search. Pure red in the default 8-bit palette gives
// 9, although the cube holds it again at 196. An empty palette gives 0.
uint8_t Palette::NearestIndex(Color color) const {
    int best = 0;
    int bestDistance = INT32_MAX;
    // The result is a byte, so entries after the first 256 could not be named.
    const size_t count = std::min<size_t>(entries_.size(), 256);
    for (size_t i = 0; i < count && bestDistance != 0; ++i) {
        const int dr = entries_[i].Red - RedOf(color);
        const int dg = entries_[i].Green - GreenOf(color);
        const int db = entries_[i].Blue - BlueOf(color);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

// The palettes are built on the first call and shared from then on; the reference stays valid
// because they are static. At 24 bits the handle is null, which callers must expect.
const PaletteHandle& DefaultPalette(PixelFormat format) {
    static const PaletteHandle mono =
        std::make_shared<Palette>(std::vector<PaletteEntry>{{0, 0, 0, 0}, {255, 255, 255, 0}});
    static const PaletteHandle system16 = std::make_shared<Palette>(SystemColors());
    static const PaletteHandle eightBit = std::make_shared<Palette>(EightBitColors());
    static const PaletteHandle none;
    switch (format) {
        case PixelFormat::pf1bit: return mono;
        case PixelFormat::pf4bit: return system16;
        case PixelFormat::pf8bit: return eightBit;
        case PixelFormat::pf24bit: return none;
    }
    return none;
}

size_t Bitmap::StrideFor(int width, PixelFormat format) {
    // Rounds the row's bits up to whole 32-bit units. Five pixels at 24 bits are 120 bits, so 4
    // units or 16 bytes, of which the last is padding.
    return ((static_cast<size_t>(width) * BitsPerPixel(format) + 31) / 32) * 4;
}

// Never fails for want of a palette: a 24-bit bitmap without its own, whose default is null, gets
// the 8-bit default.
const Palette& Bitmap::EffectivePalette() const {
    if (palette_) return *palette_;
    const PaletteHandle& fallback = DefaultPalette(format_);
    return fallback ? *fallback : *DefaultPalette(PixelFormat::pf8bit);
}

// The pixels keep their indexes, so an indexed image changes its colours. A null handle brings
// back the format's default palette.
void Bitmap::SetPalette(PaletteHandle palette) { palette_ = std::move(palette); }

// The leftmost pixel sits in the highest bits of its byte. At 1 bit, x = 10 is in byte 1, shifted
// right by 5; at 4 bits, an even x is the upper half. The default case reads one byte per pixel,
// so it does not suit 24-bit rows.
uint8_t Bitmap::PixelIndex(const uint8_t* row, int x) const {
    switch (format_) {
        case PixelFormat::pf1bit: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case PixelFormat::pf4bit: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        default: return row[x];
    }
}

// Mirrors PixelIndex and keeps the neighbours that share the byte. An index too large for the
// format loses its upper bits.
void Bitmap::WritePixelIndex(uint8_t* row, int x, uint8_t index) const {
    switch (format_) {
        case PixelFormat::pf1bit: {
            const uint8_t bit = uint8_t(0x80 >> (x & 7));
            row[x >> 3] = (index & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit;
            break;
        }
        case PixelFormat::pf4bit:
            row[x >> 1] = (x & 1) ? (row[x >> 1] & 0xF0) | (index & 0x0F)
                                  : uint8_t((row[x >> 1] & 0x0F) | (index << 4));
            break;
        default: row[x] = index;
    }
}

// x is not checked here, so it must lie inside the row.
Color Bitmap::PixelColor(int x, int y) const {
    const uint8_t* row = ScanLine(y);
    if (format_ == PixelFormat::pf24bit) return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    return EffectivePalette().ColorAt(PixelIndex(row, x));
}

void Bitmap::SetPixelColor(int x, int y, Color color) {
    uint8_t* row = ScanLine(y);
    if (format_ == PixelFormat::pf24bit) {
        row[3 * x] = BlueOf(color);
        row[3 * x + 1] = GreenOf(color);
        row[3 * x + 2] = RedOf(color);
    } else {
        // An indexed bitmap cannot store the colour itself: reading the pixel back gives the
        // nearest palette entry.
        WritePixelIndex(row, x, EffectivePalette().NearestIndex(color));
    }
}

// Makes a bitmap with this one's settings but without its pixels; callers must fill them. Width
// and height must already be non-negative, because the stride is computed unsigned.
Bitmap Bitmap::Sized(int width, int height, PixelFormat format) const {
    Bitmap sized;
    sized.width_ = width;
    sized.height_ = height;
    sized.format_ = format;
    // Indexes mean something only with their palette, and a palette made for one depth need not
    // fit another, so a new format starts with its default.
    sized.palette_ = format == format_ ? palette_ : nullptr;
    sized.PaletteModified = PaletteModified;
    sized.TransparentColor = TransparentColor;
    sized.Transparent = Transparent;
    sized.stride_ = StrideFor(width, format);
    sized.pixels_.resize(sized.stride_ * height);
    return sized;
}

// The fill also reaches the padding, so a value other than 0 belongs only where WholeRowByte has
// found rows without padding.
Bitmap Bitmap::Blank(int width, int height, PixelFormat format, uint8_t fill) const {
    Bitmap blank = Sized(width, height, format);
    if (!blank.pixels_.empty()) std::memset(blank.pixels_.data(), fill, blank.pixels_.size());
    return blank;
}

void Bitmap::CheckSize(int width, int height) {
    // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int.
    if (int64_t{width} * height > kMaxPixels)
        throw EOutOfResources("Die Bitmap ist zu groß: " + std::to_string(width) + " x " +
                              std::to_string(height) + " Pixel");
}

// Keeps the top left part that both sizes share and makes the rest white, or the palette's nearest
// to it. Negative sizes count as 0.
void Bitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    CheckSize(width, height);

    // Where white is one byte value and rows have no padding, the blank is made white at once
    // instead of being cleared and then filled.
    const int whiteByte = WholeRowByte(width, kWhite);
    Bitmap resized =
        Blank(width, height, format_, whiteByte < 0 ? 0 : static_cast<uint8_t>(whiteByte));
    if (whiteByte < 0) resized.FillRect(0, 0, width, height, kWhite);
    const int keepWidth = std::min(width, width_);
    const int keepHeight = std::min(height, height_);
    // Whole bytes are copied at once and the pixels left over one by one, so the last byte keeps
    // its white beyond them. At 1 bit, a kept width of 13 copies one byte, then pixels 8 to 12.
    // The indexes stay valid because the new bitmap has the same palette.
    const size_t wholeBytes = static_cast<size_t>(keepWidth) * BitsPerPixel(format_) / 8;
    for (int y = 0; y < keepHeight; ++y) {
        const uint8_t* from = ScanLine(y);
        uint8_t* to = resized.ScanLine(y);
        if (wholeBytes != 0) std::memcpy(to, from, wholeBytes);  // a 0-wide row has no storage
        for (int x = static_cast<int>(wholeBytes * 8 / BitsPerPixel(format_)); x < keepWidth; ++x)
            resized.WritePixelIndex(to, x, PixelIndex(from, x));
    }
    *this = std::move(resized);
}

// The old image is dropped and the new pixels are not set: the caller must write every one. Only
// the padding is sure to be zero.
void Bitmap::SetSizeForOverwrite(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    CheckSize(width, height);
    Bitmap sized = Sized(width, height, format_);
    PrefaultForWriting(sized.pixels_.data(), sized.pixels_.size());
    // From the byte that holds the last pixel's end: bits after it are padding too.
    const size_t pixelBytes = static_cast<size_t>(width) * BitsPerPixel(format_) / 8;
    // Narrow rows are cleared whole: a call per row would cost more than their bytes.
    constexpr size_t kClearWholeStride = 64;
    // A bitmap without rows has no storage to clear (nor to hand to memset).
    if (pixelBytes < sized.stride_ && !sized.pixels_.empty()) {
        // Clearing whole rows is harmless because no pixel has been written yet. At 1 bit, a width
        // of 13 has a stride of 4 and needs bytes 1 to 3 cleared.
        if (sized.stride_ <= kClearWholeStride)
            std::memset(sized.pixels_.data(), 0, sized.pixels_.size());
        else
            for (int y = 0; y < height; ++y)
                std::memset(sized.ScanLine(y) + pixelBytes, 0, sized.stride_ - pixelBytes);
    }
    *this = std::move(sized);
}

// Converts by drawing the image into a blank of the new format, so each colour is matched to that
// format's default palette. A palette set earlier is not carried over.
void Bitmap::SetPixelFormat(PixelFormat format) {
    if (format == format_) return;
    Bitmap converted = Blank(width_, height_, format);
    // Transparent pixels are drawn too; skipping them would leave the blank's zeros in their
    // place.
    converted.DrawPixels(0, 0, *this, false);
    *this = std::move(converted);
}

// The byte that, repeated, fills a whole row with the colour, or -1 when there is none. At 8 bits
// a width of 8 qualifies, while a width of 5 has three bytes of padding. At 24 bits only greys do,
// as their three bytes are equal.
int Bitmap::WholeRowByte(int width, Color color) const {
    const size_t bits = static_cast<size_t>(width) * BitsPerPixel(format_);
    if (bits != StrideFor(width, format_) * 8) return -1;  // padding stays zero
    if (format_ == PixelFormat::pf24bit)
        return RedOf(color) == GreenOf(color) && GreenOf(color) == BlueOf(color) ? RedOf(color)
                                                                                 : -1;
    const uint8_t index = EffectivePalette().NearestIndex(color);
    switch (format_) {
        case PixelFormat::pf1bit: return (index & 1) ? 0xFF : 0x00;
        // Puts the index in both halves of the byte: 9 becomes 0x99.
        case PixelFormat::pf4bit: return (index & 0x0F) * 0x11;
        default: return index;
    }
}

// right and bottom are exclusive. The rectangle is clipped to the bitmap first, and an empty one
// does nothing.
void Bitmap::FillRect(int left, int top, int right, int bottom, Color color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) return;
    // Whole rows of one byte value: one block.
    const int wholeRowByte = left == 0 && right == width_ ? WholeRowByte(width_, color) : -1;
    if (wholeRowByte >= 0) {
        // Rows lie bottom-up: the block starts at the lowest row.
        std::memset(ScanLine(bottom - 1), wholeRowByte,
                    stride_ * static_cast<size_t>(bottom - top));
        return;
    }
    // 24-bit rows take the colour itself, so the palette search is spared.
    const uint8_t index =
        format_ == PixelFormat::pf24bit ? 0 : EffectivePalette().NearestIndex(color);
    for (int y = top; y < bottom; ++y) {
        uint8_t* row = ScanLine(y);
        if (format_ == PixelFormat::pf24bit) {
            for (int x = left; x < right; ++x) {
                row[3 * x] = BlueOf(color);
                row[3 * x + 1] = GreenOf(color);
                row[3 * x + 2] = RedOf(color);
            }
        } else if (format_ == PixelFormat::pf8bit) {
            std::memset(row + left, index, right - left);
        } else {
            for (int x = left; x < right; ++x) WritePixelIndex(row, x, index);
        }
    }
}

void Bitmap::Draw(int x, int y, const Bitmap& source) {
    DrawPixels(x, y, source, source.Transparent);
}

void Bitmap::DrawPixels(int x, int y, const Bitmap& source, bool skipTransparent) {
    // Clips to both bitmaps, so the source coordinates below stay in range. With x = -3 and a
    // source 10 wide, columns 0 to 6 are drawn from source columns 3 to 9.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(width_, x + source.width_);
    const int bottom = std::min(height_, y + source.height_);
    if (left >= right || top >= bottom) return;

    // With the same byte layout and nothing to skip, rows are copied as they are. memcpy requires
    // that the two storages do not overlap.
    if (format_ == PixelFormat::pf24bit && source.format_ == PixelFormat::pf24bit &&
        !skipTransparent) {
        for (int row = top; row < bottom; ++row)
            std::memcpy(ScanLine(row) + 3 * left, source.ScanLine(row - y) + 3 * (left - x),
                        3 * static_cast<size_t>(right - left));
        return;
    }

    // One matcher serves the whole draw, so a colour is searched for once, however many pixels
    // have it.
    ColorMatcher match(EffectivePalette());
    for (int row = top; row < bottom; ++row) {
        uint8_t* to = ScanLine(row);
        for (int column = left; column < right; ++column) {
            const Color color = source.PixelColor(column - x, row - y);
            // Compares the source's colour after its palette is applied, and only an exact match
            // is skipped; the target's pixel then stays.
            if (skipTransparent && color == source.TransparentColor) continue;
            if (format_ == PixelFormat::pf24bit) {
                to[3 * column] = BlueOf(color);
                to[3 * column + 1] = GreenOf(color);
                to[3 * column + 2] = RedOf(color);
            } else {
                WritePixelIndex(to, column, match(color));
            }
        }
    }
}

}  // namespace platform
