#!/usr/bin/python3
"""A folder that finds every name in any letter case, as exFAT and vfat drives and case-folding
folders do: a read-only view of SOURCE in which a name missing with its letter case is the entry
of its folder that equals it in lower case (the first in byte order among several). Listings
show the names as stored, and each file keeps its inode number, so every spelling of a name is
the same file.

Usage: folding_fs.py SOURCE MOUNTPOINT  (runs until unmounted)
"""
import errno
import os
import sys

from fusepy import FUSE, FuseOSError, Operations


class Folding(Operations):
    use_ns = True

    def __init__(self, source):
        self.source = source

    def stored(self, path):
        """The path in SOURCE that the path names, or None."""
        real = self.source
        for name in filter(None, path.split("/")):
            try:
                names = os.listdir(real)
            except OSError:
                return None
            if name not in names:
                variants = sorted((n for n in names if n.lower() == name.lower()),
                                  key=os.fsencode)
                if not variants:
                    return None
                name = variants[0]
            real = os.path.join(real, name)
        return real

    def real(self, path):
        real = self.stored(path)
        if real is None:
            raise FuseOSError(errno.ENOENT)
        return real

    def getattr(self, path, fh=None):
        info = os.lstat(self.real(path))
        attributes = {key: getattr(info, key) for key in (
            "st_mode", "st_ino", "st_nlink", "st_uid", "st_gid", "st_size")}
        for time in ("st_atime", "st_mtime", "st_ctime"):
            attributes[time] = getattr(info, time + "_ns")
        return attributes

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self.real(path))

    def readlink(self, path):
        return os.readlink(self.real(path))

    def open(self, path, flags):
        return os.open(self.real(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)


if __name__ == "__main__":
    source, mountpoint = sys.argv[1], sys.argv[2]
    FUSE(Folding(os.path.realpath(source)), mountpoint, foreground=True, ro=True, use_ino=True)
