/*
 * Drives the info window through widget events and checks its layout, texts, pictures, focus
 * order, keys and closing. Googletest builds a new fixture for each test, so a window moved,
 * scrolled or hidden in one test does not affect the next. Tests that press keys call ShowActive
 * first, because Press sends the key to whichever control holds the application's focus. Requests
 * to the shell land in a recorder, where the Enter test counts them.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "info/Help.h"
#include "platform/gui/ImageView.h"
#include "tests/support/RecordingErrorDisplay.h"
#include "tests/support/RecordingShell.h"

namespace {

class AboutBox : public testing::Test {
protected:
    // Shows the window and gives it the keyboard, as the user's click on it does.
    void ShowActive() {
        box.show();
        box.activateWindow();
        // A failed assertion here ends this helper only; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    }

    // A key pressed on the keyboard goes to the control with the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The target is looked up for every key, so a sequence such as repeated Tab follows the
        // focus as it moves.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "no control has the focus";
        QTest::keyClick(focused, key, modifiers);
    }

    // Closes the window with the close box in its title bar.
    void CloseWithCloseBox() { box.close(); }

    // Declared before the box, which takes both recorders in its constructor; members are
    // destroyed in reverse order, so the recorders outlive it.
    RecordingShell shell;
    RecordingErrorDisplay errors;
    TAboutBox box{shell, errors};
};

// Controls that are neither a label nor a button give an empty string, which matches the "" in the
// layout table.
QString Caption(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    return {};
}

TEST_F(AboutBox, IsAFixedDialogTitledInfoWithOnlyACloseBox) {
    EXPECT_EQ(box.windowTitle(), "Info");
    EXPECT_EQ(box.size(), QSize(547, 420));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.font().family(), "MS Sans Serif");
    EXPECT_EQ(box.font().pixelSize(), 11);
    EXPECT_TRUE(box.isHidden()) << "created hidden";
}

TEST_F(AboutBox, EveryControlSitsAtItsPlaceWithItsCaption) {
    enum Width { kFixed, kCaptions };  // labels take their captions' widths
    struct Expected {
        QWidget* control;
        QWidget* parent;
        QRect geometry;
        QString caption;
        Width width = kFixed;
    };
    // Places are relative to the parent: ProgramIcon at 8, 8 inside Panel1, itself at 8, 8, lies
    // at 16, 16 in the window.
    const Expected controls[] = {
        {box.Panel1, &box, {8, 8, 529, 369}, ""},
        {box.ProgramIcon, box.Panel1, {8, 8, 160, 120}, ""},
        {box.ProductName, box.Panel1, {184, 16, 66, 13}, "Produktname:", kCaptions},
        {box.Version, box.Panel1, {184, 48, 38, 13}, "Version:", kCaptions},
        {box.Copyright, box.Panel1, {184, 80, 47, 13}, "Copyright:", kCaptions},
        {box.Label_Support, box.Panel1, {184, 112, 40, 13}, "Support:", kCaptions},
        {box.Image1, box.Panel1, {422, 8, 99, 120}, ""},
        {box.StaticText1, box.Panel1, {264, 16, 130, 17}, "Rovalt Editor Starter"},
        {box.StaticText2, box.Panel1, {264, 48, 19, 17}, "1.3"},
        {box.StaticText3, box.Panel1, {264, 80, 120, 17}, "Tarnek"},
        {box.Memo_Help, box.Panel1, {8, 144, 513, 217}, ""},
        {box.Button_EMail, box.Panel1, {264, 112, 57, 17}, "E-Mail"},
        {box.Button_Homepage, box.Panel1, {328, 112, 81, 17}, "Homepage"},
        {box.OKButton, &box, {238, 386, 65, 26}, "OK"},
    };
    for (const Expected& expected : controls) {
        // Several captions are empty, so the class name is added to tell a failing row.
        SCOPED_TRACE(expected.caption.toStdString() + " " +
                     expected.control->metaObject()->className());
        EXPECT_EQ(expected.control->parentWidget(), expected.parent);
        QRect geometry = expected.geometry;
        // The caption's width depends on the font in use, so the table's width (66 for
        // ProductName) gives way to the size hint; left, top and height stay exact.
        if (expected.width == kCaptions) geometry.setWidth(expected.control->sizeHint().width());
        EXPECT_EQ(expected.control->geometry(), geometry);
        EXPECT_EQ(Caption(expected.control), expected.caption);
    }
    EXPECT_EQ(box.Panel1->frameShape(), QFrame::Panel);
    EXPECT_EQ(box.Panel1->frameShadow(), QFrame::Sunken);
}

TEST_F(AboutBox, HintsDescribeThePicturesAndTheWayBack) {
    EXPECT_EQ(box.ProgramIcon->toolTip(), "Screenshot of an Rovalt online race");
    EXPECT_EQ(box.Image1->toolTip(), "That's me, Tarnek, author of the Rovalt Editor Starter");
    EXPECT_EQ(box.OKButton->toolTip(), "Back to the Start Screen");
}

TEST_F(AboutBox, ShowsBothPicturesStretchedToTheirViews) {
    struct Expected {
        platform::ImageView* view;
        int width, height;
    };
    // The bitmaps keep the pictures' own sizes, and stretching does the scaling: 320x240 is shown
    // in a view of 160x120.
    for (const auto& [view, width, height] :
         {Expected{box.ProgramIcon, 320, 240}, Expected{box.Image1, 848, 1026}}) {
        ASSERT_TRUE(view->HasPicture());
        EXPECT_TRUE(view->Stretch());
        EXPECT_EQ(view->PictureBitmap().Width(), width);
        EXPECT_EQ(view->PictureBitmap().Height(), height);
    }
}

TEST_F(AboutBox, HelpTextIsReadOnlyWrappedWithAVerticalScrollBarOnly) {
    QPlainTextEdit& memo = *box.Memo_Help;
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Blocks are the text's own lines, so wrapping at the widget's width does not change the
    // count.
    EXPECT_EQ(memo.document()->blockCount(), 202);

    ShowActive();
    memo.setFocus();
    const QString before = memo.toPlainText();
    // Read-only has to hold for typing and for deleting; without the focus on the memo the keys
    // would go elsewhere and prove nothing.
    Press(Qt::Key_X);
    Press(Qt::Key_Delete);
    EXPECT_EQ(memo.toPlainText(), before);
}

TEST_F(AboutBox, FirstShowingCentresOnTheScreenLaterOnesKeepTheWindowWhereItWasLeft) {
    const QRect screen = box.screen()->geometry();
    box.show();
    // The frame counts, not just the client area. A frame of 547x420 on a 1024x768 screen would
    // start at 238, 174.
    EXPECT_EQ(box.frameGeometry().topLeft(),
              QPoint((screen.width() - box.frameGeometry().width()) / 2,
                     (screen.height() - box.frameGeometry().height()) / 2));

    // Both ways of closing are tried, each with a position of its own, so a leftover from the
    // first round cannot pass for the second.
    box.move(40, 30);  // where the user drags it
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
    box.show();
    EXPECT_EQ(box.pos(), QPoint(40, 30));

    box.move(70, 5);
    CloseWithCloseBox();
    box.show();
    EXPECT_EQ(box.pos(), QPoint(70, 5));
}

TEST_F(AboutBox, OKClosesTheModalWindowWithResultOK) {
    // exec() blocks in its own event loop, so the click is queued beforehand and runs once that
    // loop turns.
    QTimer::singleShot(0, [this] { QTest::mouseClick(box.OKButton, Qt::LeftButton); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_TRUE(box.isHidden());
}

TEST_F(AboutBox, ClosingOnlyHidesTheWindowSoItCanBeShownAgain) {
    // QPointer becomes null when its object is destroyed, so the window's survival is asserted
    // before box is used again.
    const QPointer<TAboutBox> watched(&box);
    box.show();
    CloseWithCloseBox();
    QApplication::processEvents();
    ASSERT_FALSE(watched.isNull());
    EXPECT_TRUE(box.isHidden());
    box.show();
    EXPECT_TRUE(box.isVisible());
}

TEST_F(AboutBox, OKButtonHasTheFocusAtFirstAndTabVisitsTheHelpTextAndTheButtons) {
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), box.OKButton);
    EXPECT_TRUE(box.OKButton->isDefault());
    const QWidget* tabOrder[] = {box.Memo_Help, box.Button_EMail, box.Button_Homepage,
                                 box.OKButton};
    // Four Tabs from the OK button go once round and end on it again, so the single Backtab
    // afterwards must land on Homepage.
    for (const QWidget* next : tabOrder) {
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    Press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), box.Button_Homepage);
}

// A QDialog normally rejects itself on Escape. The key is tried from a button and from the help
// text, as the focused control receives it first.
TEST_F(AboutBox, EscapeClosesNothing) {
    ShowActive();
    for (QWidget* focused :
         {static_cast<QWidget*>(box.OKButton), static_cast<QWidget*>(box.Memo_Help)}) {
        focused->setFocus();
        Press(Qt::Key_Escape);
        EXPECT_TRUE(box.isVisible());
    }
}

TEST_F(AboutBox, EnterPressesTheFocusedButtonAndNothingInTheHelpText) {
    struct Case {
        QWidget* focused;
        size_t shellRequests;  // made by the key
        bool stillShown;
    };
    const Case cases[] = {
        {box.Memo_Help, 0, true},
        {box.Button_EMail, 1, true},
        {box.Button_Homepage, 1, true},
        {box.OKButton, 0, false},
    };
    for (const Case& c : cases) {
        // Return is the main keyboard's key and Enter the keypad's; Qt reports them as different
        // keys.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(c.focused->metaObject()->className() + std::string(" ") +
                         Caption(c.focused).toStdString());
            // Needed in every round: the OK button's first key hides the window, and the second
            // key needs it shown and active again.
            ShowActive();
            c.focused->setFocus();
            // Cleared so that the count below covers this key alone.
            shell.requests.clear();
            Press(key);
            EXPECT_EQ(shell.requests.size(), c.shellRequests);
            EXPECT_EQ(box.isVisible(), c.stillShown);
        }
    }
}

TEST_F(AboutBox, HelpTextStaysScrolledWhereTheUserLeftIt) {
    ShowActive();
    box.Memo_Help->setFocus();
    for (int page = 0; page < 3; ++page) Press(Qt::Key_PageDown);
    const int scrolled = box.Memo_Help->verticalScrollBar()->value();
    // Without a real scroll the comparison at the end would hold trivially as 0 == 0.
    ASSERT_GT(scrolled, 0);

    CloseWithCloseBox();
    ShowActive();
    EXPECT_EQ(box.Memo_Help->verticalScrollBar()->value(), scrolled);
}

}  // namespace
