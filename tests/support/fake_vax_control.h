/*
 * Stands in for the SIP user-agent control in tests. Every override except SetEventListener and
 * GetVaxObjectError records its call as text, and the operations also consult failure scripts the
 * test set up beforehand. Op is the common path: it logs the call, then takes the next queued
 * one-shot error for that name if there is one, otherwise a standing error. A failure stores the
 * error in lastError_ for GetVaxObjectError and returns false. Queries such as IsLineBusy,
 * IsRecording and the device lists only log and answer from values the test set, so they never
 * fail. Tests read the log through Calls, Count and CallsOf, and reach the listener stored by
 * SetEventListener through Listener() to deliver events.
 */
#pragma once
// A scripted SIP user-agent control for controller and wrapper tests. Every operation is
// logged as "Name(arg,arg,...)" (bools as 1/0, strings as given) and succeeds unless the test
// scripted a failure for it; GetVaxObjectError then gives the scripted error number.

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "useragent/IVaxSIPUserAgent.h"

namespace qel::test {

class FakeVaxControl : public IVaxSIPUserAgent {
  public:
    // ---- scripting ----
    // The next call of `op` fails with `error`; repeated calls queue further failures.
    void FailNext(const std::string& op, int error) { failNext_[op].push_back(error); }
    // Every call of `op` fails with `error` until Succeed(op).
    void FailAlways(const std::string& op, int error) { failAlways_[op] = error; }
    // Clears both scripts, dropping queued one-shot failures not yet used; lastError_ keeps its
    // last value.
    void Succeed(const std::string& op) {
        failAlways_.erase(op);
        failNext_.erase(op);
    }
    // The error GetVaxObjectError reports without a failed operation (e.g. a test of the table).
    void SetLastError(int error) { lastError_ = error; }

    // A name's position in the list is the device id that the name and total queries answer with.
    void SetInputDevices(std::vector<std::string> names) { inDevices_ = std::move(names); }
    void SetOutputDevices(std::vector<std::string> names) { outDevices_ = std::move(names); }
    // One flag serves all lines: IsLineBusy ignores its line number.
    void SetLineBusy(bool busy) { lineBusy_ = busy; }
    // StartRecording / StopRecording also set this, as the control does.
    void SetRecording(bool recording) { recording_ = recording; }

