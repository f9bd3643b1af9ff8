// Built twice: against the program's own addresses and against a build with other addresses.
// Each build tells the addresses it expects and a suite name of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QPushButton>
#include <QTest>

#include "info/Help.h"
#include "platform/core/Exception.h"
#include "tests/support/RecordingErrorDisplay.h"
#include "tests/support/RecordingShell.h"

namespace {

TEST(LINK_TEST_SUITE, HintsNameTheAddressesTheButtonsOpen) {
    RecordingShell shell;
    RecordingErrorDisplay errors;
    TAboutBox box(shell, errors);
    EXPECT_EQ(box.Button_EMail->toolTip().toStdString(),
              "Opens your standard mail program with the parameter " EXPECTED_SUPPORT_ADDRESS
              " (you have to be online!)");
    EXPECT_EQ(box.Button_Homepage->toolTip().toStdString(),
              "Opens your standard browser with the location " EXPECTED_HOMEPAGE_ADDRESS
              " (you have to be online!)");
}

TEST(LINK_TEST_SUITE, EachClickAsksTheShellToOpenTheAddress) {
    RecordingShell shell;
    RecordingErrorDisplay errors;
    TAboutBox box(shell, errors);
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

// A failure inside a link's handler goes to the error box, and the window stays open.
TEST(LINK_TEST_SUITE, AFailingOpenIsShownInTheErrorBox) {
    struct FailingShell : platform::Shell {
        bool Open(const std::string&, const std::string&, const std::string&, const std::string&,
                  int) override {
            throw platform::Exception("no browser");
        }
    } shell;
    RecordingErrorDisplay errors;
    TAboutBox box(shell, errors);
    box.show();
    QTest::mouseClick(box.Button_Homepage, Qt::LeftButton);
    QTest::mouseClick(box.Button_EMail, Qt::LeftButton);
    EXPECT_EQ(errors.shown, (std::vector<std::string>{"no browser.", "no browser."}));
    EXPECT_TRUE(box.isVisible());
}

}  // namespace
