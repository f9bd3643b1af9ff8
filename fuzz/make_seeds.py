#!/usr/bin/env python3
"""Writes the hand-made broken and edge-case seeds of fuzz/corpus.

Each seed is small and aims at one rule of the reader, so the fuzzer starts next to the
places where a decoder usually goes wrong. Run it from anywhere; it rewrites the files.
"""
import pathlib
import struct
import zlib

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data=b"", crc=None):
    # The CRC covers the type and the data, not the length.
    if crc is None:
        crc = zlib.crc32(kind + data)
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def ihdr(width, height, depth=8, colour=2, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def scanlines(width, height, pixel_bytes, filters=(0,)):
    rows = []
    for y in range(height):
        row = bytes((x * 7 + y * 13) & 0xFF for x in range(width * pixel_bytes))
        rows.append(bytes([filters[y % len(filters)]]) + row)
    return b"".join(rows)


def png(*chunks):
    return SIGNATURE + b"".join(chunks)


def iend():
    return chunk(b"IEND")


def rgb_image(width=8, height=8, filters=(0, 1, 2, 3, 4), interlace=0):
    if interlace:
        # The passes of an 8x8 image hold 1,1,2,4,8,16 and 32 pixels in 1,1,1,2,2,4 and 4 rows.
        passes = [(1, 1), (1, 1), (2, 1), (2, 2), (4, 2), (4, 4), (8, 4)]
        raw = b"".join(scanlines(w, h, 3, filters) for w, h in passes)
    else:
        raw = scanlines(width, height, 3, filters)
    return ihdr(width, height, 8, 2, interlace), zlib.compress(raw)


def seeds():
    header, data = rgb_image()
    good = png(header, chunk(b"IDAT", data), iend())
    yield "rgb8_all_filters", good
    yield "truncated_after_signature", good[:8]
    yield "truncated_in_length", good[:10]
    yield "truncated_in_data", good[: len(good) // 2]
    yield "truncated_in_crc", good[:-14]
    yield "bad_crc_idat", png(header, chunk(b"IDAT", data, crc=0x12345678), iend())
    yield "no_iend", png(header, chunk(b"IDAT", data))
    yield "bytes_after_iend", good + b"garbage"
    yield "idat_split_bytes", png(header, *(chunk(b"IDAT", data[i:i + 1]) for i in range(len(data))), iend())
    yield "idat_split_text", png(header, chunk(b"IDAT", data[:5]), chunk(b"tEXt", b"a\0b"),
                                 chunk(b"IDAT", data[5:]), iend())
    yield "idat_lower_case", png(header, chunk(b"iDAT", data), iend())
    yield "header_not_first", png(chunk(b"tEXt", b"k\0v"), header, chunk(b"IDAT", data), iend())
    yield "header_short", png(chunk(b"IHDR", struct.pack(">II", 8, 8)), chunk(b"IDAT", data), iend())
    yield "only_iend", png(iend())
    yield "no_idat", png(header, iend())
    yield "critical_unknown", png(header, chunk(b"ZZZZ", b"x", crc=0), chunk(b"IDAT", data), iend())
    yield "length_2_31", png(header, struct.pack(">I", 0x80000000) + b"IDAT" + data)
    yield "length_beyond_end", png(header, struct.pack(">I", 0x7FFFFFFF) + b"IDAT" + data)

    raw = bytearray(scanlines(8, 8, 3))
    raw[2 * 25] = 5
    yield "filter_5_row_2", png(header, chunk(b"IDAT", zlib.compress(bytes(raw))), iend())
    yield "short_data", png(header, chunk(b"IDAT", zlib.compress(scanlines(8, 3, 3))), iend())
    yield "data_after_stream_end", png(header, chunk(b"IDAT", data + b"\x00" * 40), iend())
    damaged = bytearray(data)
    damaged[len(damaged) // 2] ^= 0xFF
    yield "deflate_damaged", png(header, chunk(b"IDAT", bytes(damaged)), iend())
    yield "zlib_preset_dictionary", png(header, chunk(b"IDAT", b"\x78\xbb\x00\x00\x00\x01" + data[2:]), iend())
    yield "zlib_stored", png(header, chunk(b"IDAT", zlib.compress(scanlines(8, 8, 3), 0)), iend())

    interlaced_header, interlaced_data = rgb_image(interlace=1)
    yield "interlaced_rgb8", png(interlaced_header, chunk(b"IDAT", interlaced_data), iend())
    yield "interlaced_1x1_gray", png(ihdr(1, 1, 8, 0, 1), chunk(b"IDAT", zlib.compress(b"\x00\x80")), iend())
    yield "interlaced_3x3_gray2", png(ihdr(3, 3, 2, 0, 1), chunk(b"IDAT", zlib.compress(bytes(16))), iend())
    yield "interlace_method_2", png(ihdr(8, 8, 8, 2, 2), chunk(b"IDAT", data), iend())

    yield "colour_type_5", png(ihdr(8, 8, 8, 5), chunk(b"IDAT", data), iend())
    yield "bit_depth_3", png(ihdr(8, 8, 3, 0), chunk(b"IDAT", zlib.compress(scanlines(3, 8, 1))), iend())
    yield "rgb_depth_4", png(ihdr(8, 8, 4, 2), chunk(b"IDAT", zlib.compress(scanlines(12, 8, 1))), iend())
    palette = chunk(b"PLTE", bytes(range(48)))
    indices = zlib.compress(scanlines(8, 8, 1))
    yield "palette_8", png(ihdr(8, 8, 8, 3), palette, chunk(b"IDAT", indices), iend())
    yield "palette_16_bit", png(ihdr(8, 8, 16, 3), palette, chunk(b"IDAT", zlib.compress(scanlines(8, 8, 2))), iend())
    yield "palette_2_bit", png(ihdr(8, 8, 2, 3), chunk(b"PLTE", bytes(6)),
                               chunk(b"IDAT", zlib.compress(scanlines(2, 8, 1))), iend())
    yield "palette_missing", png(ihdr(8, 8, 8, 3), chunk(b"IDAT", indices), iend())
    yield "palette_not_3n", png(ihdr(8, 8, 8, 3), chunk(b"PLTE", bytes(7)), chunk(b"IDAT", indices), iend())
    yield "palette_770_bytes", png(ihdr(8, 8, 8, 3), chunk(b"PLTE", bytes(770)), chunk(b"IDAT", indices), iend())
    yield "palette_empty", png(ihdr(8, 8, 8, 3), chunk(b"PLTE"), chunk(b"IDAT", indices), iend())
    yield "trns_rgb", png(header, chunk(b"tRNS", bytes(range(6))), chunk(b"IDAT", data), iend())
    yield "trns_rgb_short", png(header, chunk(b"tRNS", b"\x01\x02"), chunk(b"IDAT", data), iend())
    yield "gamma_0", png(header, chunk(b"gAMA", bytes(4)), chunk(b"IDAT", data), iend())
    yield "gamma_empty_after_idat", png(header, chunk(b"IDAT", data), chunk(b"gAMA"), iend())
    yield "gamma_huge", png(header, chunk(b"gAMA", b"\xff\xff\xff\xff"), chunk(b"IDAT", data), iend())

    # Headers whose bitmap or row buffers could not be held.
    for name, (width, height, depth, colour) in {
        "size_max": (0xFFFFFFFF, 0xFFFFFFFF, 8, 2),
        "size_2_31": (0x80000000, 1, 8, 2),
        "pixels_above_2_28": (16385, 16384, 8, 0),
        "pixels_above_2_28_gray1": (16384, 16385, 1, 0),
        "width_0_height_max": (0, 0xFFFFFFFF, 8, 0),
        "height_0_width_max": (0xFFFFFFFF, 0, 16, 6),
        "row_overflow_rgba16": (0x40000000, 1, 16, 6),
        "tall_thin": (1, 0x10000000, 8, 6),
    }.items():
        yield "huge_" + name, png(ihdr(width, height, depth, colour), chunk(b"IDAT", data), iend())
    yield "huge_interlaced", png(ihdr(0x10000, 0x1001, 8, 6, 1), chunk(b"IDAT", data), iend())


def main():
    CORPUS.mkdir(exist_ok=True)
    for name, content in seeds():
        (CORPUS / f"{name}.png").write_bytes(content)


if __name__ == "__main__":
    main()
