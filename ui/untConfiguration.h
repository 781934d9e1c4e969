#pragma once
#include <QDialog>
#include <QPoint>
#include <array>
#include <utility>
#include <vector>

#include "control/untValidate.h"
#include "core/untTranslate.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace qel {

class TVax;

// The configuration window: six pages of settings behind a tool bar. Each showing fills it
// afresh from the settings records; Save checks the entries and copies them back into the
// records (nothing is written to the file here) and closes with what the change tracking
// recorded; Cancel closes with nothing changed. UI thread only.
class TfrmConfiguration : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmConfiguration(QWidget* parent = nullptr);
    ~TfrmConfiguration() override;

    // The engine whose device lists the Devices page offers; without one the lists keep
    // what they held.
    void AttachEngine(TVax* vax) { vax_ = vax; }

    // Shows the window modally and answers its outcome.
    TConfigOutcome_OPT ShowModal();
    // The outcome of the last closing (for a window shown without ShowModal).
    TConfigOutcome_OPT Outcome() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // The pages and their places; one page per tool-bar button, in button order.
    enum TPage {
        PAGE_ACCOUNT,
        PAGE_CODECS,
        PAGE_DEVICES,
        PAGE_ADVANCED,
        PAGE_NETWORK,
        PAGE_GENERAL
    };
    static constexpr int kPageCount = 6;

    // ---- building (configuration_pages.cpp) ----
    void CreateControls();
    void CreateTopArea();
    QWidget* CreatePage(TPage page, const char* name, const char* outerGroup);
    void CreateAccountPage();
    void CreateCodecsPage();
    void CreateDevicesPage();
    void CreateAdvancedPage();
    void CreateNetworkPage();
    void CreateGeneralPage();
    void ConnectTracking();
    QGroupBox* AddGroup(TPage page, const char* name, TMsg caption, int rows);
    QLabel* AddLabel(QWidget* group, const char* name, TMsg caption, int row);
    QLineEdit* AddEdit(QWidget* group, const char* name, TMsg caption, int row);
    QComboBox* AddCombo(QWidget* group, const char* name, TMsg caption, int row);
    QCheckBox* AddCheck(QWidget* group, const char* name, TMsg caption, int row);
    QListWidget* AddDeviceList(TPage page, const char* group, TMsg caption, const char* list);

    // ---- filling (configuration_fill.cpp) ----
    void FormShow();
    void SetupComponents();
    void SetupLayout();
    void SetupCaptions();
    void SetupProxyGroups();
    void SetupDeviceLists();
    void SetupFixedLists();
    bool LoadComponentsFromConfig();
    void SelectDevice(QListWidget* list, int index);
    void SetRoundedRegion();

    // ---- navigation, editing aids, tracking (untConfiguration.cpp) ----
    void ShowPage(TPage page);
    void cmdCodecAddClick();
    void cmdCodecDelClick();
    void chkSIPProxy2Click();
    void chkCatchTelURLRequestClick();
    void chkIntegratorEnabledClick();
    void genericComponentChange();
    void audioComponentChange();
    void cmdAccountCancelClick();
    void lnkAccountWebSiteClick(const QString& link);
    void grpIntegratorDblClick();
    void CloseWith(TConfigOutcome_OPT outcome);
    // `event` in window coordinates.
    void StartDrag(QMouseEvent* event);

    // ---- saving (configuration_save.cpp) ----
    void cmdAccountSaveClick();
    bool CopyAccount();
    bool CopyCodecs();
    bool CopyDevices();
    bool CopyAdvanced();
    bool CopyNetwork();
    bool CopyDTMFVolume();
    bool CopyGeneral();
    bool CopyInteger(QLineEdit* field, TMsg caption, TPage page, int& target);
    bool TextsFit(const std::vector<std::pair<QLineEdit*, TMsg>>& fields, TPage page);
    void Fail(const std::string& message, TPage page, QWidget* focus);

    TVax* vax_ = nullptr;
    TConfigOutcome_OPT myModalResult = CONFIG_UNCHANGED;
    TConfigOutcome_OPT closedWith_ = CONFIG_UNCHANGED;
    int mySNCount = 0;

    // Drag of the borderless window.
    struct TDragState {
        QPoint pntPainelPrincipalInitPos;
        QPoint pntPainelMouseDownSpot;
        bool bPainelPrincipalCapturing = false;
        int nPosForm = 0;
    } drag_;

    // Every control whose caption comes from the catalogue, with its entry.
    std::vector<std::pair<QWidget*, TMsg>> captions_;
    std::vector<QLineEdit*> edits_;
    std::array<QWidget*, kPageCount> pages_{};
    std::array<QWidget*, kPageCount> outerGroups_{};
    std::array<QToolButton*, kPageCount> toolButtons_{};
    std::array<int, kPageCount> nextGroupTop_{};
    std::vector<QPushButton*> saveButtons_;
    std::vector<QPushButton*> cancelButtons_;
    std::vector<QLabel*> links_;

    QWidget* pnlTop_ = nullptr;
    QLabel* lblConfigurations_ = nullptr;
    QLabel* imgConfigLogo_ = nullptr;
    QToolBar* tbrConfiguration_ = nullptr;
    QTabWidget* pgcConfiguration_ = nullptr;

    QLineEdit* txtUserName_ = nullptr;
    QLineEdit* txtDisplayName_ = nullptr;
    QLineEdit* txtAuthLogin_ = nullptr;
    QLineEdit* txtAuthPassword_ = nullptr;
    QLineEdit* txtDomain_ = nullptr;
    QGroupBox* grpSIPProxy1_ = nullptr;
    QLineEdit* txtSIPProxy1_ = nullptr;
    QLineEdit* txtSIPProxyAlias1_ = nullptr;
    QGroupBox* grpSIPProxy2_ = nullptr;
    QCheckBox* chkSIPProxy2_ = nullptr;
    QLineEdit* txtSIPProxy2_ = nullptr;
    QLineEdit* txtSIPProxyAlias2_ = nullptr;
    QCheckBox* chkRegisterSIPProxy_ = nullptr;

    QListWidget* lstCodecAvailable_ = nullptr;
    QListWidget* lstCodecSelected_ = nullptr;
    QPushButton* cmdCodecAdd_ = nullptr;
    QPushButton* cmdCodecDel_ = nullptr;

    QListWidget* lstAudioIn_ = nullptr;
    QListWidget* lstAudioOut_ = nullptr;
    QListWidget* lstAudioRing_ = nullptr;

    QLineEdit* txtRegistrationExpiry_ = nullptr;
    QComboBox* cboEnableKeepAlive_ = nullptr;
    QLineEdit* txtEnableKeepAlive_ = nullptr;
    QCheckBox* chkAvoidInvalidRequest_ = nullptr;
    QCheckBox* chkEnableEchoNoiseCancellation_ = nullptr;
    QCheckBox* chkEnableAGC_ = nullptr;
    QCheckBox* chkEnableMicBoost_ = nullptr;
    QGroupBox* rdgDTMF_ = nullptr;
    QButtonGroup* rdgDTMFButtons_ = nullptr;
    QLineEdit* txtDTMFVol_ = nullptr;

    QLineEdit* txtSIPPort_ = nullptr;
    QLineEdit* txtRTPPort_ = nullptr;
    QComboBox* cboCallQOS_ = nullptr;
    QComboBox* cboMediaQOS_ = nullptr;

    QCheckBox* chkCatchTelURLRequest_ = nullptr;
    QLineEdit* txtPrefixTelURLRequest_ = nullptr;
    QGroupBox* grpIntegrator_ = nullptr;
    QCheckBox* chkIntegratorEnabled_ = nullptr;
    QComboBox* cboIntegratorMethod_ = nullptr;
    QLineEdit* txtIntegratorTarget_ = nullptr;
    QLineEdit* txtIntegratorSeparator1_ = nullptr;
    QLineEdit* txtIntegratorSeparator2_ = nullptr;
    QCheckBox* chkAutoAnswerEnabled_ = nullptr;
    QCheckBox* chkDNDEnabled_ = nullptr;
    QCheckBox* chkBlockOutgoingCalls_ = nullptr;
};

}  // namespace qel
