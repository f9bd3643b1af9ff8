/*
 * Plays a random but repeatable user of the main window. Next draws one input at a time from
 * acting_ and returns it as a description and a function, so the caller can report the step before
 * running it. Modal windows open while that function is still on the stack, so a zero-interval
 * timer answers them from within their own event loops, drawing from the separate answering_ dice.
 * What is typed into the folder chooser sets mayCreate_, which the answer to the following
 * create-folder question reads. Tries are counted per window, so that one which random answers do
 * not close is dismissed in the end.
 */
#include "tests/launcher/SoakUser.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "info/Help.h"
#include "launcher/EditorStarter.h"
#include "platform/gui/DirectoryChooser.h"
#include "tests/support/UserInput.h"

namespace {

// A window that still stands after this many answers is dismissed.
constexpr int kMostTries = 5;

// Names the user types: tracks in any spelling, the starts of tracks that the box completes,
// paths, non-ASCII and very long texts, back-slashes and shell metacharacters.
std::vector<QString> Names(const std::string& markers) {
    // An absolute path, so a command that did run would leave its file in the markers folder
    // whatever its working folder was. The soak test looks for file names that start with "pwned",
    // which every marker name here must keep.
    const QString marker = QString::fromStdString(markers) + QStringLiteral("/pwned");
    return {"Unnamed",
            "Tracks\\Tarnek\\Loop",
            "tracks\\t",
            "TRACKS/TARNEK/",
            "tracks\\TARNEK/loop.trk",
            "Tracks/Tarnek/Huge",
            "Tracks\\Tarnek\\Broken",
            "Tracks\\Tarnek\\Größe",
            "Tracks/Odd/$(touch pwned-odd); rm -rf ~",
            "a.tr.trkk",
            "..\\..\\..\\etc\\passwd",
            "/etc/passwd",
            "C:\\Games\\Rovalt\\Tracks\\x",
            "\\\\server\\share\\x",
            "",
            " ",
            "x\ty",
            "Größe Straße",
            "日本語のコース",
            "😀🏁",
            "; rm -rf ~ $(touch pwned) | & > <",
            "`touch pwned-backquote`",
            "$(touch " + marker + "-dollar)",
            "| touch " + marker + "-pipe",
            "& touch pwned-and",
            "> pwned-redirect < /etc/passwd",
            "\"; touch pwned-quote; \"",
            "'$(touch pwned-single)'",
            "; rm -rf x",
            "%APPDATA%\\..\\..",
            QString(5000, 'x'),
            QStringLiteral("a\\").repeated(1000)};
}

// Numbers the user types into the size and scale boxes: in range and out of it, at the bounds,
// beyond 32 bits, hexadecimal, with blanks and signs, in other scripts, and not numbers at all.
const std::vector<QString> kNumbers = {
    "200",        "2000",       "199",         "2001", "640",   "480",
    "1000",       " 640",       "640 ",        "+640", "-640",  "0",
    "$1F4",       "0x1F4",      "x1F4",        "$1f4", "0X1F4", "$7FFFFFFF",
    "2147483647", "2147483648", "-2147483649", "0x",   "$",     "1e3",
    "12.5",       "１２３",     "٣٠٠",         "1.0",  "1",     "1.00",
    " 1.0",       "0.25",       "5.0",         "NaN",  "",      QString(300, '9')};

// Short plain texts are typed key by key; the rest is pasted, as an input method or the
// clipboard brings it.
bool Typeable(const QString& text) {
    // Counts UTF-16 units. An empty text passes both checks and so can go by keys, where TypeInto
    // turns it into a Backspace.
    if (text.size() > 40) return false;
    // Only printable ASCII goes key by key: "x\ty" is pasted, since a Tab key would move the focus
    // instead of entering a character.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

enum class Typing { kReplaceByKeys, kReplaceByPaste, kInsertByKeys };

Typing ChooseTyping(const QString& text, Dice& dice) {
    // A text that cannot be typed takes no draw here. The number of draws thus depends on the
    // text, which stays repeatable because the text comes from the same dice.
    if (!Typeable(text) || dice.Chance(40)) return Typing::kReplaceByPaste;
    return dice.Chance(75) ? Typing::kReplaceByKeys : Typing::kInsertByKeys;
}

// Clicks into the box, then types or pastes; inserting keeps the box's text around the cursor.
void TypeInto(QLineEdit& box, const QString& text, Typing typing) {
    // The click lands in the middle of the box and sets the cursor there, or at the end of a
    // shorter text; inserted keys go in at that point.
    QTest::mouseClick(&box, Qt::LeftButton);
    if (typing == Typing::kReplaceByPaste) return ReplaceText(box, text);
    // Selects the whole text, so that the first key typed replaces it.
    if (typing == Typing::kReplaceByKeys) QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    // No key stands for an empty text. After Ctrl+A the Backspace clears the box; when inserting,
    // it deletes only the character before the cursor.
    if (text.isEmpty())
        QTest::keyClick(&box, Qt::Key_Backspace);
    else
        QTest::keyClicks(&box, text);
}

std::string Shown(const QString& text) {
    // Keeps step descriptions readable: the name of 5000 times "x" is shown as 60 of them and "...
    // (5000 characters)".
    const qsizetype kShown = 60;
    const QString shown =
        text.size() > kShown
            ? text.left(kShown) + QStringLiteral("... (%1 characters)").arg(text.size())
            : text;
    return QStringLiteral("\"%1\"").arg(shown).toStdString();
}

// Tries the text, the title and then the tool tip, since property() gives an empty string for a
// property the widget's class lacks. A combo box has neither of the first two and is known by its
// tool tip. The class name comes first, so a control without any of them still says something.
std::string Describe(const QWidget& control) {
    QString name = control.property("text").toString();
    if (name.isEmpty()) name = control.property("title").toString();
    if (name.isEmpty()) name = control.toolTip().left(40);
    return std::string(control.metaObject()->className()) + " " + Shown(name);
}

// A key goes to the control with the focus, as on the keyboard.
void PressOn(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The focus can be nowhere, or in another window while this one is meant; the key then goes to
    // the window itself.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &window ? focused : &window, key, modifiers);
}

// Chooses a row of an open list with the keys. Whether the list takes a click depends on how
// long ago it opened, and a run must not depend on time.
void ChooseRow(QAbstractItemView& list, int row) {
    // Home makes the count start at the first row whatever row was current, so row 2 is Home,
    // Down, Down, Return.
    QTest::keyClick(&list, Qt::Key_Home);
    for (int i = 0; i < row; ++i) QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
}

// Ends a window without keys or buttons, for when the ordinary answers do not apply or have not
// worked.
void Dismiss(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}

}  // namespace

// Two dice from one seed: however many draws the modal windows take, they do not shift the stream
// that chooses the actions. Members are initialised in the order of their declaration, so places_
// must be declared before names_, which is built from its markers.
SoakUser::SoakUser(uint32_t seed, SoakPlaces places)
    : acting_(seed),
      answering_(seed ^ 0x9e3779b9u),
      places_(std::move(places)),
      names_(Names(places_.markers)) {
    connect(&answerTimer_, &QTimer::timeout, this, &SoakUser::OfferAnswer);
    // With an interval of zero the timer fires on each pass of whichever event loop is running,
    // including the one a modal dialog starts inside an action.
    answerTimer_.start(0);
}

// Only chooses; nothing reaches the window until the returned function runs. That function holds
// pointers to the form's controls, so it must run while the form lives.
SoakAction SoakUser::Next(TForm1& form) {
    // An open popup takes the mouse and the keyboard, so it is dealt with before any other action.
    // This path also skips the activation of the main window below.
    if (QWidget* popup = QApplication::activePopupWidget()) return AnswerPopup(*popup);
    using Choice = SoakAction (SoakUser::*)(TForm1&);
    // The weights are relative and need not add up to 100; here they make 98.
    static const struct {
        size_t weight;
        Choice choose;
    } kChoices[] = {{30, &SoakUser::ClickControl}, {28, &SoakUser::TypeText},
                    {25, &SoakUser::PressKey},     {8, &SoakUser::PickFromList},
                    {6, &SoakUser::DropFiles},     {1, &SoakUser::CloseWindow}};
    size_t total = 0;
    for (const auto& choice : kChoices) total += choice.weight;
    size_t roll = acting_.Below(total);
    // Walks the weights until the roll falls within one. A roll of 60 loses 30 for ClickControl
    // and 28 for TypeText, and the remaining 2 is below 25, so a key is pressed.
    for (const auto& choice : kChoices) {
        if (roll >= choice.weight) {
            roll -= choice.weight;
            continue;
        }
        SoakAction action = (this->*choice.choose)(form);
        // The user first brings the window to the front, where the keyboard goes.
        return {action.description, [&form, run = std::move(action.run)] {
                    // Checked when the action runs, not when it is chosen. Without an active
                    // window there is no focus widget, and PressOn would send its key to the form
                    // instead of a control.
                    if (!form.isActiveWindow()) {
                        form.activateWindow();
                        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
                    }
                    run();
                }};
    }
    // Not reached while the roll is below the total; it gives the function a value on every path.
    return CloseWindow(form);
}

SoakAction SoakUser::ClickControl(TForm1& form) {
    // Every control is clicked, the buttons and the check box most.
    // Exit ends the run, so it is clicked only as often as any control.
    std::vector<QWidget*> controls, buttons;
    // The search goes through the whole tree, so the line edit inside a combo box counts as a
    // control of its own. Disabled controls stay in the list, as a user can click those too.
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (!control->isVisible()) continue;
        controls.push_back(control);
        if (qobject_cast<QAbstractButton*>(control) && control != &form.Button_Exit)
            buttons.push_back(control);
    }
    QWidget* control = acting_.OneOf(acting_.Chance(50) ? buttons : controls);
    // A control can have no width or height; the lower bound of 1 then leaves 0 as the only offset
    // instead of asking for a number below 0.
    const QPoint at(static_cast<int>(acting_.Below(std::max(control->width(), 1))),
                    static_cast<int>(acting_.Below(std::max(control->height(), 1))));
    const bool twice = acting_.Chance(10);
    return {std::string(twice ? "double-click " : "click ") + Describe(*control),
            [control, at, twice] {
                if (twice)
                    QTest::mouseDClick(control, Qt::LeftButton, {}, at);
                else
                    QTest::mouseClick(control, Qt::LeftButton, {}, at);
            }};
}

