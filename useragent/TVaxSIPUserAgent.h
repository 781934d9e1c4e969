/*
 * Declares the concrete control behind IVaxSIPUserAgent: each operation overrides its interface
 * counterpart one for one, and all state sits behind a private Impl. The object can be neither
 * copied nor moved, because the deleted copy and the user-declared destructor keep the compiler
 * from generating move operations. Destroying it shuts down a core that is still initialized.
 */
#pragma once
// The SIP user-agent control: SIP signalling on libre and call audio on mediastreamer2. Create
// and call it on the UI thread; its events arrive there too. No library header leaks from here.

#include <memory>

#include "useragent/IVaxSIPEvents.h"
#include "useragent/IVaxSIPUserAgent.h"

namespace qel {

class TVaxSIPUserAgent : public IVaxSIPUserAgent {
  public:
    TVaxSIPUserAgent();
    // Defined in the .cpp, where Impl is complete; std::unique_ptr cannot delete an incomplete
    // type, so a destructor defaulted inside this header would not compile.
    ~TVaxSIPUserAgent() override;
    // Copying is deleted because the object solely owns its Impl through std::unique_ptr.
    TVaxSIPUserAgent(const TVaxSIPUserAgent&) = delete;
    TVaxSIPUserAgent& operator=(const TVaxSIPUserAgent&) = delete;

    // Goes straight to the event sink, outside the operation wrapper, so it never changes the
    // error code.
    void SetEventListener(IVaxSIPEvents* listener) override;

    // UseSoundDevice is accepted for the interface but not used; the account fields are passed on
    // to the core.
    bool InitializeEx(bool BindToListenIP, const std::string& ListenIP, int ListenPort,
                      const std::string& UserName, const std::string& Login,
                      const std::string& LoginPwd, const std::string& DisplayName,
                      const std::string& DomainRealm, const std::string& SIPProxy,
                      const std::string& SIPOutBoundProxy, bool UseSoundDevice,
                      int TotalLine) override;
    bool UnInitialize() override;
    int GetVaxObjectError() override;

    bool OpenLine(int LineNo, bool BindToRTPRxIP, const std::string& RTPRxIP,
                  int RTPRxPort) override;
    bool CloseLine(int LineNo) override;

    bool SetUserAgentSIP(const std::string& UserAgent) override;
    bool EnableKeepAlive(int Seconds) override;
    bool RegisterToProxy(int Expire) override;
    bool UnRegisterToProxy() override;

    bool DeselectAllVoiceCodec() override;
    bool SelectVoiceCodec(int CodecNo) override;

    bool EnableEchoNoiseCancellation() override;
    bool DisableEchoNoiseCancellation() override;
    // Level is range-checked to 0..32767 but not stored.
    bool EnableAGC(int Level) override;
    bool DisableAGC() override;
    bool EnableMicBoost() override;
    bool DisableMicBoost() override;

    bool ActivateQosSIP(int PriorityQos) override;
    bool DeactivateQosSIP() override;
    bool ActivateQosRTP(int LineNo, int PriorityQos) override;
    bool DeactivateQosRTP(int LineNo) override;

    bool EnableForceInbandDTMF(int LineNo) override;
    bool DisableForceInbandDTMF(int LineNo) override;
    bool EnableForceRfc2833DTMF(int LineNo) override;
    bool DisableForceRfc2833DTMF(int LineNo) override;
    bool EnableForceInfoDTMF(int LineNo) override;
    bool DisableForceInfoDTMF(int LineNo) override;
    bool SetDTMFVolume(int Volume) override;
    bool DigitDTMF(int LineNo, const std::string& Digit) override;

    bool Connect(int LineNo, const std::string& ToURI, int InputDeviceId,
                 int OutputDeviceId) override;
    bool AcceptCall(int LineNo, const std::string& CallId, int InputDeviceId,
                    int OutputDeviceId) override;
    bool RejectCall(const std::string& CallId) override;
    bool Disconnect(int LineNo) override;
    bool IsLineBusy(int LineNo) override;
    bool HoldLine(int LineNo) override;
    bool UnHoldLine(int LineNo) override;
    bool TransferCallEx(int LineNo, const std::string& ToUserName) override;

    bool MuteMic(bool Mute) override;
    bool MuteSpk(bool Mute) override;
    bool SetMicVolume(int Volume) override;
    bool SetSpkVolume(int Volume) override;

    bool EnableDonotDisturb() override;
    bool DisableDonotDisturb() override;

    bool ResetRecording(int LineNo) override;
    // RecordVoice is passed to the core; RecordCompress is ignored.
    bool StartRecording(int LineNo, int RecordVoice, bool RecordCompress) override;
    bool IsRecording(int LineNo) override;
    bool StopRecording(int LineNo) override;
    bool SaveRecordingToWaveFile(int LineNo, const std::string& FileName) override;

    int GetAudioInDevTotal() override;
    int GetAudioOutDevTotal() override;
    // An out-of-range DeviceId records kInvalidValue but still returns the core's answer; the same
    // holds for the output getter.
    std::string GetAudioInDevName(int DeviceId) override;
    std::string GetAudioOutDevName(int DeviceId) override;

  private:
    // Completed only in the .cpp, where it holds the event sink, the media engine, the core and
    // the stored error code.
    struct Impl;
    // Set by the constructor and, with no move available, never null afterwards; each method
    // dereferences it without a check.
    std::unique_ptr<Impl> impl_;
};

}  // namespace qel
