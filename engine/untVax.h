#pragma once
// The engine wrapper: starts and stops the one SIP user-agent control, places and
// takes calls on line 0, records, and turns the control's events into line states
// and controller actions. Runs on the UI thread only.

#include <mutex>
#include <string>
#include <vector>

#include "useragent/IVaxSIPEvents.h"

namespace qel {

class IVaxSIPUserAgent;
class IVaxController;

class TVax : public IVaxSIPEvents {
  public:
    // `hangupLock` guards VaxSIPInfo.bInHangupProcess; it is the controller's.
    TVax(IVaxSIPUserAgent& VaxSIP, IVaxController& controller, std::mutex& hangupLock);
    ~TVax() override;
    TVax(const TVax&) = delete;
    TVax& operator=(const TVax&) = delete;

    // ---- set-up and registration ----
    bool EnableSIP(int nTotalLine);
    bool DisableSIP();
    bool RegisterToProxy();
    bool UnRegisterToProxy();
    int GetAudioInDeviceTotal();
    int GetAudioOutDeviceTotal();
    bool GetListAudioDeviceIn(std::vector<std::string>& Strings);
    bool GetListAudioDeviceOut(std::vector<std::string>& Strings);
    int GetIDAudioDeviceIn(const std::string& sDeviceParam);
    int GetIDAudioDeviceOut(const std::string& sDeviceParam);
    // Turns the control's last error into its message; see the table in vax_error_messages.
    int HandleVaxObjectError(bool bQuiet);

    // ---- call operations (line 0) ----
    bool Dial(int nLineNumber, const std::string& sNumber);
    bool Answer(int nLineNumber);
    bool HangUp(int nLineNumber, bool bMissedCall);
    bool SetHold(int nLineNumber);
    bool SetMicMute(int nLineNumber);
    bool SetSpkMute(int nLineNumber);
    bool SetMicVol(int nLineNumber, int nVolume);
    bool SetSpkVol(int nLineNumber, int nVolume);
    bool SendDigit(int nLineNumber, const std::string& sDigit);
    bool SetAutoAnswer(bool bForceFalse);
    bool SetDoNotDisturb();
    bool StartGetDigitsToTransfer(int nLineNumber);
    bool CancelTransfer(int nLineNumber);
    bool Transfer(int nLineNumber, const std::string& sNumber);
    bool SetRec(int nLineNumber);

    // ---- the control's events ----
    void OnIncomingCall(const std::string& CallId, const std::string& DisplayName,
                        const std::string& UserName, const std::string& FromURI,
                        const std::string& ToURI) override;
    void OnIncomingCallRingingStart(const std::string& CallId) override;
    void OnIncomingCallRingingStop(const std::string& CallId) override;
    void OnSuccessToConnect(int LineNo, const std::string& ToRTPIP, int ToRTPPort) override;
    void OnDisconnectCall(int LineNo) override;
    void OnMediaTimeout(int LineNo) override;
    void OnRecordingStopped(int LineNo) override;
    void OnProvisionalResponse(int LineNo, int StatusCode,
                               const std::string& ReasonPhrase) override;
    void OnRequestFailureResponse(int LineNo, int StatusCode,
                                  const std::string& ReasonPhrase) override;
    void OnGeneralFailureResponse(int LineNo, int StatusCode,
                                  const std::string& ReasonPhrase) override;
    void OnSuccessToTransfer(int LineNo) override;
    void OnFailToTransfer(int LineNo, int StatusCode, const std::string& ReasonPhrase) override;
    void OnTryingToRegister() override;
    void OnTryingToReRegister() override;
    void OnSuccessToRegister() override;
    void OnFailToRegister() override;
    void OnFailToReRegister() override;
    void OnFailToUnRegister() override;
    void OnFailToRegisterEx(int StatusCode, const std::string& ReasonPhrase) override;
    void OnFailToReRegisterEx(int StatusCode, const std::string& ReasonPhrase) override;
    void OnDTMFDigit(int LineNo, const std::string& Digit) override;
    void OnMsgNOTIFY(const std::string& Msg, const std::string& SourceIP) override;

  private:
    enum class TDeviceSide { In, Out };  // capture, playback
    int DeviceTotal(TDeviceSide side);
    std::string DeviceName(TDeviceSide side, int id);
    bool ListDevices(TDeviceSide side, std::vector<std::string>& Strings);
    int DeviceId(TDeviceSide side, const std::string& sDeviceParam);

    bool InitializeEngine(int nTotalLine);
    bool OpenLines(int nTotalLine);
    bool SetCodecs();
    bool SetAudioProcessing();
    bool SetQoS();
    bool SetDTMFMode();
    void ReportRefusedAnswer();
    // A registration failure: the retry is armed; the line goes offline now or after its call.
    void OnRegistrationFailed();
    bool StartCallRecording(int nLineNumber);
    bool StopCallRecording(int nLineNumber);
    // Saves the stopped recording at sRecFileName or, when that fails (box shown unless
    // `bQuiet`), in the first other folder that takes it; the path it went to, empty if none.
    std::string SaveCallRecording(int nLineNumber, bool bQuiet);
    // Lets window messages run for `times` × 100 ms (engine events arrive meanwhile).
    void WaitProcessingMessages(int times);

    IVaxSIPUserAgent& VaxSIP;
    IVaxController& controller_;
    std::mutex& HangupLock;
    // The registration failed while a call held the line.
    bool registrationLost_ = false;
};

}  // namespace qel