SoakAction SoakUser::TypeText(TForm1& form) {
    // The name box stands here twice, which gives it two chances in seven.
    const std::vector<QLineEdit*> boxes = {&form.Edit_Track_Name,
                                           &form.Edit_Track_Name,
                                           form.Combo_Track_Width.lineEdit(),
                                           form.Combo_Track_Height.lineEdit(),
                                           form.Combo_Screen_Width.lineEdit(),
                                           form.Combo_Screen_Height.lineEdit(),
                                           form.Combo_Scale.lineEdit()};
    QLineEdit* box = acting_.OneOf(boxes);
    // Mostly what belongs in the box, at times what does not.
    const bool fitting = acting_.Chance(85);
    // True for the name box with a fitting text and for a number box with an unfitting one, so
    // "Tracks\\Tarnek\\Loop" can end up in a size box and "0x1F4" in the name.
    const bool name = (box == &form.Edit_Track_Name) == fitting;
    const QString text = acting_.OneOf(name ? names_ : kNumbers);
    const Typing typing = ChooseTyping(text, acting_);
    // A combo box's line edit has the combo box as its parent, which describes the field better
    // than the inner edit.
    return {"type " + Shown(text) + " into " + Describe(*box->parentWidget()),
            [box, text, typing] { TypeInto(*box, text, typing); }};
}

