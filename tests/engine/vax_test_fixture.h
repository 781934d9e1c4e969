#pragma once
// The controller's fixture with two devices of each kind, so that device ids other than the
// first can be seen, and without the caller check, so that any From gets through.

#include "tests/control/validate_fixture.h"

namespace qel::test {

class VaxTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        control.SetInputDevices({"Mic A", "Mic B"});
        control.SetOutputDevices({"Spk A", "Spk B"});
        ConfigInfo.sAudioDeviceIn = "Mic B";
        ConfigInfo.sAudioDeviceOut = "Spk B";
        ConfigInfo.sAudioDeviceRing = "Spk A";
        ConfigInfo.bAvoidInvalidRequest = false;
        control.ClearCalls();
    }

    // The texts of the boxes shown since the test began.
    std::vector<std::string> Boxes() const { return NewBoxes(); }

    // A line in `state` as the events would have left it.
    void Line(TVaxSIPState_OPT state) {
        VaxSIPInfo.tSIPState = state;
        validate->SetState(false, 0);
    }

    // An incoming call from 5551234 ringing, the control's log cleared.
    void Ringing(const std::string& callId = "call-1") {
        Line(STATE_ONLINE);
        vax->OnIncomingCall(callId, "Ana", "5551234", "sip:5551234@10.0.0.1", "sip:1001@10.0.0.1");
        control.ClearCalls();
    }

    std::string Status(TMsg word) const { return ConfigInfo.sUserName + " - " + Tr(word); }
};

}  // namespace qel::test
