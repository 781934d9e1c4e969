// Save in the configuration window: checks the entries group by group, copies each group
// into the settings records as soon as it passes, and stops at the first fault with its
// message, its page and the focus on the field.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/config_file.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/untVariables.h"
#include "ui/untConfiguration.h"

namespace qel {

namespace {

// Converts through toStdString, which yields UTF-8; every settings string below passes through
// here.
std::string S(const QString& text) { return text.toStdString(); }

// Joins the three translated pieces as they are, with no separator added, so any spacing must be
// part of the texts.
std::string FieldMessage(TMsg head, TMsg caption, TMsg tail) {
    return Tr(head) + Tr(caption) + Tr(tail);
}

// The item whose text equals the combo's text, or -1.
int MatchingItem(const QComboBox* combo) {
    // The flags make the match exact and case-sensitive, so "high" typed into a list holding
    // "High" gives -1.
    return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// The matching item's index becomes the enum value, so the combo's items must follow the enum's
// order.
template <typename Enum>
void CopyQOS(const QComboBox* combo, Enum& target) {
    // A typed text that names no level keeps the level in force.
    if (const int index = MatchingItem(combo); index >= 0) target = static_cast<Enum>(index);
}

}  // namespace

// The groups run left to right and || stops at the first false. Groups after a failing one are
// neither checked nor copied, while the groups before it have already been written into
// ConfigInfo. The window closes with myModalResult only when all seven pass.
void TfrmConfiguration::cmdAccountSaveClick() {
    try {
        if (!CopyAccount() || !CopyCodecs() || !CopyDevices() || !CopyAdvanced() ||
            !CopyNetwork() || !CopyDTMFVolume() || !CopyGeneral())
            return;
        CloseWith(myModalResult);
    } catch (...) {
        // Any exception thrown while checking or copying closes the window with CONFIG_UNCHANGED
        // instead of myModalResult.
        CloseWith(CONFIG_UNCHANGED);
    }
}

// The error box comes first, then the field's page is shown and the field gets the focus, so the
// user lands on the entry to correct; focus must not be null.
void TfrmConfiguration::Fail(const std::string& message, TPage page, QWidget* focus) {
    ShowAppMessage(MSG_BOXERROR, message);
    ShowPage(page);
    focus->setFocus(Qt::OtherFocusReason);
}

// Checks the fields in the given order with ConfigValueFits and reports only the first that fails,
// as M2010 around that field's caption; nothing is copied here.
bool TfrmConfiguration::TextsFit(const std::vector<std::pair<QLineEdit*, TMsg>>& fields,
                                 TPage page) {
    for (const auto& [field, caption] : fields) {
        if (ConfigValueFits(S(field->text()))) continue;
        Fail(FieldMessage(TMsg::M2010, caption, TMsg::M2010_Tail), page, field);
        return false;
    }
    return true;
}

bool TfrmConfiguration::CopyAccount() {
    // Both proxies share the captions CfgSipProxy and CfgAlias, so only the focused field tells
    // which proxy failed.
    if (!TextsFit({{txtUserName_, TMsg::CfgUserName},
                   {txtDisplayName_, TMsg::CfgDisplayName},
                   {txtAuthLogin_, TMsg::CfgAuthLogin},
                   {txtAuthPassword_, TMsg::CfgAuthPassword},
                   {txtDomain_, TMsg::CfgDomain},
                   {txtSIPProxy1_, TMsg::CfgSipProxy},
                   {txtSIPProxyAlias1_, TMsg::CfgAlias},
                   {txtSIPProxy2_, TMsg::CfgSipProxy},
                   {txtSIPProxyAlias2_, TMsg::CfgAlias}},
                  PAGE_ACCOUNT))
        return false;
    // All nine texts have passed, so they are copied together; the two check boxes need no check.
    TConfigInfo& c = ConfigInfo;
    c.sUserName = S(txtUserName_->text());
    c.sDisplayName = S(txtDisplayName_->text());
    c.sAuthLogin = S(txtAuthLogin_->text());
    c.sAuthPassword = S(txtAuthPassword_->text());
    c.sDomain = S(txtDomain_->text());
    c.sSIPProxy1 = S(txtSIPProxy1_->text());
    c.sSIPProxyAlias1 = S(txtSIPProxyAlias1_->text());
    c.sSIPProxy2 = S(txtSIPProxy2_->text());
    c.sSIPProxyAlias2 = S(txtSIPProxyAlias2_->text());
    c.bAlternativeProxy = chkSIPProxy2_->isChecked();
    c.bRegisterToProxy = chkRegisterSIPProxy_->isChecked();
    return true;
}

bool TfrmConfiguration::CopyCodecs() {
    // An empty list is refused with the focus on the add button, since the list has no entry to
    // point at.
    if (lstCodecSelected_->count() == 0) {
        Fail(Tr(TMsg::M2003), PAGE_CODECS, cmdCodecAdd_);
        return false;
    }
    TCodecsInfo& k = ConfigInfo.MyCodecsInfo;
    TCodecs_OPT* codecSlots[] = {&k.tCodec1, &k.tCodec2, &k.tCodec3, &k.tCodec4, &k.tCodec5};
    // Every slot is reset first, so with two codecs selected, slots 3 to 5 end as CODEC_NULL
    // instead of keeping older codecs.
    for (TCodecs_OPT* slot : codecSlots) *slot = CODEC_NULL;
    // Only the first five entries fit the five slots; a sixth is ignored.
    for (int i = 0; i < lstCodecSelected_->count() && i < 5; ++i) {
        const QString name = lstCodecSelected_->item(i)->text();
        // An entry whose text is in no kCodecNames entry leaves its slot at CODEC_NULL, which can
        // leave a gap between filled slots.
        for (int codec = 0; codec < CODEC_NULL; ++codec)
            if (name == QLatin1String(kCodecNames[codec]))
                *codecSlots[i] = static_cast<TCodecs_OPT>(codec);
    }
    return true;
}

bool TfrmConfiguration::CopyDevices() {
    // target refers into ConfigInfo, so one loop fills the three device strings.
    const struct {
        QListWidget* list;
        TMsg message;
        std::string& target;
    } devices[] = {{lstAudioIn_, TMsg::M2006, ConfigInfo.sAudioDeviceIn},
                   {lstAudioOut_, TMsg::M2007, ConfigInfo.sAudioDeviceOut},
                   {lstAudioRing_, TMsg::M2008, ConfigInfo.sAudioDeviceRing}};
    for (const auto& device : devices) {
        // Only the first selected item is taken; an empty selection fails with that device's own
        // message.
        const QList<QListWidgetItem*> picked = device.list->selectedItems();
        if (picked.isEmpty()) {
            Fail(Tr(device.message), PAGE_DEVICES, device.list);
            return false;
        }
        device.target = S(picked.front()->text());
    }
    return true;
}

bool TfrmConfiguration::CopyInteger(QLineEdit* field, TMsg caption, TPage page, int& target) {
    // On a parse failure the target keeps its old value, and M2001 names the field.
    const std::optional<int> value = ParseDecimalInteger(S(field->text()));
    if (!value) {
        Fail(FieldMessage(TMsg::M2001, caption, TMsg::M2001_Tail), page, field);
        return false;
    }
    target = *value;
    return true;
}

bool TfrmConfiguration::CopyAdvanced() {
    TConfigInfo& c = ConfigInfo;
    if (!CopyInteger(txtRegistrationExpiry_, TMsg::CfgReregister, PAGE_ADVANCED,
                     c.nRegisterToProxyTime))
        return false;
    // Keep-alive is on only when the combo text equals the translated enabled text. This flag is
    // written before the keep-alive time is checked.
    c.bEnableKeepAlive = S(cboEnableKeepAlive_->currentText()) == Tr(TMsg::CfgEnabled);
    if (!CopyInteger(txtEnableKeepAlive_, TMsg::CfgKeepAlive, PAGE_ADVANCED, c.nKeepAliveTime))
        return false;
    c.bAvoidInvalidRequest = chkAvoidInvalidRequest_->isChecked();
    c.bEnableEchoNoiseCancellation = chkEnableEchoNoiseCancellation_->isChecked();
    c.bEnableAGC = chkEnableAGC_->isChecked();
    c.bEnableMicBoost = chkEnableMicBoost_->isChecked();
    return true;
}

bool TfrmConfiguration::CopyNetwork() {
    TConfigInfo& c = ConfigInfo;
    if (!CopyInteger(txtSIPPort_, TMsg::CfgSipPort, PAGE_NETWORK, c.nSIPPort) ||
        !CopyInteger(txtRTPPort_, TMsg::CfgRtpPort, PAGE_NETWORK, c.nRTPPort))
        return false;
    // A QOS combo whose text names no item leaves that level unchanged.
    CopyQOS(cboCallQOS_, c.tCallQOS);
    CopyQOS(cboMediaQOS_, c.tMediaQOS);
    // checkedId is -1 when no DTMF button is checked, which keeps the mode in force; otherwise the
    // button's id is taken as the mode.
    if (const int mode = rdgDTMFButtons_->checkedId(); mode >= 0)
        c.tDTMF = static_cast<TDTMF_OPT>(mode);
    return true;
}

bool TfrmConfiguration::CopyDTMFVolume() {
    // The volume is stored before the range check, so 300 is written into ConfigInfo and then
    // refused with the same M2001 message as non-numeric text.
    if (!CopyInteger(txtDTMFVol_, TMsg::CfgVolume, PAGE_ADVANCED, ConfigInfo.nDTMFVol))
        return false;
    // Accepts 0 to 250 inclusive.
    if (ConfigInfo.nDTMFVol >= 0 && ConfigInfo.nDTMFVol <= 250) return true;
    Fail(FieldMessage(TMsg::M2001, TMsg::CfgVolume, TMsg::M2001_Tail), PAGE_ADVANCED, txtDTMFVol_);
    return false;
}

bool TfrmConfiguration::CopyGeneral() {
    if (!TextsFit({{txtPrefixTelURLRequest_, TMsg::CfgDialPrefix},
                   {txtIntegratorTarget_, TMsg::CfgTarget},
                   {txtIntegratorSeparator1_, TMsg::CfgSeparator1},
                   {txtIntegratorSeparator2_, TMsg::CfgSeparator2}},
                  PAGE_GENERAL))
        return false;
    ConfigInfo.bEnableTelURLRequest = chkCatchTelURLRequest_->isChecked();
    ConfigInfo.sTelURLDialPrefix = S(txtPrefixTelURLRequest_->text());
    TConfigIntegratorInfo& integ = ConfigFeaturesInfo.MyConfigIntegratorInfo;
    integ.bEnabled = chkIntegratorEnabled_->isChecked();
    // nMethod is the index of the exactly matching item, or -1 when the typed text names none.
    integ.nMethod = MatchingItem(cboIntegratorMethod_);
    integ.sTarget = S(txtIntegratorTarget_->text());
    integ.sSeparator1 = S(txtIntegratorSeparator1_->text());
    integ.sSeparator2 = S(txtIntegratorSeparator2_->text());
    TConfigCustomButtonsInfo& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
    buttons.bAutoAnswerOn = chkAutoAnswerEnabled_->isChecked();
    buttons.bDNDOff = chkDNDEnabled_->isChecked();
    buttons.bBlockOutgoingCalls = chkBlockOutgoingCalls_->isChecked();
    return true;
}

}  // namespace qel
