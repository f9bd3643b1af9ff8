#include "info/Help.h"

#include <algorithm>
#include <span>
#include <string>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "info/Embedded.h"
#include "info/Jpeg.h"
#include "info/VersionRecord.h"
#include "platform/gui/Events.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImageView.h"
#include "platform/gui/Labels.h"

namespace {

// Fixed when the program is built (cache variables ROVALT_SUPPORT_ADDRESS,
// ROVALT_HOMEPAGE_ADDRESS).
constexpr char Support_Address[] = ROVALT_SUPPORT_ADDRESS;
constexpr char Homepage_Address[] = ROVALT_HOMEPAGE_ADDRESS;

// The version record goes into the executable with the window that shows the version; `used`
// keeps it although nothing reads it at run time, and notes are aligned to four bytes, which
// AddressSanitizer's padding of globals to 32 bytes would break.
#if defined(__clang__)
#define ROVALT_NOTE \
    [[gnu::used, gnu::section(".note.rovalt.version"), clang::no_sanitize("address")]]
#else
#define ROVALT_NOTE [[gnu::used, gnu::section(".note.rovalt.version")]]
#endif
ROVALT_NOTE alignas(4) constexpr auto VersionNote = info::MakeVersionNote();

QLabel* NewLabel(const char* caption, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

platform::ImageView* NewPicture(std::span<const unsigned char> jpeg, const char* hint,
                                QWidget* parent) {
    auto* view = new platform::ImageView(parent);
    view->SetStretch(true);
    view->SetPicture(info::DecodeJpeg(jpeg));
    view->setToolTip(QString::fromUtf8(hint));
    return view;
}

QString HelpText() {
    const auto& bytes = info::embedded::HelpText;
    QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    // The file's last line ends with a line break; the memo holds no empty line after it.
    if (text.endsWith(u'\n')) text.chop(1);
    return text;
}

QPlainTextEdit* NewHelpMemo(QWidget* parent) {
    auto* memo = new QPlainTextEdit(HelpText(), parent);
    memo->setReadOnly(true);
    // Read-only, yet with a caret that the keys move, as a memo has.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return memo;
}

QString LinkHint(const char* opens, const char* address) {
    return QString::fromUtf8(opens) + QString::fromUtf8(address) +
           QStringLiteral(" (you have to be online!)");
}

}  // namespace

TAboutBox::TAboutBox(platform::Shell& shell, platform::ErrorDisplay& errors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell_(shell) {
    setFont(platform::DefaultFont());
    setFixedSize(547, 420);
    CreateControls();
    PlaceControls();
    platform::OnClick(*Button_EMail, this, &TAboutBox::Button_EMailClick, errors);
    platform::OnClick(*Button_Homepage, this, &TAboutBox::Button_HomepageClick, errors);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();
    setWindowTitle(QStringLiteral("Info"));
}

void TAboutBox::CreateControls() {
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ProgramIcon = NewPicture(info::embedded::RaceScreenshotJpeg,
                             "Screenshot of an Rovalt online race", Panel1);
    ProductName = NewLabel("Produktname:", Panel1);
    Version = NewLabel("Version:", Panel1);
    Copyright = NewLabel("Copyright:", Panel1);
    Label_Support = NewLabel("Support:", Panel1);
    Image1 = NewPicture(info::embedded::AuthorPortraitJpeg,
                        "That's me, Tarnek, author of the Rovalt Editor Starter", Panel1);
    StaticText1 = NewLabel("Rovalt Editor Starter", Panel1);
    StaticText2 = NewLabel("1.3", Panel1);
    StaticText3 = NewLabel("Tarnek", Panel1);
    Memo_Help = NewHelpMemo(Panel1);
    Button_EMail = new QPushButton(QStringLiteral("E-Mail"), Panel1);
    Button_EMail->setToolTip(
        LinkHint("Opens your standard mail program with the parameter ", Support_Address));
    Button_Homepage = new QPushButton(QStringLiteral("Homepage"), Panel1);
    Button_Homepage->setToolTip(
        LinkHint("Opens your standard browser with the location ", Homepage_Address));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    OKButton->setToolTip(QStringLiteral("Back to the Start Screen"));
}

void TAboutBox::PlaceControls() {
    struct Place {
        QWidget* control;
        QRect geometry;  // left, top, width, height; on Panel1 relative to it
    };
    const Place layout[] = {
        {Panel1, {8, 8, 529, 369}},
        {ProgramIcon, {8, 8, 160, 120}},
        {ProductName, {184, 16, 66, 13}},
        {Version, {184, 48, 38, 13}},
        {Copyright, {184, 80, 47, 13}},
        {Label_Support, {184, 112, 40, 13}},
        {Image1, {422, 8, 99, 120}},
        {StaticText1, {264, 16, 130, 17}},
        {StaticText2, {264, 48, 19, 17}},
        {StaticText3, {264, 80, 120, 17}},
        {Memo_Help, {8, 144, 513, 217}},
        {Button_EMail, {264, 112, 57, 17}},
        {Button_Homepage, {328, 112, 81, 17}},
        {OKButton, {238, 386, 65, 26}},
    };
    for (const auto& [control, geometry] : layout) control->setGeometry(geometry);
    // The labels take their captions' widths, as the platform's labels do.
    for (QLabel* label : {ProductName, Version, Copyright, Label_Support})
        platform::AutoSize(*label);
}

void TAboutBox::Button_EMailClick() {
    shell_.Open("open", std::string("mailto: ") + Support_Address, "", "", platform::SW_SHOW);
}

void TAboutBox::Button_HomepageClick() {
    shell_.Open("open", Homepage_Address, "", "", platform::SW_SHOW);
}

void TAboutBox::setVisible(bool visible) {
    // Only the first showing centres the window; later ones keep the place where it was left.
    if (visible && !shownBefore_) {
        CentreOnScreen();
        shownBefore_ = true;
    }
    QDialog::setVisible(visible);
}

void TAboutBox::CentreOnScreen() {
    const QSize outer = OuterSize();
    const QRect screenArea = screen()->geometry();
    move(screenArea.left() + std::max(0, (screenArea.width() - outer.width()) / 2),
         screenArea.top() + std::max(0, (screenArea.height() - outer.height()) / 2));
}

QSize TAboutBox::OuterSize() {
    // Some platforms know the frame as soon as the window exists. A window manager frames a
    // window only when it appears; then the main window's frame, from the same window
    // manager, stands in for ours.
    create();
    QSize frame = frameGeometry().size() - size();
    if (frame.isNull() && parentWidget()) {
        const QWidget* mainWindow = parentWidget()->window();
        frame = mainWindow->frameGeometry().size() - mainWindow->size();
    }
    return size() + frame;
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // No button is a cancel button, and the help text takes Enter itself, as a memo does.
    if (event->key() == Qt::Key_Escape || (enter && focusWidget() == Memo_Help)) return;
    QDialog::keyPressEvent(event);
}
