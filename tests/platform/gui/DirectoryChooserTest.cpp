// The directory chooser: our own dialog behind the Search button, with the platform's German texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "platform/core/Exception.h"
#include "platform/gui/DirectoryChooser.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Modal.h"

namespace fs = std::filesystem;
using platform::DirectoryChooser;

namespace {

// Drives the directory chooser with simulated keys and clicks and checks what it shows, what it
// returns and what it does on disk. Tests that only look at the window build a DirectoryChooser
// themselves; tests of the outcome register the user's actions with InChooser and then call
// SelectDirectory, whose string goes in as the start folder and comes back as the choice. Actions
// have to be registered before the call that opens their dialog, because that call returns only
// once the dialog is closed. What the actions observe is mostly kept in captured locals and
// checked after SelectDirectory has returned.
constexpr platform::SelectDirOptions kCreateOptions{
    .AllowCreate = true, .Prompt = true, .PerformCreate = true};

// The user's part in the chooser, once it is shown.
void InChooser(std::function<void(DirectoryChooser&)> action) {
    // The action is moved into the callback because InChooser returns before the chooser is shown.
    // The cast to a reference throws if some other window comes up instead.
    WhenModalShown([action = std::move(action)](QWidget& window) {
        action(dynamic_cast<DirectoryChooser&>(window));
    });
}

// The user's answer to the create prompt that the next OK brings up; the prompt's text is kept.
void AnswerPrompt(QMessageBox::StandardButton answer, QString& prompt) {
    // The prompt string is held by reference, so it must outlive the callback. The text is read
    // before the click, since the click closes the box.
    WhenModalShown([answer, &prompt](QWidget& window) {
        auto& box = dynamic_cast<QMessageBox&>(window);
        prompt = box.text();
        QTest::mouseClick(box.button(answer), Qt::LeftButton);
    });
}

// Replaces the whole text by key events instead of setting it, so that whatever reacts to typing,
// such as the completer, runs as it would for a user. An empty name just clears the box.
void TypeName(DirectoryChooser& chooser, const std::string& name) {
    QTest::keyClick(&chooser.NameBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&chooser.NameBox(), Qt::Key_Delete);
    QTest::keyClicks(&chooser.NameBox(), QString::fromStdString(name));
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the names.
QStringList Items(const QListWidget& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
    return items;
}

class DirectoryChooserTest : public testing::Test {
protected:
    void SetUp() override {
        // Added in the opposite order to the one the tests expect in the list, so a list in order
        // of creation would fail.
        game.AddFolder("tracks");
        game.AddFolder("data");
        game.AddFile("Rovalt.exe");
    }
    GameFolder game;
};

// A home folder of the test's own, with Wine's drives in it.
class HomeTest : public DirectoryChooserTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the overriding SetUp; without this call the game folder would lack
        // the "tracks" folder that the tests below use.
        DirectoryChooserTest::SetUp();
        // The environment belongs to the whole process, so the old value is kept for TearDown,
        // which runs even when an assertion has ended the test early.
        previousHome_ = qgetenv("HOME");
        home_.AddFolder(".wine/drive_c/Games/Rovalt");
        home_.AddFolder(".wine/drive_c/Program Files");
        home_.AddFolder("Downloads");
        qputenv("HOME", QByteArray::fromStdString(home_.Path()));
    }
    void TearDown() override { qputenv("HOME", previousHome_); }

    // The name matters: the completion test types the root and "/h" and expects "home" to be
    // offered.
    GameFolder home_{"home"};

private:
    QByteArray previousHome_;
};

}  // namespace

TEST_F(DirectoryChooserTest, ShowsTheFolderWithGermanTexts) {
    DirectoryChooser chooser(game.Path(), kCreateOptions, 1000);
    EXPECT_EQ(chooser.windowTitle(), "Verzeichnis auswählen");
    EXPECT_EQ(chooser.NameBox().text().toStdString(), game.Path());
    EXPECT_FALSE(chooser.NameBox().isReadOnly());
    EXPECT_EQ(Items(chooser.Folders()), QStringList({"..", "data", "tracks"}));
    EXPECT_EQ(Items(chooser.Files()), QStringList({"Rovalt.exe"}));
    EXPECT_EQ(chooser.OkButton().text(), "OK");
    EXPECT_EQ(chooser.CancelButton().text(), "Abbrechen");
    // The ampersand marks the shortcut letter and is part of the text that Qt returns.
    EXPECT_EQ(chooser.HelpButton().text(), "&Hilfe");
    QStringList labels;
    // Only the presence of the labels is checked, as their order among the children is of no
    // interest.
    for (const QLabel* label : chooser.findChildren<QLabel*>()) labels << label->text();
    for (const char* label : {"Verzeichnis&name:", "&Verzeichnisse:", "&Dateien:"})
        EXPECT_TRUE(labels.contains(label)) << label;

    // With no options and 0 as the last argument, the name box is read-only and the Help button is
    // hidden. isHidden is asked because this chooser is never shown, so isVisible would be false
    // for every widget in it.
    DirectoryChooser plain(game.Path("missing"), {}, 0);
    EXPECT_EQ(plain.NameBox().text().toStdString(), game.Path()) << "a missing start folder";
    EXPECT_TRUE(plain.NameBox().isReadOnly());
    EXPECT_TRUE(plain.HelpButton().isHidden());
}

