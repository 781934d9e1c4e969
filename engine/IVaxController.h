#pragma once
// What the engine wrapper asks of the call controller: the display of the line
// state, the call actions it triggers from engine events, cues and attention.

#include <string>

#include "core/untVariables.h"

namespace qel {

class IVaxController {
  public:
    virtual ~IVaxController() = default;

    virtual bool SetState(bool bMissedCall, int nStatusCode) = 0;
    virtual bool ValidateAudioDevices(const std::string& sAudioDeviceIn,
                                      const std::string& sAudioDeviceOut,
                                      const std::string& sAudioDeviceRing) = 0;
    virtual bool ValidateFromURI(const std::string& sFromURI) = 0;

    virtual bool Answer() = 0;
    virtual bool HangUp(bool bMissedCall) = 0;
    virtual bool CancelTransfer() = 0;
    virtual bool SetMicVol(int nVolume) = 0;
    virtual bool SetSpkVol(int nVolume) = 0;

    virtual bool SetRingMode(bool bRinging) = 0;
    virtual bool PlayAudioRingIn(int nDevice) = 0;
    virtual bool PlayAudioDTMF(int nDevice) = 0;
    virtual bool PlayAudioBeep(int nDevice) = 0;
    virtual bool StopAudioRing() = 0;
    // The ring player's volume back to nRingVol percent (engine start).
    virtual void ApplyRingVolume() = 0;

    virtual bool SetWindowFlash(bool bEnable) = 0;
    virtual void ShowTrayIconMessage(int tType, const std::string& sMessage,
                                     int nTimeoutInSeconds) = 0;
};

// Every change of the line state: the record first, then its display. UI thread.
inline void EnterState(IVaxController& controller, TVaxSIPState_OPT state, bool bMissedCall = false,
                       int nStatusCode = 0) {
    VaxSIPInfo.tSIPState = state;
    controller.SetState(bMissedCall, nStatusCode);
}

}  // namespace qel
