#pragma once
// The call controller: start-up checks, the line state and its display, the call
// actions, cues, devices and notifications. Everything runs on the UI thread; the
// window, the engine events and the timers only call operations of this class.
// Each operation is in the file named for its concern (validate_*.cpp).

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "control/IMainView.h"
#include "core/notify_worker.h"
#include "engine/IVaxController.h"
#include "media/ICuePlayer.h"
#include "media/sound_devices.h"

namespace qel {

class TVax;

// What the configuration window reports when it closes: nothing to do, only the audio
// devices were picked, or other settings were edited.
enum TConfigOutcome_OPT : int { CONFIG_UNCHANGED, CONFIG_DEVICESONLY, CONFIG_CHANGED };

// What TValidate needs from the layers that are wired to it after construction.
struct TValidateServices {
    // Lists the sound cards; the engine's list unless a test gives its own.
    std::function<SoundDeviceLists()> listSoundDevices = ListSoundDevices;
};

class TValidate : public IVaxController {
  public:
    // Runs the start-up checks. On return either the call record is reset and the
    // program may run, or AppInfo.bForceAppTerminate is set and the errors were shown.
    explicit TValidate(TValidateServices services = {});
    ~TValidate() override;
    TValidate(const TValidate&) = delete;
    TValidate& operator=(const TValidate&) = delete;

    // Wiring, in start-up order: the window, its cue player, then the engine wrapper.
    // Until the view is attached nothing is shown; until the engine is attached the
    // engine operations answer false.
    void AttachView(IMainView* view) { view_ = view; }
    void AttachCuePlayer(ICuePlayer* player);
    void AttachEngine(TVax* vax) { vax_ = vax; }

    // The screen-pop of an answered call's display name; unset until the integrator
    // is wired, and then there is nothing to hand over.
    std::function<bool(const std::string& sText)> integrator;
    // The configuration window shown modally, answering its outcome; unset until it exists,
    // and then nothing was changed.
    std::function<TConfigOutcome_OPT()> showConfiguration;
    // Hands work to the UI thread from the integrator's threads; unset, their failure
    // boxes are not shown.
    TUiPost uiPost = [](std::function<void()>) {};

    // ---- life cycle (validate_startup.cpp) ----
    std::string GetSkinDirectory() const;
    std::string GetSkin() const;
    int GetLanguage() const;
    bool AddStartupError(const std::string& text);
    bool VerifySIPConf(bool bVerifyIniConfig);
    bool SaveGeneralIniCloseApp();
    // False after an error; its reason then goes to `sError` when given.
    bool SaveIniConfig(std::string* sError = nullptr);

    // ---- line state and display (validate_state.cpp) ----
    bool SetState(bool bMissedCall, int nStatusCode) override;
    bool BlockDialPadPanel(bool bBlock);
    static std::string AbbreviateText(const std::string& text, int width);

    // ---- call actions (validate_calls.cpp, validate_transfer.cpp, validate_toggles.cpp) ----
    bool Dial(const std::string& sNumber);
    bool Answer() override;
    bool HangUp(bool bMissedCall) override;
    bool UpdateLastCalls(const std::string& sNumber, bool bOnlyFill);
    bool StartGetDigitsToTransfer();
    bool ChangeTransferBetweenSendAbort();
    bool Transfer(const std::string& sNumber);
    bool CancelTransfer() override;
    bool EnableSIP();
    bool DisableSIP();
    bool RegisterToProxy();
    bool UnRegisterToProxy();
    bool SetAutoAnswer(bool bForceFalse);
    bool SetDoNotDisturb();
    bool SetHold();
    bool SetMicMute();
    bool SetSpkMute();
    bool SetRec();
    bool SetSpkVol(int nVolume) override;
    bool SetMicVol(int nVolume) override;
    bool SendDigit(const std::string& sDigit);

    // ---- devices, caller check and attention (validate_devices.cpp, validate_notify.cpp) ----
    bool ValidateAudioDevices(const std::string& sAudioDeviceIn, const std::string& sAudioDeviceOut,
                              const std::string& sAudioDeviceRing) override;
    // Reads the sound cards afresh (a headset plugged in or pulled out since the last look);
    // left as they are while a call or cue uses one.
    void ReloadSoundDevices();
    bool ValidateFromURI(const std::string& sFromURI) override;
    void ShowTrayIconMessage(int tType, const std::string& sMessage,
                             int nTimeoutInSeconds) override;
    bool SetWindowFlash(bool bEnable) override;
    void ForceForegroundNoActivate();

    // ---- driven from outside (validate_remote.cpp, validate_integrator.cpp) ----
    // A NOTIFY dial command: the window comes forward and flashes, the box shows the number.
    void ExecuteDialCommand(const std::string& sDest);
    // One argument handed over by a later start; false only on an exception.
    bool HandleDialArgument(const std::string& sArgument);
    // Hands an answered call's display name to the configured target on a thread of its own.
    bool Integrator(const std::string& sText);

    // ---- cues, ring mode, ring volume (validate_cues.cpp) ----
    bool PlayAudioRingIn(int nDevice) override;
    bool PlayAudioRingOut(int nDevice);
    bool PlayAudioDTMF(int nDevice) override;
    bool PlayAudioBeep(int nDevice) override;
    bool StopAudioRing() override;
    bool SetRingMode(bool bRinging) override;
    bool SetRingVol(int nVolume);
    bool SetRingMute();
    void ApplyRingVolume() override;
    // The cue player's end of playback (wavPlayAudioDeactivate).
    void CueFinished();

    std::mutex AudioControlLock;
    std::mutex HangupLock;

  private:
    bool Create();
    void SelectLanguage();
    void ChooseProxy();
    void CheckSoundDevices();
    bool SkinIsIntact() const;
    void ReportStartupErrors();
    void Terminate();
    void ApplyConfigOutcome(TConfigOutcome_OPT outcome);
    bool PlayCue(const std::string& fileName, int nDevice);

    TValidateServices services_;
    IMainView* view_ = nullptr;
    ICuePlayer* cuePlayer_ = nullptr;
    TVax* vax_ = nullptr;
    int nFlashWindowActive_ = 0;
    // The balloon icon kept when a message names no known kind.
    TTrayMessages_OPT tTrayKind_ = MSG_TRAYINFO;
};

// The one controller, set by the program entry for as long as it lives.
extern TValidate* Validate;

// Asks the running application to end its message loop (a no-op without one).
void RequestTermination();

}  // namespace qel
