#include "png/Chunks.h"

#include <algorithm>
#include <string>

#include "platform/core/Exception.h"
#include "png/ByteOrder.h"
#include "png/ChunkClasses.h"
#include "png/Errors.h"
#include "png/ImageData.h"

namespace png {

namespace {

// The PNG standard limits a chunk's length to 2^31 - 1.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

// Cuts a chunk's data back to the length it had, unless kept: a failed read leaves the image
// data gathered so far as it was.
class DataGuard {
public:
    DataGuard(platform::MemoryStream& data, size_t length, bool active)
        : data_(data), length_(length), active_(active) {}
    ~DataGuard() {
        if (active_) data_.SetSize(length_);
    }
    DataGuard(const DataGuard&) = delete;
    DataGuard& operator=(const DataGuard&) = delete;
    void Keep() { active_ = false; }

private:
    platform::MemoryStream& data_;
    size_t length_;
    bool active_;
};

// The image data of a stream is at most what the stream still holds: reserving that (up to a
// bound) for the first image-data chunk lets the later ones append without reallocating.
constexpr int64_t kMaxImageDataReserve = int64_t{1} << 28;

void ReserveForImageData(platform::MemoryStream& data, platform::Stream& stream) {
    const int64_t remaining = stream.Size() - stream.Position();
    if (remaining > 0)
        data.SetCapacity(static_cast<size_t>(std::min(remaining, kMaxImageDataReserve)));
}

// A stream that ends inside a chunk's Length, Type or CRC is corrupted data.
void ReadFrameField(platform::Stream& stream, uint8_t* bytes, size_t count) {
    if (stream.Read(bytes, count) != count) RaisePNGError(msg::CorruptedData);
}

}  // namespace

// --- TChunkClass ------------------------------------------------------------------------------

bool TChunkClass::IsClassOf(const TChunk& chunk) const { return typeid(chunk) == *type_; }

// --- TChunk ----------------------------------------------------------------------------------

TChunk::TChunk(TChunkList& owner) : TChunk(owner, TChunkClass::Of<TChunk>()) {}

TChunk::TChunk(TChunkList& owner, TChunkClass ownClass) : owner_(owner) {
    const TChunkClasses& registry = ChunkClassRegistry();
    const int entry = registry.IndexOfChunkClass(ownClass);
    if (entry >= 0) chunkType_ = registry.EntryAt(entry).Name;
}

void TChunk::AssignChunk(const TChunk& source) {
    if (&source == this) return;
    data_.Clear();
    data_.Write(source.Data().Memory(), source.Data().Length());
    chunkType_ = source.ChunkType();
}

TPNGImage& TChunk::Image() const { return owner_.Image(); }

TChunkIHDR& TChunk::HeaderChunk() const {
    // A successful load guarantees chunk 0 is the header; a list rearranged by hand may not.
    auto* header = dynamic_cast<TChunkIHDR*>(&owner_.ChunkAt(0));
    if (header == nullptr) RaisePNGError(msg::MissingIHDR);
    return *header;
}

TChunkGAMA* TChunk::GammaChunk() const {
    const int index = owner_.IndexOfClass(TChunkClass::Of<TChunkGAMA>());
    return index < 0 ? nullptr : static_cast<TChunkGAMA*>(&owner_.ChunkAt(index));
}

// --- TChunkList ------------------------------------------------------------------------------

TChunk& TChunkList::ChunkAt(int index) const {
    if (index < 0 || index >= ChunkCount()) RaisePNGError(msg::ChunkIndexOutOfRange);
    return *items_[static_cast<size_t>(index)];
}

int TChunkList::IndexOfClass(const TChunkClass& chunkClass) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (chunkClass.IsClassOf(*items_[i])) return static_cast<int>(i);
    return -1;
}

int TChunkList::IndexOfChunk(const TChunk* chunk) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == chunk) return static_cast<int>(i);
    return -1;
}

TChunk& TChunkList::AddChunk(std::unique_ptr<TChunk> chunk) {
    if (chunk == nullptr) RaisePNGError(msg::NoChunkToAdd);
    if (&chunk->Owner() != this) RaisePNGError(msg::ChunkOfAnotherList);
    // An appended chunk changes which image-data chunk is first only when there was none.
    if (firstImageData_ == nullptr && TChunkClass::Of<TChunkIDAT>().IsClassOf(*chunk))
        firstImageData_ = chunk.get();
    items_.push_back(std::move(chunk));
    return *items_.back();
}

TChunk& TChunkList::AddNewChunk(const TChunkClass& chunkClass) {
    return AddChunk(chunkClass.Create(*this));
}

void TChunkList::RemoveChunk(TChunk& chunk) {
    if (&chunk.Owner() != this) RaisePNGError(msg::ChunkNotInList);
    const int index = IndexOfChunk(&chunk);
    if (index < 0) return;  // made for this list but never filed: not ours to destroy
    std::unique_ptr<TChunk> removed = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    firstImageData_.reset();
}

