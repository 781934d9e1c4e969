// Builds the configuration window's controls: the top bar, the tool bar and the six pages.
// Captions and contents are set when the window is shown.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "core/untVariables.h"
#include "ui/configuration_geometry.h"
#include "ui/untConfiguration.h"

namespace qel {

using namespace cfg;

namespace {

// The three tool tables are indexed by page number. Button i shows page static_cast<TPage>(i), so
// their order must match kPageNames and the TPage values.
constexpr TMsg kToolCaptions[] = {TMsg::CfgTabSipAccount, TMsg::CfgTabCodecs,  TMsg::CfgTabDevices,
                                  TMsg::CfgTabAdvanced,   TMsg::CfgTabNetwork, TMsg::CfgTabGeneral};
constexpr const char* kToolNames[] = {"cmdAccount",  "cmdCodecs",  "cmdDevices",
                                      "cmdAdvanced", "cmdNetwork", "cmdGeneral"};
constexpr const char* kToolIcons[] = {"imgCfgAccount",  "imgCfgCodecs",  "imgCfgDevices",
                                      "imgCfgAdvanced", "imgCfgNetwork", "imgCfgGeneral"};

// Per page: the page, its outer group, and its Cancel, Save and link names.
struct TPageNames {
    const char* page;
    const char* outer;
    const char* cancel;
    const char* save;
    const char* link;
};
// Row i names the widgets of page i. CreatePage looks up a row by its page argument.
constexpr TPageNames kPageNames[] = {
    {"tabAccount", "grpAccount", "cmdAccountCancel", "cmdAccountSave", "lnkAccountWebSite"},
    {"tabCodecs", "grpCodecs", "cmdCodecCancel", "cmdCodecSave", "lnkCodecWebSite"},
    {"tabDevices", "grpDevices", "cmdDevicesCancel", "cmdDevicesSave", "lnkDevicesWebSite"},
    {"tabAdvanced", "grpAdvanced", "cmdAdvancedCancel", "cmdAdvancedSave", "lnkAdvancedWebSite"},
    {"tabNetwork", "grpNetwork", "cmdNetworkCancel", "cmdNetworkSave", "lnkNetworkWebSite"},
    {"tabGeneral", "grpGeneral", "cmdGeneralCancel", "cmdGeneralSave", "lnkGeneralWebSite"},
};

// Applied to the whole window. The id selectors match the object names frmConfiguration and
// lblConfigurations set below. The checked background marks the tool button of the page on show.
const char* const kStyle = R"(
QDialog#frmConfiguration { background-color: rgb(235, 236, 237); }
QLineEdit, QListWidget, QComboBox { background-color: white; color: black; }
QLineEdit:disabled, QComboBox:disabled { color: rgb(120, 120, 120); }
QToolBar { border: none; spacing: 0px; padding: 0px; background: transparent; }
QToolButton { border: none; border-radius: 8px; padding: 0px; color: rgb(60, 67, 80); }
QToolButton:hover { background-color: rgb(224, 229, 237); }
QToolButton:checked { background-color: rgb(208, 220, 240); }
QTabWidget::pane { border: none; }
QTabBar::tab { height: 20px; }
QLabel#lblConfigurations { font-family: "Open Sans"; font-size: 16px; color: rgb(85, 85, 85); }
)";

}  // namespace

// Builds all controls once; captions and values are filled in later by FormShow.
void TfrmConfiguration::CreateControls() {
    setObjectName(QStringLiteral("frmConfiguration"));
    // Without a frame the window draws its own edges, and the rounded mask is set at each showing.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QLatin1String(kStyle));
    // Child widgets inherit this 11-pixel font unless the style sheet overrides it, as it does for
    // the title label.
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(11);
    setFont(font);

    // The top area comes first because it creates tbrConfiguration_, which is raised later.
    CreateTopArea();
    pgcConfiguration_ = new QTabWidget(this);
    pgcConfiguration_->setObjectName(QStringLiteral("pgcConfiguration"));
    pgcConfiguration_->setDocumentMode(true);
    // Every page and its empty outer group must exist before the page builders run, because
    // AddGroup reads outerGroups_ and nextGroupTop_.
    for (int page = 0; page < kPageCount; ++page) {
        const TPageNames& n = kPageNames[page];
        CreatePage(static_cast<TPage>(page), n.page, n.outer);
    }
    CreateAccountPage();
    CreateCodecsPage();
    CreateDevicesPage();
    CreateAdvancedPage();
    CreateNetworkPage();
    CreateGeneralPage();
    // The tool bar lies over the page control's tab row.
    tbrConfiguration_->raise();
    // Tracking is connected last because it connects to controls that the page builders create.
    ConnectTracking();
}

