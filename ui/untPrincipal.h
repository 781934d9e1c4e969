#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <map>

#include "control/IMainView.h"
#include "control/periodic_tasks.h"

class QAbstractButton;
class QComboBox;
class QSessionManager;
class QSlider;
class QSystemTrayIcon;

namespace qel {

// The main window: the display, the number box, the dial pad and the call buttons,
// all acting through the controller; it never talks to the engine. Its two timers
// run the periodic tasks; its close runs the ordered shut-down (save, stop the
// engine, four one-second ticks while events are still handled). Created while the
// controller `Validate` exists, it attaches itself as the controller's view and
// detaches when destroyed.
class TfrmPrincipal : public QWidget, public IMainView {
    Q_OBJECT
  public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // Close handlers.
    bool FormCloseQuery();
    void FormClose();
    int ExecQueryEndSession();

    QLabel* lblStatus() const { return lblStatus_; }
    QTimer* tmrOneSec() const { return tmrOneSec_; }
    QTimer* tmrMain() const { return tmrMain_; }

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

  private slots:
    void commitDataRequest(QSessionManager& manager);

  private:
    void CreateControls();
    void InitMainWindow();
    QAbstractButton* AddButton(const char* name, const QString& picture, const QString& text,
                               QRect place);
    void KeyClick(const QString& key);
    void imgDialClick();
    void imgRejectCallClick();
    void imgCallTransferClick();
    void imgSpeakerClick();
    void imgMicrophoneClick();

    QLabel* lblStatus_;
    QLabel* lblName_;
    QLabel* lblNumber_;
    QLabel* lblDuration_;
    QLabel* lblDateTime_;
    QLabel* lblNotice_;  // tray messages, where the desktop has no tray
    QLabel* imgBgRinging_;
    QComboBox* cboNumber_;
    QSlider* barMic_;
    QSlider* barSpk_;
    QAbstractButton* imgDial_ = nullptr;
    QAbstractButton* imgRejectCall_ = nullptr;
    QAbstractButton* imgCallTransfer_ = nullptr;
    QAbstractButton* imgAutoAnswer_ = nullptr;
    std::vector<QWidget*> padControls_;  // hidden in the ringing layout
    std::map<TViewControl, QWidget*> controls_;
    QSystemTrayIcon* tryPrincipal_ = nullptr;
    QTimer* tmrNotice_;
    QTimer* tmrMain_;
    QTimer* tmrOneSec_;
    TPeriodicTasks tasks_;
};

}  // namespace qel
