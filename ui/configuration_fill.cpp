// Prepares the configuration window at each showing: captions, layout, lists, first page,
// and the current settings in the controls.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <span>

#include "core/untVariables.h"
#include "engine/untVax.h"
#include "ui/configuration_geometry.h"
#include "ui/skin_loader.h"
#include "ui/untConfiguration.h"

namespace qel {

using namespace cfg;

namespace {

// Converts the std::string as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Copies a table of C strings into a list in table order, for filling fixed combo boxes.
QStringList Names(std::span<const char* const> names) {
    QStringList list;
    for (const char* name : names) list << QLatin1String(name);
    return list;
}

// Chooses the text setter by widget type: group title, label text or button text. Widgets of any
// other type are left unchanged.
void SetCaption(QWidget* widget, const QString& text) {
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
}

// The group's title in bold or normal type; its contents keep the normal type.
void SetTitleBold(QGroupBox* group, bool bold) {
    QFont font = group->font();
    font.setBold(bold);
    group->setFont(font);
    // Setting the group's font would pass the bold weight on to its children. Each direct child is
    // therefore set to non-bold explicitly, and deeper widgets inherit from those children.
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QFont normal = child->font();
        normal.setBold(false);
        child->setFont(normal);
    }
}

}  // namespace

// The order matters. Captions, lists and layout are prepared first. The mask is then cut from the
// fixed size that SetupLayout set. Values are loaded last, and the counters are reset only after
// loading, because loading fires textChanged on the edits, which calls genericComponentChange.
void TfrmConfiguration::FormShow() {
    SetupComponents();
    SetRoundedRegion();
    LoadComponentsFromConfig();
    // Nothing done while filling counts as an edit.
    myModalResult = CONFIG_UNCHANGED;
    mySNCount = 0;
}

// Any exception skips the remaining setup steps.
void TfrmConfiguration::SetupComponents() {
    try {
        setWindowTitle(Q(Tr(TMsg::CfgTitle) + " - " + Tr(TMsg::Title)));
        SetupLayout();
        SetupCaptions();
        SetupProxyGroups();
        // Both codec lists are emptied here because LoadComponentsFromConfig only appends to them.
        lstCodecAvailable_->clear();
        lstCodecSelected_->clear();
        SetupDeviceLists();
        SetupFixedLists();
        // The first page is Devices when the engine is online, otherwise Account.
        ShowPage(VaxSIPInfo.tSIPState == STATE_ONLINE ? PAGE_DEVICES : PAGE_ACCOUNT);
    } catch (...) {
        // The window shows what was prepared so far.
    }
}

