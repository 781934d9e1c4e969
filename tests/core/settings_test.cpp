/*
 * Tests for loading and saving the settings file held in the global records ConfigInfo,
 * VaxSIPInfo, WindowComponentInfo and ConfigFeaturesInfo. Each test points the home path at a
 * fresh temporary directory, opens the config cipher with the default password, and resets the
 * records before and after. LoadIniConfig reads key by key and throws std::runtime_error naming
 * the section and key at the first value that does not convert, keeping what it read before.
 * SaveIniConfigValues and SaveGeneralIniValues each write their own keys encrypted. SettingKeys
 * lists each key with its section, default and saver, and SettingText renders its current value
 * for the round-trip comparison.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/config_cipher.h"
#include "core/config_password.h"
#include "core/ini_file.h"
#include "tests/support/temp_dir.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAllRecords();
        // The config path follows sUserHomePath, as the last test shows, so every read and write
        // stays in the temporary directory.
        AppInfo.sUserHomePath = dir_.str();
        fs::create_directories(dir_.path() / "Lib");
        // Values are stored through the cipher, so it must be open before any load or save;
        // TearDown frees it.
        ASSERT_TRUE(InitConfigCipher(kDefaultConfigPassword));
    }
    void TearDown() override {
        FreeConfigCipher();
        ResetAllRecords();
    }
    // Starts a load as the program does: records at their program-entry values.
    void FreshLoad() {
        // The reset matters because a load leaves a field with an unknown name as it was. Without
        // it, values from an earlier load or test would survive.
        ResetAllRecords();
        AppInfo.sUserHomePath = dir_.str();
        LoadIniConfig();
    }
    // Unlike WriteConfigValue, this writes the raw text without encryption, to show how
    // undecodable stored text is read.
    static void PutPlain(const char* section, const char* key, const std::string& raw) {
        WriteIniValue(ConfigFilePath(), section, key, raw);
    }
    static std::string StoredText(const char* section, const char* key) {
        std::string text;
        // A missing key is decrypted as the empty text, and DecryptConfigValue's result is not
        // checked.
        DecryptConfigValue(ReadIniValue(ConfigFilePath(), section, key).value_or(""), text);
        return text;
    }

    test::TempDir dir_;
};

TEST_F(SettingsTest, NoFileGivesEveryDefault) {
    // With no file, the load succeeds and creates no file. Every field takes its default: all five
    // codecs are CODEC_NULL, the audio devices are "Dispositivo Padrão", and Method is 2.
    ASSERT_TRUE(LoadIniConfig());
    EXPECT_FALSE(fs::exists(ConfigFilePath()));
    const TConfigInfo& c = ConfigInfo;
    EXPECT_EQ(c.nLogVerbose, 1);
    EXPECT_EQ(c.sSkinName, "SkinQel");
    EXPECT_EQ(c.sLanguage, "BR");
    EXPECT_EQ(c.nSIPExpire, 3600);
    EXPECT_FALSE(c.bBindToListenIP);
    for (const std::string* s :
         {&c.sUserName, &c.sDisplayName, &c.sAuthLogin, &c.sAuthPassword, &c.sDomain, &c.sSIPProxy1,
          &c.sSIPProxyAlias1, &c.sSIPProxy2, &c.sSIPProxyAlias2, &c.sTelURLDialPrefix})
        EXPECT_EQ(*s, "");
    EXPECT_FALSE(c.bAlternativeProxy);
    EXPECT_TRUE(c.bRegisterToProxy);
    for (TCodecs_OPT codec :
         {c.MyCodecsInfo.tCodec1, c.MyCodecsInfo.tCodec2, c.MyCodecsInfo.tCodec3,
          c.MyCodecsInfo.tCodec4, c.MyCodecsInfo.tCodec5})
        EXPECT_EQ(codec, CODEC_NULL);
    EXPECT_EQ(c.sAudioDeviceIn, "Dispositivo Padrão");
    EXPECT_EQ(c.sAudioDeviceOut, "Dispositivo Padrão");
    EXPECT_EQ(c.sAudioDeviceRing, "Dispositivo Padrão");
    EXPECT_EQ(c.nRegisterToProxyTime, 1800);
    EXPECT_TRUE(c.bEnableKeepAlive);
    EXPECT_EQ(c.nKeepAliveTime, 10);
    EXPECT_TRUE(c.bAvoidInvalidRequest);
    EXPECT_FALSE(c.bEnableEchoNoiseCancellation);
    EXPECT_FALSE(c.bEnableAGC);
    EXPECT_FALSE(c.bEnableMicBoost);
    EXPECT_EQ(c.nSIPPort, 5060);
    EXPECT_EQ(c.nRTPPort, 10000);
    EXPECT_EQ(c.tCallQOS, QOS_NONE);
    EXPECT_EQ(c.tMediaQOS, QOS_NONE);
    EXPECT_EQ(c.tDTMF, DTMF_SIPINFO);
    EXPECT_EQ(c.nDTMFVol, 50);
    EXPECT_TRUE(c.bEnableTelURLRequest);
    EXPECT_EQ(VaxSIPInfo.nMicVol, 5);
    EXPECT_EQ(VaxSIPInfo.nSpkVol, 5);
    for (const std::string& call : WindowComponentInfo.vLastCalls) EXPECT_EQ(call, "");
    EXPECT_EQ(c.sRingFileNameIn, "RingIn.wav");
    EXPECT_EQ(c.sRingFileNameOut, "RingOut.wav");
    EXPECT_EQ(c.sDTMFFileName, "DTMF.wav");
    EXPECT_EQ(c.sBeepFileName, "Beep.wav");
    const TConfigIntegratorInfo& integ = ConfigFeaturesInfo.MyConfigIntegratorInfo;
    EXPECT_FALSE(integ.bEnabled);
    EXPECT_EQ(integ.nMethod, 2);
    EXPECT_EQ(integ.sTarget, "");
    EXPECT_EQ(integ.sSeparator1, "#");
    EXPECT_EQ(integ.sSeparator2, ":");
    const TConfigCustomButtonsInfo& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
    EXPECT_FALSE(buttons.bAutoAnswerOn);
    EXPECT_FALSE(buttons.bDNDOff);
    EXPECT_FALSE(buttons.bBlockOutgoingCalls);
}

TEST_F(SettingsTest, NamesMatchExactlyAfterTrimming) {
    const struct {
        const char *section, *key, *text;
    } stored[] = {
        {"CODECS", "CODEC_1", " G729 "},
        {"CODECS", "CODEC_2", "g729"},
        {"CODECS", "CODEC_3", "\tGSM 6.10"},
        {"CODECS", "CODEC_4", "G729"},
        {"CODECS", "CODEC_5", "G.729"},
        {"NETWORK", "CallQOS", "highest"},
        {"NETWORK", "MediaQOS", "\tHigher "},
        {"DTMF", "MODE", "force outband (rfc2833)"},
        {"INTEGRATOR", "Separator1", ""},
        {"INTEGRATOR", "Separator2", " "},
        {"INTEGRATOR", "Target", " http://x/?a=1 "},
        {"SIP", "SIPName", " bob "},
        {"LASTCALLS", "CALL_3", " 123\t"},
        {"OTHER_OPTIONS", "RING_IN_FILENAME", " r.wav "},
        {"PANEL", "LANGUAGE", " US"},
    };
    // Names of codecs, QOS levels and the DTMF mode are trimmed, then compared exactly with letter
    // case: " G729 " matches while "g729" and "G.729" do not. The last calls, the ring file name
    // and the integrator Target are trimmed, while SIPName and LANGUAGE keep their blanks.
    for (const auto& s : stored) WriteConfigValue(s.section, s.key, s.text);
    FreshLoad();
    const TCodecsInfo& codecs = ConfigInfo.MyCodecsInfo;
    EXPECT_EQ(codecs.tCodec1, CODEC_G729);
    EXPECT_EQ(codecs.tCodec2, CODEC_NULL);
    EXPECT_EQ(codecs.tCodec3, CODEC_GSM610);
    EXPECT_EQ(codecs.tCodec4, CODEC_G729);
    EXPECT_EQ(codecs.tCodec5, CODEC_NULL);
    // An unknown name leaves the field at its start-up value, not at the key's default.
    EXPECT_EQ(ConfigInfo.tCallQOS, QOS_NONE);
    EXPECT_EQ(ConfigInfo.tMediaQOS, QOS_HIGHER);
    EXPECT_EQ(ConfigInfo.tDTMF, DTMF_NONE);
    // An empty stored value gives the default; a blank one trims to nothing.
    EXPECT_EQ(ConfigFeaturesInfo.MyConfigIntegratorInfo.sSeparator1, "#");
    EXPECT_EQ(ConfigFeaturesInfo.MyConfigIntegratorInfo.sSeparator2, "");
    EXPECT_EQ(ConfigFeaturesInfo.MyConfigIntegratorInfo.sTarget, "http://x/?a=1");
    EXPECT_EQ(ConfigInfo.sUserName, " bob ");
    EXPECT_EQ(WindowComponentInfo.vLastCalls[3], "123");
    EXPECT_EQ(ConfigInfo.sRingFileNameIn, "r.wav");
    EXPECT_EQ(ConfigInfo.sLanguage, " US");

    // A field already holding a value keeps it when the name is unknown.
    ResetAllRecords();
    AppInfo.sUserHomePath = dir_.str();
    // The field is set before the load to show that an unknown stored name leaves a prior value
    // untouched.
    ConfigInfo.tCallQOS = QOS_HIGH;
    LoadIniConfig();
    EXPECT_EQ(ConfigInfo.tCallQOS, QOS_HIGH);
}

// Integers must be whole decimal text in the 32-bit signed range, with an optional sign and
// leading zeros. Trailing blanks, hex, a lone '-' and 2147483648 fail. Booleans take true or false
// in any letter case, or any integer with nonzero meaning true, so 2 is true and -0 is false;
// "yes" and "1.5" fail.
TEST_F(SettingsTest, NumbersAndBooleansConvertOrStopTheLoad) {
    const struct {
        const char *section, *key, *text, *error;
    } cases[] = {
        {"NETWORK", "SIPPort", "50x60", "'50x60' is not a valid integer value"},
        {"SIP", "SIPExpire", "2147483648", "'2147483648' is not a valid integer value"},
        {"DTMF", "Volume", "5 ", "'5 ' is not a valid integer value"},
        {"APP", "MIC_VOL", "-", "'-' is not a valid integer value"},
        {"INTEGRATOR", "Method", "0x2", "'0x2' is not a valid integer value"},
        {"SIP", "BindToListenIP", "yes", "'yes' is not a valid boolean value"},
        {"ADVANCED", "EnableAGC", "Truex", "'Truex' is not a valid boolean value"},
        {"CUSTOMBUTTONS", "DNDOff", "1.5", "'1.5' is not a valid boolean value"},
    };
    for (const auto& c : cases) {
        // Each case starts without a file, so the one bad key is the only value present.
        fs::remove(ConfigFilePath());
        WriteConfigValue(c.section, c.key, c.text);
        try {
            FreshLoad();
            // Reaching this line means the bad value was accepted.
            ADD_FAILURE() << c.text << " loaded";
        } catch (const std::runtime_error& e) {
            // The message names the key, so the administrator knows which value to mend.
            EXPECT_EQ(e.what(), "[" + std::string(c.section) + "] " + c.key + ": " + c.error);
        }
    }

    const struct {
        const char *section, *key, *text;
    } accepted[] = {
        {"SIP", "SIPExpire", "-2147483648"},   {"NETWORK", "SIPPort", "+5062"},
        {"NETWORK", "RTPPort", "0099"},        {"SIP", "BindToListenIP", "TRUE"},
        {"SIP", "RegisterToProxy", "false"},   {"ADVANCED", "EnableAGC", "2"},
        {"ADVANCED", "EnableKeepAlive", "-0"},
    };
    fs::remove(ConfigFilePath());
    for (const auto& a : accepted) WriteConfigValue(a.section, a.key, a.text);
    FreshLoad();
    // -2147483647 - 1 spells the smallest 32-bit int without an overflowing literal.
    EXPECT_EQ(ConfigInfo.nSIPExpire, -2147483647 - 1);
    EXPECT_EQ(ConfigInfo.nSIPPort, 5062);
    EXPECT_EQ(ConfigInfo.nRTPPort, 99);
    EXPECT_TRUE(ConfigInfo.bBindToListenIP);
    EXPECT_FALSE(ConfigInfo.bRegisterToProxy);
    EXPECT_TRUE(ConfigInfo.bEnableAGC);
    EXPECT_FALSE(ConfigInfo.bEnableKeepAlive);
}

// The load stops at the first bad key. SIPName, read before SIPPort, keeps "bob", while RTPPort
// and the integrator Method, read after it, stay at their reset value 0 instead of their defaults
// 10000 and 2.
TEST_F(SettingsTest, FailedLoadKeepsWhatWasReadBeforeIt) {
    WriteConfigValue("SIP", "SIPName", "bob");
    WriteConfigValue("NETWORK", "SIPPort", "bad");
    EXPECT_THROW(FreshLoad(), std::runtime_error);
    EXPECT_EQ(ConfigInfo.sUserName, "bob");
    EXPECT_EQ(ConfigInfo.nRTPPort, 0);  // after the bad key: never read
    EXPECT_EQ(ConfigFeaturesInfo.MyConfigIntegratorInfo.nMethod, 0);
}

TEST_F(SettingsTest, PlainTextCountsOnlyWhenItEqualsTheDefault) {
    // Raw text equal to the key's default is taken as that default, as "0" and "SkinQel" show.
    // Other raw text goes through decryption, which gives the empty text for "US".
    PutPlain("SIP", "BindToListenIP", "0");
    PutPlain("PANEL", "LANGUAGE", "US");
    PutPlain("PANEL", "SKIN", "SkinQel");
    FreshLoad();
    EXPECT_FALSE(ConfigInfo.bBindToListenIP);
    EXPECT_EQ(ConfigInfo.sLanguage, "");  // too short to decode: the empty text
    EXPECT_EQ(ConfigInfo.sSkinName, "SkinQel");

    // WriteConfigValue encrypts, so the same "US" now reads back as "US".
    WriteConfigValue("PANEL", "LANGUAGE", "US");
    FreshLoad();
    EXPECT_EQ(ConfigInfo.sLanguage, "US");

    PutPlain("SIP", "AlternativeProxy", "-1");
    try {
        FreshLoad();
        ADD_FAILURE() << "plain -1 loaded";
    } catch (const std::runtime_error& e) {
        // Raw "-1" decodes to the empty text, and '' is no valid boolean, so the load throws.
        EXPECT_STREQ(e.what(), "[SIP] AlternativeProxy: '' is not a valid boolean value");
    }
}

TEST_F(SettingsTest, SavedSettingsLoadBackUnchanged) {
    TConfigInfo& c = ConfigInfo;
    // The fields are set away from their defaults, including a password with '=', ';' and brackets
    // and a non-ASCII display name, so that a key lost or mangled in the round trip shows up.
    c.nSIPExpire = 120;
    c.bBindToListenIP = true;
    c.sUserName = "1001";
    c.sDisplayName = "Zé";
    c.sAuthLogin = "agent";
    c.sAuthPassword = "s3cr=t;[x]";
    c.sDomain = "pbx.example";
    c.sSIPProxy1 = "127.0.0.1:5070";
    c.sSIPProxyAlias1 = "Main";
    c.sSIPProxy2 = "127.0.0.2";
    c.sSIPProxyAlias2 = "Backup";
    c.sSIPProxyDefault = "never saved";
    c.bAlternativeProxy = true;
    c.bRegisterToProxy = false;
    c.MyCodecsInfo = {CODEC_G711ULAW, CODEC_NULL, CODEC_GSM610, CODEC_G729, CODEC_G711ALAW};
    c.sAudioDeviceIn = "Mic";
    c.sAudioDeviceOut = "Speaker";
    c.sAudioDeviceRing = "Ringer";
    c.nRegisterToProxyTime = 300;
    c.bEnableKeepAlive = false;
    c.nKeepAliveTime = 25;
    c.bAvoidInvalidRequest = false;
    c.bEnableEchoNoiseCancellation = true;
    c.bEnableAGC = true;
    c.bEnableMicBoost = true;
    c.nSIPPort = 5062;
    c.nRTPPort = 12000;
    c.tCallQOS = QOS_HIGHEST;
    c.tMediaQOS = QOS_LOWER;
    c.tDTMF = DTMF_OUTBAND;
    c.nDTMFVol = -3;
    c.bEnableTelURLRequest = false;
    c.sTelURLDialPrefix = "0";
    VaxSIPInfo.nMicVol = 9;
    VaxSIPInfo.nSpkVol = 0;
    WindowComponentInfo.vLastCalls = {"100", "", "2001", "3", "4", "5", "6", "7", "8", "99"};
    ConfigFeaturesInfo.MyConfigIntegratorInfo = {true, 1, "/usr/bin/screenpop", "|", ";"};
    ConfigFeaturesInfo.MyConfigCustomButtonsInfo = {true, true, true};

    SaveIniConfigValues();
    // Each save writes only its own keys.
    EXPECT_FALSE(ReadIniValue(ConfigFilePath(), "APP", "MIC_VOL"));
    SaveGeneralIniValues();
    // After both saves, a key is in the file exactly when its saver is not kNever.
    for (const TSettingKey& row : SettingKeys())
        EXPECT_EQ(ReadIniValue(ConfigFilePath(), row.sSection, row.sKey).has_value(),
                  row.tSaver != TSettingSaver::kNever)
            << row.sSection << " " << row.sKey;

    // Booleans are stored as "-1" and "0", and QOS levels, the DTMF mode and codecs by display
    // name. CODEC_2, being CODEC_NULL, is stored as raw empty text.
    EXPECT_EQ(StoredText("SIP", "BindToListenIP"), "-1");
    EXPECT_EQ(StoredText("SIP", "RegisterToProxy"), "0");
    EXPECT_EQ(StoredText("NETWORK", "CallQOS"), "Highest");
    EXPECT_EQ(StoredText("DTMF", "MODE"), "Force Outband (RFC2833)");
    EXPECT_EQ(StoredText("CODECS", "CODEC_1"), "G711 U-LAW");
    EXPECT_EQ(ReadIniValue(ConfigFilePath(), "CODECS", "CODEC_2"), "");
    EXPECT_EQ(StoredText("DTMF", "Volume"), "-3");

    std::vector<std::string> before;
    // before follows SettingKeys order, and the check after the reload indexes it by the same
    // walk, so both walks must see the same list.
    for (const TSettingKey& row : SettingKeys()) before.push_back(SettingText(row));
    FreshLoad();
    size_t i = 0;
    for (const TSettingKey& row : SettingKeys()) {
        const std::string expected =
            row.tSaver == TSettingSaver::kNever ? std::string(row.sDefault) : before[i];
        // The one empty entry of the last calls is stored empty and reads as its default "".
        EXPECT_EQ(SettingText(row), expected) << row.sSection << " " << row.sKey;
        ++i;
    }
    // sSIPProxyDefault was set before the save, yet it reads as "" after the reload.
    EXPECT_EQ(ConfigInfo.sSIPProxyDefault, "");
}

TEST_F(SettingsTest, LastCallsAreSavedUntrimmedAndReadTrimmed) {
    WindowComponentInfo.vLastCalls[0] = " 55 ";
    // The save writes " 55 " untrimmed, and only the load trims it to "55".
    SaveGeneralIniValues();
    EXPECT_EQ(StoredText("LASTCALLS", "CALL_0"), " 55 ");
    FreshLoad();
    EXPECT_EQ(WindowComponentInfo.vLastCalls[0], "55");
}

TEST_F(SettingsTest, UnwritableFileMakesBothSavesThrow) {
    test::WriteFile(dir_.path() / "blocker", "x");
    // A plain file stands where the home directory should be, so the config file under it cannot
    // be created. Both saves must throw and leave the file's content as "x".
    AppInfo.sUserHomePath = (dir_.path() / "blocker").string() + "/";
    EXPECT_THROW(SaveIniConfigValues(), std::runtime_error);
    EXPECT_THROW(SaveGeneralIniValues(), std::runtime_error);
    EXPECT_EQ(test::ReadFile(dir_.path() / "blocker"), "x");
}

}  // namespace
}  // namespace qel
