/*
 * Records each event the control reports as one "Name|field|field" line in `lines`, and keeps the
 * raw details of incoming calls and NOTIFY messages in their own vectors. Tests wait with WaitFor,
 * which moves a private cursor past each line it matches, so waiting twice for the same prefix
 * needs two matching lines. Seen searches the whole log and ignores the cursor. Clear empties the
 * log and resets the cursor before a new phase of a test.
 */
#pragma once
// Shared by the control's integration tests: a listener that records every event as text, and a
// wait that keeps the Qt event loop turning so the events arrive.

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"
#include "useragent/IVaxSIPEvents.h"

namespace qel::test {

// Events as "Name|field|field"; tests wait for a name (or a whole line) to appear.
class EventLog : public IVaxSIPEvents {
  public:
    // Every event appends here in the order the control raised it; WaitFor, Seen and Dump all read
    // this vector.
    std::vector<std::string> lines;
    struct Incoming {
        std::string callId, displayName, userName, fromUri, toUri;
    };
    // One entry per OnIncomingCall, in arrival order, holding the caller details that the
    // "IncomingCall|" line leaves out.
    std::vector<Incoming> incoming;
    // Index i here and index i in notifySources belong to the same NOTIFY, because OnMsgNOTIFY
    // pushes to both together.
    std::vector<std::string> notifies;
    std::vector<std::string> notifySources;  // the address each NOTIFY came from

    // Waits for the next line starting with `prefix` after those already matched.
    bool WaitFor(const std::string& prefix, int timeoutMs = 8000) {
        // Matching is by prefix, so WaitFor("Connected|1") is also satisfied by a
        // "Connected|10|..." line.
        return WaitUntil([&] { return Find(prefix); }, timeoutMs);
    }
    // Scans from the first line whatever the cursor says, and never moves the cursor.
    bool Seen(const std::string& prefix) const {
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::string Dump() const {
        std::string all;
        // Each line is cut to 200 characters, so a long NOTIFY body cannot flood a failure report.
        for (const auto& line : lines) all += line.substr(0, 200) + "\n";
        return all;
    }
    void Clear() {
        lines.clear();
        incoming.clear();
        notifies.clear();
        notifySources.clear();
        // Without this reset, Find would skip the first matched_ new lines after a Clear.
        matched_ = 0;
    }

    void OnIncomingCall(const std::string& CallId, const std::string& DisplayName,
                        const std::string& UserName, const std::string& FromURI,
                        const std::string& ToURI) override {
        incoming.push_back({CallId, DisplayName, UserName, FromURI, ToURI});
        Add("IncomingCall|" + UserName);
    }
    void OnIncomingCallRingingStart(const std::string& CallId) override {
        Add("RingingStart|" + CallId);
    }
    void OnIncomingCallRingingStop(const std::string& CallId) override {
        Add("RingingStop|" + CallId);
    }
    void OnSuccessToConnect(int LineNo, const std::string& ToRTPIP, int ToRTPPort) override {
        // The RTP address and port follow the line number, so tests match on the prefix
        // "Connected|0".
        Add("Connected|" + std::to_string(LineNo) + "|" + ToRTPIP + "|" +
            std::to_string(ToRTPPort));
    }
    void OnDisconnectCall(int LineNo) override { Add("Disconnected|" + std::to_string(LineNo)); }
    void OnMediaTimeout(int LineNo) override { Add("MediaTimeout|" + std::to_string(LineNo)); }
    void OnRecordingStopped(int LineNo) override {
        Add("RecordingStopped|" + std::to_string(LineNo));
    }
    // The line number and reason are dropped, so these lines carry only the status code.
    void OnProvisionalResponse(int, int StatusCode, const std::string&) override {
        Add("Provisional|" + std::to_string(StatusCode));
    }
    void OnRequestFailureResponse(int, int StatusCode, const std::string&) override {
        Add("RequestFailure|" + std::to_string(StatusCode));
    }
    void OnGeneralFailureResponse(int, int StatusCode, const std::string&) override {
        Add("GeneralFailure|" + std::to_string(StatusCode));
    }
    void OnSuccessToTransfer(int) override { Add("SuccessToTransfer"); }
    void OnFailToTransfer(int, int StatusCode, const std::string&) override {
        Add("FailToTransfer|" + std::to_string(StatusCode));
    }
    void OnTryingToRegister() override { Add("TryingToRegister"); }
    void OnTryingToReRegister() override { Add("TryingToReRegister"); }
    void OnSuccessToRegister() override { Add("SuccessToRegister"); }
    void OnFailToRegister() override { Add("FailToRegister"); }
    void OnFailToReRegister() override { Add("FailToReRegister"); }
    void OnFailToUnRegister() override { Add("FailToUnRegister"); }
    void OnFailToRegisterEx(int StatusCode, const std::string&) override {
        Add("FailToRegisterEx|" + std::to_string(StatusCode));
    }
    void OnFailToReRegisterEx(int StatusCode, const std::string&) override {
        Add("FailToReRegisterEx|" + std::to_string(StatusCode));
    }
    void OnDTMFDigit(int, const std::string& Digit) override { Add("DTMF|" + Digit); }
    void OnMsgNOTIFY(const std::string& Msg, const std::string& SourceIP) override {
        notifies.push_back(Msg);
        notifySources.push_back(SourceIP);
        Add("NOTIFY");
    }

  private:
    void Add(const std::string& line) { lines.push_back(line); }
    bool Find(const std::string& prefix) {
        for (size_t i = matched_; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) {
                matched_ = i + 1;
                return true;
            }
        return false;
    }
    size_t matched_ = 0;
};

}  // namespace qel::test