void TfrmConfiguration::CreateTopArea() {
    pnlTop_ = new QWidget(this);
    pnlTop_->setObjectName(QStringLiteral("pnlTop"));
    lblConfigurations_ = new QLabel(pnlTop_);
    lblConfigurations_->setObjectName(QStringLiteral("lblConfigurations"));
    lblConfigurations_->setGeometry(12, 6, 240, 28);
    captions_.emplace_back(lblConfigurations_, TMsg::CfgTitle);
    imgConfigLogo_ = new QLabel(pnlTop_);
    imgConfigLogo_->setObjectName(QStringLiteral("imgConfigLogo"));
    // This fixed 190x24 size is what SetupLayout uses to right-align the logo.
    imgConfigLogo_->resize(190, 24);
    // This window's eventFilter receives the events of the top panel, the title and the logo.
    for (QWidget* w : {static_cast<QWidget*>(pnlTop_), static_cast<QWidget*>(lblConfigurations_),
                       static_cast<QWidget*>(imgConfigLogo_)})
        w->installEventFilter(this);

    tbrConfiguration_ = new QToolBar(this);
    tbrConfiguration_->setObjectName(QStringLiteral("tbrConfiguration"));
    tbrConfiguration_->setMovable(false);
    tbrConfiguration_->setIconSize(QSize(kIconSize, kIconSize));
    // All buttons share the tool bar as parent, so autoExclusive keeps at most one of them
    // checked.
    for (int i = 0; i < kPageCount; ++i) {
        auto* button = new QToolButton(tbrConfiguration_);
        button->setObjectName(QLatin1String(kToolNames[i]));
        button->setProperty("skinPicture", QLatin1String(kToolIcons[i]));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFixedSize(kToolButtonWidth, kToolBarHeight);
        // NoFocus keeps a click on a tool button from taking focus from the page's fields.
        button->setFocusPolicy(Qt::NoFocus);
        tbrConfiguration_->addWidget(button);
        captions_.emplace_back(button, kToolCaptions[i]);
        // toolButtons_ is indexed by page, which lets SetupLayout set each button's icon.
        toolButtons_[i] = button;
        connect(button, &QToolButton::clicked, this,
                [this, i] { ShowPage(static_cast<TPage>(i)); });
    }
}

QWidget* TfrmConfiguration::CreatePage(TPage page, const char* name, const char* outerGroup) {
    auto* tab = new QWidget;
    tab->setObjectName(QLatin1String(name));
    // Tabs have no text because their row is hidden under the tool bar, and pages are switched by
    // the tool buttons.
    pgcConfiguration_->addTab(tab, QString());
    pages_[page] = tab;
    auto* outer = new QGroupBox(tab);
    outer->setObjectName(QLatin1String(outerGroup));
    outer->setGeometry(kOuterLeft, kOuterTop, kOuterWidth, kOuterHeight);
    outerGroups_[page] = outer;
    // The first group of each page starts kInnerTop (22) below the outer group's top.
    nextGroupTop_[page] = kInnerTop;

    const TPageNames& n = kPageNames[page];
    auto* cancel = new QPushButton(tab);
    cancel->setObjectName(QLatin1String(n.cancel));
    cancel->setAutoDefault(false);
    captions_.emplace_back(cancel, TMsg::CfgCancel);
    // Buttons and links are appended in call order. Index i is page i only because CreateControls
    // creates pages 0 to 5 in order, and SetupLayout relies on this.
    cancelButtons_.push_back(cancel);
    // Every page's Cancel calls the same handler; likewise every Save and every link.
    connect(cancel, &QPushButton::clicked, this, [this] { cmdAccountCancelClick(); });
    auto* save = new QPushButton(tab);
    save->setObjectName(QLatin1String(n.save));
    save->setAutoDefault(false);
    captions_.emplace_back(save, TMsg::CfgSave);
    saveButtons_.push_back(save);
    connect(save, &QPushButton::clicked, this, [this] { cmdAccountSaveClick(); });
    auto* link = new QLabel(tab);
    link->setObjectName(QLatin1String(n.link));
    // linkActivated fires only for anchors in the rich text set as the caption.
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    captions_.emplace_back(link, TMsg::CfgWebLink);
    links_.push_back(link);
    connect(link, &QLabel::linkActivated, this,
            [this](const QString& url) { lnkAccountWebSiteClick(url); });
    return tab;
}

