// Built twice: against the program's own addresses and against a build with other addresses.
// Each build tells the addresses it expects and a suite name of its own.
#include <gtest/gtest.h>

#include <string>

#include <QPushButton>
#include <QTest>

#include "info/Help.h"
#include "tests/support/RecordingShell.h"

namespace {

TEST(LINK_TEST_SUITE, HintsNameTheAddressesTheButtonsOpen) {
    RecordingShell shell;
    TAboutBox box(shell);
    EXPECT_EQ(box.Button_EMail->toolTip().toStdString(),
              "Opens your standard mail program with the parameter " EXPECTED_SUPPORT_ADDRESS
              " (you have to be online!)");
    EXPECT_EQ(box.Button_Homepage->toolTip().toStdString(),
              "Opens your standard browser with the location " EXPECTED_HOMEPAGE_ADDRESS
              " (you have to be online!)");
}

TEST(LINK_TEST_SUITE, EachClickAsksTheShellToOpenTheAddress) {
    RecordingShell shell;
    TAboutBox box(shell);
    box.show();
    struct Case {
        QPushButton* button;
        std::string file;
    };
    const Case cases[] = {
        {box.Button_EMail, "mailto: " EXPECTED_SUPPORT_ADDRESS},
        {box.Button_Homepage, EXPECTED_HOMEPAGE_ADDRESS},
    };
    for (const Case& c : cases) {
        shell.requests.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        QTest::mouseClick(c.button, Qt::LeftButton);  // a second click asks again
        ASSERT_EQ(shell.requests.size(), 2u) << c.file;
        for (const RecordingShell::Request& request : shell.requests) {
            EXPECT_EQ(request.operation, "open");
            EXPECT_EQ(request.file, c.file);
            EXPECT_EQ(request.parameters, "");
            EXPECT_EQ(request.directory, "");
            EXPECT_EQ(request.showCommand, platform::SW_SHOW);
        }
    }
    EXPECT_TRUE(box.isVisible());
}

}  // namespace
