#pragma once

// A tiny PNG builder for tests: chunks with their CRC, zlib compression, and
// streams to load. Its CRC is a bit-by-bit CRC-32 of its own, independent of the reader's.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Stream.h"

namespace pngtest {

using Bytes = std::vector<uint8_t>;

inline const Bytes kSignature = {137, 80, 78, 71, 13, 10, 26, 10};

inline void PutU32(uint8_t* at, uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = uint8_t(value >> (24 - 8 * k));
}

inline void AppendU32(Bytes& out, uint32_t value) {
    out.resize(out.size() + 4);
    PutU32(out.data() + out.size() - 4, value);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// CRC-32 of the PNG standard over the type and the data (not the length), bit by bit.
inline uint32_t BitwiseCrc(std::string_view type, const Bytes& data) {
    uint32_t crc = 0xFFFFFFFFu;
    auto feed = [&crc](uint8_t byte) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    };
    for (char c : type) feed(uint8_t(c));
    for (uint8_t b : data) feed(b);
    return ~crc;
}

// One chunk: length, type, data, CRC (the right one unless given).
inline Bytes Chunk(std::string_view type, const Bytes& data = {}) {
    Bytes out(12 + data.size());
    PutU32(out.data(), uint32_t(data.size()));
    for (size_t k = 0; k < 4 && k < type.size(); ++k) out[4 + k] = uint8_t(type[k]);
    std::copy(data.begin(), data.end(), out.begin() + 8);
    PutU32(out.data() + 8 + data.size(), BitwiseCrc(type, data));
    return out;
}

inline Bytes ChunkWithCrc(std::string_view type, const Bytes& data, uint32_t crc) {
    Bytes out = Chunk(type, data);
    out.resize(out.size() - 4);
    AppendU32(out, crc);
    return out;
}

inline Bytes IhdrData(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType,
                      uint8_t interlace = 0, uint8_t compression = 0, uint8_t filter = 0) {
    Bytes out(13);
    PutU32(out.data(), width);
    PutU32(out.data() + 4, height);
    out[8] = bitDepth;
    out[9] = colorType;
    out[10] = compression;
    out[11] = filter;
    out[12] = interlace;
    return out;
}

inline Bytes Ihdr(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType,
                  uint8_t interlace = 0) {
    return Chunk("IHDR", IhdrData(width, height, bitDepth, colorType, interlace));
}

inline Bytes Compress(const Bytes& raw, int level = 9) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

inline Bytes Idat(const Bytes& raw) { return Chunk("IDAT", Compress(raw)); }
inline Bytes Iend() { return Chunk("IEND"); }

// A whole image: signature, header, the chunks between, the raw scanlines (filter bytes
// included) compressed into one IDAT, end.
inline Bytes SimplePng(const Bytes& header, const Bytes& raw, const Bytes& between = {}) {
    return Concat({kSignature, header, between, Idat(raw), Iend()});
}

// A greyscale image of any size: cheap to build, enough to place and size a view.
inline Bytes GreyPng(uint32_t width, uint32_t height) {
    return SimplePng(Ihdr(width, height, 8, 0), Bytes(size_t(height) * (width + 1), 0));
}

// A 320x200 image whose image data no longer matches its CRC.
inline Bytes DamagedPng() {
    Bytes png = GreyPng(320, 200);
    png[png.size() - 20] ^= 0xFF;
    return png;
}

// The bytes as the contents of a file.
inline std::string FileContents(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline Bytes Gama(uint32_t gamma) {
    Bytes data;
    AppendU32(data, gamma);
    return Chunk("gAMA", data);
}

// A memory stream holding bytes, positioned at its start.
inline void Fill(platform::MemoryStream& stream, const Bytes& bytes) {
    stream.Clear();
    stream.Write(bytes.data(), bytes.size());
    stream.SetPosition(0);
}

}  // namespace pngtest
