/*
 * Reads and edits chunk contents as big-endian fields laid directly over each chunk's raw bytes,
 * so header values, gamma and the transparent colour are decoded anew on each call. Building a
 * palette joins three chunks of one list: the PLTE triples, the gamma chunk's table and the
 * header's bit depth. The gamma table depends on AfterLoad having run, and is computed when first
 * asked for. Setting the header's size or destroying a palette chunk also reaches out to the
 * owning image.
 */
#include "png/ChunkClasses.h"

#include <cmath>
#include <vector>

#include "png/ByteOrder.h"
#include "png/ColorTypes.h"
#include "png/Errors.h"
#include "png/PNGImage.h"

namespace png {

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kMaxPaletteBytes = size_t{256} * 3;

// Bytes past the end read as 0, so a field cut short by a brief chunk still decodes, its missing
// low bytes counting as zero.
uint8_t ByteAt(const platform::MemoryStream& data, size_t offset) {
    return offset < data.Length() ? data.Memory()[offset] : 0;
}

uint32_t U32At(const platform::MemoryStream& data, size_t offset) {
    const uint8_t bytes[4] = {ByteAt(data, offset), ByteAt(data, offset + 1),
                              ByteAt(data, offset + 2), ByteAt(data, offset + 3)};
    return ReadU32BE(bytes);
}

// Writes bytes at offset, leaving the position where it was.
void WriteAt(platform::MemoryStream& data, size_t offset, const uint8_t* bytes, size_t count) {
    const int64_t position = data.Position();
    data.SetPosition(static_cast<int64_t>(offset));
    data.Write(bytes, count);
    data.SetPosition(position);
}

void WriteU32At(platform::MemoryStream& data, size_t offset, uint32_t value) {
    uint8_t bytes[4];
    WriteU32BE(bytes, value);
    WriteAt(data, offset, bytes, 4);
}

// Writes from the position a new chunk starts with. ReadChunk goes back to 0 before loading, so a
// gAMA chunk with two data bytes keeps 0, 1 as its last two.
void Preset(platform::MemoryStream& data, std::vector<uint8_t> bytes) {
    data.Write(bytes.data(), bytes.size());
}

}  // namespace

// --- TChunkIHDR ------------------------------------------------------------------------------

