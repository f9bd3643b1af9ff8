// picturegen OUTDIR ICON_SIZE...: renders race.jpg, portrait.jpg and the program icon as
// icon-SIZE.png at each size into OUTDIR, the largest also as the raw pixels icon-SIZE.rgba.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "ImageFiles.h"
#include "Scenes.h"

// Needs a folder and at least one size. The exit status is 2 for a call without them and 1 for an
// exception; files written before a failure stay in the folder.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: picturegen OUTDIR ICON_SIZE...\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        pictures::WriteJpeg(pictures::RaceScreenshot(), (folder / "race.jpg").string(), 90);
        pictures::WriteJpeg(pictures::AuthorPortrait(), (folder / "portrait.jpg").string(), 88);
        // Drawn once at full size. Each requested size is reduced from this image, not from the
        // previous result, so the order of the sizes does not affect the pictures.
        const pictures::Image icon = pictures::ProgramIcon();
        int largest = 0;
        for (int i = 2; i < argc; ++i) {
            // Throws for text that does not start with a number, which ends the run through the
            // handler below.
            const int size = std::stoi(argv[i]);
            pictures::WritePng(pictures::Reduced(icon, size, size),
                               (folder / ("icon-" + std::to_string(size) + ".png")).string());
            largest = std::max(largest, size);
        }
        // The largest size is known only after the loop, and the loop keeps no reduced image, so
        // this one is made again.
        pictures::WriteRgba(pictures::Reduced(icon, largest, largest),
                            (folder / ("icon-" + std::to_string(largest) + ".rgba")).string());
    } catch (const std::exception& failure) {
        std::cerr << "picturegen: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
