#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

class QFileDialog;
class QMessageBox;
class TAboutBox;
class TForm1;
namespace platform {
class DirectoryChooser;
}

// Random choices, all from one seed.
class Dice {
public:
    explicit Dice(uint32_t seed) : engine_(seed) {}

    size_t Below(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(engine_);
    }
    bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }
    template <typename T>
    const T& OneOf(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

private:
    std::mt19937 engine_;
};

// What the user reaches on the disk.
struct SoakPlaces {
    std::vector<std::string> files;       // to drop and to pick in the open-file dialog
    std::vector<std::string> folders;     // existing folders, typed as the location
    std::vector<std::string> newFolders;  // where the user has new folders created
    std::string markers;                  // where a command smuggled into a text leaves a file
};

// One thing the user does: what it is, for the log, and doing it.
struct SoakAction {
    std::string description;
    std::function<void()> run;
};

// A random user of the main window: clicks on every control, typed texts, keys, picks from the
// lists and dropped files. Every modal window that comes up meanwhile is answered as a user
// would answer it, and after a few tries it is dismissed, so no action can wait forever. New
// folders are created only where the places allow it.
class SoakUser : public QObject {
public:
    SoakUser(uint32_t seed, SoakPlaces places);

    SoakAction Next(TForm1& form);

    // The texts of the error boxes answered so far.
    const std::vector<std::string>& ErrorTexts() const { return errorTexts_; }
    int ModalWindowsAnswered() const { return modalWindows_; }

private:
    SoakAction ClickControl(TForm1& form);
    SoakAction TypeText(TForm1& form);
    SoakAction PressKey(TForm1& form);
    SoakAction PickFromList(TForm1& form);
    SoakAction DropFiles(TForm1& form);
    SoakAction CloseWindow(TForm1& form);
    SoakAction AnswerPopup(QWidget& popup);

    void OfferAnswer();
    void Answer(QWidget& window);
    void AnswerMessage(QMessageBox& box, bool firstTry);
    void AnswerFileDialog(QFileDialog& dialog);
    void AnswerChooser(platform::DirectoryChooser& chooser);
    void AnswerAboutBox(TAboutBox& box);
    // A folder name to type in the directory chooser, and whether creating it is fine.
    std::pair<QString, bool> FolderToType();

    Dice acting_;
    Dice answering_;
    SoakPlaces places_;
    std::vector<QString> names_;
    QTimer answerTimer_;
    bool answerPosted_ = false;
    bool mayCreate_ = false;
    int newFolders_ = 0;
    int modalWindows_ = 0;
    std::map<const QWidget*, int> tries_;
    std::vector<std::string> errorTexts_;
};
