#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "platform/core/Stream.h"
#include "png/Crc.h"

namespace png {

class TChunk;
class TChunkList;
class TChunkIHDR;
class TChunkGAMA;
class TPNGImage;

// A class reference: constructs a chunk of one exact class for a given list, and names that
// class for the "exactly this class" checks (IndexOfClass, IndexOfChunkClass, GammaChunk).
class TChunkClass {
public:
    template <class T>
    static TChunkClass Of() noexcept {
        return TChunkClass(typeid(T), [](TChunkList& owner) -> std::unique_ptr<TChunk> {
            return std::make_unique<T>(owner);
        });
    }

    std::unique_ptr<TChunk> Create(TChunkList& owner) const { return create_(owner); }
    // True when chunk's dynamic class is exactly this class (a derived class does not match).
    bool IsClassOf(const TChunk& chunk) const;

    friend bool operator==(const TChunkClass& a, const TChunkClass& b) {
        return *a.type_ == *b.type_;
    }

private:
    using Factory = std::unique_ptr<TChunk> (*)(TChunkList&);
    TChunkClass(const std::type_info& type, Factory create) : type_(&type), create_(create) {}

    const std::type_info* type_;
    Factory create_;
};

// The base of all chunk classes; a chunk of an unregistered type is a plain TChunk.
class TChunk {
public:
    // Construction for a list through a class reference: see TChunkClass.
    explicit TChunk(TChunkList& owner);
    virtual ~TChunk() = default;
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    // The post-load step, run once for every chunk after a stream has been read.
    virtual void AfterLoad() {}
    // Takes over a copy of source's data and its type.
    virtual void AssignChunk(const TChunk& source);
    // The writer side; the system never writes PNG.
    virtual void WriteChunk(platform::Stream&) {}

    TChunkList& Owner() const { return owner_; }
    platform::MemoryStream& Data() { return data_; }
    const platform::MemoryStream& Data() const { return data_; }
    const ChunkName& ChunkType() const { return chunkType_; }
    void SetChunkType(const ChunkName& type) { chunkType_ = type; }

    TPNGImage& Image() const;
    // Chunk 0 of the owning list, which a successful load makes the header chunk.
    TChunkIHDR& HeaderChunk() const;
    // The first chunk of the owning list whose class is exactly TChunkGAMA, or none.
    TChunkGAMA* GammaChunk() const;

protected:
    // ownClass: the class being constructed; when it is registered, the chunk takes the name
    // of its first registry entry as its type.
    TChunk(TChunkList& owner, TChunkClass ownClass);

private:
    TChunkList& owner_;
    platform::MemoryStream data_;
    ChunkName chunkType_{};
};

// The chunks of one image in file order; the list owns them.
class TChunkList {
public:
    explicit TChunkList(TPNGImage& image) : image_(image) {}
    ~TChunkList() { ClearChunks(); }
    TChunkList(const TChunkList&) = delete;
    TChunkList& operator=(const TChunkList&) = delete;

    TPNGImage& Image() const { return image_; }
    int ChunkCount() const { return static_cast<int>(items_.size()); }
    TChunk& ChunkAt(int index) const;
    int IndexOfClass(const TChunkClass& chunkClass) const;
    int IndexOfChunk(const TChunk* chunk) const;
    // Appends a chunk made for this list; a missing chunk or one made for another list fails
    // (and is destroyed with the argument).
    TChunk& AddChunk(std::unique_ptr<TChunk> chunk);
    TChunk& AddNewChunk(const TChunkClass& chunkClass);
    template <class T>
    T& AddNewChunk() {
        return static_cast<T&>(AddNewChunk(TChunkClass::Of<T>()));
    }
    void RemoveChunk(TChunk& chunk);
    void MoveChunk(int fromIndex, int toIndex);
    void ClearChunks();
    // Reads one chunk from stream and files it, gathering all image data into the first IDAT.
    TChunk& ReadChunk(platform::Stream& stream);

private:
    // The first chunk of class exactly TChunkIDAT, or none. Remembered while chunks are appended,
    // so that gathering image data costs the same however many chunks stand before it; any
    // other change to the list makes it be looked up again.
    TChunk* FirstImageData() const;

    TPNGImage& image_;
    std::vector<std::unique_ptr<TChunk>> items_;
    mutable std::optional<TChunk*> firstImageData_;  // unknown until looked up
};

struct ChunkClassEntry {
    ChunkName Name;
    TChunkClass ChunkClass;
};

// The registry that maps chunk type names to chunk classes, in registration order.
class TChunkClasses {
public:
    int AddEntry(const ChunkName& name, const TChunkClass& chunkClass);
    int EntryCount() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }
    const ChunkClassEntry& EntryAt(int index) const;
    int IndexOfName(const ChunkName& name) const;
    int IndexOfChunkClass(const TChunkClass& chunkClass) const;

private:
    std::optional<std::vector<ChunkClassEntry>> entries_;  // absent until the first entry
};

// The process-wide registry, holding the seven classes of the reader (created on first use).
TChunkClasses& ChunkClassRegistry();
void RegisterChunkClass(const ChunkName& name, const TChunkClass& chunkClass);

// "IHDR" and the like as a ChunkName.
constexpr ChunkName MakeChunkName(const char (&text)[5]) {
    return {text[0], text[1], text[2], text[3]};
}

}  // namespace png
