// Turns the control's last error number into the user's message.

#include <string>

#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/IVaxController.h"
#include "engine/untVax.h"
#include "useragent/IVaxSIPUserAgent.h"
#include "useragent/vax_errors.h"

namespace qel {

namespace {

struct TVaxErrorMessage {
    int nCode;
    TMsg tMsg;
};

constexpr TVaxErrorMessage kVaxErrorMessages[] = {
    {10, TMsg::M4001}, {11, TMsg::M4002}, {13, TMsg::M4004}, {14, TMsg::M4005}, {15, TMsg::M4006},
    {16, TMsg::M4007}, {17, TMsg::M4008}, {18, TMsg::M4009}, {19, TMsg::M4010}, {20, TMsg::M4011},
    {21, TMsg::M4012}, {22, TMsg::M4013}, {23, TMsg::M4014}, {24, TMsg::M4015}, {25, TMsg::M4016},
    {26, TMsg::M4017}, {27, TMsg::M4018}, {28, TMsg::M4019}, {29, TMsg::M4020}, {30, TMsg::M4021},
    {31, TMsg::M4022}, {33, TMsg::M4024}, {34, TMsg::M4025}, {35, TMsg::M4026}, {36, TMsg::M4027},
    {37, TMsg::M4028}, {38, TMsg::M4029}, {40, TMsg::M4032}, {41, TMsg::M4033}, {42, TMsg::M4034},
    {43, TMsg::M4035}, {44, TMsg::M4036},
};

constexpr int kMissedCallTraySeconds = 10;

std::string VaxErrorText(int code) {
    for (const auto& entry : kVaxErrorMessages)
        if (entry.nCode == code) return Tr(entry.tMsg);
    return Tr(TMsg::M4030) + " (nErrorCode: " + std::to_string(code) + ")";
}

}  // namespace

int TVax::HandleVaxObjectError(bool bQuiet) {
    try {
        const int code = VaxSIP.GetVaxObjectError();
        if (code == vax::kCallGone) {
            // The call vanished under the operation: it is a missed call, never a box.
            controller_.ShowTrayIconMessage(MSG_TRAYERROR, Tr(TMsg::M1008) + VaxSIPInfo.sNumber,
                                            kMissedCallTraySeconds);
            controller_.HangUp(true);
            controller_.SetRingMode(false);
            return -1;
        }
        const std::string text = VaxErrorText(code);
        if (!bQuiet) ShowAppMessage(MSG_BOXERROR, text);
        return code;
    } catch (...) {
        return -1;
    }
}

// An answer the control refused. Refused before it looked at the call (no line to take it on),
// the call still rings and the refusal is shown as any refused action is. Otherwise the control
// has ended the call (an offer it cannot take, audio that would not start): told in a balloon,
// so no box holds the line while it waits, and the line is free at once.
void TVax::ReportRefusedAnswer() {
    try {
        const int code = VaxSIP.GetVaxObjectError();
        const bool stillRinging =
            code == vax::kNotConnected || code == vax::kInvalidLine || code == vax::kLineNotOpen;
        if (code == vax::kCallGone || stillRinging) {
            HandleVaxObjectError(false);
            return;
        }
        controller_.ShowTrayIconMessage(MSG_TRAYERROR, VaxErrorText(code), kMissedCallTraySeconds);
        EnterState(controller_, STATE_ONLINE);
        VaxSIPInfo.tCallStartTime = 0;
        controller_.StopAudioRing();
        controller_.SetRingMode(false);
    } catch (...) {
    }
}

}  // namespace qel
