#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <map>

#include "control/IMainView.h"
#include "control/periodic_tasks.h"
#include "ui/hover_rule.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QSessionManager;
class QSlider;
class QSystemTrayIcon;

namespace qel {

class TSkinButton;
class TSkinImage;

// The main window: a borderless skinned panel with the display, the number box, the
// dial pad and the call buttons, all acting through the controller; it never talks
// to the engine. It sees every key before the focused control, drags itself by its
// pictures and labels, hides into the tray, and asks before it closes. Its two
// timers run the periodic tasks; its close runs the ordered shut-down. Created while
// the controller `Validate` exists, it attaches itself as the controller's view and
// detaches when destroyed. UI thread only.
class TfrmPrincipal : public QWidget, public IMainView {
    Q_OBJECT
  public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The first look; false when something stopped it.
    bool InitMainWindow();

    // Close handlers.
    bool FormCloseQuery();
    void FormClose();
    int ExecQueryEndSession();

    QLabel* lblStatus() const { return lblStatus_; }
    QTimer* tmrOneSec() const { return tmrOneSec_; }
    QTimer* tmrMain() const { return tmrMain_; }
    QSystemTrayIcon* tryPrincipal() const { return tryPrincipal_; }

    // ---- IMainView ----
    void SetStatusText(const std::string& text) override;
    void SetNameText(const std::string& text) override;
    void SetNumberText(const std::string& text) override;
    void SetDurationText(const std::string& text) override;
    void SetClockText(const std::string& text) override;
    void SetNumberBoxText(const std::string& text) override;
    void SetNumberBoxItems(const std::vector<std::string>& items) override;
    void SetDialPicture(TDialPicture picture) override;
    void SetTransferPicture(TTransferPicture picture) override;
    void SetAutoAnswerPressed(bool pressed) override;
    void SetControlEnabled(TViewControl control, bool enabled) override;
    void SetRingingLayout(bool ringing) override;
    void ShowLikeTrayClick() override;
    void FlashWindow() override;
    void BringToForeground() override;
    void RaiseWithoutActivating() override;
    void ShowTrayMessage(TTrayMessages_OPT kind, const std::string& title, const std::string& text,
                         int timeoutMs) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private slots:
    void commitDataRequest(QSessionManager& manager);

  private:
    // ---- creation (untPrincipal.cpp) ----
    void CreateControls();
    void CreateLabels();
    void CreateNumberBox();
    void CreateToggles();
    void CreateAudioControls();
    void CreateTimers();
    TSkinButton* AddButton(const char* name, QRect place, THoverKind hover, TViewControl control);
    void ShowInitialPictures();
    void ApplyHints();

    // ---- buttons and toggles (principal_buttons.cpp) ----
    void imgDialClick();
    void imgRejectCallClick();
    void imgAutoAnswerClick();
    void imgDoNotDisturbClick();
    void imgHoldClick();
    void imgRecordingClick();
    void imgCallTransferClick();
    void imgVoiceMessageClick();
    void imgMicrophoneClick();
    void imgSpeakerClick();
    void imgConfigClick();
    void StepSlider(QSlider* bar, int delta);
    void Hover(TSkinButton* button, THoverKind kind, bool enter);

    // ---- pad, number box and keyboard (principal_keyboard.cpp) ----
    void InsertDigit(char c);
    void imgClearClick();
    bool BoxShowsPrompt() const;
    void FocusBoxAtEnd();
    int BoxCaret() const;
    void SetBoxEntry(const std::string& text, int caret);
    bool HandleKeyDown(QKeyEvent& event);
    void HandleKeyPress(int character);
    void HandleKeyUp(QKeyEvent& event);
    void Paste();
    bool FilterBoxEvent(QEvent* event);
    void cboNumberEnter();
    void cboNumberSelect();
    void cboNumberExit();

    // ---- chrome and tray (principal_chrome.cpp) ----
    void ApplyWindowShape();
    void CreateTrayIcon();
    bool ClickAllowed() const;
    void imgMinimizeClick();
    void imgCloseClick();
    void tryPrincipalClick();
    int PositionStamp() const;

    QLabel* lblStatus_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLabel* lblNumber_ = nullptr;
    QLabel* lblDuration_ = nullptr;
    QLabel* lblDateTime_ = nullptr;
    QLabel* lblNotice_ = nullptr;  // messages where the desktop has neither tray nor notices
    TSkinImage* imgBgRinging_ = nullptr;
    QComboBox* cboNumber_ = nullptr;
    QSlider* barMic_ = nullptr;
    QSlider* barSpk_ = nullptr;
    TSkinButton* imgDial_ = nullptr;
    TSkinButton* imgRejectCall_ = nullptr;
    TSkinButton* imgClear_ = nullptr;
    TSkinButton* imgCallTransfer_ = nullptr;
    TSkinButton* imgAutoAnswer_ = nullptr;
    TSkinButton* imgMicrophone_ = nullptr;
    TSkinButton* imgSpeaker_ = nullptr;
    std::vector<QWidget*> padControls_;  // hidden in the ringing layout
    std::map<TViewControl, QWidget*> controls_;
    std::map<QString, TSkinButton*> padKeys_;  // by picture base name, for the keyboard
    QSystemTrayIcon* tryPrincipal_ = nullptr;
    QTimer* tmrNotice_ = nullptr;
    QTimer* tmrMain_ = nullptr;
    QTimer* tmrOneSec_ = nullptr;
    TPeriodicTasks tasks_;
    bool clearForward_ = false;  // the clear key's direction, set by the keyboard
    int liveStamp_ = 0;          // left + top during a drag (the window's tag)
    QPoint dragOffset_;          // the press, from the window's corner
    bool systemMove_ = false;    // the compositor moves the window (Wayland)
};

}  // namespace qel
