// picturegen OUTDIR: renders race.jpg, portrait.jpg and icon.png into OUTDIR.
#include <exception>
#include <filesystem>
#include <iostream>

#include "ImageFiles.h"
#include "Scenes.h"

int main(int argc, char** argv) {
    // argc counts the program name too, so 2 means one argument; wrong usage exits with 2, a
    // failure while rendering with 1.
    if (argc != 2) {
        std::cerr << "usage: picturegen OUTDIR\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // Makes missing parent folders as well and accepts a folder that exists already.
        std::filesystem::create_directories(folder);
        pictures::WriteJpeg(pictures::RaceScreenshot(), (folder / "race.jpg").string(), 90);
        pictures::WriteJpeg(pictures::AuthorPortrait(), (folder / "portrait.jpg").string(), 88);
        pictures::WritePng(pictures::ProgramIcon(), (folder / "icon.png").string());
    } catch (const std::exception& failure) {
        std::cerr << "picturegen: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