SoakAction SoakUser::PressKey(TForm1& form) {
    // F4 and Alt+Down can open a combo box's list. It is left open, and the next call of Next
    // answers it as a popup.
    static const std::vector<QKeyCombination> kKeys = {
        Qt::Key_Tab,          Qt::SHIFT | Qt::Key_Backtab,
        Qt::Key_Return,       Qt::KeypadModifier | Qt::Key_Enter,
        Qt::Key_Escape,       Qt::Key_Up,
        Qt::Key_Down,         Qt::Key_Left,
        Qt::Key_Right,        Qt::Key_Home,
        Qt::Key_End,          Qt::Key_PageUp,
        Qt::Key_PageDown,     Qt::Key_Space,
        Qt::Key_Backspace,    Qt::Key_Delete,
        Qt::Key_F4,           Qt::ALT | Qt::Key_Down,
        Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_Z,
        Qt::CTRL | Qt::Key_V, Qt::CTRL | Qt::Key_X};
    const QKeyCombination key = acting_.OneOf(kKeys);
    // The receiver is looked up when the action runs, after the form has been activated, so the
    // key follows the focus of that moment.
    return {"press " + QKeySequence(key).toString().toStdString(),
            [&form, key] { PressOn(form, key.key(), key.keyboardModifiers()); }};
}

