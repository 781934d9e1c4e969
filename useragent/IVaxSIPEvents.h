#pragma once
// What the SIP user-agent control reports. Delivered on the UI thread, one at a time, in the order
// the network produced them.

#include <string>

namespace qel {

class IVaxSIPEvents {
  public:
    virtual ~IVaxSIPEvents() = default;

    virtual void OnIncomingCall(const std::string& CallId, const std::string& DisplayName,
                                const std::string& UserName, const std::string& FromURI,
                                const std::string& ToURI) = 0;
    virtual void OnIncomingCallRingingStart(const std::string& CallId) = 0;
    virtual void OnIncomingCallRingingStop(const std::string& CallId) = 0;
    virtual void OnSuccessToConnect(int LineNo, const std::string& ToRTPIP, int ToRTPPort) = 0;
    virtual void OnDisconnectCall(int LineNo) = 0;
    // The far end sent nothing for 30 s; the control has ended the call (BYE) in its place.
    virtual void OnMediaTimeout(int LineNo) = 0;
    // The recording stopped growing (a full disk): the control has stopped it; its file holds
    // what was written and waits for SaveRecordingToWaveFile.
    virtual void OnRecordingStopped(int LineNo) = 0;
    virtual void OnProvisionalResponse(int LineNo, int StatusCode,
                                       const std::string& ReasonPhrase) = 0;
    virtual void OnRequestFailureResponse(int LineNo, int StatusCode,
                                          const std::string& ReasonPhrase) = 0;
    virtual void OnGeneralFailureResponse(int LineNo, int StatusCode,
                                          const std::string& ReasonPhrase) = 0;
    // The far end accepted the REFER and did not report a failure within a short wait.
    virtual void OnSuccessToTransfer(int LineNo) = 0;
    // The REFER was refused, went unanswered, or the far end reported the transfer failed.
    virtual void OnFailToTransfer(int LineNo, int StatusCode, const std::string& ReasonPhrase) = 0;
    virtual void OnTryingToRegister() = 0;
    virtual void OnTryingToReRegister() = 0;
    virtual void OnSuccessToRegister() = 0;
    virtual void OnFailToRegister() = 0;
    virtual void OnFailToReRegister() = 0;
    virtual void OnFailToUnRegister() = 0;
    virtual void OnFailToRegisterEx(int StatusCode, const std::string& ReasonPhrase) = 0;
    virtual void OnFailToReRegisterEx(int StatusCode, const std::string& ReasonPhrase) = 0;
    virtual void OnDTMFDigit(int LineNo, const std::string& Digit) = 0;
    // SourceIP: the network address the request came from, numeric.
    virtual void OnMsgNOTIFY(const std::string& Msg, const std::string& SourceIP) = 0;
};

}  // namespace qel
