#!/usr/bin/env python3
"""Resident memory of the launcher at rest, and its peak during a preview refresh, by the size of
the track's pattern image.

For each size the program starts in a game folder whose default track "Unnamed" has a pattern
image of that size. Once its resident memory has stayed put for a while (the window is up and
the start-up refresh done), that is "at rest". The peak is then reset, the pattern file is
written anew, the program follows it with a refresh, and the peak above rest is read. Needs an X
server (xvfb-run) and the built program:

    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \\
        bench/preview_memory.py build/release/launcher/EditorStarter
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SIZES = [(640, 400), (4000, 3000)]


def pattern_png(width, height):
    """A truecolour pattern of smooth bands, which compresses as drawn track patterns do."""
    bands = [bytes(value for x in range(width)
                   for value in (band * 32, x * 255 // width, 255 - band * 32))
             for band in range(8)]
    rows = b"".join(b"\0" + bands[y * 8 // height] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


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


def measure(program, width, height):
    png = pattern_png(width, height)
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
    results = [(size, measure(sys.argv[1], *size)) for size in SIZES]
    print(f"{'pattern':>11} {'file MiB':>9} {'bitmap MiB':>11} {'rest MiB':>9} "
          f"{'peak above rest':>16}")
    for (width, height), (rest, peak, file_bytes) in results:
        print(f"{width:>5}x{height:<5} {file_bytes / 2**20:9.1f} {width * height * 3 / 2**20:11.1f}"
              f" {rest:9.1f} {peak - rest:16.1f}")
    (_, (small, _, _)), (_, (big, _, _)) = results[0], results[-1]
    print(f"rest, largest / smallest pattern: {big / small:.2f}")


if __name__ == "__main__":
    main()
