#pragma once

#include <filesystem>
#include <string>

// A temporary folder that is the process's current folder while it lives, as the game folder
// is for the launcher.
class GameFolder {
public:
    // The folder is made at relative inside a fresh temporary root.
    explicit GameFolder(const std::string& relative = "game");
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string Path() const { return path_.string(); }
    std::string Path(const std::string& relative) const { return (path_ / relative).string(); }
    // Creates a file (and its folders) inside the game folder.
    void AddFile(const std::string& relative, const std::string& contents = "") const;
    void AddFolder(const std::string& relative) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
    std::filesystem::path path_;
};