// Groups stack down the page in call order. On Account, 5 rows give 20+125+8 = 153 pixels at top
// 22. The next group then starts at 181, the 2-row group ends at 259, the 3-row group spans 265 to
// 368, and the 1-row group spans 374 to 427, inside the 452-pixel outer group.
QGroupBox* TfrmConfiguration::AddGroup(TPage page, const char* name, TMsg caption, int rows) {
    auto* group = new QGroupBox(outerGroups_[page]);
    group->setObjectName(QLatin1String(name));
    const int height = GroupHeight(rows);
    // (420-400)/2 = 10 centres the 400-pixel inner group in the 420-pixel outer one.
    group->setGeometry((kOuterWidth - kInnerWidth) / 2, nextGroupTop_[page], kInnerWidth, height);
    nextGroupTop_[page] += height + kInnerGap;
    captions_.emplace_back(group, caption);
    return group;
}

QLabel* TfrmConfiguration::AddLabel(QWidget* group, const char* name, TMsg caption, int row) {
    auto* label = new QLabel(group);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // RowTop gives 20+25*row. The label is right-aligned in the 150 pixels left of the field.
    label->setGeometry(kLabelLeft, RowTop(row), kLabelWidth, kFieldHeight);
    captions_.emplace_back(label, caption);
    return label;
}

QLineEdit* TfrmConfiguration::AddEdit(QWidget* group, const char* name, TMsg caption, int row) {
    // The label's name replaces the first three characters of the field name with "lbl", so
    // "txtUserName" gives "lblUserName". Names therefore need a three-character prefix.
    AddLabel(group, (std::string("lbl") + (name + 3)).c_str(), caption, row);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QLatin1String(name));
    // Fields start at 166 and are 400-166-12 = 222 pixels wide.
    edit->setGeometry(kFieldLeft, RowTop(row), kFieldWidth, kFieldHeight);
    // edits_ lets SetupCaptions clear every edit and ConnectTracking watch each one.
    edits_.push_back(edit);
    return edit;
}

QComboBox* TfrmConfiguration::AddCombo(QWidget* group, const char* name, TMsg caption, int row) {
    AddLabel(group, (std::string("lbl") + (name + 3)).c_str(), caption, row);
    auto* combo = new QComboBox(group);
    combo->setObjectName(QLatin1String(name));
    // Editable with NoInsert, so typed text stays in the field but is never added as an item.
    // Combos are not in edits_ and are tracked separately.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(kFieldLeft, RowTop(row), kFieldWidth, kFieldHeight);
    return combo;
}

QCheckBox* TfrmConfiguration::AddCheck(QWidget* group, const char* name, TMsg caption, int row) {
    auto* check = new QCheckBox(group);
    check->setObjectName(QLatin1String(name));
    // The check box starts at 16 and spans 400-32 = 368 pixels, across the label and field
    // columns.
    check->setGeometry(kLabelLeft + 8, RowTop(row), kInnerWidth - 2 * (kLabelLeft + 8),
                       kFieldHeight);
    captions_.emplace_back(check, caption);
    return check;
}

QListWidget* TfrmConfiguration::AddDeviceList(TPage page, const char* group, TMsg caption,
                                              const char* list) {
    QGroupBox* box = AddGroup(page, group, caption, 4);
    auto* widget = new QListWidget(box);
    widget->setObjectName(QLatin1String(list));
    // The list fills the group's 4 rows, 100 pixels below the title, in a 128-pixel group.
    widget->setGeometry(12, kGroupTitle, kInnerWidth - 24, 4 * kRowHeight);
    return widget;
}

