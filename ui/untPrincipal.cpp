#include "ui/untPrincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSessionManager>
#include <QSlider>
#include <QSystemTrayIcon>
#include <chrono>
#include <thread>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/timer_schedules.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "ui/skin_loader.h"

namespace qel {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* AddLabel(QWidget* parent, const char* name, QRect place) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    return label;
}

// A button shows its skin picture, or its text when the skin has no such picture.
void ShowPicture(QAbstractButton* button, const QString& picture, const QString& text) {
    const QPixmap pixmap = SkinPicture(picture);
    if (pixmap.isNull()) {
        button->setIcon(QIcon());
        button->setText(text);
    } else {
        button->setText(QString());
        button->setIcon(QIcon(pixmap));
        button->setIconSize(button->size());
    }
}

struct PadKey {
    const char* name;
    const char* key;
    TViewControl control;
    QRect place;
};

const PadKey kPadKeys[] = {
    {"imgD1", "1", TViewControl::Key1, {8, 248, 98, 55}},
    {"imgD2", "2", TViewControl::Key2, {106, 248, 96, 55}},
    {"imgD3", "3", TViewControl::Key3, {202, 248, 99, 55}},
    {"imgD4", "4", TViewControl::Key4, {8, 303, 98, 54}},
    {"imgD5", "5", TViewControl::Key5, {106, 303, 96, 54}},
    {"imgD6", "6", TViewControl::Key6, {202, 303, 99, 54}},
    {"imgD7", "7", TViewControl::Key7, {8, 357, 98, 54}},
    {"imgD8", "8", TViewControl::Key8, {106, 357, 96, 54}},
    {"imgD9", "9", TViewControl::Key9, {202, 357, 99, 54}},
    {"imgDStar", "*", TViewControl::KeyStar, {8, 411, 98, 54}},
    {"imgD0", "0", TViewControl::Key0, {106, 411, 96, 54}},
    {"imgDPoundKey", "#", TViewControl::KeyPound, {202, 411, 99, 54}},
};

const QRect kDialPlace{106, 465, 96, 56};
const QRect kDialRingingPlace{30, 420, 96, 56};

}  // namespace

TfrmPrincipal::TfrmPrincipal(QWidget* parent)
    : QWidget(parent),
      tmrNotice_(new QTimer(this)),
      tmrMain_(new QTimer(this)),
      tmrOneSec_(new QTimer(this)),
      tasks_(*this, Validate) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setFixedSize(310, 587);
    setWindowTitle(Q(Tr(TMsg::Title)));
    if (Validate) LoadSkinBundle(Validate->GetSkinDirectory(), Validate->GetSkin());
    setStyleSheet(SkinStyleSheet());
    CreateControls();
    // The controller writes to this window from its first look on.
    if (Validate) Validate->AttachView(this);
    WindowComponentInfo.bCanClose = false;

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tryPrincipal_ = new QSystemTrayIcon(QIcon(SkinPicture(QStringLiteral("imgLogo"))), this);
        tryPrincipal_->setToolTip(windowTitle());
        tryPrincipal_->show();
    }
    InitMainWindow();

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
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TfrmPrincipal::commitDataRequest,
            Qt::DirectConnection);
}

TfrmPrincipal::~TfrmPrincipal() {
    if (Validate) Validate->AttachView(nullptr);
}

QAbstractButton* TfrmPrincipal::AddButton(const char* name, const QString& picture,
                                          const QString& text, QRect place) {
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    ShowPicture(button, picture, text);
    return button;
}

