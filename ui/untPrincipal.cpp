// The main window's creation, its first look and the view the controller writes to.
#include "ui/untPrincipal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSystemTrayIcon>

#include "control/untValidate.h"
#include "core/timer_schedules.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "ui/display_text.h"
#include "ui/program_icon.h"
#include "ui/skin_loader.h"
#include "ui/skin_picture.h"

namespace qel {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The widest a label may grow before its text is shortened: up to the control beside it.
constexpr int kStatusWidth = 244;
// Like kStatusWidth, this is both the label's geometry width and ShowText's eliding limit.
// Changing one without the other lets text overflow or cuts it early.
constexpr int kNameWidth = 200;
constexpr int kNumberWidth = 200;

// The label ignores the mouse, so presses fall through to whatever lies beneath it. The parent
// widget deletes it.
QLabel* AddLabel(QWidget* parent, const char* name, QRect place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    // Names and numbers come from callers: never markup, never links.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Shows outside text as plain characters, shortened to what fits the label.
void ShowText(QLabel* label, const std::string& text, int maxWidth) {
    const QString plain = SafeDisplayText(text);
    // elidedText cuts text wider than maxWidth pixels, measured in this label's font, and ends it
    // with an ellipsis. Shorter text is shown whole.
    label->setText(label->fontMetrics().elidedText(plain, Qt::ElideRight, maxWidth));
}

// A pad key's name is both its object name and the stem of its skin entries; ShowInitialPictures
// appends -Normal to it.
struct PadKey {
    const char* name;
    TViewControl control;
    QRect place;
};

// Back to front as the window stacks them.
const PadKey kPadKeysBeforeClear[] = {
    {"imgD0", TViewControl::Key0, {106, 411, 96, 54}},
};
// Later widgets stack above earlier ones, so the order within and between these arrays is the
// on-screen stacking.
const PadKey kPadKeysAfterHistory[] = {
    {"imgDStar", TViewControl::KeyStar, {8, 411, 98, 54}},
    {"imgD4", TViewControl::Key4, {8, 303, 98, 54}},
    {"imgD7", TViewControl::Key7, {8, 357, 98, 54}},
    {"imgD2", TViewControl::Key2, {106, 248, 96, 55}},
    {"imgD5", TViewControl::Key5, {106, 303, 96, 54}},
    {"imgD8", TViewControl::Key8, {106, 357, 96, 54}},
    {"imgD9", TViewControl::Key9, {202, 357, 99, 54}},
    {"imgD6", TViewControl::Key6, {202, 303, 99, 54}},
    {"imgD3", TViewControl::Key3, {202, 248, 99, 55}},
    {"imgDPoundKey", TViewControl::KeyPound, {202, 411, 99, 54}},
};

// The dial button's usual place. While ringing it moves to kDialRingingPlace, left of the reject
// button at (180,420).
const QRect kDialPlace{106, 465, 96, 56};
const QRect kDialRingingPlace{30, 420, 96, 56};

}  // namespace

// The timers are children of the window and are deleted with it. Steps run in order: the skin
// before the style sheet, the controls before the controller attaches, and the timers last, so no
// tick reaches a half-built window.
TfrmPrincipal::TfrmPrincipal(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      tmrNotice_(new QTimer(this)),
      tmrMain_(new QTimer(this)),
      tmrOneSec_(new QTimer(this)),
      tasks_(*this, Validate) {
    setObjectName(QStringLiteral("frmPrincipal"));
    try {
        qApp->installEventFilter(this);  // the window sees every key first
        setFixedSize(310, 587);
        setAttribute(Qt::WA_TranslucentBackground);
        ApplyWindowShape();
        setWindowTitle(Q(Tr(TMsg::Title)));
        // A failed load keeps the earlier skin; with no skin loaded the style sheet comes back
        // empty.
        if (Validate) LoadSkinBundle(Validate->GetSkinDirectory(), Validate->GetSkin());
        setStyleSheet(SkinStyleSheet());
        const QIcon icon = ProgramIcon();
        setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
        CreateControls();
        // The controller writes to this window from its first look on.
        if (Validate) Validate->AttachView(this);
        WindowComponentInfo.bCanClose = false;
        CreateTrayIcon();
        InitMainWindow();
        CreateTimers();
        // DirectConnection runs the slot at once, in the thread that emits the signal.
        connect(qApp, &QGuiApplication::commitDataRequest, this, &TfrmPrincipal::commitDataRequest,
                Qt::DirectConnection);
    } catch (...) {
        // A failed step leaves the rest of the creation undone, as a failed skin would.
    }
}

// Removes the application-wide filter and detaches the view, so neither reaches a destroyed
// window.
TfrmPrincipal::~TfrmPrincipal() {
    qApp->removeEventFilter(this);
    if (Validate) Validate->AttachView(nullptr);
}

// The main timer ticks every 5000 ms and the other every 1000 ms, both into tasks_. The schedule
// counters are reset first, so the first ticks start from zero. setMainTimerEnabled lets tasks_
// stop and restart the main timer on its own.
void TfrmPrincipal::CreateTimers() {
    tmrMain_->setInterval(5000);
    TimerSchedules.nKeepAliveRegisterCount = 0;
    TimerSchedules.nRetryRegisterCount = 0;
    TimerSchedules.nCheckAudioDevicesCount = 0;
    TimerSchedules.nCheckAudioDevicesTime = 60;
    tasks_.setMainTimerEnabled = [this](bool enabled) {
        if (enabled)
            tmrMain_->start();
        else
            tmrMain_->stop();
    };
    connect(tmrMain_, &QTimer::timeout, this, [this] { tasks_.tmrMainTimer(); });
    tmrMain_->start();
    tmrOneSec_->setInterval(1000);
    connect(tmrOneSec_, &QTimer::timeout, this, [this] { tasks_.tmrOneSecTimer(); });
    tmrOneSec_->start();
}

// Registers the button under its control so SetControlEnabled can reach it. A second button for
// the same control replaces the first in controls_.
TSkinButton* TfrmPrincipal::AddButton(const char* name, QRect place, THoverKind hover,
                                      TViewControl control) {
    auto* button = new TSkinButton(this, name, place);
    // The callback captures the button and passes Hover the kind given here.
    button->onHover = [this, button, hover](bool enter) { Hover(button, hover, enter); };
    controls_[control] = button;
    return button;
}

// Every control at its place, back to front; the number box and the sliders on top.
void TfrmPrincipal::CreateControls() {
    // The background is created first, so every other widget paints over it.
    new TSkinImage(this, "imgBackGround", {0, 0}, QStringLiteral("imgBackGround"));
    auto* minimize = new TSkinButton(this, "imgMinimize", {237, 13, 31, 12});
    minimize->onHover = [this, minimize](bool e) { Hover(minimize, THoverKind::Chrome, e); };
    connect(minimize, &QAbstractButton::clicked, this, [this] { imgMinimizeClick(); });
    auto* closeButton = new TSkinButton(this, "imgClose", {269, 13, 32, 12});
    closeButton->onHover = [this, closeButton](bool e) {
        Hover(closeButton, THoverKind::Chrome, e);
    };
    connect(closeButton, &QAbstractButton::clicked, this, [this] { imgCloseClick(); });
    new TSkinImage(this, "imgDisplay", {8, 55}, QStringLiteral("imgDisplay"));

    // The digit is the fifth character of the name, e.g. imgD7 gives '7'; imgDStar and
    // imgDPoundKey map to '*' and '#'. Clicks insert the digit only when ClickAllowed agrees.
    const auto padKey = [this](const PadKey& key) {
        TSkinButton* button = AddButton(key.name, key.place, THoverKind::PadKey, key.control);
        const QString name = QLatin1String(key.name);
        const char digit = name == QStringLiteral("imgDStar")       ? '*'
                           : name == QStringLiteral("imgDPoundKey") ? '#'
                                                                    : key.name[4];
        connect(button, &QAbstractButton::clicked, this, [this, digit] {
            if (ClickAllowed()) InsertDigit(digit);
        });
        padKeys_[name] = button;
        padControls_.push_back(button);
    };
    // imgD1 is created before the logo and the other keys, which keeps it low in the stacking.
    padKey({"imgD1", TViewControl::Key1, {8, 248, 98, 55}});
    new TSkinImage(this, "imgLogo", {206, 536}, QStringLiteral("imgLogo"));
    auto* config = new TSkinButton(this, "imgConfig", {133, 529, 42, 42});
    config->onHover = [this, config](bool e) { Hover(config, THoverKind::Chrome, e); };
    connect(config, &QAbstractButton::clicked, this, [this] {
        if (ClickAllowed()) imgConfigClick();
    });
    for (const PadKey& key : kPadKeysBeforeClear) padKey(key);
    auto* callHist = new TSkinButton(this, "imgCallHist", {8, 465, 98, 56});
    // The button is drawn with its own disabled picture and left disabled. It is not in controls_,
    // so SetControlEnabled cannot enable it, but padControls_ hides it while ringing.
    callHist->SetOwnDisabledLook(true);
    callHist->setEnabled(false);
    padControls_.push_back(callHist);
    for (const PadKey& key : kPadKeysAfterHistory) padKey(key);
    imgClear_ =
        AddButton("imgClear", {202, 465, 99, 56}, THoverKind::Clear, TViewControl::ClearKey);
    // Clear runs its handler without the ClickAllowed check that the other pad buttons use.
    connect(imgClear_, &QAbstractButton::clicked, this, [this] { imgClearClick(); });
    padControls_.push_back(imgClear_);

    // The ringing background and the reject button stay hidden until SetRingingLayout(true) shows
    // them.
    imgBgRinging_ = new TSkinImage(this, "imgBgRinging", {8, 203}, QStringLiteral("imgBgRinging"));
    imgBgRinging_->hide();
    controls_[TViewControl::RingingBackground] = imgBgRinging_;
    imgRejectCall_ = AddButton("imgRejectCall", {180, 420, 96, 56}, THoverKind::Reject,
                               TViewControl::RejectButton);
    imgRejectCall_->hide();
    connect(imgRejectCall_, &QAbstractButton::clicked, this, [this] {
        if (ClickAllowed()) imgRejectCallClick();
    });
    imgDial_ = AddButton("imgDial", kDialPlace, THoverKind::Dial, TViewControl::DialButton);
    connect(imgDial_, &QAbstractButton::clicked, this, [this] {
        if (ClickAllowed()) imgDialClick();
    });
    new TSkinImage(this, "imgAppName", {8, 7}, QStringLiteral("imgAppName"));
    CreateToggles();
    CreateAudioControls();
    CreateLabels();
    CreateNumberBox();

    // The notice label spans the display. tmrNotice_ fires once per start and hides it.
    lblNotice_ = AddLabel(this, "lblNotice", {16, 62, 277, 90});
    lblNotice_->setWordWrap(true);
    lblNotice_->setAlignment(Qt::AlignCenter);
    lblNotice_->hide();
    tmrNotice_->setSingleShot(true);
    connect(tmrNotice_, &QTimer::timeout, lblNotice_, &QLabel::hide);
}

// Six 32×32 buttons in one row at y 167, their left edges 38 apart, from 233 down to 43. Each
// click calls its member function through a pointer, and only when ClickAllowed agrees.
void TfrmPrincipal::CreateToggles() {
    struct Toggle {
        const char* name;
        int left;
        THoverKind hover;
        TViewControl control;
        void (TfrmPrincipal::*click)();
    };
    const Toggle toggles[] = {
        {"imgVoiceMessage", 233, THoverKind::VoiceMail, TViewControl::VoiceMailButton,
         &TfrmPrincipal::imgVoiceMessageClick},
        {"imgCallTransfer", 195, THoverKind::Transfer, TViewControl::TransferButton,
         &TfrmPrincipal::imgCallTransferClick},
        {"imgRecording", 157, THoverKind::Record, TViewControl::RecordButton,
         &TfrmPrincipal::imgRecordingClick},
        {"imgHold", 119, THoverKind::Hold, TViewControl::HoldButton, &TfrmPrincipal::imgHoldClick},
        {"imgDoNotDisturb", 81, THoverKind::DoNotDisturb, TViewControl::DNDButton,
         &TfrmPrincipal::imgDoNotDisturbClick},
        {"imgAutoAnswer", 43, THoverKind::AutoAnswer, TViewControl::AutoAnswerButton,
         &TfrmPrincipal::imgAutoAnswerClick},
    };
    for (const Toggle& t : toggles) {
        TSkinButton* button = AddButton(t.name, {t.left, 167, 32, 32}, t.hover, t.control);
        // click = t.click copies the member pointer, because t refers to a local array that is
        // gone before any click.
        connect(button, &QAbstractButton::clicked, this, [this, click = t.click] {
            if (ClickAllowed()) (this->*click)();
        });
    }
    // Looked up by object name after the loop, since the loop keeps no pointers. The view's
    // picture setters need these two buttons.
    imgCallTransfer_ = findChild<TSkinButton*>(QStringLiteral("imgCallTransfer"));
    imgAutoAnswer_ = findChild<TSkinButton*>(QStringLiteral("imgAutoAnswer"));
}

void TfrmPrincipal::CreateAudioControls() {
    struct Step {
        const char* name;
        QRect place;
        TViewControl control;
        QSlider** bar;
        int delta;
    };
    // The slider is captured as the address of its member pointer and read at click time. The
    // sliders are made later, in CreateLabels, so barMic_ and barSpk_ are still null here.
    const auto step = [this](const Step& s) {
        TSkinButton* button = AddButton(s.name, s.place, THoverKind::Chrome, s.control);
        button->onHover = nullptr;  // the step buttons have no hover look
        connect(button, &QAbstractButton::clicked, this,
                [this, bar = s.bar, delta = s.delta] { StepSlider(*bar, delta); });
    };
    step({"imgDownMic", {14, 188, 12, 12}, TViewControl::MicDown, &barMic_, -1});
    step({"imgUpMic", {14, 80, 12, 12}, TViewControl::MicUp, &barMic_, 1});
    imgMicrophone_ =
        AddButton("imgMicrophone", {10, 58, 20, 20}, THoverKind::Chrome, TViewControl::MicButton);
    imgMicrophone_->onHover = nullptr;
    connect(imgMicrophone_, &QAbstractButton::clicked, this, [this] {
        if (ClickAllowed()) imgMicrophoneClick();
    });
    // The display's labels lie between the microphone and the speaker controls.
    lblName_ = AddLabel(this, "lblName", {70, 60, kNameWidth, 28});
    lblNumber_ = AddLabel(this, "lblNumber", {70, 90, kNumberWidth, 18});
    lblDuration_ = AddLabel(this, "lblDuration", {95, 120, 120, 42});
    lblDuration_->setAlignment(Qt::AlignCenter);
    step({"imgDownSpk", {280, 188, 12, 12}, TViewControl::SpkDown, &barSpk_, -1});
    step({"imgUpSpk", {280, 80, 12, 12}, TViewControl::SpkUp, &barSpk_, 1});
    imgSpeaker_ =
        AddButton("imgSpeaker", {277, 58, 20, 20}, THoverKind::Chrome, TViewControl::SpkButton);
    imgSpeaker_->onHover = nullptr;
    connect(imgSpeaker_, &QAbstractButton::clicked, this, [this] {
        if (ClickAllowed()) imgSpeakerClick();
    });
}

void TfrmPrincipal::CreateLabels() {
    new TSkinImage(this, "imgTopBar", {8, 35}, QStringLiteral("imgTopBar"));
    lblStatus_ = AddLabel(this, "lblStatus", {12, 37, kStatusWidth, 15});
    lblDateTime_ = AddLabel(this, "lblDateTime", {258, 37, 38, 15});
    lblDateTime_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Sliders run from 0 to 10 and take no focus, so keys never move them.
    const auto slider = [this](const char* name, int left, TViewControl control) {
        auto* bar = new QSlider(Qt::Vertical, this);
        bar->setObjectName(QLatin1String(name));
        bar->setGeometry(left, 93, 25, 94);
        bar->setRange(0, 10);
        bar->setTickPosition(QSlider::NoTicks);
        bar->setFocusPolicy(Qt::NoFocus);
        controls_[control] = bar;
        return bar;
    };
    barMic_ = slider("barMic", 9, TViewControl::MicSlider);
    barSpk_ = slider("barSpk", 275, TViewControl::SpkSlider);
    connect(barMic_, &QSlider::valueChanged, this, [](int position) {
        if (Validate) Validate->SetMicVol(position);
    });
    // One slider drives both the speaker and the ring volume, setting each to the same position.
    connect(barSpk_, &QSlider::valueChanged, this, [](int position) {
        if (!Validate) return;
        Validate->SetSpkVol(position);
        Validate->SetRingVol(position);
    });
}

// Created last, so the box lies above every picture. It is editable but adds nothing on Enter and
// has no completer; its list changes only through SetNumberBoxItems.
void TfrmPrincipal::CreateNumberBox() {
    cboNumber_ = new QComboBox(this);
    cboNumber_->setObjectName(QStringLiteral("cboNumber"));
    cboNumber_->setGeometry(8, 213, 293, 26);
    cboNumber_->setEditable(true);
    cboNumber_->setCompleter(nullptr);
    cboNumber_->setMaxVisibleItems(10);
    cboNumber_->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = cboNumber_->lineEdit();
    edit->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The box never edits itself: no context menu, no dropped or middle-clicked text.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    // Events of both the edit line and the box itself go first to this window's eventFilter.
    edit->installEventFilter(this);
    cboNumber_->installEventFilter(this);
    connect(cboNumber_, &QComboBox::activated, this, [this] {
        cboNumberEnter();
        cboNumberSelect();
    });
    // Listed with the pad controls so the ringing layout hides it too.
    padControls_.push_back(cboNumber_);
}

// Returns false when any step throws; the steps before it keep their effect.
bool TfrmPrincipal::InitMainWindow() {
    try {
        lblStatus_->setText(Q(Tr(TMsg::StatusOffline)));
        lblDateTime_->clear();
        lblName_->clear();
        lblNumber_->clear();
        lblDuration_->clear();
        cboNumber_->setEditText(Q(Tr(TMsg::NumberPlaceholder)));
        // The sliders are already connected, so a value other than the starting 0 reaches the
        // controller. For example, nMicVol 7 emits valueChanged(7) and calls SetMicVol(7), while 0
        // emits nothing.
        barMic_->setValue(VaxSIPInfo.nMicVol);
        barSpk_->setValue(VaxSIPInfo.nSpkVol);
        if (Validate) Validate->UpdateLastCalls("", true);
        ApplyHints();
        ShowInitialPictures();
        if (Validate) Validate->BlockDialPadPanel(true);
        // Puts the ringing controls back at their default places.
        imgRejectCall_->move(180, 420);
        imgBgRinging_->move(8, 203);
        return true;
    } catch (...) {
        return false;
    }
}

// Tooltips are found by object name; a name with no widget is skipped.
void TfrmPrincipal::ApplyHints() {
    const std::pair<const char*, TMsg> hints[] = {
        {"imgMicrophone", TMsg::HintMicMute},
        {"imgSpeaker", TMsg::HintSpkMute},
        {"imgAutoAnswer", TMsg::HintAutoAnswer},
        {"imgDoNotDisturb", TMsg::HintDND},
        {"imgHold", TMsg::HintHold},
        {"imgRecording", TMsg::HintRecord},
        {"imgCallTransfer", TMsg::HintTransfer},
        {"imgVoiceMessage", TMsg::HintVoiceMail},
    };
    for (const auto& [name, hint] : hints)
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) w->setToolTip(Q(Tr(hint)));
}

void TfrmPrincipal::ShowInitialPictures() {
    const std::pair<const char*, const char*> pictures[] = {
        {"imgUpMic", "imgUp"},
        {"imgUpSpk", "imgUp"},
        {"imgDownMic", "imgDown"},
        {"imgDownSpk", "imgDown"},
        {"imgMicrophone", "imgMicrophone"},
        {"imgSpeaker", "imgVolume"},
        {"imgCallHist", "imgCallHist-Disabled"},
        {"imgClear", "imgClear-Normal"},
        {"imgDial", "imgDilal-Normal"},
        {"imgConfig", "imgConfig-Normal"},
        {"imgMinimize", "imgMinimize-Normal"},
        {"imgClose", "imgClose-Normal"},
        {"imgCallTransfer", "imgCallTransfer-Normal"},
        {"imgDoNotDisturb", "imgDoNotDisturb-Normal"},
        {"imgHold", "imgHold-Normal"},
        {"imgAutoAnswer", "imgMicMute-Normal"},
        {"imgRecording", "imgRecording-Normal"},
        {"imgVoiceMessage", "imgVoiceMessage-Normal"},
        {"imgRejectCall", "imgHangup-Normal"},
    };
    // Pictures follow the object names. When the skin lacks an entry, the button keeps having no
    // picture and draws nothing.
    for (const auto& [name, entry] : pictures)
        if (auto* button = findChild<TSkinButton*>(QLatin1String(name)))
            button->SetPicture(QLatin1String(entry));
    // Pad keys take their name plus -Normal, e.g. imgD1-Normal; padKeys_ holds all twelve keys.
    for (const auto& [name, key] : padKeys_) key->SetPicture(name + QStringLiteral("-Normal"));
}

// ---- the view the controller writes to ----

void TfrmPrincipal::SetStatusText(const std::string& text) {
    // Status, name and number go through ShowText and are cut to their label's width.
    ShowText(lblStatus_, text, kStatusWidth);
}
void TfrmPrincipal::SetNameText(const std::string& text) { ShowText(lblName_, text, kNameWidth); }
void TfrmPrincipal::SetNumberText(const std::string& text) {
    ShowText(lblNumber_, text, kNumberWidth);
}
void TfrmPrincipal::SetDurationText(const std::string& text) {
    // Set only on change, so writing the same text again causes no repaint.
    if (lblDuration_->text() != Q(text)) lblDuration_->setText(Q(text));
}
void TfrmPrincipal::SetClockText(const std::string& text) {
    if (lblDateTime_->text() != Q(text)) lblDateTime_->setText(Q(text));
}
void TfrmPrincipal::SetNumberBoxText(const std::string& text) {
    // Unlike SetNumberBoxItems, this replaces the shown text and leaves the list as it is.
    cboNumber_->setEditText(SafeDisplayText(text));
}

void TfrmPrincipal::SetNumberBoxItems(const std::vector<std::string>& items) {
    // Refilling the list leaves what the box shows.
    const QString text = cboNumber_->currentText();
    cboNumber_->clear();
    for (const std::string& item : items) cboNumber_->addItem(SafeDisplayText(item));
    // With no item chosen, the restored text is not replaced by an item's text.
    cboNumber_->setCurrentIndex(-1);
    cboNumber_->setEditText(text);
}

void TfrmPrincipal::SetDialPicture(TDialPicture picture) {
    // Any value but Hangup shows the dial picture.
    imgDial_->SetPicture(picture == TDialPicture::Hangup ? QStringLiteral("imgHangup-Normal")
                                                         : QStringLiteral("imgDilal-Normal"));
}

void TfrmPrincipal::SetTransferPicture(TTransferPicture picture) {
    // A value outside the three cases leaves the picture as it was.
    switch (picture) {
        case TTransferPicture::Normal:
            imgCallTransfer_->SetPicture(QStringLiteral("imgCallTransfer-Normal"));
            break;
        case TTransferPicture::Abort:
            imgCallTransfer_->SetPicture(QStringLiteral("imgCallTransfer-Abort"));
            break;
        case TTransferPicture::Send:
            imgCallTransfer_->SetPicture(QStringLiteral("imgCallTransfer-Send"));
            break;
    }
}

void TfrmPrincipal::SetAutoAnswerPressed(bool pressed) {
    imgAutoAnswer_->SetPicture(pressed ? QStringLiteral("imgMicMute-Pressed")
                                       : QStringLiteral("imgMicMute-Normal"));
}

void TfrmPrincipal::SetControlEnabled(TViewControl control, bool enabled) {
    const auto it = controls_.find(control);
    // A control that was never registered is ignored.
    if (it != controls_.end()) it->second->setEnabled(enabled);
}

void TfrmPrincipal::SetRingingLayout(bool ringing) {
    // While ringing, every pad control, the number box included, is hidden, and the dial button
    // moves beside the reject button.
    for (QWidget* w : padControls_) w->setVisible(!ringing);
    imgRejectCall_->setVisible(ringing);
    imgBgRinging_->setVisible(ringing);
    // Both places keep the 96×56 size.
    imgDial_->setGeometry(ringing ? kDialRingingPlace : kDialPlace);
}

}  // namespace qel