SoakAction SoakUser::PickFromList(TForm1& form) {
    const std::vector<QComboBox*> lists = {&form.Combo_Track_Width, &form.Combo_Track_Height,
                                           &form.Combo_Screen_Width, &form.Combo_Screen_Height,
                                           &form.Combo_Scale};
    QComboBox* list = acting_.OneOf(lists);
    // Drawn before it is known whether the list will open, so a disabled box uses as many draws as
    // an enabled one. The list must have at least one row.
    const int row = static_cast<int>(acting_.Below(list->count()));
    return {"pick " + Shown(list->itemText(row)) + " from " + Describe(*list), [list, row] {
                QTest::keyClick(list, Qt::Key_F4);  // a disabled list stays shut
                if (QApplication::activePopupWidget()) ChooseRow(*list->view(), row);
            }};
}

SoakAction SoakUser::DropFiles(TForm1& form) {
    QList<QUrl> files = {QUrl::fromLocalFile(QString::fromStdString(acting_.OneOf(places_.files)))};
    if (acting_.Chance(10))
        files << QUrl::fromLocalFile(QString::fromStdString(acting_.OneOf(places_.files)));
    // Replaces the list rather than adding to it, so a web address is dropped alone. It has no
    // local file name, unlike the other drops.
    if (acting_.Chance(5)) files = {QUrl(QStringLiteral("https://example.org/Loop-pat.png"))};
    const QPoint at(static_cast<int>(acting_.Below(form.width())),
                    static_cast<int>(acting_.Below(form.height())));
    QStringList names;
    for (const QUrl& file : files) names << file.toString();
    // The leading :: is needed: inside this class the plain name would find the member function
    // instead of the test helper.
    return {"drop " + Shown(names.join(QStringLiteral(", "))),
            [&form, at, files] { ::DropFiles(form, at, files); }};
}

SoakAction SoakUser::CloseWindow(TForm1& form) {
    // The soak test sees the hidden form after this action, ends that run and opens a new window
    // if actions are left.
    return {"close the window", [&form] { form.close(); }};
}

