#!/usr/bin/python3
"""A folder that stops answering, as a network folder does when its server is gone: once the
flag file exists, every call into it takes the given number of seconds. It holds one folder,
"Shared", with one track in it.

Usage: stalling_fs.py FLAG SECONDS MOUNTPOINT  (runs until unmounted)
"""
import errno
import os
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

FOLDERS = {"/": ["Shared"], "/Shared": ["Far.trk"]}
FILES = {"/Shared/Far.trk": b"1000 500\n"}


class Stalling(Operations):
    use_ns = True

    def __init__(self, flag, seconds):
        self.flag = flag
        self.seconds = seconds

    def stall(self):
        if os.path.exists(self.flag):
            time.sleep(self.seconds)

    def getattr(self, path, fh=None):
        self.stall()
        if path in FOLDERS:
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path in FILES:
            return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1, "st_size": len(FILES[path])}
        raise FuseOSError(errno.ENOENT)

    def opendir(self, path):
        self.stall()
        return 0

    def readdir(self, path, fh):
        self.stall()
        return [".", ".."] + FOLDERS.get(path, [])

    def read(self, path, size, offset, fh):
        self.stall()
        return FILES[path][offset:offset + size]


if __name__ == "__main__":
    flag, seconds, mountpoint = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    FUSE(Stalling(flag, seconds), mountpoint, foreground=True, ro=True)