void TChunkList::MoveChunk(int fromIndex, int toIndex) {
    if (fromIndex < 0 || fromIndex >= ChunkCount()) RaisePNGError(msg::ChunkIndexOutOfRange);
    if (toIndex < 0 || toIndex >= ChunkCount())  // the platform list's own check
        throw platform::EListError("Listenindex überschreitet das Maximum (" +
                                   std::to_string(toIndex) + ")");
    std::unique_ptr<TChunk> moved = std::move(items_[static_cast<size_t>(fromIndex)]);
    items_.erase(items_.begin() + fromIndex);
    items_.insert(items_.begin() + toIndex, std::move(moved));
    firstImageData_.reset();
}

void TChunkList::ClearChunks() {
    // Last to first, each taken out of the list before it is destroyed.
    while (!items_.empty()) {
        std::unique_ptr<TChunk> last = std::move(items_.back());
        items_.pop_back();
    }
    firstImageData_ = nullptr;
}

TChunk* TChunkList::FirstImageData() const {
    if (!firstImageData_) {
        const int index = IndexOfClass(TChunkClass::Of<TChunkIDAT>());
        firstImageData_ = index < 0 ? nullptr : items_[static_cast<size_t>(index)].get();
    }
    return *firstImageData_;
}

TChunk& TChunkList::ReadChunk(platform::Stream& stream) {
    uint8_t field[4];
    ReadFrameField(stream, field, 4);
    const uint32_t length = ReadU32BE(field);
    ChunkName type;
    ReadFrameField(stream, reinterpret_cast<uint8_t*>(type.data()), 4);

    // The type test comes before the data and the CRC are read.
    const TChunkClasses& registry = ChunkClassRegistry();
    const int entry = registry.IndexOfName(type);
    const bool critical = (static_cast<uint8_t>(type[0]) & 0x20) == 0;
    if (entry < 0 && critical) RaisePNGError(msg::UnknownCriticalChunk);
    if (length > kMaxChunkLength) RaisePNGError(msg::CorruptedData);

    std::unique_ptr<TChunk> chunk = entry >= 0 ? registry.EntryAt(entry).ChunkClass.Create(*this)
                                               : std::make_unique<TChunk>(*this);
    chunk->SetChunkType(type);

    // All image data is gathered, in stream order, into the first image-data chunk. A later
    // image-data chunk's data goes straight onto the end of the first one's, so it is copied
    // once; should it fail, the first chunk is cut back to what it held.
    TChunk* gatherInto = nullptr;
    if (dynamic_cast<TChunkIDAT*>(chunk.get()) != nullptr) {
        gatherInto = FirstImageData();
        if (gatherInto == nullptr) ReserveForImageData(chunk->Data(), stream);
    }
    platform::MemoryStream& data = gatherInto ? gatherInto->Data() : chunk->Data();
    const size_t start = gatherInto ? data.Length() : 0;
    DataGuard guard(data, start, gatherInto != nullptr);
    if (length > 0) {
        // Overwrites the class's preset from its start; preset bytes beyond stay. A short
        // stream raises the platform's EReadError.
        data.SetPosition(static_cast<int64_t>(start));
        data.CopyFrom(stream, length);
    }
    ReadFrameField(stream, field, 4);
    if (ReadU32BE(field) != ChunkCRC(type, data.Memory() + start, length))
        RaisePNGError(msg::CorruptedData);
    guard.Keep();
    return gatherInto ? *gatherInto : AddChunk(std::move(chunk));
}

// --- TChunkClasses ---------------------------------------------------------------------------

int TChunkClasses::AddEntry(const ChunkName& name, const TChunkClass& chunkClass) {
    if (!entries_) entries_.emplace();
    entries_->push_back({name, chunkClass});
    return static_cast<int>(entries_->size()) - 1;
}

const ChunkClassEntry& TChunkClasses::EntryAt(int index) const {
    if (index < 0 || index >= EntryCount()) RaisePNGError(msg::ChunkClassIndexOutOfRange);
    return (*entries_)[static_cast<size_t>(index)];
}

int TChunkClasses::IndexOfName(const ChunkName& name) const {
    for (int i = 0; i < EntryCount(); ++i)
        if ((*entries_)[static_cast<size_t>(i)].Name == name) return i;
    return -1;
}

int TChunkClasses::IndexOfChunkClass(const TChunkClass& chunkClass) const {
    for (int i = 0; i < EntryCount(); ++i)
        if ((*entries_)[static_cast<size_t>(i)].ChunkClass == chunkClass) return i;
    return -1;
}

void RegisterChunkClass(const ChunkName& name, const TChunkClass& chunkClass) {
    ChunkClassRegistry().AddEntry(name, chunkClass);
}

}  // namespace png