SoakAction SoakUser::AnswerPopup(QWidget& popup) {
    // Becomes null if the popup is destroyed between the choice and the run.
    QPointer<QWidget> shown(&popup);
    // A combo box's list sits in a frame; a completion list is the popup itself.
    auto* view = qobject_cast<QAbstractItemView*>(&popup);
    if (!view) view = popup.findChild<QAbstractItemView*>();
    // A popup without a list inside, such as a context menu, gets the keys itself.
    QWidget* keys = view ? static_cast<QWidget*>(view) : &popup;
    switch (acting_.Below(4)) {
        case 0:
            return {"press Escape in the open list",
                    [keys] { QTest::keyClick(keys, Qt::Key_Escape); }};
        case 1:
            return {"press Return in the open list",
                    [keys] { QTest::keyClick(keys, Qt::Key_Return); }};
        case 2:
            // Without rows there is nothing to choose, so this case falls through to closing the
            // popup.
            if (view && view->model()->rowCount() > 0) {
                const int row = static_cast<int>(acting_.Below(view->model()->rowCount()));
                return {"choose row " + std::to_string(row) + " of the open list",
                        [view, row] { ChooseRow(*view, row); }};
            }
            [[fallthrough]];
        default:
            // A click outside a popup closes it, so closing it directly has that effect without
            // needing a free spot on the screen.
            return {"click beside the open list", [shown] {
                        if (shown) shown->close();
                    }};
    }
}

void SoakUser::OfferAnswer() {
    QWidget* window = QApplication::activeModalWidget();
    // Tries are kept by window address, which a later window may get again; clearing them once no
    // modal window is left gives that one a fresh count. While an error box stands over a dialog,
    // the dialog's count is kept.
    if (!window) tries_.clear();
    // At most one answer is waiting at a time, although the timer fires many times before it runs.
    if (!window || answerPosted_) return;
    // The answer runs from a timer of its own, so that a window it brings up (a prompt, an
    // error box) gets its answer from this one meanwhile.
    answerPosted_ = true;
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
        // Must be cleared before Answer, not after it: a click there may open a prompt and not
        // return until the prompt is answered, which takes another posted answer.
        answerPosted_ = false;
        // The window may have closed or been covered by another since the answer was posted; that
        // other one gets an answer of its own.
        if (window && window == QApplication::activeModalWidget()) Answer(*window);
    });
}

void SoakUser::Answer(QWidget& window) {
    // A list left open over the window, such as a completer's, closes first.
    for (int i = 0; i < kMostTries && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    // Tries 1 to 5 are random answers and the sixth dismisses the window. Only the first counts
    // towards modalWindows_, so a stubborn window is counted once.
    const int tries = ++tries_[&window];
    if (tries == 1) ++modalWindows_;
    if (tries > kMostTries) return Dismiss(window);
    if (auto* box = qobject_cast<QMessageBox*>(&window)) return AnswerMessage(*box, tries == 1);
    if (auto* dialog = qobject_cast<QFileDialog*>(&window)) return AnswerFileDialog(*dialog);
    if (auto* chooser = qobject_cast<platform::DirectoryChooser*>(&window))
        return AnswerChooser(*chooser);
    if (auto* aboutBox = qobject_cast<TAboutBox*>(&window)) return AnswerAboutBox(*aboutBox);
    // Fails the test but still closes the window, so the run goes on and the remaining actions are
    // tried.
    ADD_FAILURE() << "a modal window no user expects: " << window.metaObject()->className() << " "
                  << window.windowTitle().toStdString();
    Dismiss(window);
}

void SoakUser::AnswerMessage(QMessageBox& box, bool firstTry) {
    // A Yes button tells the question about creating a folder from an error box, so the question's
    // text is not kept among the error texts.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {  // whether to create a folder
        // Yes is given only for a folder that FolderToType marked as one to create. Agreeing to
        // any typed name could create a folder inside a game folder, which the soak test counts as
        // a failure.
        if (mayCreate_)
            QTest::mouseClick(yes, Qt::LeftButton);
        else if (answering_.Chance(50))
            QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
        else
            QTest::keyClick(&box, Qt::Key_Escape);
        return;
    }
    // Kept on the first try only, so a box that needs several answers is listed once.
    if (firstTry) errorTexts_.push_back(box.text().toStdString());
    switch (answering_.Below(3)) {
        case 0:
            // A box without an OK button gets the Return key instead.
            if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
            [[fallthrough]];
        case 1: QTest::keyClick(&box, Qt::Key_Return); return;
        default: QTest::keyClick(&box, Qt::Key_Escape); return;
    }
}

