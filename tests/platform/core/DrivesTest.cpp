// The directory chooser's drives: the mounted drives from a mount table, and the box's entries.
#include <gtest/gtest.h>

#include "platform/core/Drives.h"

using platform::Drive;
using Folders = std::vector<std::string>;

// MountedDrives takes the text of a mount table, so each case can write its own. The second field
// of a line is the mount point, and it counts when it lies below /run/media, /media or /mnt.
// /mediax/y shows that the folder's name must match whole, /home/alex/media/y that it must stand
// at the root. In the escapes, \040 is a blank and \134 a back-slash; \09 stays because 9 is no
// octal digit, \04 because it has only two. Two fields are enough, even without a final line
// break.
TEST(DrivesTest, MountedDrivesAreTheMountPointsBelowTheDriveFolders) {
    const struct {
        const char* what;
        const char* table;
        Folders drives;
    } cases[] = {
        {"the three drive folders, in the table's order",
         "/dev/sdb1 /run/media/alex/USB vfat rw 0 0\n"
         "/dev/sdc1 /media/alex/Games exfat rw 0 0\n"
         "nas:/games /mnt/nas nfs4 rw 0 0\n",
         {"/run/media/alex/USB", "/media/alex/Games", "/mnt/nas"}},
        {"blanks and back-slashes as the kernel escapes them",
         "/dev/sdb1 /media/alex/Games\\040SSD exfat rw 0 0\n"
         "/dev/sdb2 /mnt/a\\134b ntfs3 rw 0 0\n",
         {"/media/alex/Games SSD", "/mnt/a\\b"}},
        {"a back-slash without three octal digits stays",
         "/dev/sdb1 /mnt/a\\09 vfat rw 0 0\n/dev/sdb2 /mnt/b\\04 vfat rw 0 0",
         {"/mnt/a\\09", "/mnt/b\\04"}},
        {"the system's own mounts and the drive folders themselves are no drives",
         "/dev/vda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\ntmpfs /mnt tmpfs rw 0 0\n"
         "tmpfs /media tmpfs rw 0 0\n/dev/sdb1 /mediax/y vfat rw 0 0\n"
         "/dev/sdb1 /home/alex/media/y vfat rw 0 0\n",
         {}},
        {"a drive mounted twice is listed once",
         "/dev/sdb1 /mnt/usb vfat rw 0 0\n/dev/sdb1 /mnt/usb vfat rw 0 0\n",
         {"/mnt/usb"}},
        {"lines of another shape", "\n\nnothing\n/dev/sdb1\n/dev/sdb1 /mnt/usb", {"/mnt/usb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::MountedDrives(c.table), c.drives);
    }
}

TEST(DrivesTest, TheRootTheHomeTheDrivesThenTheGames) {
    // The first field becomes the entry's path and the next two its label, "Steam: Rovalt"; the
    // fourth, the prefix, shows up in no entry of its own.
    const std::vector<platform::InstalledGame> games = {
        {"/home/alex/.local/share/Steam/steamapps/common/Rovalt", "Steam", "Rovalt",
         "/home/alex/.local/share/Steam/steamapps/compatdata/2345670/pfx"},
        {"/home/alex/.wine-rovalt", "Wine", "~/.wine-rovalt", "/home/alex/.wine-rovalt"},
    };
    EXPECT_EQ(platform::Drives("/home/alex", {"/media/alex/Games SSD"}, games),
              (std::vector<Drive>{
                  {"/", "/"},
                  {"/home/alex", "/home/alex"},
                  {"/media/alex/Games SSD", "/media/alex/Games SSD"},
                  {"Steam: Rovalt", "/home/alex/.local/share/Steam/steamapps/common/Rovalt"},
                  {"Wine: ~/.wine-rovalt", "/home/alex/.wine-rovalt"},
              }));
    // An empty home is left out instead of giving an entry without a path.
    EXPECT_EQ(platform::Drives("", {}, {}), (std::vector<Drive>{{"/", "/"}}))
        << "without a home folder";
}