void TfrmPrincipal::CreateControls() {
    lblStatus_ = AddLabel(this, "lblStatus", {12, 37, 200, 15});
    lblDateTime_ = AddLabel(this, "lblDateTime", {258, 37, 38, 15});
    lblDateTime_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblName_ = AddLabel(this, "lblName", {70, 60, 170, 24});
    lblNumber_ = AddLabel(this, "lblNumber", {70, 90, 170, 16});
    lblDuration_ = AddLabel(this, "lblDuration", {115, 120, 80, 42});
    lblDuration_->setAlignment(Qt::AlignCenter);
    lblNotice_ = AddLabel(this, "lblNotice", {8, 110, 293, 56});
    lblNotice_->setWordWrap(true);
    lblNotice_->hide();
    tmrNotice_->setSingleShot(true);
    connect(tmrNotice_, &QTimer::timeout, lblNotice_, &QLabel::hide);

    cboNumber_ = new QComboBox(this);
    cboNumber_->setObjectName(QStringLiteral("cboNumber"));
    cboNumber_->setGeometry(8, 213, 293, 26);
    cboNumber_->setEditable(true);
    cboNumber_->setCompleter(nullptr);
    cboNumber_->setMaxVisibleItems(10);
    cboNumber_->setInsertPolicy(QComboBox::NoInsert);
    padControls_.push_back(cboNumber_);

    imgBgRinging_ = AddLabel(this, "imgBgRinging", {8, 203, 293, 318});
    imgBgRinging_->setPixmap(SkinPicture(QStringLiteral("imgBgRinging")));
    imgBgRinging_->hide();
    controls_[TViewControl::RingingBackground] = imgBgRinging_;

    for (const PadKey& key : kPadKeys) {
        const QString name = QLatin1String(key.name);
        QAbstractButton* button = AddButton(key.name, name + QStringLiteral("-Normal"),
                                            QLatin1String(key.key), key.place);
        connect(button, &QAbstractButton::clicked, this,
                [this, k = QLatin1String(key.key)] { KeyClick(k); });
        controls_[key.control] = button;
        padControls_.push_back(button);
    }
    QAbstractButton* callHist = AddButton("imgCallHist", QStringLiteral("imgCallHist-Disabled"),
                                          QString(), {8, 465, 98, 56});
    callHist->setEnabled(false);
    padControls_.push_back(callHist);
    QAbstractButton* clear = AddButton("imgClear", QStringLiteral("imgClear-Normal"),
                                       QStringLiteral("C"), {202, 465, 99, 56});
    connect(clear, &QAbstractButton::clicked, this, [this] { cboNumber_->setEditText({}); });
    controls_[TViewControl::ClearKey] = clear;
    padControls_.push_back(clear);

    imgDial_ =
        AddButton("imgDial", QStringLiteral("imgDilal-Normal"), QStringLiteral("Dial"), kDialPlace);
    connect(imgDial_, &QAbstractButton::clicked, this, &TfrmPrincipal::imgDialClick);
    controls_[TViewControl::DialButton] = imgDial_;
    imgRejectCall_ = AddButton("imgRejectCall", QStringLiteral("imgHangup-Normal"),
                               QStringLiteral("X"), {180, 420, 96, 56});
    imgRejectCall_->hide();
    connect(imgRejectCall_, &QAbstractButton::clicked, this, &TfrmPrincipal::imgRejectCallClick);
    controls_[TViewControl::RejectButton] = imgRejectCall_;

    // The toggles above the number box.
    imgAutoAnswer_ = AddButton("imgAutoAnswer", QStringLiteral("imgMicMute-Normal"),
                               QStringLiteral("AA"), {43, 167, 32, 32});
    imgAutoAnswer_->setToolTip(Q(Tr(TMsg::HintAutoAnswer)));
    connect(imgAutoAnswer_, &QAbstractButton::clicked, this, [this] {
        if (Validate) Validate->SetAutoAnswer(false);
        SetAutoAnswerPressed(VaxSIPInfo.bInAutoAnswer);
    });
    controls_[TViewControl::AutoAnswerButton] = imgAutoAnswer_;
    struct Toggle {
        const char* name;
        const char* picture;
        const char* text;
        TMsg hint;
        TViewControl control;
        int left;
        bool (*act)();
        bool* state;
    };
    const Toggle toggles[] = {
        {"imgDoNotDisturb", "imgDoNotDisturb", "DND", TMsg::HintDND, TViewControl::DNDButton, 81,
         [] { return Validate->SetDoNotDisturb(); }, &VaxSIPInfo.bInDND},
        {"imgHold", "imgHold", "H", TMsg::HintHold, TViewControl::HoldButton, 119,
         [] { return VaxSIPInfo.tSIPState == STATE_INCALL && Validate->SetHold(); },
         &VaxSIPInfo.bInHold},
        {"imgRecording", "imgRecording", "R", TMsg::HintRecord, TViewControl::RecordButton, 157,
         [] {
             const bool wasOn = VaxSIPInfo.bInRec;
             if (Validate->SetRec()) return true;
             ShowAppMessage(MSG_BOXERROR, Tr(wasOn ? TMsg::M1005 : TMsg::M1004));
             return false;
         },
         &VaxSIPInfo.bInRec},
    };
    for (const Toggle& t : toggles) {
        const QString picture = QLatin1String(t.picture);
        QAbstractButton* button = AddButton(t.name, picture + QStringLiteral("-Normal"),
                                            QLatin1String(t.text), {t.left, 167, 32, 32});
        button->setToolTip(Q(Tr(t.hint)));
        connect(button, &QAbstractButton::clicked, this, [button, picture, t] {
            if (Validate) t.act();
            ShowPicture(button, picture + (*t.state ? "-Pressed" : "-Normal"),
                        QLatin1String(t.text) + (*t.state ? "*" : ""));
        });
        controls_[t.control] = button;
    }
    imgCallTransfer_ = AddButton("imgCallTransfer", QStringLiteral("imgCallTransfer-Normal"),
                                 QStringLiteral("T"), {195, 167, 32, 32});
    imgCallTransfer_->setToolTip(Q(Tr(TMsg::HintTransfer)));
    connect(imgCallTransfer_, &QAbstractButton::clicked, this,
            &TfrmPrincipal::imgCallTransferClick);
    controls_[TViewControl::TransferButton] = imgCallTransfer_;
    QAbstractButton* voiceMail =
        AddButton("imgVoiceMessage", QStringLiteral("imgVoiceMessage-Normal"), QStringLiteral("VM"),
                  {233, 167, 32, 32});
    voiceMail->setToolTip(Q(Tr(TMsg::HintVoiceMail)));
    connect(voiceMail, &QAbstractButton::clicked, this, [] {
        if (Validate && VaxSIPInfo.tSIPState == STATE_ONLINE) Validate->Dial("*240");
    });
    controls_[TViewControl::VoiceMailButton] = voiceMail;

    // Microphone and speaker: mute buttons, volume sliders and their step buttons.
    QAbstractButton* mic = AddButton("imgMicrophone", QStringLiteral("imgMicrophone"),
                                     QStringLiteral("M"), {10, 58, 20, 20});
    mic->setToolTip(Q(Tr(TMsg::HintMicMute)));
    connect(mic, &QAbstractButton::clicked, this, &TfrmPrincipal::imgMicrophoneClick);
    controls_[TViewControl::MicButton] = mic;
    QAbstractButton* spk = AddButton("imgSpeaker", QStringLiteral("imgVolume"), QStringLiteral("S"),
                                     {277, 58, 20, 20});
    spk->setToolTip(Q(Tr(TMsg::HintSpkMute)));
    connect(spk, &QAbstractButton::clicked, this, &TfrmPrincipal::imgSpeakerClick);
    controls_[TViewControl::SpkButton] = spk;
    const auto slider = [this](const char* name, int left) {
        auto* bar = new QSlider(Qt::Vertical, this);
        bar->setObjectName(QLatin1String(name));
        bar->setGeometry(left, 93, 25, 94);
        bar->setRange(0, 10);
        bar->setFocusPolicy(Qt::NoFocus);
        return bar;
    };
    barMic_ = slider("barMic", 9);
    barSpk_ = slider("barSpk", 275);
    controls_[TViewControl::MicSlider] = barMic_;
    controls_[TViewControl::SpkSlider] = barSpk_;
    connect(barMic_, &QSlider::valueChanged, this, [](int position) {
        if (Validate) Validate->SetMicVol(position);
    });
    connect(barSpk_, &QSlider::valueChanged, this, [](int position) {
        if (!Validate) return;
        Validate->SetSpkVol(position);
        Validate->SetRingVol(position);
    });
    struct Step {
        const char* name;
        const char* picture;
        TViewControl control;
        QRect place;
        QSlider* bar;
        int delta;
    };
    for (const Step& s :
         {Step{"imgUpMic", "imgUp", TViewControl::MicUp, {14, 80, 12, 12}, barMic_, 1},
          Step{"imgDownMic", "imgDown", TViewControl::MicDown, {14, 188, 12, 12}, barMic_, -1},
          Step{"imgUpSpk", "imgUp", TViewControl::SpkUp, {280, 80, 12, 12}, barSpk_, 1},
          Step{"imgDownSpk", "imgDown", TViewControl::SpkDown, {280, 188, 12, 12}, barSpk_, -1}}) {
        QAbstractButton* button =
            AddButton(s.name, QLatin1String(s.picture),
                      s.delta > 0 ? QStringLiteral("+") : QStringLiteral("-"), s.place);
        connect(button, &QAbstractButton::clicked, this,
                [bar = s.bar, delta = s.delta] { bar->setValue(bar->value() + delta); });
        controls_[s.control] = button;
    }
}