void SoakUser::AnswerFileDialog(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    // The object name that Qt gives the name box of its own file dialog. A native dialog has no
    // such child and is dismissed.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!buttons || !name) return Dismiss(dialog);
    switch (answering_.Below(4)) {
        case 0: QTest::keyClick(&dialog, Qt::Key_Escape); return;
        case 1:
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        default: {
            // Many of these texts name no file to open, and a folder only takes the dialog there.
            // The dialog then stays open and is answered again, until its tries are used up.
            const QString file = answering_.Chance(60)
                                     ? QString::fromStdString(answering_.OneOf(places_.files))
                                     : answering_.OneOf(names_);
            TypeInto(*name, file, ChooseTyping(file, answering_));
            if (answering_.Chance(50))
                QTest::keyClick(name, Qt::Key_Return);
            else
                QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        }
    }
}

// Returns the text and whether a question about creating that folder may be answered with Yes.
std::pair<QString, bool> SoakUser::FolderToType() {
    switch (answering_.Below(5)) {
        case 0:
        case 1: return {QString::fromStdString(answering_.OneOf(places_.folders)), false};
        case 2: {
            // The counter goes on across all runs of the program, giving "Neu 1", "Neu 2" and so
            // on, so a folder made earlier is not asked for again.
            const std::string folder =
                answering_.OneOf(places_.newFolders) + "/Neu " + std::to_string(++newFolders_);
            return {QString::fromStdString(folder), true};
        }
        // Creating a folder without a name fails, and the error box says so.
        case 3: return {QString(), true};
        default: return {answering_.OneOf(names_), false};
    }
}

void SoakUser::AnswerChooser(platform::DirectoryChooser& chooser) {
    // Withdrawn at each answer, so that leave given for an earlier folder does not carry over to a
    // question this answer brings up.
    mayCreate_ = false;
    switch (answering_.Below(6)) {
        case 0: QTest::keyClick(&chooser, Qt::Key_Escape); return;
        case 1: QTest::mouseClick(&chooser.CancelButton(), Qt::LeftButton); return;
        case 2: QTest::mouseClick(&chooser.HelpButton(), Qt::LeftButton); return;
        case 3: {
            QListWidget& folders = chooser.Folders();
            // An empty list uses up this try; the chooser stays open and is answered again by the
            // timer.
            if (folders.count() == 0) return;
            QListWidgetItem* folder =
                folders.item(static_cast<int>(answering_.Below(folders.count())));
            // The item's rectangle is relative to the viewport, so a row scrolled out of sight
            // would be clicked outside it. The viewport is also the widget that takes an item
            // view's mouse events.
            folders.scrollToItem(folder);
            QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {},
                               folders.visualItemRect(folder).center());
            return;
        }
        default: {
            const auto [folder, mayCreate] = FolderToType();
            // Must be set before Return or OK below: the question can open within that very input,
            // and AnswerMessage reads the flag while this function is still waiting.
            mayCreate_ = mayCreate;
            Typing typing = ChooseTyping(folder, answering_);
            // A folder to create replaces the box's text, or it would land elsewhere.
            if (mayCreate && typing == Typing::kInsertByKeys) typing = Typing::kReplaceByKeys;
            TypeInto(chooser.NameBox(), folder, typing);
            if (answering_.Chance(50))
                QTest::keyClick(&chooser.NameBox(), Qt::Key_Return);
            else
                QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
        }
    }
}

// The links are left alone: what they open is the information window's own business.
void SoakUser::AnswerAboutBox(TAboutBox& box) {
    // One of the four answers leaves the window open, so it may take several tries; after
    // kMostTries of them Dismiss ends it.
    switch (answering_.Below(4)) {
        case 0: QTest::mouseClick(box.OKButton, Qt::LeftButton); return;
        case 1: PressOn(box, Qt::Key_Return); return;
        case 2: PressOn(box, Qt::Key_Escape); return;  // which closes nothing there
        default: box.close(); return;                  // the title bar's close box
    }
}
