/*
 * Declares the call-control surface the application drives: set-up and tear-down, lines,
 * registration, per-line calls, audio processing, DTMF, QoS, recording and device queries.
 * Outcomes come back two ways: at once as the returned value, and later as IVaxSIPEvents callbacks
 * sent to the listener set here. Calls that take a line number act on that line only, while the
 * mute, volume and do-not-disturb calls take none.
 */
#pragma once
// The operations of the SIP user-agent control. Each returns true on success; after a failure
// GetVaxObjectError gives the reason (useragent/vax_errors.h). Line numbers count from 0; device
// ids count from 0 and -1 means the system default.

#include <string>

namespace qel {

// Only a pointer to the listener appears here, so a declaration is enough; listeners include the
// events header themselves.
class IVaxSIPEvents;

class IVaxSIPUserAgent {
  public:
    // Virtual so an implementation can be destroyed through this interface.
    virtual ~IVaxSIPUserAgent() = default;

    // Where events go; nullptr drops them. The listener must outlive the control or be reset.
    virtual void SetEventListener(IVaxSIPEvents* listener) = 0;

    // UseSoundDevice is accepted here, but TVaxSIPUserAgent drops it without using it.
    virtual bool InitializeEx(bool BindToListenIP, const std::string& ListenIP, int ListenPort,
                              const std::string& UserName, const std::string& Login,
                              const std::string& LoginPwd, const std::string& DisplayName,
                              const std::string& DomainRealm, const std::string& SIPProxy,
                              const std::string& SIPOutBoundProxy, bool UseSoundDevice,
                              int TotalLine) = 0;
    virtual bool UnInitialize() = 0;
    // Returns a code rather than a bool; read it right after the failing call, since in
    // TVaxSIPUserAgent a call that records no error leaves the previous code in place.
    virtual int GetVaxObjectError() = 0;

    virtual bool OpenLine(int LineNo, bool BindToRTPRxIP, const std::string& RTPRxIP,
                          int RTPRxPort) = 0;
    virtual bool CloseLine(int LineNo) = 0;

    virtual bool SetUserAgentSIP(const std::string& UserAgent) = 0;
    virtual bool EnableKeepAlive(int Seconds) = 0;
    virtual bool RegisterToProxy(int Expire) = 0;
    virtual bool UnRegisterToProxy() = 0;

    virtual bool DeselectAllVoiceCodec() = 0;
    virtual bool SelectVoiceCodec(int CodecNo) = 0;

    virtual bool EnableEchoNoiseCancellation() = 0;
    virtual bool DisableEchoNoiseCancellation() = 0;
    virtual bool EnableAGC(int Level) = 0;
    virtual bool DisableAGC() = 0;
    virtual bool EnableMicBoost() = 0;
    virtual bool DisableMicBoost() = 0;

    // The SIP setting covers the whole control and the RTP one a single line, so the RTP pair
    // names the line on both activate and deactivate.
    virtual bool ActivateQosSIP(int PriorityQos) = 0;
    virtual bool DeactivateQosSIP() = 0;
    virtual bool ActivateQosRTP(int LineNo, int PriorityQos) = 0;
    virtual bool DeactivateQosRTP(int LineNo) = 0;

    virtual bool EnableForceInbandDTMF(int LineNo) = 0;
    virtual bool DisableForceInbandDTMF(int LineNo) = 0;
    virtual bool EnableForceRfc2833DTMF(int LineNo) = 0;
    virtual bool DisableForceRfc2833DTMF(int LineNo) = 0;
    virtual bool EnableForceInfoDTMF(int LineNo) = 0;
    virtual bool DisableForceInfoDTMF(int LineNo) = 0;
    virtual bool SetDTMFVolume(int Volume) = 0;
    virtual bool DigitDTMF(int LineNo, const std::string& Digit) = 0;

    // Connect and AcceptCall choose the input and output devices for each call, so two calls can
    // use different devices.
    virtual bool Connect(int LineNo, const std::string& ToURI, int InputDeviceId,
                         int OutputDeviceId) = 0;
    virtual bool AcceptCall(int LineNo, const std::string& CallId, int InputDeviceId,
                            int OutputDeviceId) = 0;
    // Works on the CallId that OnIncomingCall reported, not on a line number.
    virtual bool RejectCall(const std::string& CallId) = 0;
    virtual bool Disconnect(int LineNo) = 0;
    // Answers through the bool itself, so false here means the line is not busy, not only that the
    // call failed; IsRecording works the same way.
    virtual bool IsLineBusy(int LineNo) = 0;
    virtual bool HoldLine(int LineNo) = 0;
    virtual bool UnHoldLine(int LineNo) = 0;
    // Sends the REFER; its outcome arrives as OnSuccessToTransfer or OnFailToTransfer.
    virtual bool TransferCallEx(int LineNo, const std::string& ToUserName) = 0;

    virtual bool MuteMic(bool Mute) = 0;
    virtual bool MuteSpk(bool Mute) = 0;
    virtual bool SetMicVolume(int Volume) = 0;
    virtual bool SetSpkVolume(int Volume) = 0;

    virtual bool EnableDonotDisturb() = 0;
    virtual bool DisableDonotDisturb() = 0;

    virtual bool ResetRecording(int LineNo) = 0;
    virtual bool StartRecording(int LineNo, int RecordVoice, bool RecordCompress) = 0;
    virtual bool IsRecording(int LineNo) = 0;
    virtual bool StopRecording(int LineNo) = 0;
    virtual bool SaveRecordingToWaveFile(int LineNo, const std::string& FileName) = 0;

    // The totals bound the ids the name getters accept: with a total of 3, ids 0, 1 and 2 are
    // valid.
    virtual int GetAudioInDevTotal() = 0;
    virtual int GetAudioOutDevTotal() = 0;
    virtual std::string GetAudioInDevName(int DeviceId) = 0;
    virtual std::string GetAudioOutDevName(int DeviceId) = 0;
};

}  // namespace qel