void TfrmPrincipal::InitMainWindow() {
    try {
        lblStatus_->setText(Q(Tr(TMsg::StatusOffline)));
        lblDateTime_->clear();
        lblName_->clear();
        lblNumber_->clear();
        lblDuration_->clear();
        cboNumber_->setEditText(Q(Tr(TMsg::NumberPlaceholder)));
        barMic_->setValue(VaxSIPInfo.nMicVol);
        barSpk_->setValue(VaxSIPInfo.nSpkVol);
        if (Validate) {
            Validate->UpdateLastCalls("", true);
            Validate->BlockDialPadPanel(true);
        }
    } catch (const std::exception&) {
    }
}

void TfrmPrincipal::KeyClick(const QString& key) {
    if (VaxSIPInfo.tSIPState == STATE_INCALL && VaxSIPInfo.tTransferState == TRANSFER_NONE) {
        if (Validate) Validate->SendDigit(key.toStdString());
        return;
    }
    QString text = cboNumber_->currentText();
    if (text == Q(Tr(TMsg::NumberPlaceholder)) || text == Q(Tr(TMsg::TransferPlaceholder)))
        text.clear();
    cboNumber_->setEditText(text + key);
    if (VaxSIPInfo.tTransferState == TRANSFER_WAITINGDIGITS) {
        WindowComponentInfo.sDigits = (text + key).toStdString();
        if (Validate) Validate->ChangeTransferBetweenSendAbort();
    }
}

