#!/usr/bin/env python3
"""Writes the seeds of fuzz/corpus-zstream for fuzz_zstream.

Each seed is a byte of choices, 8 bytes of read sizes and a zlib stream: stored, fixed and
dynamic Huffman blocks, ending properly, cut, with a wrong check, and two that end just past
the first 64 KiB input block. Run it from anywhere; it rewrites the files.
"""
import pathlib
import random
import zlib

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus-zstream"


def deflated(raw, level=6, strategy=zlib.Z_DEFAULT_STRATEGY):
    packer = zlib.compressobj(level, zlib.DEFLATED, 15, 8, strategy)
    return packer.compress(raw) + packer.flush()


def mixed(size, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) if rng.randrange(4) == 0 else (i // 7) & 0xFF
                 for i in range(size))


def seed(name, memory, sizes, stream):
    (CORPUS / name).write_bytes(bytes([memory]) + bytes(sizes) + stream)


def main():
    CORPUS.mkdir(exist_ok=True)
    small = mixed(3000, 1)
    rows = [0x0D, 0x1D, 0x2D, 0x3D, 0x6D, 0x7D, 0x00, 0x8A]  # 14-byte rows, singly and batched
    seed("stored.bin", 1, rows, deflated(small, 0))
    seed("fixed.bin", 0, rows, deflated(small, 6, zlib.Z_FIXED))
    seed("dynamic.bin", 1, rows, deflated(small))
    seed("wrong_check.bin", 0, rows, deflated(small)[:-1] + bytes([deflated(small)[-1] ^ 1]))
    seed("cut.bin", 1, rows, deflated(small)[:-7])
    # Past the first input block: the end and the trailer near 64 KiB.
    rng = random.Random(2)
    sixteen_symbols = bytes(rng.randrange(16) for _ in range(114179))
    seed("dynamic_past_64k.bin", 1, [0x70, 0x00, 0x1D, 0x7F, 0x01, 0x6D, 0x3F, 0x8C],
         deflated(sixteen_symbols))
    seed("stored_past_64k.bin", 0, [0x00, 0x10, 0x7C, 0x65, 0x0D, 0x21, 0x7D, 0x93],
         deflated(mixed(65520, 3), 0))


if __name__ == "__main__":
    main()
