// Save in the configuration window: the checks in their order, their messages, pages and
// focus, and what reaches the settings records.
#include "core/config_file.h"
#include "tests/ui/configuration_fixture.h"

namespace qel::test {
namespace {

// Builds a field-fault message as the box shows it: M2001's text, the field caption, then M2001's
// tail.
std::string FieldFault(const std::string& caption) {
    return AsShown(TrIn(TMsg::M2001, 0) + caption + TrIn(TMsg::M2001_Tail, 0));
}

// Each case leaves bad text in a number field, moves to the account page and presses Save. The
// window must stay open, name the field, return to the field's tab and focus the field.
TEST_F(ConfigurationTest, NumberFieldFaultsNameTheFieldOpenItsPageAndFocusIt) {
    // The cases cover a letter among digits, empty text, a leading space, hex notation, a value
    // one past the int maximum, the volume one beyond each end of 0 to 250, and a comma decimal.
    const struct {
        const char* page;  // tool-bar button
        const char* field;
        QString text;
        const char* caption;
        const char* tab;
    } cases[] = {
        {"cmdAdvanced", "txtRegistrationExpiry", "3O0", "Enviar Reregister (Seg)", "tabAdvanced"},
        {"cmdAdvanced", "txtEnableKeepAlive", "", "Habilita Keep Alive (Seg)", "tabAdvanced"},
        {"cmdNetwork", "txtSIPPort", "", "Porta", "tabNetwork"},
        {"cmdNetwork", "txtSIPPort", " 5060", "Porta", "tabNetwork"},
        {"cmdNetwork", "txtSIPPort", "0x13C4", "Porta", "tabNetwork"},
        {"cmdNetwork", "txtRTPPort", "2147483648", "Porta", "tabNetwork"},
        {"cmdAdvanced", "txtDTMFVol", "-1", "Volume (0-250)", "tabAdvanced"},
        {"cmdAdvanced", "txtDTMFVol", "251", "Volume (0-250)", "tabAdvanced"},
        {"cmdAdvanced", "txtDTMFVol", "1,5", "Volume (0-250)", "tabAdvanced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = '" + c.text.toStdString() + "'");
        Open();
        // Activating the window lets the Focused check below see which field holds keyboard focus.
        window.activateWindow();
        Page(c.page);
        Type(c.field, c.text);
        // Save on another page still leads back to the field.
        Page("cmdAccount");
        Save();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(LastBox(), FieldFault(c.caption));
        EXPECT_EQ(CurrentPage(), c.tab);
        EXPECT_EQ(Focused(), c.field);
        // Cancel closes the window, so the next case opens it afresh.
        Cancel();
    }
}

TEST_F(ConfigurationTest, NumberFieldsTakeAnyIntegerAndTheVolumeItsRange) {
    // The last case writes the int minimum as -2147483647 - 1, because the literal 2147483648 does
    // not fit in an int before it is negated.
    const struct {
        const char* field;
        const char* text;
        int TConfigInfo::*target;
        int value;
    } cases[] = {
        {"txtDTMFVol", "0", &TConfigInfo::nDTMFVol, 0},
        {"txtDTMFVol", "250", &TConfigInfo::nDTMFVol, 250},
        {"txtSIPPort", "-5", &TConfigInfo::nSIPPort, -5},
        {"txtRTPPort", "+20000", &TConfigInfo::nRTPPort, 20000},
        {"txtRegistrationExpiry", "0", &TConfigInfo::nRegisterToProxyTime, 0},
        {"txtEnableKeepAlive", "-2147483648", &TConfigInfo::nKeepAliveTime, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Open();
        Type(c.field, c.text);
        Save();
        EXPECT_FALSE(window.isVisible()) << LastBox();
        EXPECT_EQ(ConfigInfo.*c.target, c.value);
        // Any accepted edit of a number field counts as a full change, not a devices-only one.
        EXPECT_EQ(window.Outcome(), CONFIG_CHANGED);
    }
}

// Volume 251 is copied into the record before the range check refuses it. The general page is
// copied later, so its flag keeps its earlier value.
TEST_F(ConfigurationTest, OutOfRangeVolumeIsKeptInTheRecordButRefused) {
    Open();
    Type("txtDTMFVol", "251");
    Save();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ConfigInfo.nDTMFVol, 251);
    // The general page comes after the volume: nothing of it was copied.
    EXPECT_TRUE(ConfigInfo.bEnableTelURLRequest);
}

// With the selected list emptied, Save fails with M2003 on the codecs page and focuses the add
// button. The account page was copied first, while the codec slots keep their former first codec.
TEST_F(ConfigurationTest, NoCodecFailsWith2003AfterTheAccountWasCopied) {
    Open();
    Type("txtUserName", "1001");
    Page("cmdCodecs");
    ClickRow("lstCodecSelected", 0);
    Click("cmdCodecDel");
    Page("cmdGeneral");
    Save();
    EXPECT_EQ(LastBox(), AsShown(TrIn(TMsg::M2003, 0)));
    EXPECT_EQ(CurrentPage(), "tabCodecs");
    EXPECT_EQ(Focused(), "cmdCodecAdd");
    EXPECT_EQ(ConfigInfo.sUserName, "1001");
    EXPECT_EQ(ConfigInfo.MyCodecsInfo.tCodec1, CODEC_G711ULAW);
}

// The selected list fills slots 1 to n in list order: the existing G711 U-LAW, then G729 and GSM
// 6.10 as added. Slot 4 stays CODEC_NULL.
TEST_F(ConfigurationTest, CodecsGoToTheSlotsInListOrder) {
    Open();
    Page("cmdCodecs");
    ClickRow("lstCodecAvailable", 3);  // G729
    Click("cmdCodecAdd");
    ClickRow("lstCodecAvailable", 0);  // GSM 6.10
    Click("cmdCodecAdd");
    Save();
    const TCodecsInfo& k = ConfigInfo.MyCodecsInfo;
    EXPECT_EQ(k.tCodec1, CODEC_G711ULAW);
    EXPECT_EQ(k.tCodec2, CODEC_G729);
    EXPECT_EQ(k.tCodec3, CODEC_GSM610);
    EXPECT_EQ(k.tCodec4, CODEC_NULL);
}

// Each case leaves one device index at -1. Save, pressed from the network page, must name that
// list's message, open the devices page and focus that list.
TEST_F(ConfigurationTest, AMissingDeviceFailsOnItsListFromAnyPage) {
    const struct {
        int TVaxSIPInfo::*index;
        TMsg message;
        const char* list;
    } cases[] = {{&TVaxSIPInfo::nAudioDeviceIn, TMsg::M2006, "lstAudioIn"},
                 {&TVaxSIPInfo::nAudioDeviceOut, TMsg::M2007, "lstAudioOut"},
                 {&TVaxSIPInfo::nAudioDeviceRing, TMsg::M2008, "lstAudioRing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        VaxSIPInfo.nAudioDeviceIn = 0;
        VaxSIPInfo.nAudioDeviceOut = 0;
        VaxSIPInfo.nAudioDeviceRing = 0;
        // The member pointer sets just this case's index to -1; the other two stay at 0.
        VaxSIPInfo.*c.index = -1;
        Open();
        Page("cmdNetwork");
        Save();
        EXPECT_EQ(LastBox(), AsShown(TrIn(c.message, 0)));
        EXPECT_EQ(CurrentPage(), "tabDevices");
        EXPECT_EQ(Focused(), c.list);
        // Picking an entry lets Save through, with the picked names.
        ClickRow(c.list, 1);
        Save();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.Outcome(), CONFIG_DEVICESONLY);
    }
    // Later cases save input index 0, so the input name is the first entry. The ring name is row
    // 1, picked in the third case.
    EXPECT_EQ(ConfigInfo.sAudioDeviceIn, "Mic A");
    EXPECT_EQ(ConfigInfo.sAudioDeviceRing, "Spk B");
}

// A failed Save has already copied the user name into the records. Cancel then reports no change
// and leaves the file as it was, but the next showing fills from the records and shows 1001.
TEST_F(ConfigurationTest, FailureThenCancelLeavesTheFileButNotTheRecords) {
    Open();
    Type("txtUserName", "1001");
    Type("txtSIPPort", "porta");
    Save();
    EXPECT_TRUE(window.isVisible());
    Cancel();
    EXPECT_EQ(window.Outcome(), CONFIG_UNCHANGED);
    EXPECT_EQ(ReadFile(ConfigFile()), kFileText);
    EXPECT_EQ(ConfigInfo.sUserName, "1001");
    Open();
    EXPECT_EQ(Text("txtUserName"), "1001");
}

// Keep-alive is on only when the combo text equals the current language's catalogue word exactly.
// A case difference, another word or the other language's word turns it off.
TEST_F(ConfigurationTest, KeepAliveIsOnOnlyForTheExactCatalogueWord) {
    const struct {
        int language;
        QString text;
        bool on;
    } cases[] = {{0, "Habilitado", true}, {0, "habilitado", false}, {0, "Desabilitado", false},
                 {0, "sim", false},       {1, "Enable", true},      {1, "Habilitado", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        LanguageIndex = c.language;
        // The record starts opposite to the expected value, so each passing case proves that Save
        // wrote it.
        ConfigInfo.bEnableKeepAlive = !c.on;
        Open();
        TypeInCombo("cboEnableKeepAlive", c.text);
        Save();
        EXPECT_FALSE(window.isVisible()) << LastBox();
        EXPECT_EQ(ConfigInfo.bEnableKeepAlive, c.on);
    }
}

// "Urgent" is not expected to change the call QOS, "Highest" sets the media QOS, and "CMD" leaves
// the integrator method at -1.
TEST_F(ConfigurationTest, QosAndIntegratorMethodFollowTheItemNamed) {
    ConfigInfo.tCallQOS = QOS_LOW;
    Open();
    Page("cmdNetwork");
    TypeInCombo("cboCallQOS", "Urgent");
    TypeInCombo("cboMediaQOS", "Highest");
    Page("cmdGeneral");
    Click("chkIntegratorEnabled");
    TypeInCombo("cboIntegratorMethod", "CMD");
    Save();
    EXPECT_FALSE(window.isVisible()) << LastBox();
    EXPECT_EQ(ConfigInfo.tCallQOS, QOS_LOW);
    EXPECT_EQ(ConfigInfo.tMediaQOS, QOS_HIGHEST);
    EXPECT_EQ(ConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod, -1);
}

// A field is refused when its text is too long for the file or holds a line break or a NUL. 1519
// ASCII characters pass and 1520 do not, while 1519 two-byte characters still pass because each
// takes one byte in the file.
TEST_F(ConfigurationTest, TextsTheFileCannotHoldAreRefusedOnTheirPage) {
    const struct {
        const char* page;
        const char* field;
        QString text;
        const char* caption;
        const char* tab;
        bool accepted;
    } cases[] = {
        {"cmdAccount", "txtUserName", QString(1519, 'a'), "User Name", "tabAccount", true},
        {"cmdAccount", "txtUserName", QString(1520, 'a'), "User Name", "tabAccount", false},
        // Two bytes in UTF-8, one in the file.
        {"cmdAccount", "txtDomain", QString(1519, QChar(0xE9)), "Domain", "tabAccount", true},
        {"cmdAccount", "txtAuthPassword", "pw\r\nX-Injected: 1", "Auth Password", "tabAccount",
         false},
        {"cmdGeneral", "txtIntegratorTarget", QString("a") + QChar(0) + "b", "Destino",
         "tabGeneral", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The records are reset per case and given one codec, so the codec check cannot fail
        // before the text check.
        ConfigInfo = {};
        ConfigInfo.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
        // A disabled field cannot take the focus.
        ConfigFeaturesInfo.MyConfigIntegratorInfo.bEnabled = true;
        Open();
        Page(c.page);
        // Pasted or set text: typing cannot enter line breaks.
        Edit(c.field)->setText(c.text);
        Page("cmdNetwork");
        Save();
        // An accepted case closes the window, so there is no box, page or focus to check.
        EXPECT_EQ(window.isVisible(), !c.accepted);
        if (c.accepted) continue;
        EXPECT_EQ(LastBox(), AsShown(TrIn(TMsg::M2010, 0) + c.caption + TrIn(TMsg::M2010_Tail, 0)));
        EXPECT_EQ(CurrentPage(), c.tab);
        EXPECT_EQ(Focused(), c.field);
        Cancel();
    }
}

}  // namespace
}  // namespace qel::test