    // ---- inspection ----
    const std::vector<std::string>& Calls() const { return calls_; }
    // Only the log is cleared; scripted failures, lastError_ and the device lists stay.
    void ClearCalls() { calls_.clear(); }
    // How many logged calls start with `prefix` (e.g. "UnRegisterToProxy(" or "Connect(0,").
    int Count(const std::string& prefix) const {
        // rfind at position 0 is a starts-with test: with Connect(0,sip:a,0,0) and
        // Connect(1,sip:b,0,0) logged, Count("Connect(0,") gives 1 and Count("Connect(") gives 2.
        return static_cast<int>(std::count_if(
            calls_.begin(), calls_.end(), [&](const auto& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // The logged calls whose names are among `names`, in order (to check a sequence).
    std::vector<std::string> CallsOf(std::initializer_list<std::string> names) const {
        std::vector<std::string> out;
        for (const auto& c : calls_) {
            // The name is the text before the first '(' and is compared whole, so
            // CallsOf({"Connect"}) does not pick up Disconnect.
            const std::string name = c.substr(0, c.find('('));
            if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(c);
        }
        return out;
    }
    // Not owned; nullptr until SetEventListener is called.
    IVaxSIPEvents* Listener() const { return listener_; }
    bool Recording() const { return recording_; }

    // ---- IVaxSIPUserAgent ----
    void SetEventListener(IVaxSIPEvents* listener) override { listener_ = listener; }

    bool InitializeEx(bool BindToListenIP, const std::string& ListenIP, int ListenPort,
                      const std::string& UserName, const std::string& Login,
                      const std::string& LoginPwd, const std::string& DisplayName,
                      const std::string& DomainRealm, const std::string& SIPProxy,
                      const std::string& SIPOutBoundProxy, bool UseSoundDevice,
                      int TotalLine) override {
        // Arguments are logged in declared order, and an empty string leaves two commas side by
        // side: InitializeEx(false, "", 5060, ...) logs "InitializeEx(0,,5060,".
        return Op("InitializeEx", {B(BindToListenIP), ListenIP, I(ListenPort), UserName, Login,
                                   LoginPwd, DisplayName, DomainRealm, SIPProxy, SIPOutBoundProxy,
                                   B(UseSoundDevice), I(TotalLine)});
    }
    bool UnInitialize() override { return Op("UnInitialize", {}); }
    // Neither logged nor scriptable: it returns whatever the last failed Op or SetLastError
    // stored, and 0 before either.
    int GetVaxObjectError() override { return lastError_; }

    bool OpenLine(int LineNo, bool BindToRTPRxIP, const std::string& RTPRxIP,
                  int RTPRxPort) override {
        return Op("OpenLine", {I(LineNo), B(BindToRTPRxIP), RTPRxIP, I(RTPRxPort)});
    }
    bool CloseLine(int LineNo) override { return Op("CloseLine", {I(LineNo)}); }

    bool SetUserAgentSIP(const std::string& UserAgent) override {
        return Op("SetUserAgentSIP", {UserAgent});
    }
    bool EnableKeepAlive(int Seconds) override { return Op("EnableKeepAlive", {I(Seconds)}); }
    bool RegisterToProxy(int Expire) override { return Op("RegisterToProxy", {I(Expire)}); }
    bool UnRegisterToProxy() override { return Op("UnRegisterToProxy", {}); }

    bool DeselectAllVoiceCodec() override { return Op("DeselectAllVoiceCodec", {}); }
    bool SelectVoiceCodec(int CodecNo) override { return Op("SelectVoiceCodec", {I(CodecNo)}); }

    bool EnableEchoNoiseCancellation() override { return Op("EnableEchoNoiseCancellation", {}); }
    bool DisableEchoNoiseCancellation() override { return Op("DisableEchoNoiseCancellation", {}); }
    bool EnableAGC(int Level) override { return Op("EnableAGC", {I(Level)}); }
    bool DisableAGC() override { return Op("DisableAGC", {}); }
    bool EnableMicBoost() override { return Op("EnableMicBoost", {}); }
    bool DisableMicBoost() override { return Op("DisableMicBoost", {}); }

    bool ActivateQosSIP(int PriorityQos) override { return Op("ActivateQosSIP", {I(PriorityQos)}); }
    bool DeactivateQosSIP() override { return Op("DeactivateQosSIP", {}); }
    bool ActivateQosRTP(int LineNo, int PriorityQos) override {
        return Op("ActivateQosRTP", {I(LineNo), I(PriorityQos)});
    }
    bool DeactivateQosRTP(int LineNo) override { return Op("DeactivateQosRTP", {I(LineNo)}); }

    bool EnableForceInbandDTMF(int LineNo) override {
        return Op("EnableForceInbandDTMF", {I(LineNo)});
    }
    bool DisableForceInbandDTMF(int LineNo) override {
        return Op("DisableForceInbandDTMF", {I(LineNo)});
    }
    bool EnableForceRfc2833DTMF(int LineNo) override {
        return Op("EnableForceRfc2833DTMF", {I(LineNo)});
    }
    bool DisableForceRfc2833DTMF(int LineNo) override {
        return Op("DisableForceRfc2833DTMF", {I(LineNo)});
    }
    bool EnableForceInfoDTMF(int LineNo) override { return Op("EnableForceInfoDTMF", {I(LineNo)}); }
    bool DisableForceInfoDTMF(int LineNo) override {
        return Op("DisableForceInfoDTMF", {I(LineNo)});
    }
    bool SetDTMFVolume(int Volume) override { return Op("SetDTMFVolume", {I(Volume)}); }
    bool DigitDTMF(int LineNo, const std::string& Digit) override {
        return Op("DigitDTMF", {I(LineNo), Digit});
    }

    bool Connect(int LineNo, const std::string& ToURI, int InputDeviceId,
                 int OutputDeviceId) override {
        return Op("Connect", {I(LineNo), ToURI, I(InputDeviceId), I(OutputDeviceId)});
    }
    bool AcceptCall(int LineNo, const std::string& CallId, int InputDeviceId,
                    int OutputDeviceId) override {
        return Op("AcceptCall", {I(LineNo), CallId, I(InputDeviceId), I(OutputDeviceId)});
    }
    bool RejectCall(const std::string& CallId) override { return Op("RejectCall", {CallId}); }
    bool Disconnect(int LineNo) override { return Op("Disconnect", {I(LineNo)}); }
    bool IsLineBusy(int LineNo) override {
        // Log rather than Op: the query is recorded but can never be scripted to fail, and the
        // answer is lineBusy_ whatever the line.
        Log("IsLineBusy", {I(LineNo)});
        return lineBusy_;
    }
    bool HoldLine(int LineNo) override { return Op("HoldLine", {I(LineNo)}); }
    bool UnHoldLine(int LineNo) override { return Op("UnHoldLine", {I(LineNo)}); }
    bool TransferCallEx(int LineNo, const std::string& ToUserName) override {
        return Op("TransferCallEx", {I(LineNo), ToUserName});
    }

    bool MuteMic(bool Mute) override { return Op("MuteMic", {B(Mute)}); }
    bool MuteSpk(bool Mute) override { return Op("MuteSpk", {B(Mute)}); }
    bool SetMicVolume(int Volume) override { return Op("SetMicVolume", {I(Volume)}); }
    bool SetSpkVolume(int Volume) override { return Op("SetSpkVolume", {I(Volume)}); }

    bool EnableDonotDisturb() override { return Op("EnableDonotDisturb", {}); }
    bool DisableDonotDisturb() override { return Op("DisableDonotDisturb", {}); }

    bool ResetRecording(int LineNo) override { return Op("ResetRecording", {I(LineNo)}); }
    bool StartRecording(int LineNo, int RecordVoice, bool RecordCompress) override {
        // recording_ changes only on success, so a scripted failure leaves the recording state as
        // it was.
        const bool ok = Op("StartRecording", {I(LineNo), I(RecordVoice), B(RecordCompress)});
        if (ok) recording_ = true;
        return ok;
    }
    bool IsRecording(int LineNo) override {
        // Logged only and never fails; it answers for every line with the one flag.
        Log("IsRecording", {I(LineNo)});
        return recording_;
    }
    bool StopRecording(int LineNo) override {
        // Likewise, the flag is cleared only when the stop succeeds.
        const bool ok = Op("StopRecording", {I(LineNo)});
        if (ok) recording_ = false;
        return ok;
    }
    bool SaveRecordingToWaveFile(int LineNo, const std::string& FileName) override {
        return Op("SaveRecordingToWaveFile", {I(LineNo), FileName});
    }

    int GetAudioInDevTotal() override {
        // Totals are the sizes of the lists the test set, which are empty by default, so both
        // report 0 until then.
        Log("GetAudioInDevTotal", {});
        return static_cast<int>(inDevices_.size());
    }
    int GetAudioOutDevTotal() override {
        Log("GetAudioOutDevTotal", {});
        return static_cast<int>(outDevices_.size());
    }
    std::string GetAudioInDevName(int DeviceId) override {
        Log("GetAudioInDevName", {I(DeviceId)});
        return Name(inDevices_, DeviceId);
    }
    std::string GetAudioOutDevName(int DeviceId) override {
        Log("GetAudioOutDevName", {I(DeviceId)});
        return Name(outDevices_, DeviceId);
    }

  private:
    static std::string I(int v) { return std::to_string(v); }
    static std::string B(bool v) { return v ? "1" : "0"; }
    // An id outside the list, negative or at least its size, gives an empty string: with two
    // names, id 2 gives one.
    static std::string Name(const std::vector<std::string>& list, int id) {
        return id >= 0 && id < static_cast<int>(list.size()) ? list[id] : std::string();
    }

    // Builds "Name(a,b)" with commas only between arguments, and "Name()" when there are none.
    void Log(const std::string& op, std::initializer_list<std::string> args) {
        std::ostringstream text;
        text << op << '(';
        bool first = true;
        for (const auto& a : args) {
            if (!first) text << ',';
            text << a;
            first = false;
        }
        text << ')';
        calls_.push_back(text.str());
    }

    bool Op(const std::string& op, std::initializer_list<std::string> args) {
        // Logging comes first, so failed calls appear in the log too.
        Log(op, args);
        auto next = failNext_.find(op);
        // The one-shot queue is checked before the standing error: after FailNext("Connect",5) and
        // FailAlways("Connect",7), the first Connect fails with 5 and every later one with 7 until
        // Succeed("Connect"). A used-up queue stays in the map empty, and the empty check skips
        // it.
        if (next != failNext_.end() && !next->second.empty()) {
            lastError_ = next->second.front();
            next->second.pop_front();
            return false;
        }
        auto always = failAlways_.find(op);
        if (always != failAlways_.end()) {
            lastError_ = always->second;
            return false;
        }
        // Success leaves lastError_ untouched, so GetVaxObjectError still reports the last
        // failure.
        return true;
    }

    IVaxSIPEvents* listener_ = nullptr;
    std::vector<std::string> calls_;
    // Per operation name, one-shot errors in the order they were queued.
    std::map<std::string, std::deque<int>> failNext_;
    // Per operation name, the error every call returns until Succeed.
    std::map<std::string, int> failAlways_;
    // Set by each failed Op and by SetLastError; 0 until then.
    int lastError_ = 0;
    std::vector<std::string> inDevices_;
    std::vector<std::string> outDevices_;
    bool lineBusy_ = false;
    bool recording_ = false;
};

}  // namespace qel::test