TChunkIHDR::TChunkIHDR(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {
    Preset(Data(), std::vector<uint8_t>(kHeaderSize, 0));
}

uint32_t TChunkIHDR::Width() const { return U32At(Data(), 0); }
uint32_t TChunkIHDR::Height() const { return U32At(Data(), 4); }

void TChunkIHDR::SetWidth(uint32_t value) {
    WriteU32At(Data(), 0, value);
    // The field is stored first, so the header already holds the new width while the image
    // resizes.
    if (static_cast<uint32_t>(Image().Width()) != value) Image().SetWidth(static_cast<int>(value));
}

void TChunkIHDR::SetHeight(uint32_t value) {
    WriteU32At(Data(), 4, value);
    if (static_cast<uint32_t>(Image().Height()) != value)
        Image().SetHeight(static_cast<int>(value));
}

uint8_t TChunkIHDR::ByteValue(int index) const {
    return index >= 0 && index <= kInterlaceMethod ? ByteAt(Data(), 8 + static_cast<size_t>(index))
                                                   : 0;
}

void TChunkIHDR::SetByteValue(int index, uint8_t value) {
    if (index >= 0 && index <= kInterlaceMethod)
        WriteAt(Data(), 8 + static_cast<size_t>(index), &value, 1);
}

// --- TChunkPLTE ------------------------------------------------------------------------------

TChunkPLTE::~TChunkPLTE() {
    TPNGImage& image = Image();
    // A palette the image got from elsewhere is left alone. Image() goes through the owning list,
    // so list and image must outlive this chunk.
    if (paletteHandle_ && image.GetPalette() == paletteHandle_) image.SetPalette(nullptr);
}

const platform::PaletteHandle& TChunkPLTE::BuildPalette() {
    const TChunkGAMA* gamma = GammaChunk();
    const size_t length = Data().Length();
    // Accepts up to 256 whole triples: 768 bytes pass, 767 and 771 fail, and an empty chunk gives
    // no entries.
    if (length % 3 != 0 || length > kMaxPaletteBytes) RaisePNGError(msg::InvalidPalette);

    const uint8_t* bytes = Data().Memory();
    const auto corrected = [gamma](uint8_t value) {
        // While the gamma chunk's table is still all zero, every entry comes out black, so its
        // AfterLoad has to come first.
        return gamma ? gamma->GammaTable()[value] : value;
    };
    std::vector<platform::PaletteEntry> entries(length / 3);
    for (size_t k = 0; k < entries.size(); ++k)
        entries[k] = {corrected(bytes[3 * k]), corrected(bytes[3 * k + 1]),
                      corrected(bytes[3 * k + 2]), 0};

    if (HeaderChunk().BitDepth() == 2) entries = WidenedTwoBitPalette(std::move(entries));
    // Replaced last, so a failure above leaves the former palette in place.
    paletteHandle_ = std::make_shared<const platform::Palette>(std::move(entries));
    return paletteHandle_;
}

// --- TChunkGAMA ------------------------------------------------------------------------------

GammaTableType ComputeGammaTable(uint32_t gamma) {
    GammaTableType table{};
    // Zero would divide by zero below. The tiny substitute makes the exponent so large that every
    // entry but 255 becomes 0.
    const long double g = gamma == 0 ? 0.00001L : static_cast<long double>(gamma);
    // A stored 100000 gives 1 / 2.2, which lifts 128 to 186; 45455 gives almost exactly 1, leaving
    // values unchanged.
    const long double exponent = 1.0L / ((g / 100000.0L) * 2.2L);
    for (int i = 0; i < 256; ++i) {
        const long double power = i == 0 ? 0.0L : std::exp(exponent * std::log(i / 255.0L));
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(std::nearbyint(power * 255.0L));
    }
    return table;
}

TChunkGAMA::TChunkGAMA(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {
    Preset(Data(), {0, 0, 0, 1});
}

uint32_t TChunkGAMA::Gamma() const { return U32At(Data(), 0); }
// Changes the bytes alone; the table follows once AfterLoad has run again.
void TChunkGAMA::SetGamma(uint32_t value) { WriteU32At(Data(), 0, value); }

void TChunkGAMA::AfterLoad() { pendingGamma_ = Gamma(); }

// Though const, the first call after AfterLoad writes both mutable members, so threads must not
// share it unguarded.
const GammaTableType& TChunkGAMA::GammaTable() const {
    if (pendingGamma_) {
        gammaTable_ = ComputeGammaTable(*pendingGamma_);
        pendingGamma_.reset();
    }
    return gammaTable_;
}

void TChunkGAMA::AssignChunk(const TChunk& source) {
    TChunk::AssignChunk(source);
    // Copies the pending value too, so a source whose table was not yet made passes that work on.
    // A source of another class leaves this table as it was.
    if (const auto* gamma = dynamic_cast<const TChunkGAMA*>(&source)) {
        gammaTable_ = gamma->gammaTable_;
        pendingGamma_ = gamma->pendingGamma_;
    }
}

// --- TChunkTRNS ------------------------------------------------------------------------------

platform::Color TChunkTRNS::TransparentRGB() const {
    const TChunkIHDR& header = HeaderChunk();
    if (header.ColorType() != 2) RaisePNGError(msg::NotTruecolorTransparency);
    // The samples are reduced the way the decoder reduces the image's: the high byte at bit
    // depth 16, the low byte otherwise.
    const size_t byte = header.BitDepth() == 16 ? 0 : 1;
    const platform::MemoryStream& data = Data();
    // At depth 8, the bytes 00 12 00 34 00 56 give 12, 34, 56 in hex. Length is not checked here,
    // and missing samples read as 0, so HasTransparentRGB should be asked first.
    return platform::RGB(ByteAt(data, 0 + byte), ByteAt(data, 2 + byte), ByteAt(data, 4 + byte));
}

// --- TChunkTEXT ------------------------------------------------------------------------------

TChunkTEXT::TChunkTEXT(TChunkList& owner, TChunkClass ownClass) : TChunk(owner, ownClass) {
    Preset(Data(), {0, 0});
    // The base constructor finds a name only for a registered class; setting it here names the
    // chunk regardless.
    SetChunkType(MakeChunkName("tEXt"));
}

}  // namespace png
