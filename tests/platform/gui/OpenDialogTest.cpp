// The open-file dialog on the desktop: Qt's own file dialog with the settings the program gives.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "platform/gui/DesktopDialogs.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Modal.h"

namespace {

class OpenDialogTest : public testing::Test {
protected:
    GameFolder game;
};

}  // namespace

TEST_F(OpenDialogTest, ItsSettingsAndTheChosenFile) {
    platform::OpenDialog dialog;
    dialog.Filter = "Rovalt Track File (*.trk)|*.trk";
    dialog.Title = "Select a Rovalt track";
    dialog.SetInitialDir(game.Path() + "/");
    game.AddFile("tracks/Loop.trk");
    platform::DesktopDialogs dialogs;

    QStringList filters;
    QString title, folder, suffix;
    WhenModalShown([&](QWidget& window) {
        auto& box = dynamic_cast<QFileDialog&>(window);
        filters = box.nameFilters();
        title = box.windowTitle();
        folder = box.directory().absolutePath();
        suffix = box.defaultSuffix();
        QTest::keyClicks(box.findChild<QLineEdit*>("fileNameEdit"), "New");  // no such file yet
        QTest::mouseClick(box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open),
                          Qt::LeftButton);
    });
    ASSERT_TRUE(dialogs.Execute(dialog));
    EXPECT_EQ(filters, QStringList{"Rovalt Track File (*.trk)"});
    EXPECT_EQ(title, "Select a Rovalt track");
    EXPECT_EQ(folder.toStdString(), game.Path());
    EXPECT_EQ(suffix, "");
    EXPECT_EQ(dialog.FileName, game.Path("New"));

    // The next showing offers the chosen file again; Cancel keeps it.
    WhenModalShown([&](QWidget& window) {
        auto& box = dynamic_cast<QFileDialog&>(window);
        folder = box.directory().absolutePath();
        box.reject();
    });
    EXPECT_FALSE(dialogs.Execute(dialog));
    EXPECT_EQ(folder.toStdString(), game.Path());
    EXPECT_EQ(dialog.FileName, game.Path("New"));
}

// The open-file dialog opens in its initial folder every time, also after a file was chosen
// in another folder.
TEST_F(OpenDialogTest, OpensInItsInitialFolder) {
    game.AddFile("tracks/Loop.trk");
    platform::OpenDialog dialog;
    dialog.SetInitialDir(game.Path());
    dialog.FileName = game.Path("tracks/Loop.trk");
    platform::DesktopDialogs dialogs;
    QString folder, name;
    const auto look = [&](QWidget& window) {
        auto& box = dynamic_cast<QFileDialog&>(window);
        folder = box.directory().absolutePath();
        name = box.findChild<QLineEdit*>("fileNameEdit")->text();
        box.reject();
    };
    WhenModalShown(look);
    EXPECT_FALSE(dialogs.Execute(dialog));
    EXPECT_EQ(folder.toStdString(), game.Path());
    EXPECT_EQ(name, "Loop.trk");

    dialog.SetInitialDir(game.Path() + "\\TRACKS");  // named the Windows way
    WhenModalShown(look);
    EXPECT_FALSE(dialogs.Execute(dialog));
    EXPECT_EQ(folder.toStdString(), game.Path("tracks"));
}

// The program keeps no settings of Qt's: what the dialog would remember of this showing (its
// history, the folder last visited) is not kept for the next start.
TEST_F(OpenDialogTest, KeepsNoState) {
    platform::OpenDialog dialog;
    dialog.SetInitialDir(game.Path("tracks"));
    WhenModalShown([](QWidget& window) { dynamic_cast<QFileDialog&>(window).reject(); });
    EXPECT_FALSE(platform::DesktopDialogs().Execute(dialog));
    const QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_EQ(qtSettings.allKeys(), QStringList{});
}