void TfrmConfiguration::CreateAccountPage() {
    QGroupBox* account = AddGroup(PAGE_ACCOUNT, "grpSIPAccount", TMsg::CfgSipAccount, 5);
    txtUserName_ = AddEdit(account, "txtUserName", TMsg::CfgUserName, 0);
    txtDisplayName_ = AddEdit(account, "txtDisplayName", TMsg::CfgDisplayName, 1);
    txtAuthLogin_ = AddEdit(account, "txtAuthLogin", TMsg::CfgAuthLogin, 2);
    txtAuthPassword_ = AddEdit(account, "txtAuthPassword", TMsg::CfgAuthPassword, 3);
    txtAuthPassword_->setEchoMode(QLineEdit::Password);
    txtDomain_ = AddEdit(account, "txtDomain", TMsg::CfgDomain, 4);

    grpSIPProxy1_ = AddGroup(PAGE_ACCOUNT, "grpSIPProxy1", TMsg::CfgMainProxy, 2);
    txtSIPProxy1_ = AddEdit(grpSIPProxy1_, "txtSIPProxy1", TMsg::CfgSipProxy, 0);
    txtSIPProxyAlias1_ = AddEdit(grpSIPProxy1_, "txtSIPProxyAlias1", TMsg::CfgAlias, 1);

    grpSIPProxy2_ = AddGroup(PAGE_ACCOUNT, "grpSIPProxy2", TMsg::CfgAltProxy, 3);
    chkSIPProxy2_ = AddCheck(grpSIPProxy2_, "chkSIPProxy2", TMsg::CfgEnableAltProxy, 0);
    txtSIPProxy2_ = AddEdit(grpSIPProxy2_, "txtSIPProxy2", TMsg::CfgSipProxy, 1);
    txtSIPProxyAlias2_ = AddEdit(grpSIPProxy2_, "txtSIPProxyAlias2", TMsg::CfgAlias, 2);

    QGroupBox* proxy = AddGroup(PAGE_ACCOUNT, "grpSIPProxy", TMsg::CfgSipProxyGroup, 1);
    chkRegisterSIPProxy_ = AddCheck(proxy, "chkRegisterSIPProxy", TMsg::CfgRegisterSipProxy, 0);
}

void TfrmConfiguration::CreateCodecsPage() {
    // The 6-row group is 178 pixels high. The lists are 150 wide at top 40 and 115 high, at left
    // 16 and 400-16-150 = 234. The buttons are centred at 175, at tops 60 and 95.
    QGroupBox* codecs = AddGroup(PAGE_CODECS, "grpAudioCodec", TMsg::CfgVoiceCodecs, 6);
    constexpr int kListWidth = 150;
    constexpr int kListTop = kGroupTitle + 20;
    constexpr int kListHeight = 5 * kRowHeight - 10;
    const auto addList = [&](const char* label, TMsg caption, const char* name, int left) {
        auto* title = new QLabel(codecs);
        title->setObjectName(QLatin1String(label));
        title->setGeometry(left, kGroupTitle, kListWidth, 18);
        captions_.emplace_back(title, caption);
        auto* list = new QListWidget(codecs);
        list->setObjectName(QLatin1String(name));
        list->setGeometry(left, kListTop, kListWidth, kListHeight);
        return list;
    };
    lstCodecAvailable_ =
        addList("lblCodecAvailable", TMsg::CfgAvailableCodecs, "lstCodecAvailable", 16);
    lstCodecSelected_ = addList("lblCodecSelected", TMsg::CfgSelectedCodecs, "lstCodecSelected",
                                kInnerWidth - 16 - kListWidth);
    const auto addButton = [&](const char* name, const char* text, int top) {
        auto* button = new QPushButton(QLatin1String(text), codecs);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setGeometry((kInnerWidth - 50) / 2, top, 50, kButtonHeight);
        return button;
    };
    cmdCodecAdd_ = addButton("cmdCodecAdd", ">>", kListTop + 20);
    cmdCodecDel_ = addButton("cmdCodecDel", "<<", kListTop + 20 + kButtonHeight + 10);
    connect(cmdCodecAdd_, &QPushButton::clicked, this, [this] { cmdCodecAddClick(); });
    connect(cmdCodecDel_, &QPushButton::clicked, this, [this] { cmdCodecDelClick(); });
}

void TfrmConfiguration::CreateDevicesPage() {
    lstAudioIn_ = AddDeviceList(PAGE_DEVICES, "grpAudioIn", TMsg::CfgInputDevice, "lstAudioIn");
    lstAudioOut_ = AddDeviceList(PAGE_DEVICES, "grpAudioOut", TMsg::CfgOutputDevice, "lstAudioOut");
    lstAudioRing_ =
        AddDeviceList(PAGE_DEVICES, "grpAudioRing", TMsg::CfgRingDevice, "lstAudioRing");
}