void TfrmPrincipal::imgDialClick() {
    if (!Validate) return;
    switch (VaxSIPInfo.tSIPState) {
        case STATE_INCALL:
        case STATE_DIALING:
            Validate->HangUp(false);
            break;
        case STATE_RINGING:
            Validate->Answer();
            break;
        default:
            Validate->Dial(cboNumber_->currentText().toStdString());
            break;
    }
}

void TfrmPrincipal::imgRejectCallClick() {
    if (Validate && VaxSIPInfo.tSIPState == STATE_RINGING) Validate->HangUp(false);
}

void TfrmPrincipal::imgCallTransferClick() {
    if (!Validate || VaxSIPInfo.tSIPState != STATE_INCALL) return;
    if (VaxSIPInfo.tTransferState == TRANSFER_NONE) {
        Validate->StartGetDigitsToTransfer();
    } else if (WindowComponentInfo.sDigits.empty()) {
        Validate->CancelTransfer();
    } else if (!Validate->Transfer(WindowComponentInfo.sDigits)) {
        Validate->CancelTransfer();
    }
}

void TfrmPrincipal::imgMicrophoneClick() {
    if (Validate) Validate->SetMicMute();
    auto* button = static_cast<QAbstractButton*>(controls_[TViewControl::MicButton]);
    ShowPicture(button,
                VaxSIPInfo.bInMicMute ? QStringLiteral("imgMicrophone-Muted")
                                      : QStringLiteral("imgMicrophone"),
                VaxSIPInfo.bInMicMute ? QStringLiteral("m") : QStringLiteral("M"));
    barMic_->setEnabled(!VaxSIPInfo.bInMicMute);
}

void TfrmPrincipal::imgSpeakerClick() {
    if (Validate) {
        Validate->SetSpkMute();
        Validate->SetRingMute();
    }
    auto* button = static_cast<QAbstractButton*>(controls_[TViewControl::SpkButton]);
    ShowPicture(
        button,
        VaxSIPInfo.bInSpkMute ? QStringLiteral("imgSpeaker-Muted") : QStringLiteral("imgVolume"),
        VaxSIPInfo.bInSpkMute ? QStringLiteral("s") : QStringLiteral("S"));
    barSpk_->setEnabled(!VaxSIPInfo.bInSpkMute);
}

// ---- the view the controller writes to ----

void TfrmPrincipal::SetStatusText(const std::string& text) { lblStatus_->setText(Q(text)); }
void TfrmPrincipal::SetNameText(const std::string& text) { lblName_->setText(Q(text)); }
void TfrmPrincipal::SetNumberText(const std::string& text) { lblNumber_->setText(Q(text)); }
void TfrmPrincipal::SetDurationText(const std::string& text) { lblDuration_->setText(Q(text)); }
void TfrmPrincipal::SetClockText(const std::string& text) { lblDateTime_->setText(Q(text)); }
void TfrmPrincipal::SetNumberBoxText(const std::string& text) { cboNumber_->setEditText(Q(text)); }

void TfrmPrincipal::SetNumberBoxItems(const std::vector<std::string>& items) {
    // Refilling the list leaves what the user typed in the box.
    const QString text = cboNumber_->currentText();
    cboNumber_->clear();
    for (const std::string& item : items) cboNumber_->addItem(Q(item));
    cboNumber_->setCurrentIndex(-1);
    cboNumber_->setEditText(text);
}

