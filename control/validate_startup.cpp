/*
 * Builds the program's TValidate at start-up and keeps it in step with the settings. The
 * constructor runs Create, which opens the config cipher, refuses an unreadable settings file,
 * loads the settings, picks the language and the proxy, and checks the sound devices and the skin
 * digest. Problems are collected in ComposedMessage, shown together in one error box, and end the
 * program with exit code 1 through a queued quit. Afterwards VerifySIPConf either starts the
 * engine on a complete SIP setup or opens the configuration, and ApplyConfigOutcome revalidates
 * the devices, saves the settings and restarts the engine as the dialog's outcome asks.
 */
#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

#include "control/skin_digest_check.h"
#include "control/untValidate.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/text_trim.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "core/whole_file_io.h"
#include "platform/folders.h"

namespace qel {

TValidate* Validate = nullptr;

void RequestTermination() {
    // Queued, so that a request made before the message loop starts ends it at once.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

TValidate::TValidate(TValidateServices services) : services_(std::move(services)) {
    ComposedMessage.nMsgPos = 0;
    // AddStartupError doubles this vector when it is full, which relies on it starting non-empty.
    ComposedMessage.sMsgs.assign(100, std::string());
    try {
        // Create's false result needs no handling, because Create has already reported its errors
        // and asked to terminate; only exceptions are handled here.
        Create();
    } catch (const std::exception& e) {
        ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M0006) + e.what() + Tr(TMsg::M0006_Tail));
        Terminate();
    } catch (...) {
        ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M0006) + Tr(TMsg::M0006_Tail));
        Terminate();
    }
}

TValidate::~TValidate() { FreeConfigCipher(); }

bool TValidate::Create() {
    // A cipher failure is reported on its own at once, before the settings are checked.
    if (!InitConfigCipher()) AddStartupError(Tr(TMsg::M0013));
    if (ComposedMessage.nMsgPos > 0) {
        ReportStartupErrors();
        return false;
    }

    // A settings file we cannot read is not an absent one: starting on defaults would let the
    // next save replace the user's settings.
    if (const std::string why = UnreadableReason(ConfigFilePath()); !why.empty()) {
        AddStartupError(Tr(TMsg::M0005) + "\r" + why);
        ReportStartupErrors();
        return false;
    }
    // The Lib folder is created under the user's home, while skins and cues are read from Lib
    // under the program's path.
    const std::string libFolder = AppInfo.sUserHomePath + "Lib/";
    if (!DirectoryExists(libFolder)) ForceDirectories(libFolder);
    // A missing settings file only warns; start-up goes on with what LoadIniConfig provides.
    if (!FileExists(ConfigFilePath())) ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M0001));

    LoadIniConfig();
    SelectLanguage();
    ChooseProxy();
    CheckSoundDevices();
    if (!SkinIsIntact()) AddStartupError(Tr(TMsg::M0008));

    // The call record is reset only on a clean start.
    if (ComposedMessage.nMsgPos == 0) {
        ResetVaxSIPInfo(VaxSIPInfo);
        return true;
    }
    ReportStartupErrors();
    return false;
}

std::string TValidate::GetSkinDirectory() const { return AppInfo.sAppFilePath + "Lib/"; }

std::string TValidate::GetSkin() const { return ConfigInfo.sSkinName; }

int TValidate::GetLanguage() const { return LanguageIndex; }

bool TValidate::AddStartupError(const std::string& text) {
    auto& msgs = ComposedMessage.sMsgs;
    // For example, with 100 slots and nMsgPos at 100, the vector grows to 200 before the write.
    if (ComposedMessage.nMsgPos >= static_cast<int>(msgs.size())) msgs.resize(msgs.size() * 2);
    msgs[ComposedMessage.nMsgPos++] = text;
    return true;
}

void TValidate::SelectLanguage() {
    const std::string& lang = ConfigInfo.sLanguage;
    if (lang == "US") {
        LanguageIndex = 1;
    } else if (lang == "ES") {
        LanguageIndex = 2;
    } else {
        // Any other value, an empty one included, is rewritten as BR with index 0.
        ConfigInfo.sLanguage = "BR";
        LanguageIndex = 0;
    }
}

