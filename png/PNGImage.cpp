#include "png/PNGImage.h"

#include <algorithm>

#include "png/ChunkClasses.h"
#include "png/ImageData.h"

namespace png {

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

}  // namespace

// Unit start-up: the registry with the seven classes in this order. (The platform has no
// picture container that registers graphic classes by extension, so TPNGImage is not
// registered with one.)
TChunkClasses& ChunkClassRegistry() {
    static TChunkClasses registry = [] {
        TChunkClasses classes;
        classes.AddEntry(MakeChunkName("IEND"), TChunkClass::Of<TChunkIEND>());
        classes.AddEntry(MakeChunkName("IHDR"), TChunkClass::Of<TChunkIHDR>());
        classes.AddEntry(MakeChunkName("gAMA"), TChunkClass::Of<TChunkGAMA>());
        classes.AddEntry(MakeChunkName("IDAT"), TChunkClass::Of<TChunkIDAT>());
        classes.AddEntry(MakeChunkName("PLTE"), TChunkClass::Of<TChunkPLTE>());
        classes.AddEntry(MakeChunkName("tEXt"), TChunkClass::Of<TChunkTEXT>());
        classes.AddEntry(MakeChunkName("tRNS"), TChunkClass::Of<TChunkTRNS>());
        return classes;
    }();
    return registry;
}

TPNGImage::TPNGImage() : chunks_(std::make_unique<TChunkList>(*this)) { ResetChunks(); }

TPNGImage::~TPNGImage() {
    // The chunks go first, while the bitmap they may refer to (the palette) still exists.
    chunks_.reset();
}

void TPNGImage::ResetChunks() {
    ClearChunks();
    auto& header = chunks_->AddNewChunk<TChunkIHDR>();
    header.SetWidth(0);
    header.SetHeight(0);
    header.SetBitDepth(2);
    header.SetColorType(3);
    header.SetCompressionMethod(0);
    header.SetFilterMethod(0);
    header.SetInterlaceMethod(0);
    SetPalette(nullptr);
    chunks_->AddNewChunk<TChunkIDAT>();
    chunks_->AddNewChunk<TChunkIEND>();
}

void TPNGImage::LoadFromStream(platform::Stream& stream) {
    ResetChunks();
    ClearChunks();

    uint8_t signature[8];
    if (stream.Read(signature, 8) != 8 || !std::equal(signature, signature + 8, kSignature))
        RaisePNGError(msg::InvalidHeader);

    // The stream's size does not change while it is read.
    const int64_t size = stream.Size();
    for (;;) {
        const TChunk& chunk = chunks_->ReadChunk(stream);
        if (dynamic_cast<const TChunkIEND*>(&chunk) != nullptr) break;
        if (stream.Position() == size) break;
    }

    if (chunks_->ChunkCount() == 0 || dynamic_cast<TChunkIHDR*>(&chunks_->ChunkAt(0)) == nullptr)
        RaisePNGError(msg::MissingIHDR);
    if (chunks_->IndexOfClass(TChunkClass::Of<TChunkIDAT>()) < 0) RaisePNGError(msg::NoImageData);

    const int count = chunks_->ChunkCount();
    for (int i = 0; i < count; ++i) chunks_->ChunkAt(i).AfterLoad();

    // Only a truecolour image takes its transparent colour from the first tRNS chunk; one too
    // short to hold a colour leaves the transparency as it was.
    const int transparency = chunks_->IndexOfClass(TChunkClass::Of<TChunkTRNS>());
    if (transparency >= 0) {
        const auto& trns = static_cast<const TChunkTRNS&>(chunks_->ChunkAt(transparency));
        if (trns.HeaderChunk().ColorType() == 2 && trns.HasTransparentRGB()) {
            TransparentColor = trns.TransparentRGB();
            Transparent = true;
        }
    }
}

void TPNGImage::LoadFromFile(const std::string& fileName) {
    platform::FileStream stream(fileName);
    LoadFromStream(stream);
}

void TPNGImage::Assign(const platform::Bitmap& source) {
    if (&source == this) return;
    if (const auto* png = dynamic_cast<const TPNGImage*>(&source)) {
        ClearChunks();
        const TChunkClasses& registry = ChunkClassRegistry();
        for (int i = 0; i < png->Chunks().ChunkCount(); ++i) {
            const TChunk& from = png->Chunks().ChunkAt(i);
            const int entry = registry.IndexOfName(from.ChunkType());
            TChunk& chunk =
                chunks_->AddChunk(entry >= 0 ? registry.EntryAt(entry).ChunkClass.Create(*chunks_)
                                             : std::make_unique<TChunk>(*chunks_));
            chunk.AssignChunk(from);
        }
    }
    platform::Bitmap::operator=(source);
}

}  // namespace png