void TfrmConfiguration::SetupLayout() {
    pnlTop_->setGeometry(0, 0, kPageWidth + 5, kTopBarHeight);
    const int toolBarBottom = kTopBarHeight + kToolBarHeight;
    tbrConfiguration_->setGeometry(0, kTopBarHeight, kPageWidth + 5, kToolBarHeight);

    const int pageControlHeight = kOuterTop + kOuterHeight + kButtonHeight + 52;
    // The page control starts kHiddenTabRow above the tool bar's bottom, so its tab row lies under
    // the tool bar. With kPageWidth 440, the tool bar bottom is 119, the control's height is
    // 8+452+25+52 = 537, and the window is 445 by 119+537-19 = 637.
    pgcConfiguration_->setGeometry(2, toolBarBottom - kHiddenTabRow, kPageWidth, pageControlHeight);
    setFixedSize(kPageWidth + 5, toolBarBottom + pageControlHeight - 19);

    const int pageWidth = kPageWidth;
    const int outerBottom = kOuterTop + kOuterHeight;
    for (int page = 0; page < kPageCount; ++page) {
        outerGroups_[page]->setGeometry(kOuterLeft, kOuterTop, pageWidth - 20, kOuterHeight);
        // With kPageWidth 440, Cancel's left is 440-10-80 = 350 and Save's is 260. Both sit at
        // 460+15 = 475, and the link at 483 is 350-160 = 190 wide.
        const int cancelLeft = pageWidth - kButtonGap - kButtonWidth;
        cancelButtons_[page]->setGeometry(cancelLeft, outerBottom + kButtonsBelow, kButtonWidth,
                                          kButtonHeight);
        saveButtons_[page]->setGeometry(cancelLeft - kButtonGap - kButtonWidth,
                                        outerBottom + kButtonsBelow, kButtonWidth, kButtonHeight);
        links_[page]->setGeometry(10, outerBottom + kLinkBelow, cancelLeft - 2 * kButtonWidth,
                                  kButtonHeight);
    }

    // The skin bundle must be loaded before the logo and tool icons are fetched from it.
    LoadSkinBundle(AppInfo.sAppFilePath + "Lib/", ConfigInfo.sSkinName);
    imgConfigLogo_->setPixmap(SkinPicture(QStringLiteral("imgCfgLogo")));
    // The logo label keeps the 190x24 size from CreateTopArea. It is right-aligned 8 pixels from
    // the window edge, at 445-8-190 = 247, and centred vertically in the 39-pixel top bar at
    // (39-24)/2 = 7.
    imgConfigLogo_->move(width() - kLogoRightGap - imgConfigLogo_->width(),
                         (kTopBarHeight - imgConfigLogo_->height()) / 2);
    // Each icon name comes from the skinPicture property set when the buttons were created.
    for (QToolButton* button : toolButtons_)
        button->setIcon(SkinPicture(button->property("skinPicture").toString()));

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmConfiguration::SetupCaptions() {
    // Captions are translated again at each showing. All edits are then cleared, so no text from
    // an earlier showing survives if loading fails.
    for (const auto& [widget, caption] : captions_) SetCaption(widget, Q(Tr(caption)));
    for (QLineEdit* edit : edits_) edit->clear();
}

void TfrmConfiguration::SetupProxyGroups() {
    grpSIPProxy1_->setTitle(Q(Tr(TMsg::CfgMainProxy)));
    grpSIPProxy2_->setTitle(Q(Tr(TMsg::CfgAltProxy)));
    SetTitleBold(grpSIPProxy1_, false);
    SetTitleBold(grpSIPProxy2_, false);
    // Both titles are set again from Tr and made normal weight first, so the in-use suffix is
    // added to only one group and does not pile up over repeated showings.
    QGroupBox* inUse = AppInfo.bUsingMainProxy ? grpSIPProxy1_ : grpSIPProxy2_;
    inUse->setTitle(inUse->title() + Q(Tr(TMsg::CfgProxyInUse)));
    SetTitleBold(inUse, true);
}

void TfrmConfiguration::SetupDeviceLists() {
    // Without an engine the device lists keep whatever entries they had.
    if (!vax_) return;
    // An empty name list leaves the list's previous entries in place instead of emptying it.
    const auto refill = [](QListWidget* list, const std::vector<std::string>& names) {
        if (names.empty()) return;
        list->clear();
        for (const std::string& name : names) list->addItem(Q(name));
    };
    std::vector<std::string> names;
    if (vax_->GetListAudioDeviceIn(names)) refill(lstAudioIn_, names);
    if (vax_->GetListAudioDeviceOut(names)) refill(lstAudioOut_, names);
    // The ring sounds on one of the output devices.
    if (vax_->GetListAudioDeviceOut(names)) refill(lstAudioRing_, names);
}

// The fixed lists are rebuilt at each showing. Keep-alive index 0 means enabled and 1 disabled,
// which LoadComponentsFromConfig relies on. The DTMF choice and integrator method set here are
// defaults that loading may replace.
void TfrmConfiguration::SetupFixedLists() {
    cboEnableKeepAlive_->clear();
    cboEnableKeepAlive_->addItems({Q(Tr(TMsg::CfgEnabled)), Q(Tr(TMsg::CfgDisabled))});
    for (QComboBox* qos : {cboCallQOS_, cboMediaQOS_}) {
        qos->clear();
        qos->addItems(Names(kQOSNames));
    }
    rdgDTMFButtons_->button(DTMF_SIPINFO)->setChecked(true);
    cboIntegratorMethod_->clear();
    cboIntegratorMethod_->addItems(Names(kIntegratorMethodNames));
    cboIntegratorMethod_->setCurrentIndex(2);
}

bool TfrmConfiguration::LoadComponentsFromConfig() {
    try {
        const TConfigInfo& c = ConfigInfo;
        txtUserName_->setText(Q(c.sUserName));
        txtDisplayName_->setText(Q(c.sDisplayName));
        txtAuthLogin_->setText(Q(c.sAuthLogin));
        txtAuthPassword_->setText(Q(c.sAuthPassword));
        txtDomain_->setText(Q(c.sDomain));
        txtSIPProxy1_->setText(Q(c.sSIPProxy1));
        txtSIPProxyAlias1_->setText(Q(c.sSIPProxyAlias1));
        txtSIPProxy2_->setText(Q(c.sSIPProxy2));
        txtSIPProxyAlias2_->setText(Q(c.sSIPProxyAlias2));
        chkSIPProxy2_->setChecked(c.bAlternativeProxy);
        // setChecked does not emit clicked, so the handler is called directly to apply the
        // alternative proxy's state.
        chkSIPProxy2Click();
        chkRegisterSIPProxy_->setChecked(c.bRegisterToProxy);

        const TCodecsInfo& k = c.MyCodecsInfo;
        QStringList selected;
        // Slots holding CODEC_NULL or higher are empty. The selected list keeps slot order, and
        // the available list gets every other codec in enum order.
        for (TCodecs_OPT codec : {k.tCodec1, k.tCodec2, k.tCodec3, k.tCodec4, k.tCodec5})
            if (codec < CODEC_NULL) selected << QLatin1String(kCodecNames[codec]);
        lstCodecSelected_->addItems(selected);
        for (int codec = 0; codec < CODEC_NULL; ++codec)
            if (!selected.contains(QLatin1String(kCodecNames[codec])))
                lstCodecAvailable_->addItem(QLatin1String(kCodecNames[codec]));

        // Device indices come from the engine state VaxSIPInfo, not from ConfigInfo.
        SelectDevice(lstAudioIn_, VaxSIPInfo.nAudioDeviceIn);
        SelectDevice(lstAudioOut_, VaxSIPInfo.nAudioDeviceOut);
        SelectDevice(lstAudioRing_, VaxSIPInfo.nAudioDeviceRing);

        txtRegistrationExpiry_->setText(QString::number(c.nRegisterToProxyTime));
        cboEnableKeepAlive_->setCurrentIndex(c.bEnableKeepAlive ? 0 : 1);
        txtEnableKeepAlive_->setText(QString::number(c.nKeepAliveTime));
        chkEnableEchoNoiseCancellation_->setChecked(c.bEnableEchoNoiseCancellation);
        chkEnableAGC_->setChecked(c.bEnableAGC);
        chkEnableMicBoost_->setChecked(c.bEnableMicBoost);
        chkAvoidInvalidRequest_->setChecked(c.bAvoidInvalidRequest);
        // button() returns null when tDTMF has no radio with that id. In that case the SIP INFO
        // default from SetupFixedLists stays checked.
        if (QAbstractButton* mode = rdgDTMFButtons_->button(c.tDTMF)) mode->setChecked(true);
        txtDTMFVol_->setText(QString::number(c.nDTMFVol));

        txtSIPPort_->setText(QString::number(c.nSIPPort));
        txtRTPPort_->setText(QString::number(c.nRTPPort));
        cboCallQOS_->setCurrentIndex(c.tCallQOS);
        cboMediaQOS_->setCurrentIndex(c.tMediaQOS);

        chkCatchTelURLRequest_->setChecked(c.bEnableTelURLRequest);
        txtPrefixTelURLRequest_->setText(Q(c.sTelURLDialPrefix));
        txtPrefixTelURLRequest_->setEnabled(c.bEnableTelURLRequest);
        const TConfigIntegratorInfo& integ = ConfigFeaturesInfo.MyConfigIntegratorInfo;
        chkIntegratorEnabled_->setChecked(integ.bEnabled);
        // An out-of-range method leaves the combo with no current item rather than the default
        // index 2.
        cboIntegratorMethod_->setCurrentIndex(
            integ.nMethod >= 0 && integ.nMethod < cboIntegratorMethod_->count() ? integ.nMethod
                                                                                : -1);
        txtIntegratorTarget_->setText(Q(integ.sTarget));
        txtIntegratorSeparator1_->setText(Q(integ.sSeparator1));
        txtIntegratorSeparator2_->setText(Q(integ.sSeparator2));
        // This call applies the enabled state of the integrator controls, which setChecked alone
        // does not trigger.
        chkIntegratorEnabledClick();
        const TConfigCustomButtonsInfo& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
        chkAutoAnswerEnabled_->setChecked(buttons.bAutoAnswerOn);
        chkDNDEnabled_->setChecked(buttons.bDNDOff);
        chkBlockOutgoingCalls_->setChecked(buttons.bBlockOutgoingCalls);
        return true;
    } catch (...) {
        return false;
    }
}

// Index -1 clears both the current row and the selection. Any other out-of-range index leaves the
// list as it was.
void TfrmConfiguration::SelectDevice(QListWidget* list, int index) {
    if (index == -1) {
        list->setCurrentRow(-1);
        list->clearSelection();
    } else if (index >= 0 && index < list->count()) {
        list->setCurrentRow(index);
    }
}

// The mask is cut from the window's current rect with 5.5-pixel rounded corners, approximated by a
// polygon. It must run after the fixed size is set.
void TfrmConfiguration::SetRoundedRegion() {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5.5, 5.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace qel