void TfrmPrincipal::SetDialPicture(TDialPicture picture) {
    if (picture == TDialPicture::Hangup)
        ShowPicture(imgDial_, QStringLiteral("imgHangup-Normal"), QStringLiteral("Hang up"));
    else
        ShowPicture(imgDial_, QStringLiteral("imgDilal-Normal"), QStringLiteral("Dial"));
}

void TfrmPrincipal::SetTransferPicture(TTransferPicture picture) {
    switch (picture) {
        case TTransferPicture::Normal:
            ShowPicture(imgCallTransfer_, QStringLiteral("imgCallTransfer-Normal"),
                        QStringLiteral("T"));
            break;
        case TTransferPicture::Abort:
            ShowPicture(imgCallTransfer_, QStringLiteral("imgCallTransfer-Abort"),
                        QStringLiteral("T-"));
            break;
        case TTransferPicture::Send:
            ShowPicture(imgCallTransfer_, QStringLiteral("imgCallTransfer-Send"),
                        QStringLiteral("T>"));
            break;
    }
}

void TfrmPrincipal::SetAutoAnswerPressed(bool pressed) {
    ShowPicture(
        imgAutoAnswer_,
        pressed ? QStringLiteral("imgMicMute-Pressed") : QStringLiteral("imgMicMute-Normal"),
        pressed ? QStringLiteral("AA*") : QStringLiteral("AA"));
}

void TfrmPrincipal::SetControlEnabled(TViewControl control, bool enabled) {
    const auto it = controls_.find(control);
    if (it != controls_.end()) it->second->setEnabled(enabled);
}

void TfrmPrincipal::SetRingingLayout(bool ringing) {
    for (QWidget* w : padControls_) w->setVisible(!ringing);
    imgRejectCall_->setVisible(ringing);
    imgBgRinging_->setVisible(ringing);
    imgDial_->setGeometry(ringing ? kDialRingingPlace : kDialPlace);
    if (ringing) {
        imgBgRinging_->raise();
        imgRejectCall_->raise();
        imgDial_->raise();
    }
}

void TfrmPrincipal::ShowLikeTrayClick() {
    showNormal();
    raise();
    activateWindow();
}

void TfrmPrincipal::FlashWindow() { QApplication::alert(this); }

void TfrmPrincipal::BringToForeground() {
    raise();
    activateWindow();
}

void TfrmPrincipal::RaiseWithoutActivating() {
    // A minimised window comes back without taking the focus; a hidden one (closing) stays hidden.
    if (isMinimized()) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        showNormal();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    raise();
}

void TfrmPrincipal::ShowTrayMessage(TTrayMessages_OPT kind, const std::string& title,
                                    const std::string& text, int timeoutMs) {
    if (tryPrincipal_ != nullptr) {
        const QSystemTrayIcon::MessageIcon icon = kind == MSG_TRAYERROR ? QSystemTrayIcon::Critical
                                                  : kind == MSG_TRAYWARNING
                                                      ? QSystemTrayIcon::Warning
                                                      : QSystemTrayIcon::Information;
        tryPrincipal_->showMessage(Q(title), Q(text).trimmed(), icon, timeoutMs);
        return;
    }
    // No tray on this desktop: the message stays readable in the window for its time.
    lblNotice_->setText(Q(title) + QStringLiteral("\n") + Q(text).trimmed());
    lblNotice_->show();
    lblNotice_->raise();
    tmrNotice_->start(timeoutMs);
}

// ---- close ----

bool TfrmPrincipal::FormCloseQuery() {
    if (AppInfo.bForceAppTerminate) WindowComponentInfo.bCanClose = true;
    if (!WindowComponentInfo.bCanClose) return false;
    try {
        AppInfo.nTimesToClose = 0;
        AppInfo.bIsRunning = false;
        hide();
        if (Validate) {
            Validate->SaveGeneralIniCloseApp();
            Validate->DisableSIP();
        }
        // Engine events and timer ticks keep arriving while we wait.
        while (AppInfo.nTimesToClose <= 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            QCoreApplication::processEvents();
        }
    } catch (...) {
    }
    return true;
}

void TfrmPrincipal::FormClose() { RequestTermination(); }

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) {
        event->accept();
        FormClose();
    } else {
        event->ignore();
    }
}

int TfrmPrincipal::ExecQueryEndSession() {
    try {
        AppInfo.bForceAppTerminate = true;
        close();
        RequestTermination();
        return 1;
    } catch (...) {
        return 0;
    }
}

void TfrmPrincipal::commitDataRequest(QSessionManager& manager) {
    // The desktop session is ending: close without asking, saving what must be saved.
    if (ExecQueryEndSession() == 0) manager.cancel();
}

}  // namespace qel