void TfrmConfiguration::CreateAdvancedPage() {
    QGroupBox* account = AddGroup(PAGE_ADVANCED, "grpAdvancedAccount", TMsg::CfgAdvancedAccount, 3);
    txtRegistrationExpiry_ = AddEdit(account, "txtRegistrationExpiry", TMsg::CfgReregister, 0);
    cboEnableKeepAlive_ = AddCombo(account, "cboEnableKeepAlive", TMsg::CfgKeepAlive, 1);
    constexpr int kComboWidth = 110;
    // The keep-alive combo is narrowed to 110 pixels. The interval field sits right of it at
    // 166+118 = 284 and is 222-118 = 104 wide.
    cboEnableKeepAlive_->resize(kComboWidth, kFieldHeight);
    txtEnableKeepAlive_ = new QLineEdit(account);
    txtEnableKeepAlive_->setObjectName(QStringLiteral("txtEnableKeepAlive"));
    txtEnableKeepAlive_->setGeometry(kFieldLeft + kComboWidth + 8, RowTop(1),
                                     kFieldWidth - kComboWidth - 8, kFieldHeight);
    // The interval field is made without AddEdit, so it is added to edits_ by hand to be cleared
    // and tracked like the others.
    edits_.push_back(txtEnableKeepAlive_);
    chkAvoidInvalidRequest_ =
        AddCheck(account, "chkAvoidInvalidRequest", TMsg::CfgBlockUnauthenticated, 2);

    QGroupBox* voice = AddGroup(PAGE_ADVANCED, "grpAdvancedVoice", TMsg::CfgAdvancedVoice, 3);
    chkEnableEchoNoiseCancellation_ =
        AddCheck(voice, "chkEnableEchoNoiseCancellation", TMsg::CfgEchoCancel, 0);
    chkEnableAGC_ = AddCheck(voice, "chkEnableAGC", TMsg::CfgAgc, 1);
    chkEnableMicBoost_ = AddCheck(voice, "chkEnableMicBoost", TMsg::CfgMicBoost, 2);

    rdgDTMF_ = AddGroup(PAGE_ADVANCED, "rdgDTMF", TMsg::CfgDtmf, 2);
    rdgDTMFButtons_ = new QButtonGroup(rdgDTMF_);
    // Radios fill two columns row by row, so i = 3 gives column 1, row 1, at left 216 and top 45.
    // Each radio's id is i, which button(c.tDTMF) and button(DTMF_SIPINFO) look up.
    for (int i = 0; i < static_cast<int>(kDTMFNames.size()); ++i) {
        auto* radio = new QRadioButton(QLatin1String(kDTMFNames[i]), rdgDTMF_);
        radio->setObjectName(QStringLiteral("rdgDTMF%1").arg(i));
        const int column = i % 2, row = i / 2;
        radio->setGeometry(16 + column * (kInnerWidth / 2), RowTop(row), kInnerWidth / 2 - 24,
                           kFieldHeight);
        rdgDTMFButtons_->addButton(radio, i);
    }

    QGroupBox* volume = AddGroup(PAGE_ADVANCED, "grpDTMFVol", TMsg::CfgDtmfVolume, 1);
    txtDTMFVol_ = AddEdit(volume, "txtDTMFVol", TMsg::CfgVolume, 0);
}

void TfrmConfiguration::CreateNetworkPage() {
    QGroupBox* sip = AddGroup(PAGE_NETWORK, "grpSIPPort", TMsg::CfgSipOptions, 1);
    txtSIPPort_ = AddEdit(sip, "txtSIPPort", TMsg::CfgSipPort, 0);
    QGroupBox* rtp = AddGroup(PAGE_NETWORK, "grpRTPPort", TMsg::CfgRtpOptions, 1);
    txtRTPPort_ = AddEdit(rtp, "txtRTPPort", TMsg::CfgRtpPort, 0);
    QGroupBox* qos = AddGroup(PAGE_NETWORK, "grpQOS", TMsg::CfgQosOptions, 2);
    cboCallQOS_ = AddCombo(qos, "cboCallQOS", TMsg::CfgSignalingQos, 0);
    cboMediaQOS_ = AddCombo(qos, "cboMediaQOS", TMsg::CfgMediaQos, 1);
}

