#pragma once
// The call controller. This file holds its life cycle: the start-up checks of
// Create, the settings it saves, and the account check that starts the engine.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/sound_devices.h"

namespace qel {

// What TValidate needs from the layers that are wired to it after construction.
struct TValidateServices {
    // Lists the sound cards; the engine's list unless a test gives its own.
    std::function<SoundDeviceLists()> listSoundDevices = ListSoundDevices;
};

class TValidate {
public:
    // Runs the start-up checks. On return either the call record is reset and the
    // program may run, or AppInfo.bForceAppTerminate is set and the errors were shown.
    explicit TValidate(TValidateServices services = {});
    ~TValidate();
    TValidate(const TValidate&) = delete;
    TValidate& operator=(const TValidate&) = delete;

    std::string GetSkinDirectory() const;
    std::string GetSkin() const;
    int GetLanguage() const;

    bool AddStartupError(const std::string& text);

    // Account check at start-up (bVerifyIniConfig true). Returns false only when an
    // error escaped. `onAccountComplete` and `onAccountIncomplete` are how the engine
    // start and the configuration window reach this check.
    bool VerifySIPConf(bool bVerifyIniConfig);
    std::function<bool()> onAccountComplete;
    std::function<void()> onAccountIncomplete;

    // Volumes and the last-calls list, written at every close.
    bool SaveGeneralIniCloseApp();
    // Every setting the configuration window edits.
    bool SaveIniConfig();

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

    TValidateServices services_;
};

// The one controller, set by the program entry for as long as it lives.
extern TValidate* Validate;

// Asks the running application to end its message loop (a no-op without one).
void RequestTermination();

}  // namespace qel