// As in every file dialog, Enter on a folder in the list opens it and leaves the chooser open;
// Enter in the name box confirms. Both keys count as Enter.
TEST_F(DirectoryChooserTest, EnterOpensAFolderInTheListAndConfirmsInTheNameBox) {
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter);
        std::string directory = game.Path();
        bool openAfterFolderEnter = false;
        QStringList shown;
        InChooser([&](DirectoryChooser& chooser) {
            QListWidget& folders = chooser.Folders();
            QListWidgetItem* tracks = folders.findItems("tracks", Qt::MatchExactly).front();
            // The items lie in the list's viewport and visualItemRect gives coordinates within it,
            // so the click has to go there and not to the list itself.
            QTest::mouseClick(folders.viewport(), Qt::LeftButton, {},
                              folders.visualItemRect(tracks).center());
            QTest::keyClick(&folders, enter);
            // Noted before the second Enter, which closes the chooser.
            openAfterFolderEnter = chooser.isVisible();
            shown = Items(folders);
            QTest::keyClick(&chooser.NameBox(), enter);
        });
        EXPECT_TRUE(platform::SelectDirectory(directory, kCreateOptions, 1000));
        EXPECT_TRUE(openAfterFolderEnter);
        // "tracks" has no subfolders, so only the way up is left.
        EXPECT_EQ(shown, QStringList{".."});
        EXPECT_EQ(directory, game.Path("tracks"));
    }
}

// Enter on ".." opens the folder above.
TEST_F(DirectoryChooserTest, EnterOnTheParentOpensTheFolderAbove) {
    DirectoryChooser chooser(game.Path("tracks"), kCreateOptions, 1000);
    QListWidget& folders = chooser.Folders();
    // Row 0 is "..", which comes before the sorted folder names.
    folders.setCurrentRow(0);
    QTest::keyClick(&folders, Qt::Key_Return);
    EXPECT_EQ(chooser.NameBox().text().toStdString(), game.Path());
    EXPECT_EQ(Items(folders), QStringList({"..", "data", "tracks"}));
}

TEST_F(DirectoryChooserTest, CancelOrEscapeKeepsTheFolder) {
    // The button, and Escape from either of the two widgets that could handle the key themselves.
    const std::function<void(DirectoryChooser&)> cancels[] = {
        [](DirectoryChooser& chooser) {
            QTest::mouseClick(&chooser.CancelButton(), Qt::LeftButton);
        },
        [](DirectoryChooser& chooser) { QTest::keyClick(&chooser.NameBox(), Qt::Key_Escape); },
        [](DirectoryChooser& chooser) { QTest::keyClick(&chooser.Folders(), Qt::Key_Escape); },
    };
    for (const auto& cancel : cancels) {
        std::string directory = game.Path();
        InChooser([&](DirectoryChooser& chooser) {
            // Another name is typed first, so a cancel that let it through would change the
            // caller's string.
            TypeName(chooser, "/elsewhere");
            cancel(chooser);
        });
        EXPECT_FALSE(platform::SelectDirectory(directory, kCreateOptions, 1000));
        EXPECT_EQ(directory, game.Path());
    }
}

