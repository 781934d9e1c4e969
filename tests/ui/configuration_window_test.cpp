// The configuration window: make-up, filling from the settings, editing aids, change
// tracking, the diagnostic and the drag, driven through its widgets.
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "tests/ui/configuration_fixture.h"

namespace qel::test {
namespace {

// On opening, the first page is the devices page only while the line is online; every other state
// opens on the account page. Either way exactly one tab is visible.
TEST_F(ConfigurationTest, FirstPageFollowsTheLineStateAndOnlyThatTabExists) {
    const struct {
        TVaxSIPState_OPT state;
        const char* page;
        const char* button;
    } cases[] = {{STATE_ONLINE, "tabDevices", "cmdDevices"},
                 {STATE_OFFLINE, "tabAccount", "cmdAccount"},
                 {STATE_INCALL, "tabAccount", "cmdAccount"},
                 {STATE_REGISTERING, "tabAccount", "cmdAccount"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        VaxSIPInfo.tSIPState = c.state;
        Open();
        EXPECT_EQ(CurrentPage(), c.page);
        EXPECT_TRUE(Child<QToolButton>(c.button)->isChecked());
        auto* pages = Child<QTabWidget>("pgcConfiguration");
        int visibleTabs = 0;
        // The tool-bar buttons switch pages, so every tab but the current one must be hidden.
        for (int i = 0; i < pages->count(); ++i) visibleTabs += pages->isTabVisible(i) ? 1 : 0;
        EXPECT_EQ(visibleTabs, 1);
        Cancel();
        EXPECT_FALSE(window.isVisible());
    }
}

// Geometry follows the tool bar: it is 80 high and its buttons are 74 wide. The pages start at x 2
// and overlap the bar by 22 pixels, and the window is sized around the pages.
TEST_F(ConfigurationTest, MakeUpFollowsTheLayoutRules) {
    Open();
    EXPECT_EQ(window.windowTitle().toStdString(), "Configurações - Qel Phone");
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    auto* tools = Child<QWidget>("tbrConfiguration");
    auto* pages = Child<QTabWidget>("pgcConfiguration");
    EXPECT_EQ(tools->height(), 80);
    EXPECT_EQ(pages->geometry().left(), 2);
    // For example, a tool bar ending at y 79 puts the pages' top at 80 - 22 = 58.
    EXPECT_EQ(pages->geometry().top(), tools->geometry().bottom() + 1 - 22);
    // Six buttons of 74 less 4 give a width of 440, so the window is 445 wide.
    EXPECT_EQ(pages->width(), 6 * 74 - 4);
    EXPECT_EQ(window.width(), pages->width() + 5);
    EXPECT_EQ(window.height(), tools->geometry().bottom() + 1 + pages->height() - 19);
    for (const char* name : {"cmdAccount", "cmdGeneral"}) {
        auto* button = Child<QToolButton>(name);
        EXPECT_EQ(button->width(), 74);
        EXPECT_EQ(button->iconSize(), QSize(60, 60));
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
    auto* logo = Child<QLabel>("imgConfigLogo");
    EXPECT_FALSE(logo->pixmap().isNull());
    // The logo's right edge sits 8 pixels inside the window's right edge.
    EXPECT_EQ(logo->geometry().right() + 1, window.width() - 8);
    // Buttons and link under the outer group of the page on show.
    auto* outer = Child<QWidget>("grpAccount");
    auto* cancel = Child<QWidget>("cmdAccountCancel");
    auto* save = Child<QWidget>("cmdAccountSave");
    // Cancel sits 10 pixels in from the pages' right edge and Save 10 pixels left of Cancel. Both
    // are 15 pixels below the outer group, and the link is at x 10.
    EXPECT_EQ(cancel->geometry().right() + 1, pages->width() - 10);
    EXPECT_EQ(save->geometry().right() + 1, cancel->x() - 10);
    EXPECT_EQ(save->y(), outer->geometry().bottom() + 1 + 15);
    EXPECT_EQ(Child<QWidget>("lnkAccountWebSite")->x(), 10);
    // Labels stand right-aligned left of their fields.
    auto* label = Child<QLabel>("lblUserName");
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    EXPECT_LT(label->geometry().right(), Edit("txtUserName")->x());
    EXPECT_EQ(Edit("txtAuthPassword")->echoMode(), QLineEdit::Password);
    // A frameless window gets its shape from a non-empty mask.
    EXPECT_FALSE(window.mask().isEmpty());
}

// With language index 1 the captions come out in English.
TEST_F(ConfigurationTest, CaptionsComeInTheCurrentLanguage) {
    LanguageIndex = 1;
    Open();
    EXPECT_EQ(window.windowTitle().toStdString(), "Configurations - Qel Phone");
    EXPECT_EQ(Child<QLabel>("lblSIPPort")->text().toStdString(), "Port");
    EXPECT_EQ(Child<QToolButton>("cmdNetwork")->text().toStdString(), "Network");
    EXPECT_EQ(Child<QComboBox>("cboEnableKeepAlive")->itemText(0).toStdString(), "Enable");
    // Entries without a text in the language stay empty.
    EXPECT_EQ(Child<QPushButton>("cmdAccountSave")->text().toStdString(), "");
}

// Seeds one value per page from the settings records and checks that each widget shows it. For
// example, integrator method 1 shows the item "EXE".
TEST_F(ConfigurationTest, FillsEveryPageFromTheSettings) {
    ConfigInfo.sUserName = "1001";
    ConfigInfo.sAuthPassword = "segredo";
    ConfigInfo.sSIPProxy2 = "10.0.0.2";
    ConfigInfo.nKeepAliveTime = 25;
    ConfigInfo.bEnableKeepAlive = false;
    ConfigInfo.tDTMF = DTMF_OUTBAND;
    ConfigInfo.nSIPPort = 5070;
    ConfigInfo.tMediaQOS = QOS_HIGHER;
    ConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod = 1;
    ConfigFeaturesInfo.MyConfigCustomButtonsInfo.bDNDOff = true;
    Open();
    EXPECT_EQ(Text("txtUserName"), "1001");
    EXPECT_EQ(Text("txtAuthPassword"), "segredo");
    EXPECT_EQ(Text("txtSIPProxy2"), "10.0.0.2");
    EXPECT_EQ(Text("txtEnableKeepAlive"), "25");
    EXPECT_EQ(Child<QComboBox>("cboEnableKeepAlive")->currentText().toStdString(), "Desabilitado");
    EXPECT_TRUE(Child<QAbstractButton>("rdgDTMF2")->isChecked());
    EXPECT_EQ(Text("txtSIPPort"), "5070");
    EXPECT_EQ(Child<QComboBox>("cboMediaQOS")->currentText().toStdString(), "Higher");
    EXPECT_EQ(Child<QComboBox>("cboIntegratorMethod")->currentText().toStdString(), "EXE");
    EXPECT_TRUE(Child<QCheckBox>("chkDNDEnabled")->isChecked());
    // The separator is not set above, so it comes from the settings the fixture starts with.
    EXPECT_EQ(Text("txtIntegratorSeparator1"), "#");
}

// The selected list skips CODEC_NULL slots, and the available list holds every codec not selected,
// in enumeration order.
TEST_F(ConfigurationTest, CodecListsShowTheSlotsInOrderAndTheRestInEnumerationOrder) {
    ConfigInfo.MyCodecsInfo = {CODEC_G729, CODEC_NULL, CODEC_GSM610, CODEC_NULL, CODEC_NULL};
    Open();
    EXPECT_EQ(Items("lstCodecSelected"), QStringList({"G729", "GSM 6.10"}));
    EXPECT_EQ(Items("lstCodecAvailable"), QStringList({"iLBC", "G711 A-LAW", "G711 U-LAW"}));
}

// A ring index selects that row. Any index outside the list, such as -1, 3 or 99 against three
// entries, leaves no row selected.
TEST_F(ConfigurationTest, DeviceListsComeFromTheEngineAndSelectByIndex) {
    const struct {
        int index;
        int selected;  // -1 none
    } cases[] = {{0, 0}, {2, 2}, {-1, -1}, {3, -1}, {99, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        VaxSIPInfo.nAudioDeviceRing = c.index;
        Open();
        EXPECT_EQ(Items("lstAudioIn"), QStringList({"Mic A", "Mic B"}));
        EXPECT_EQ(Items("lstAudioOut"), QStringList({"Spk A", "Spk B", "Spk C"}));
        // The ring sounds on an output device.
        EXPECT_EQ(Items("lstAudioRing"), Items("lstAudioOut"));
        auto* ring = Child<QListWidget>("lstAudioRing");
        const auto picked = ring->selectedItems();
        // No selection is reported as -1, to match the case table.
        EXPECT_EQ(picked.isEmpty() ? -1 : ring->row(picked.front()), c.selected);
        Cancel();
    }
}

// The first opening fills the list from the engine. An empty engine list on the second opening
// leaves those entries in place.
TEST_F(ConfigurationTest, EmptyEngineListsKeepTheFormerContents) {
    Open();
    Cancel();
    control.SetInputDevices({});
    Open();
    EXPECT_EQ(Items("lstAudioIn"), QStringList({"Mic A", "Mic B"}));
}

// The group of the proxy in use gets the suffix " (Em uso)" and a bold font; the other group gets
// neither.
TEST_F(ConfigurationTest, TheProxyInUseIsMarkedInBold) {
    for (bool main : {true, false}) {
        SCOPED_TRACE(main);
        AppInfo.bUsingMainProxy = main;
        Open();
        auto* inUse = Child<QGroupBox>(main ? "grpSIPProxy1" : "grpSIPProxy2");
        auto* other = Child<QGroupBox>(main ? "grpSIPProxy2" : "grpSIPProxy1");
        EXPECT_TRUE(inUse->title().endsWith(" (Em uso)"));
        EXPECT_TRUE(inUse->font().bold());
        EXPECT_FALSE(other->title().contains("Em uso"));
        EXPECT_FALSE(other->font().bold());
        Cancel();
    }
}

// Each row: what the user does, and the outcome Save reports.
TEST_F(ConfigurationTest, SaveReportsWhatTheTrackingRecorded) {
    // The outcome follows the actions, not the final state. A click on the already selected device
    // still counts as devices-only, a text edit outranks a later device click, and a codec moved
    // over and back counts as changed.
    const struct {
        const char* what;
        std::function<void(ConfigurationTest&)> act;
        TConfigOutcome_OPT outcome;
    } cases[] = {
        {"nothing", [](ConfigurationTest&) {}, CONFIG_UNCHANGED},
        {"the selected device clicked again",
         [](ConfigurationTest& t) {
             t.Page("cmdDevices");
             t.ClickRow("lstAudioIn", 0);
         },
         CONFIG_DEVICESONLY},
        {"another ring device",
         [](ConfigurationTest& t) {
             t.Page("cmdDevices");
             t.ClickRow("lstAudioRing", 0);
         },
         CONFIG_DEVICESONLY},
        {"a text edit, then a device click",
         [](ConfigurationTest& t) {
             t.Type("txtDisplayName", "Ana");
             t.Page("cmdDevices");
             t.ClickRow("lstAudioOut", 2);
         },
         CONFIG_CHANGED},
        {"a codec moved over and back",
         [](ConfigurationTest& t) {
             t.Page("cmdCodecs");
             t.ClickRow("lstCodecAvailable", 0);
             t.Click("cmdCodecAdd");
             t.ClickRow("lstCodecSelected", 1);
             t.Click("cmdCodecDel");
         },
         CONFIG_CHANGED},
        {"a check box", [](ConfigurationTest& t) { t.Click("chkRegisterSIPProxy"); },
         CONFIG_CHANGED},
        {"a DTMF mode",
         [](ConfigurationTest& t) {
             t.Page("cmdAdvanced");
             t.Click("rdgDTMF0");
         },
         CONFIG_CHANGED},
        {"a typed keep-alive text",
         [](ConfigurationTest& t) {
             t.Page("cmdAdvanced");
             t.TypeInCombo("cboEnableKeepAlive", "Desabilitado");
         },
         CONFIG_CHANGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        c.act(*this);
        Save();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.Outcome(), c.outcome);
        // No modal means Save closed the window without raising any box.
        EXPECT_EQ(driver.ModalsSeen(), 0) << LastBox();
    }
}

// Cancel discards edits: the record keeps its empty user name.
TEST_F(ConfigurationTest, CancelAfterEditsReportsNothingChanged) {
    Open();
    Type("txtUserName", "2002");
    Cancel();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Outcome(), CONFIG_UNCHANGED);
    EXPECT_EQ(ConfigInfo.sUserName, "");
}

// Add with nothing selected moves no codec and records no change.
TEST_F(ConfigurationTest, CodecButtonsWithoutASelectionDoNothing) {
    Open();
    Page("cmdCodecs");
    Child<QListWidget>("lstCodecAvailable")->clearSelection();
    Click("cmdCodecAdd");
    EXPECT_EQ(Items("lstCodecSelected"), QStringList({"G711 U-LAW"}));
    Save();
    EXPECT_EQ(window.Outcome(), CONFIG_UNCHANGED);
}

// Disabled fields still show their values, and Save copies them back. Toggling the check box twice
// counts as a change yet leaves the alternative proxy off.
TEST_F(ConfigurationTest, DisabledFieldsKeepAndSaveTheirContents) {
    ConfigInfo.bAlternativeProxy = false;
    ConfigInfo.sSIPProxy2 = "10.0.0.2";
    ConfigInfo.sSIPProxyAlias2 = "Filial";
    ConfigInfo.bEnableTelURLRequest = false;
    ConfigInfo.sTelURLDialPrefix = "0";
    ConfigFeaturesInfo.MyConfigIntegratorInfo.bEnabled = false;
    ConfigFeaturesInfo.MyConfigIntegratorInfo.sTarget = "/tmp/pop.txt";
    Open();
    for (const char* name : {"txtSIPProxy2", "txtSIPProxyAlias2", "txtPrefixTelURLRequest",
                             "txtIntegratorTarget", "txtIntegratorSeparator2"})
        EXPECT_FALSE(Edit(name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QComboBox>("cboIntegratorMethod")->isEnabled());
    EXPECT_EQ(Text("txtSIPProxy2"), "10.0.0.2");
    Click("chkSIPProxy2");
    EXPECT_TRUE(Edit("txtSIPProxy2")->isEnabled());
    Click("chkSIPProxy2");
    // The records are cleared after opening, so the values checked after Save can only have come
    // from the fields.
    ConfigInfo.sSIPProxy2.clear();
    ConfigInfo.sTelURLDialPrefix.clear();
    ConfigFeaturesInfo.MyConfigIntegratorInfo.sTarget.clear();
    Save();
    EXPECT_EQ(window.Outcome(), CONFIG_CHANGED);
    EXPECT_EQ(ConfigInfo.sSIPProxy2, "10.0.0.2");
    EXPECT_EQ(ConfigInfo.sSIPProxyAlias2, "Filial");
    EXPECT_EQ(ConfigInfo.sTelURLDialPrefix, "0");
    EXPECT_EQ(ConfigFeaturesInfo.MyConfigIntegratorInfo.sTarget, "/tmp/pop.txt");
    EXPECT_FALSE(ConfigInfo.bAlternativeProxy);
}

// Every third double click on the integrator group posts a tray message with the notify count,
// 6000 ms long.
TEST_F(ConfigurationTest, ThirdDoubleClickOnTheIntegratorShowsTheNotifyCount) {
    AppInfo.nCountSIPMsgNotify = 7;
    Open();
    Page("cmdGeneral");
    auto* group = Child<QGroupBox>("grpIntegrator");
    const auto doubleClick = [&] { QTest::mouseDClick(group, Qt::LeftButton, {}, QPoint(5, 5)); };
    doubleClick();
    doubleClick();
    EXPECT_TRUE(view.trayMessages.empty());
    doubleClick();
    ASSERT_EQ(view.trayMessages.size(), 1u);
    EXPECT_EQ(view.trayMessages[0].kind, MSG_TRAYINFO);
    EXPECT_EQ(view.trayMessages[0].text, "\r\nSN: 7");
    EXPECT_EQ(view.trayMessages[0].timeoutMs, 6000);
    // The count starts again with every showing.
    doubleClick();
    doubleClick();
    Cancel();
    Open();
    Page("cmdGeneral");
    doubleClick();
    EXPECT_EQ(view.trayMessages.size(), 1u);
}

// A left press on the logo starts a drag, and the window then moves by the mouse's offset: a move
// of (40, 25) from the grab point moves the window by (40, 25). Moves after the release, and after
// a right press, leave it where it is.
TEST_F(ConfigurationTest, DraggingByTheLogoKeepsTheGrabPointUnderTheMouse) {
    Open();
    auto* logo = Child<QLabel>("imgConfigLogo");
    const QPoint start = window.pos();
    const QPoint grab(30, 10);  // in the logo
    const QPoint grabInWindow = logo->mapTo(&window, grab);
    QMouseEvent press(QEvent::MouseButtonPress, grab, logo->mapToGlobal(grab), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(logo, &press);
    // Captured: the moves reach the window, in its coordinates.
    const QPoint to = grabInWindow + QPoint(40, 25);
    // The move is sent to the window in window coordinates, as a captured mouse delivers it.
    QMouseEvent move(QEvent::MouseMove, to, window.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    EXPECT_EQ(window.pos(), start + QPoint(40, 25));
    QMouseEvent release(QEvent::MouseButtonRelease, grabInWindow, window.mapToGlobal(grabInWindow),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
    // After the release the mouse no longer moves the window; the right button never does.
    QApplication::sendEvent(&window, &move);
    EXPECT_EQ(window.pos(), start + QPoint(40, 25));
    QMouseEvent right(QEvent::MouseButtonPress, grab, logo->mapToGlobal(grab), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(logo, &right);
    QApplication::sendEvent(&window, &move);
    EXPECT_EQ(window.pos(), start + QPoint(40, 25));
}

}  // namespace
}  // namespace qel::test
