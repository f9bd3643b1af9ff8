/*
 * Makes a fresh temporary root, enters a folder inside it, and on destruction goes back and
 * deletes the whole root.
 */
#include "tests/support/GameFolder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

GameFolder::GameFolder(const std::string& relative) : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "rovalt-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    // Resolves symbolic links, so that Path() agrees with the current folder the system reports.
    root_ = fs::canonical(pattern);
    path_ = root_ / relative;
    fs::create_directories(path_);
    fs::current_path(path_);
}

GameFolder::~GameFolder() {
    // Leaves the folder first, so the process never stands in a deleted one.
    fs::current_path(previous_);
    fs::remove_all(root_);
}

void GameFolder::AddFile(const std::string& relative, const std::string& contents) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << contents;
}

void GameFolder::AddFolder(const std::string& relative) const {
    fs::create_directories(path_ / relative);
}