TEST_F(DirectoryChooserTest, HelpDoesNothing) {
    std::string directory = game.Path();
    InChooser([](DirectoryChooser& chooser) {
        QTest::mouseClick(&chooser.HelpButton(), Qt::LeftButton);
        EXPECT_TRUE(chooser.isVisible());
        // The chooser still has to be closed, or SelectDirectory would not return; with the name
        // untouched, OK gives back the start folder.
        QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(platform::SelectDirectory(directory, kCreateOptions, 1000));
    EXPECT_EQ(directory, game.Path());
}

TEST_F(DirectoryChooserTest, CreateWithParentsAfterThePrompt) {
    // Neither "new" nor "deeper" exists yet, so creating the choice means creating its parent too.
    const std::string wanted = game.Path("new/deeper");
    std::string directory = game.Path();
    QString prompt;
    InChooser([&](DirectoryChooser& chooser) {
        TypeName(chooser, wanted);
        AnswerPrompt(QMessageBox::Yes, prompt);
        QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(platform::SelectDirectory(directory, kCreateOptions, 1000));
    EXPECT_EQ(prompt.toStdString(),
              "Das Verzeichnis " + wanted + " existiert nicht. Soll es erstellt werden?");
    EXPECT_EQ(directory, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST_F(DirectoryChooserTest, ARelativeNameLiesInTheShownFolder) {
    std::string directory = game.Path();
    QString prompt;
    InChooser([&](DirectoryChooser& chooser) {
        // A bare name is resolved against the folder on show, not against the working directory of
        // the test.
        TypeName(chooser, "made");
        AnswerPrompt(QMessageBox::Yes, prompt);
        QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(platform::SelectDirectory(directory, kCreateOptions, 1000));
    EXPECT_EQ(directory, game.Path("made"));
    EXPECT_TRUE(fs::is_directory(game.Path("made")));
}

TEST_F(DirectoryChooserTest, DecliningKeepsTheChooserOpen) {
    std::string directory = game.Path();
    QString prompt;
    bool stillOpen = false;
    InChooser([&](DirectoryChooser& chooser) {
        TypeName(chooser, game.Path("declined"));
        AnswerPrompt(QMessageBox::No, prompt);
        QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
        stillOpen = chooser.isVisible();
        // After No the chooser is still running, so it takes a Cancel to end SelectDirectory,
        // which then returns false.
        QTest::mouseClick(&chooser.CancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(platform::SelectDirectory(directory, kCreateOptions, 1000));
    EXPECT_FALSE(prompt.isEmpty());
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(fs::exists(game.Path("declined")));
    EXPECT_EQ(directory, game.Path());
}

TEST_F(DirectoryChooserTest, AnEmptyNameAgreedToBeCreatedFails) {
    std::string directory = game.Path();
    QString prompt;
    InChooser([&](DirectoryChooser& chooser) {
        TypeName(chooser, "");
        AnswerPrompt(QMessageBox::Yes, prompt);
        QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
    });
    // Caught by hand so that the message can be checked too; ADD_FAILURE is reached only if
    // nothing was thrown.
    try {
        platform::SelectDirectory(directory, kCreateOptions, 1000);
        ADD_FAILURE() << "no failure";
    } catch (const platform::EInOutError& failure) {
        EXPECT_EQ(failure.Message(), "Verzeichnis kann nicht erstellt werden");
    }
    EXPECT_EQ(prompt, "Das Verzeichnis  existiert nicht. Soll es erstellt werden?");
    // The caller's string has already been overwritten when the creation fails, whereas Cancel
    // leaves it as it was.
    EXPECT_EQ(directory, "");
}

TEST_F(HomeTest, ListsDotFolders) {
    DirectoryChooser chooser(home_.Path(), kCreateOptions, 1000);
    EXPECT_EQ(Items(chooser.Folders()), QStringList({"..", ".wine", "Downloads"}));
}

TEST_F(HomeTest, TakesATypedPathOrOneInTheHomeFolder) {
    // Each of these folders exists, so OK closes the chooser without a prompt. "~" stands for
    // HOME, while a bare "tracks" is still looked up in the shown game folder.
    const struct {
        std::string typed, chosen;
    } cases[] = {
        {"~/.wine/drive_c/Games/Rovalt", home_.Path(".wine/drive_c/Games/Rovalt")},
        {"~", home_.Path()},
        {game.Path("tracks"), game.Path("tracks")},
        {"tracks", game.Path("tracks")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string directory = game.Path();
        InChooser([&](DirectoryChooser& chooser) {
            TypeName(chooser, c.typed);
            QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(platform::SelectDirectory(directory, kCreateOptions, 1000));
        EXPECT_EQ(directory, c.chosen);
    }
}

TEST_F(HomeTest, CompletesFolderNamesWhileTheUserTypes) {
    DirectoryChooser chooser(game.Path(), kCreateOptions, 1000);
    // No modal call runs here, so the test itself shows and activates the window; the name box has
    // real focus only in an active window.
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    chooser.NameBox().setFocus();  // as after a click in it
    const auto offered = [&] {
        QStringList names;
        // The completion model holds just the matches for the current text, unlike the completer's
        // source model.
        const QAbstractItemModel* model = chooser.Completer().completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        return names;
    };
    const QString root = QString::fromStdString(home_.Root().string());
    // Offers keep the form that was typed: "~/.w" gives "~/.wine" with the tilde unexpanded, and
    // "tr" gives a bare "tracks". A trailing slash offers the subfolders of that folder.
    const struct {
        QString typed;
        QStringList offered;
    } cases[] = {
        {"~/.w", {"~/.wine"}},
        {"~/.wine/drive_c/", {"~/.wine/drive_c/Games", "~/.wine/drive_c/Program Files"}},
        {"~/.wine/drive_c/g", {"~/.wine/drive_c/Games"}},  // without regard to case
        {"tr", {"tracks"}},                                // in the shown folder
        {root + "/h", {root + "/home"}},
        {"~/nothing", {}},
    };
    for (const auto& c : cases) {
        TypeName(chooser, c.typed.toStdString());
        EXPECT_EQ(offered(), c.offered) << c.typed.toStdString();
        EXPECT_EQ(chooser.Completer().popup()->isVisible(), !c.offered.isEmpty());
    }

    // Picking a completion puts it in the name box.
    TypeName(chooser, "~/.wine/drive_c/g");
    // Down selects the first offer and Return takes it.
    QTest::keyClick(chooser.Completer().popup(), Qt::Key_Down);
    QTest::keyClick(chooser.Completer().popup(), Qt::Key_Return);
    EXPECT_EQ(chooser.NameBox().text(), "~/.wine/drive_c/Games");
    // The box keeps the tilde, but Directory() gives the full path.
    EXPECT_EQ(chooser.Directory(), home_.Path(".wine/drive_c/Games"));
}

TEST_F(HomeTest, TheDrivesBoxOffersTheInstalledGamesAndShowsThePickedOne) {
    home_.AddFile(".local/share/Steam/steamapps/appmanifest_2345670.acf",
                  "\"AppState\"\n{\n\t\"appid\"\t\t\"2345670\"\n\t\"name\"\t\t\"Rovalt\"\n"
                  "\t\"installdir\"\t\t\"Rovalt\"\n}\n");
    // Lies under steamapps/common in the folder that the manifest names as its installdir.
    home_.AddFile(".local/share/Steam/steamapps/common/Rovalt/Rovalt.exe");
    home_.AddFile(".config/heroic/gog_store/installed.json",
                  R"({"installed": [{"appName": "1", "install_path": ")" +
                      home_.Path("Games/Heroic/Rovalt") + R"("}]})");
    home_.AddFile("Games/Heroic/Rovalt/Rovalt.exe");
    home_.AddFolder("Games/Heroic/Rovalt/Tracks");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    // This variable takes precedence over ~/.config, so a value from the surrounding session would
    // lead away from the test's home.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_.Path(".config")));
    std::string directory = home_.Path(".wine/drive_c/Games/Rovalt");
    InChooser([&](DirectoryChooser& chooser) {
        QComboBox& drives = chooser.DrivesBox();
        QStringList entries;
        for (int index = 0; index < drives.count(); ++index) entries << drives.itemText(index);
        ASSERT_GE(entries.size(), 3);
        EXPECT_EQ(entries.first(), "/");
        EXPECT_EQ(entries.at(1), QString::fromStdString(home_.Path()));
        // The games come last, Steam before Heroic; what stands between the home folder and them
        // is left open.
        EXPECT_EQ(entries.mid(entries.size() - 2),
                  QStringList({"Steam: Rovalt", "Heroic (GOG): Rovalt"}));
        // "/" holds the shown folder as well, but the closer entry is the one selected.
        EXPECT_EQ(drives.currentIndex(), 1) << "the home folder holds the shown folder";

        drives.setFocus();
        QTest::keyClick(&drives, Qt::Key_End);  // picks the last entry, as the arrow keys do
        EXPECT_EQ(chooser.NameBox().text(),
                  QString::fromStdString(home_.Path("Games/Heroic/Rovalt")));
        EXPECT_EQ(Items(chooser.Folders()), QStringList({"..", "Tracks"}));
        EXPECT_EQ(Items(chooser.Files()), QStringList({"Rovalt.exe"}));
        // The home folder also holds this one, yet the game's own entry stays selected.
        EXPECT_EQ(drives.currentText(), "Heroic (GOG): Rovalt");

        chooser.Folders().setCurrentRow(0);
        QTest::keyClick(&chooser.Folders(), Qt::Key_Return);  // up to the Heroic folder
        // Games/Heroic lies above the game's folder, so the home folder is again the closest entry
        // that holds it.
        EXPECT_EQ(drives.currentIndex(), 1) << "back in the home folder's entry";
        QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(platform::SelectDirectory(directory, kCreateOptions, 1000));
    EXPECT_EQ(directory, home_.Path("Games/Heroic"));
    qputenv("XDG_CONFIG_HOME", previousConfig);
}