void TfrmConfiguration::CreateGeneralPage() {
    QGroupBox* url = AddGroup(PAGE_GENERAL, "grpTelURLRequest", TMsg::CfgUrlProtocol, 2);
    chkCatchTelURLRequest_ = AddCheck(url, "chkCatchTelURLRequest", TMsg::CfgCatchUrlProtocol, 0);
    txtPrefixTelURLRequest_ = AddEdit(url, "txtPrefixTelURLRequest", TMsg::CfgDialPrefix, 1);

    grpIntegrator_ = AddGroup(PAGE_GENERAL, "grpIntegrator", TMsg::CfgIntegrator, 5);
    // This window's eventFilter also receives the integrator group's events.
    grpIntegrator_->installEventFilter(this);
    chkIntegratorEnabled_ =
        AddCheck(grpIntegrator_, "chkIntegratorEnabled", TMsg::CfgEnableIntegrator, 0);
    cboIntegratorMethod_ = AddCombo(grpIntegrator_, "cboIntegratorMethod", TMsg::CfgMethod, 1);
    txtIntegratorTarget_ = AddEdit(grpIntegrator_, "txtIntegratorTarget", TMsg::CfgTarget, 2);
    txtIntegratorSeparator1_ =
        AddEdit(grpIntegrator_, "txtIntegratorSeparator1", TMsg::CfgSeparator1, 3);
    txtIntegratorSeparator2_ =
        AddEdit(grpIntegrator_, "txtIntegratorSeparator2", TMsg::CfgSeparator2, 4);

    QGroupBox* answer = AddGroup(PAGE_GENERAL, "grpAutoAnswer", TMsg::CfgAutoAnswer, 1);
    chkAutoAnswerEnabled_ = AddCheck(answer, "chkAutoAnswerEnabled", TMsg::CfgEnableAutoAnswer, 0);
    QGroupBox* dnd = AddGroup(PAGE_GENERAL, "grpDNDEnabled", TMsg::CfgDnd, 1);
    chkDNDEnabled_ = AddCheck(dnd, "chkDNDEnabled", TMsg::CfgDisableDnd, 0);
    QGroupBox* outgoing =
        AddGroup(PAGE_GENERAL, "grpOutgoingCallsEnabled", TMsg::CfgOutgoingCalls, 1);
    chkBlockOutgoingCalls_ =
        AddCheck(outgoing, "chkBlockOutgoingCalls", TMsg::CfgBlockOutgoingCalls, 0);
}

// Edits report any textChanged, including setText during loading, which is why FormShow resets the
// counters afterwards. Check boxes and combos use clicked and activated, which only user action
// emits.
void TfrmConfiguration::ConnectTracking() {
    for (QLineEdit* edit : edits_)
        connect(edit, &QLineEdit::textChanged, this, [this] { genericComponentChange(); });
    for (QCheckBox* check : {chkRegisterSIPProxy_, chkAvoidInvalidRequest_,
                             chkEnableEchoNoiseCancellation_, chkEnableAGC_, chkEnableMicBoost_,
                             chkAutoAnswerEnabled_, chkDNDEnabled_, chkBlockOutgoingCalls_})
        connect(check, &QCheckBox::clicked, this, [this] { genericComponentChange(); });
    connect(rdgDTMFButtons_, &QButtonGroup::buttonClicked, this,
            [this] { genericComponentChange(); });
    for (QComboBox* combo :
         {cboEnableKeepAlive_, cboCallQOS_, cboMediaQOS_, cboIntegratorMethod_}) {
        connect(combo, &QComboBox::activated, this, [this] { genericComponentChange(); });
        // A typed text is copied on Save like a chosen one, so it is an edit too.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [this] { genericComponentChange(); });
    }
    // These three check boxes go to their own handlers instead of genericComponentChange, as they
    // also change which controls are enabled.
    connect(chkSIPProxy2_, &QCheckBox::clicked, this, [this] { chkSIPProxy2Click(); });
    connect(chkCatchTelURLRequest_, &QCheckBox::clicked, this,
            [this] { chkCatchTelURLRequestClick(); });
    connect(chkIntegratorEnabled_, &QCheckBox::clicked, this,
            [this] { chkIntegratorEnabledClick(); });
    for (QListWidget* list : {lstAudioIn_, lstAudioOut_, lstAudioRing_}) {
        // audioComponentChange also runs when SelectDevice sets a row during loading, since
        // currentRowChanged fires for programmatic changes.
        connect(list, &QListWidget::itemClicked, this, [this] { audioComponentChange(); });
        // Arrow keys move the selection without a click.
        connect(list, &QListWidget::currentRowChanged, this, [this] { audioComponentChange(); });
    }
}

}  // namespace qel
