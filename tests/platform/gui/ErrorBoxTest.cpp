/*
 * Checks how a failure reaches the user: the text made from its message, the modal box that
 * HandleException shows, and handlers run through OnChange and RunHandler, whose exceptions are
 * collected by a RecordingErrorDisplay. The box tests arrange the click on OK before they call
 * HandleException, which returns only once the box is closed, and copy the box's properties to
 * locals while it still exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "platform/core/Exception.h"
#include "platform/gui/Application.h"
#include "platform/gui/Events.h"
#include "tests/support/Modal.h"
#include "tests/support/RecordingErrorDisplay.h"

// The last character decides. '/' directly follows '.' in ASCII and gets a full stop, and so does
// a letter, a digit or an umlaut; '-', ')', '!' and the blank sort before '.' and get none. An
// empty message stays empty.
TEST(ErrorBoxTextTest, FullStopAfterACharacterThatSortsAfterTheFullStop) {
    const struct {
        const char* message;
        const char* text;
    } cases[] = {
        {"'abc' ist kein gültiger Integerwert", "'abc' ist kein gültiger Integerwert."},
        {"Ends in a digit 0", "Ends in a digit 0."},
        {"Ends in a delimiter/", "Ends in a delimiter/."},
        {"Ends in an umlaut ü", "Ends in an umlaut ü."},
        {"Already ends.", "Already ends."},
        {"Exclaims!", "Exclaims!"},
        {"Portable Graphics Network format handler error (CRC)",
         "Portable Graphics Network format handler error (CRC)"},
        {"Ends in a blank ", "Ends in a blank "},
        {"Ends in a hyphen-", "Ends in a hyphen-"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ErrorBoxText(c.message), c.text);
}

TEST(ErrorBoxTest, ModalCriticalBoxTitledWithTheApplicationTitle) {
    // The static_cast is valid only if the test program created its application object as a
    // platform::Application.
    auto& application = static_cast<platform::Application&>(*QApplication::instance());
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    WhenModalShown([&](QWidget& window) {
        auto& box = dynamic_cast<QMessageBox&>(window);
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = box.buttons().size();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    platform::HandleException(application,
                              platform::EConvertError("'' ist kein gültiger Integerwert"));

    EXPECT_EQ(title, "Rovalt Editor Starter");
    EXPECT_EQ(text, "'' ist kein gültiger Integerwert.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
}

// A message is shown as it is, even when it looks like markup (a file named "<b>x</b>", say).
TEST(ErrorBoxTest, MessageLookingLikeMarkupIsShownAsPlainText) {
    auto& application = static_cast<platform::Application&>(*QApplication::instance());
    // Starts as the wrong format, so the check below cannot pass unless the box was shown and
    // read.
    Qt::TextFormat format = Qt::RichText;
    QString text;
    WhenModalShown([&](QWidget& window) {
        auto& box = dynamic_cast<QMessageBox&>(window);
        format = box.textFormat();
        text = box.text();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    platform::HandleException(application, platform::Exception("<b>Loop</b> &amp; <i>x</i>"));
    EXPECT_EQ(format, Qt::PlainText);
    // Tags and "&amp;" stay as written. The full stop is added because '>' sorts after '.'.
    EXPECT_EQ(text, "<b>Loop</b> &amp; <i>x</i>.");
}

namespace {

// A window whose change handler fails.
class Failing : public QObject {
public:
    void Change() { throw platform::EConvertError("'x' ist kein gültiger Integerwert"); }
};

}  // namespace

TEST(HandlerTest, AFailingNestedChangeHandlerIsShownAndTheSetterGoesOn) {
    RecordingErrorDisplay errors;
    Failing window;
    QLineEdit edit;
    // Connects the edit's change to a handler that throws, with errors as the place where such a
    // failure is shown.
    platform::OnChange(edit, &window, &Failing::Change, errors);

    bool wentOn = false;
    platform::RunHandler(errors, [&] {
        // The change handler runs inside setText. Its exception must be caught and shown there, as
        // Qt does not support exceptions passing through its signal delivery; only then is the
        // next line reached.
        edit.setText("x");
        wentOn = true;
        edit.setText("x");  // no change, no handler
        // This one comes from the outer handler itself, so RunHandler shows it, after the nested
        // one.
        throw platform::EInOutError("Verzeichnis kann nicht erstellt werden");
    });
    EXPECT_TRUE(wentOn);
    // Two entries show that the second setText, with the same text, did not call the handler
    // again. Both messages got their full stop.
    EXPECT_EQ(errors.shown, (std::vector<std::string>{"'x' ist kein gültiger Integerwert.",
                                                      "Verzeichnis kann nicht erstellt werden."}));
}
