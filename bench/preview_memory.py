#!/usr/bin/env python3
"""Resident memory of the launcher at rest, and its peak during a preview refresh, by the size and
kind of the track's pattern image.

For each pattern the program starts in a game folder whose default track "Unnamed" has it as its
pattern image. Once its resident memory has stayed put for a while (the window is up and
the start-up refresh done), that is "at rest". The peak is then reset, the pattern file is
written anew, the program follows it with a refresh, and the peak above rest is read. Needs an X
server (xvfb-run) and the built program:

    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \\
        bench/preview_memory.py build/release/launcher/EditorStarter
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import time
import zlib


def flat_rows(width, height):
    """Smooth bands, which compress as drawn track patterns do."""
    bands = [bytes(value for x in range(width)
                   for value in (band * 32, x * 255 // width, 255 - band * 32))
             for band in range(8)]
    return (bands[y * 8 // height] for y in range(height))


def photo_rows(width, height):
    """Gradients with a little noise in every sample, which no run of equal pixels survives."""
    noise = random.Random(1)
    ramp = bytes(x * 200 // width for x in range(width) for _ in range(3))
    for y in range(height):
        offset = y * 50 // height
        yield bytes((value + offset + wobble % 13) & 0xFF
                    for value, wobble in zip(ramp, noise.randbytes(len(ramp))))


# The first is the one the others are measured against, with the most the others may take.
PATTERNS = [("flat", 640, 400, flat_rows, None), ("flat", 4000, 3000, flat_rows, 1.25),
            ("photo", 2000, 2000, photo_rows, 1.5)]


def pattern_png(width, height, rows):
    """A truecolour PNG of these rows, each filtered with None."""
    data = b"".join(b"\0" + row for row in rows(width, height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(data, 6)) + chunk(b"IEND", b""))


def status(pid):
    """VmRSS and VmHWM in MiB."""
    with open(f"/proc/{pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f)
    return (int(fields["VmRSS"].split()[0]) / 1024, int(fields["VmHWM"].split()[0]) / 1024)


def settle(pid, quiet=1.5, limit=60):
    """Waits until the resident memory has not changed for quiet seconds."""
    last, since, start = None, time.monotonic(), time.monotonic()
    while time.monotonic() - start < limit:
        rss = status(pid)[0]
        if rss != last:
            last, since = rss, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return rss
        time.sleep(0.1)
    raise RuntimeError("the program's memory did not settle")


def measure(program, width, height, rows):
    png = pattern_png(width, height, rows)
    with tempfile.TemporaryDirectory() as folder:
        pattern = os.path.join(folder, "Unnamed-pat.png")
        with open(pattern, "wb") as f:
            f.write(png)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"))
        process = subprocess.Popen([program, folder], env=env)
        try:
            rest = settle(process.pid, quiet=2.0)
            with open(f"/proc/{process.pid}/clear_refs", "w") as f:
                f.write("5")  # the peak starts again from the present resident memory
            with open(pattern + ".new", "wb") as f:
                f.write(png)
            os.replace(pattern + ".new", pattern)  # as an image program saves
            settle(process.pid)
            peak = status(process.pid)[1]
        finally:
            process.terminate()
            process.wait()
    return rest, peak, len(png)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    results = [(pattern, measure(sys.argv[1], *pattern[1:4])) for pattern in PATTERNS]
    print(f"{'pattern':>17} {'file MiB':>9} {'bitmap MiB':>11} {'rest MiB':>9} "
          f"{'peak above rest':>16} {'rest / first':>13}")
    base = results[0][1][0]
    for (kind, width, height, _, most), (rest, peak, file_bytes) in results:
        limit = f" (at most {most})" if most else ""
        print(f"{kind:>5} {width:>5}x{height:<5} {file_bytes / 2**20:9.1f}"
              f" {width * height * 3 / 2**20:11.1f} {rest:9.1f} {peak - rest:16.1f}"
              f" {rest / base:13.2f}{limit}")


if __name__ == "__main__":
    main()
