#include "platform/gui/ImageViewBitmap.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace platform {

namespace {

// A bitmap of this size with model's format, palette and transparency, its pixels unset.
Bitmap Like(const Bitmap& model, int width, int height) {
    Bitmap made;
    made.SetPixelFormat(model.GetPixelFormat());
    made.SetPalette(model.GetPalette());
    made.Transparent = model.Transparent;
    made.TransparentColor = model.TransparentColor;
    made.SetSizeForOverwrite(width, height);
    return made;
}

// Indexed pixels are copied as indexes: a palette set later gives them its colours.
void CopyPixel(const Bitmap& from, int fromX, int fromY, Bitmap& to, int toX, int toY) {
    if (from.GetPixelFormat() == PixelFormat::pf24bit)
        to.SetPixelColor(toX, toY, from.PixelColor(fromX, fromY));
    else
        to.SetPixelIndex(toX, toY, from.PixelIndexAt(fromX, fromY));
}

// Copies the pixels of from at these columns and rows into to, pixels of Bytes bytes each; a
// column or row of -1 takes fill's pixel.
template <size_t Bytes>
void PickBytes(const Bitmap& from, const std::vector<int>& columns, const std::vector<int>& rows,
               const Bitmap& fill, Bitmap& to) {
    for (size_t j = 0; j < rows.size(); ++j) {
        uint8_t* out = to.ScanLine(static_cast<int>(j));
        const uint8_t* row = rows[j] < 0 ? nullptr : from.ScanLine(rows[j]);
        for (const int column : columns) {
            const uint8_t* pixel = row == nullptr || column < 0
                                       ? fill.ScanLine(0)
                                       : row + static_cast<size_t>(column) * Bytes;
            std::memcpy(out, pixel, Bytes);
            out += Bytes;
        }
    }
}

// The pixels of from at these columns and rows; a column or row of -1 takes fill's pixel.
Bitmap Pick(const Bitmap& from, const std::vector<int>& columns, const std::vector<int>& rows,
            const Bitmap& fill) {
    Bitmap picked = Like(from, static_cast<int>(columns.size()), static_cast<int>(rows.size()));
    // Pixels of whole bytes are copied as bytes, which is what copying them one by one as colours
    // or indexes does, in a tenth of the instructions.
    const bool filled = std::find(columns.begin(), columns.end(), -1) != columns.end() ||
                        std::find(rows.begin(), rows.end(), -1) != rows.end();
    if (!filled || (!fill.Empty() && fill.GetPixelFormat() == from.GetPixelFormat())) {
        if (from.GetPixelFormat() == PixelFormat::pf24bit) {
            PickBytes<3>(from, columns, rows, fill, picked);
            return picked;
        }
        if (from.GetPixelFormat() == PixelFormat::pf8bit) {
            PickBytes<1>(from, columns, rows, fill, picked);
            return picked;
        }
    }
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < columns.size(); ++i) {
            const bool filled = columns[i] < 0 || rows[j] < 0;
            CopyPixel(filled ? fill : from, filled ? 0 : columns[i], filled ? 0 : rows[j], picked,
                      static_cast<int>(i), static_cast<int>(j));
        }
    return picked;
}

// The index of the kept position nearest to position, or -1 beyond the known part.
int NearestKept(const std::vector<int>& kept, int known, int position) {
    if (position >= known || kept.empty()) return -1;
    auto above = std::lower_bound(kept.begin(), kept.end(), position);
    if (above == kept.end() || (above != kept.begin() && position - above[-1] < *above - position))
        --above;
    return static_cast<int>(above - kept.begin());
}

// The indexes of the kept positions in [from, to).
std::pair<int, int> KeptRange(const std::vector<int>& kept, int from, int to) {
    return {static_cast<int>(std::lower_bound(kept.begin(), kept.end(), from) - kept.begin()),
            static_cast<int>(std::lower_bound(kept.begin(), kept.end(), to) - kept.begin())};
}

std::vector<int> Positions(int count) {
    std::vector<int> positions(static_cast<size_t>(std::max(count, 0)));
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

}  // namespace

ViewBitmap::ViewBitmap(Bitmap whole)
    : PaletteModified(whole.PaletteModified),
      width_(whole.Width()),
      height_(whole.Height()),
      kept_(std::move(whole)),
      columns_(Positions(width_)),
      rows_(Positions(height_)),
      knownWidth_(width_),
      knownHeight_(height_) {}

void ViewBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width > width_ || height > height_) {
        fill_ = Like(kept_, 0, 0);
        fill_.SetSize(1, 1);
    }
    columns_.erase(std::lower_bound(columns_.begin(), columns_.end(), width), columns_.end());
    rows_.erase(std::lower_bound(rows_.begin(), rows_.end(), height), rows_.end());
    kept_.SetSize(static_cast<int>(columns_.size()), static_cast<int>(rows_.size()));
    knownWidth_ = std::min(knownWidth_, width);
    knownHeight_ = std::min(knownHeight_, height);
    width_ = width;
    height_ = height;
}

void ViewBitmap::SetPixelFormat(PixelFormat format) {
    kept_.SetPixelFormat(format);
    fill_.SetPixelFormat(format);
}

void ViewBitmap::SetPalette(const PaletteHandle& palette) {
    kept_.SetPalette(palette);
    fill_.SetPalette(palette);
}

void ViewBitmap::SetPixelColor(int x, int y, Color color) {
    const auto [column, columnEnd] = KeptRange(columns_, x, x + 1);
    const auto [row, rowEnd] = KeptRange(rows_, y, y + 1);
    if (column < columnEnd && row < rowEnd) kept_.SetPixelColor(column, row, color);
}

void ViewBitmap::FillRect(int left, int top, int right, int bottom, Color color) {
    const auto [columnsFrom, columnsTo] = KeptRange(columns_, left, right);
    const auto [rowsFrom, rowsTo] = KeptRange(rows_, top, bottom);
    kept_.FillRect(columnsFrom, rowsFrom, columnsTo, rowsTo, color);
}

void ViewBitmap::Draw(int x, int y, const Bitmap& source) {
    const auto [columnsFrom, columnsTo] = KeptRange(columns_, x, x + source.Width());
    const auto [rowsFrom, rowsTo] = KeptRange(rows_, y, y + source.Height());
    std::vector<int> columns, rows;
    for (int i = columnsFrom; i < columnsTo; ++i) columns.push_back(columns_[i] - x);
    for (int j = rowsFrom; j < rowsTo; ++j) rows.push_back(rows_[j] - y);
    kept_.Draw(columnsFrom, rowsFrom, Pick(source, columns, rows, fill_));
}

void ViewBitmap::Keep(std::vector<int> columns, std::vector<int> rows) {
    kept_ = Sample(columns, rows);
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    knownWidth_ = width_;
    knownHeight_ = height_;
}

Bitmap ViewBitmap::Sample(const std::vector<int>& columns, const std::vector<int>& rows) const {
    std::vector<int> keptColumns, keptRows;
    for (int x : columns) keptColumns.push_back(NearestKept(columns_, knownWidth_, x));
    for (int y : rows) keptRows.push_back(NearestKept(rows_, knownHeight_, y));
    return Pick(kept_, keptColumns, keptRows, fill_);
}

}  // namespace platform
