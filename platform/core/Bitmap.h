#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/UninitialisedHugePageAllocator.h"

namespace platform {

// A colour value: red in the lowest byte, then green, then blue; the fourth byte is 0.
using Color = uint32_t;

constexpr Color RGB(uint8_t red, uint8_t green, uint8_t blue) {
    return Color{red} | Color{green} << 8 | Color{blue} << 16;
}
constexpr uint8_t RedOf(Color color) { return color & 0xFF; }
constexpr uint8_t GreenOf(Color color) { return (color >> 8) & 0xFF; }
constexpr uint8_t BlueOf(Color color) { return (color >> 16) & 0xFF; }

struct PaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// Palette entry flag that keeps an entry from being merged with an equal system colour.
inline constexpr uint8_t PC_NOCOLLAPSE = 4;

// A palette object made from a logical palette; immutable once made. Whoever holds a handle
// keeps it alive, so a bitmap never draws with a palette that its maker has let go.
class Palette {
public:
    explicit Palette(std::vector<PaletteEntry> entries) : entries_(std::move(entries)) {}
    const std::vector<PaletteEntry>& Entries() const { return entries_; }
    Color ColorAt(size_t index) const;

    // The index of the entry closest to color (the first of equals).
    uint8_t NearestIndex(Color color) const;

private:
    std::vector<PaletteEntry> entries_;
};

using PaletteHandle = std::shared_ptr<const Palette>;

enum class PixelFormat { pf1bit = 1, pf4bit = 4, pf8bit = 8, pf24bit = 24 };

inline int BitsPerPixel(PixelFormat format) { return static_cast<int>(format); }

// The palette an indexed bitmap has until it is given one: black and white for 1 bit, the 16
// standard system colours for 4 bits, and for 8 bits those 16, a 6x6x6 colour cube and a grey
// ramp.
const PaletteHandle& DefaultPalette(PixelFormat format);

// A device-independent bitmap. Rows are addressed from the top and lie bottom-up in memory;
// each row is padded to four bytes. 24-bit pixels are stored blue, green, red. Changing the size
// keeps the overlapping pixels and turns the new area white; changing the pixel format converts the
// pixels.
class Bitmap {
public:
    // No bitmap may hold more pixels than this; bigger sizes raise EOutOfResources.
    static constexpr int64_t kMaxPixels = int64_t{1} << 28;

    Bitmap() = default;
    virtual ~Bitmap() = default;
    Bitmap(const Bitmap&) = default;
    Bitmap& operator=(const Bitmap&) = default;
    // Declared so that resizing and converting move the new pixels in instead of copying them.
    Bitmap(Bitmap&&) = default;
    Bitmap& operator=(Bitmap&&) = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    void SetSize(int width, int height);
    // Drops the pixels and sizes the bitmap for a writer that sets every row's pixels itself:
    // they are left undefined, only the rows' padding is zero. Saves making them white first;
    // their memory is mapped at once.
    void SetSizeForOverwrite(int width, int height);

    PixelFormat GetPixelFormat() const { return format_; }
    void SetPixelFormat(PixelFormat format);

    // The bitmap's palette; none (null) means the default palette of its depth.
    const PaletteHandle& GetPalette() const { return palette_; }
    void SetPalette(PaletteHandle palette);
    // The palette actually used to show indexed pixels.
    const Palette& EffectivePalette() const;

    // Set when a new palette should be realized at the next paint.
    bool PaletteModified = false;
    Color TransparentColor = 0;
    bool Transparent = false;

    // Rows lie bottom-up, as in a device-independent bitmap: the last row first, so that the
    // pixels as they lie are the rows of a BMP file.
    uint8_t* ScanLine(int y) { return pixels_.data() + RowOffset(y); }
    const uint8_t* ScanLine(int y) const { return pixels_.data() + RowOffset(y); }
    // The bytes of one row, its padding included.
    size_t RowStride() const { return stride_; }
    // From a row to the row below it: back by a row, as rows lie bottom-up.
    ptrdiff_t RowStep() const { return -static_cast<ptrdiff_t>(stride_); }
    // Every row, the last first: RowStride() * Height() bytes.
    const uint8_t* BottomUpRows() const { return pixels_.data(); }

    Color PixelColor(int x, int y) const;
    // The palette index of an indexed pixel.
    uint8_t PixelIndexAt(int x, int y) const { return PixelIndex(ScanLine(y), x); }
    void SetPixelIndex(int x, int y, uint8_t index) { WritePixelIndex(ScanLine(y), x, index); }
    void SetPixelColor(int x, int y, Color color);

    // Fills the rectangle [left, right) x [top, bottom), clipped to the bitmap.
    void FillRect(int left, int top, int right, int bottom, Color color);

    // Draws source with its top-left corner at (x, y), clipped, leaving out pixels of the
    // source's transparent colour when it is transparent. Colours are matched to this
    // bitmap's palette when it is indexed.
    void Draw(int x, int y, const Bitmap& source);

    static size_t StrideFor(int width, PixelFormat format);

private:
    size_t RowOffset(int y) const {
        return height_ > y ? static_cast<size_t>(height_ - 1 - y) * stride_ : 0;
    }
    // Raises EOutOfResources for a size above kMaxPixels.
    static void CheckSize(int width, int height);
    // A bitmap of the given size and format with this one's palette and marks, its pixels
    // undefined.
    Bitmap Sized(int width, int height, PixelFormat format) const;
    // The same filled with one byte value.
    Bitmap Blank(int width, int height, PixelFormat format, uint8_t fill = 0) const;
    // The byte that fills whole rows of this format with color, or -1 when there is none or
    // rows have padding.
    int WholeRowByte(int width, Color color) const;
    void DrawPixels(int x, int y, const Bitmap& source, bool skipTransparent);
    void WritePixelIndex(uint8_t* row, int x, uint8_t index) const;
    uint8_t PixelIndex(const uint8_t* row, int x) const;

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::pf24bit;
    PaletteHandle palette_;
    size_t stride_ = 0;
    std::vector<uint8_t, UninitialisedHugePageAllocator<uint8_t>> pixels_;
};

}  // namespace platform