void TValidate::ChooseProxy() {
    // Proxy 1 stays the default unless the alternative proxy is enabled and proxy 2 is non-blank.
    ConfigInfo.sSIPProxyDefault = ConfigInfo.sSIPProxy1;
    if (!ConfigInfo.bAlternativeProxy || TrimControlsAndBlanks(ConfigInfo.sSIPProxy2).empty())
        return;

    const auto shown = [](const std::string& alias, const std::string& proxy) {
        return TrimControlsAndBlanks(alias).empty() ? proxy : alias;
    };
    const std::vector<std::string> items = {
        shown(ConfigInfo.sSIPProxyAlias1, ConfigInfo.sSIPProxy1),
        shown(ConfigInfo.sSIPProxyAlias2, ConfigInfo.sSIPProxy2),
    };
    // A blank alias shows the proxy address instead; any answer other than 0 or 1 keeps proxy 1,
    // and bUsingMainProxy is only ever cleared here, never set.
    const int choice = ShowChoiceDialog(Tr(TMsg::Title), Tr(TMsg::WhereAmI), items);
    if (choice == 0) {
        ConfigInfo.sSIPProxyDefault = ConfigInfo.sSIPProxy1;
    } else if (choice == 1) {
        ConfigInfo.sSIPProxyDefault = ConfigInfo.sSIPProxy2;
        AppInfo.bUsingMainProxy = false;
    }
}

void TValidate::CheckSoundDevices() {
    const SoundDeviceLists devices = services_.listSoundDevices();
    if (devices.playback.empty()) AddStartupError(Tr(TMsg::M0003));
    if (devices.capture.empty()) AddStartupError(Tr(TMsg::M0004));
}

bool TValidate::SkinIsIntact() const {
    try {
        // The skin file is <program>/Lib/<skin>.asz; an exception counts as a damaged skin.
        return SkinFileMatchesDigest(GetSkinDirectory() + GetSkin() + ".asz");
    } catch (...) {
        return false;
    }
}

void TValidate::ReportStartupErrors() {
    std::string report = Tr(TMsg::ErrorsHead);
    for (int i = 0; i < ComposedMessage.nMsgPos; ++i) report += ComposedMessage.sMsgs[i] + "\r\n";
    ShowAppMessage(MSG_BOXERROR, report);
    Terminate();
}

void TValidate::Terminate() {
    AppInfo.bForceAppTerminate = true;
    AppInfo.nExitCode = 1;
    RequestTermination();
}

bool TValidate::VerifySIPConf(bool bVerifyIniConfig) {
    try {
        if (bVerifyIniConfig) {
            // All four fields must be non-blank after trimming; the engine is then started, its
            // result ignored, and the dialog is skipped.
            const bool complete = !TrimControlsAndBlanks(ConfigInfo.sDomain).empty() &&
                                  !TrimControlsAndBlanks(ConfigInfo.sSIPProxyDefault).empty() &&
                                  !TrimControlsAndBlanks(ConfigInfo.sAuthLogin).empty() &&
                                  !TrimControlsAndBlanks(ConfigInfo.sAuthPassword).empty();
            if (complete) {
                EnableSIP();
                return true;
            }
            ShowAppMessage(MSG_BOXINFO, Tr(TMsg::M0007));
        }
        // A program closed meanwhile (the close may run while a box is open) is not set up.
        if (!AppInfo.bIsRunning) return true;
        // Without a showConfiguration callback the outcome is treated as unchanged, so nothing is
        // saved.
        ApplyConfigOutcome(showConfiguration ? showConfiguration() : CONFIG_UNCHANGED);
        return true;
    } catch (...) {
        return false;
    }
}

void TValidate::ApplyConfigOutcome(TConfigOutcome_OPT outcome) {
    // CONFIG_DEVICESONLY revalidates the devices and saves but keeps the proxy and the running
    // engine; CONFIG_CHANGED also re-picks the default proxy and restarts the engine, even when
    // the save failed.
    if (outcome != CONFIG_CHANGED && outcome != CONFIG_DEVICESONLY) return;
    ValidateAudioDevices(ConfigInfo.sAudioDeviceIn, ConfigInfo.sAudioDeviceOut,
                         ConfigInfo.sAudioDeviceRing);
    if (outcome == CONFIG_CHANGED)
        ConfigInfo.sSIPProxyDefault =
            AppInfo.bUsingMainProxy ? ConfigInfo.sSIPProxy1 : ConfigInfo.sSIPProxy2;
    std::string error;
    const bool saved = SaveIniConfig(&error);
    if (outcome == CONFIG_CHANGED) EnableSIP();
    // The settings stay in force in memory; the user must know they will not survive a restart.
    if (!saved) ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M2009) + ConfigFilePath() + "\r" + error);
}

bool TValidate::SaveGeneralIniCloseApp() {
    try {
        SaveGeneralIniValues();
        return true;
    } catch (...) {
        return false;
    }
}

bool TValidate::SaveIniConfig(std::string* sError) {
    try {
        SaveIniConfigValues();
        return true;
    } catch (const std::exception& e) {
        // Only a std::exception carries error text; any other failure leaves sError untouched.
        if (sError) *sError = e.what();
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace qel
