// Bringing the engine up and down: initialisation with the account, the call line, codecs,
// audio processing, QoS, DTMF mode, registration and the audio device lists.

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/timer_schedules.h"
#include "core/untVariables.h"
#include "engine/IVaxController.h"
#include "engine/untVax.h"
#include "useragent/IVaxSIPUserAgent.h"
#include "useragent/vax_errors.h"

namespace qel {

namespace {

// InitializeEngine stops moving the SIP port upward once it reaches this port.
constexpr int kHighestPort = 65535;
// The number of tries for each line in OpenLines; each failed try moves the RTP port up by one.
constexpr int kOpenLineAttempts = 2;
constexpr int kAGCLevel = 8000;
// The waits are counted in WaitProcessingMessages rounds of about 100 ms each, so about 0.5 s
// before unregistering and 1 s after.
constexpr int kUnRegisterRetries = 10;
constexpr int kWaitsBeforeUnRegister = 5;
constexpr int kWaitsAfterUnRegister = 10;
constexpr const char* kUserAgentText = "QelPhone";

}  // namespace

// Registers itself as the agent's event listener; the destructor sets it back to null, so the
// agent is not left with a pointer to a destroyed object.
TVax::TVax(IVaxSIPUserAgent& VaxSIP, IVaxController& controller, std::mutex& hangupLock)
    : VaxSIP(VaxSIP), controller_(controller), HangupLock(hangupLock) {
    VaxSIP.SetEventListener(this);
}

TVax::~TVax() { VaxSIP.SetEventListener(nullptr); }

// Each round sleeps 100 ms, then lets Qt deliver pending events, so queued events are still
// handled during shutdown waits.
void TVax::WaitProcessingMessages(int times) {
    for (int i = 0; i < times; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QCoreApplication::processEvents();
    }
}

// Always tears down first, so a restart with new settings begins from a stopped engine. Returns
// false only when initialisation fails or something throws; codec and device setup results do not
// change the outcome.
bool TVax::EnableSIP(int nTotalLine) {
    try {
        DisableSIP();
        registrationLost_ = false;
        EnterState(controller_, STATE_REGISTERING);
        if (!InitializeEngine(nTotalLine)) return false;
        // Set before SetQoS and SetDTMFMode, which loop over nTotalLine; DisableSIP above used the
        // previous value to close the old lines.
        VaxSIPInfo.nTotalLine = nTotalLine;
        RegisterToProxy();
        // The keep-alive period is mirrored into TimerSchedules, and 0 is stored there when
        // keep-alive is off.
        if (ConfigInfo.bEnableKeepAlive) {
            VaxSIP.EnableKeepAlive(ConfigInfo.nKeepAliveTime);
            TimerSchedules.bKeepAliveRegister = true;
            TimerSchedules.nKeepAliveRegisterTime = ConfigInfo.nKeepAliveTime;
        } else {
            TimerSchedules.bKeepAliveRegister = false;
            TimerSchedules.nKeepAliveRegisterTime = 0;
        }
        controller_.ValidateAudioDevices(ConfigInfo.sAudioDeviceIn, ConfigInfo.sAudioDeviceOut,
                                         ConfigInfo.sAudioDeviceRing);
        SetCodecs();
        SetAudioProcessing();
        SetQoS();
        SetDTMFMode();
        controller_.SetMicVol(VaxSIPInfo.nMicVol);
        controller_.SetSpkVol(VaxSIPInfo.nSpkVol);
        controller_.ApplyRingVolume();
        VaxSIP.MuteMic(false);
        VaxSIP.MuteSpk(false);
        return true;
    } catch (...) {
        return false;
    }
}

// For example, with nSIPPort 5060 taken, 5061 is tried next, and so on up to 65535. Any other
// error ends the loop at once.
bool TVax::InitializeEngine(int nTotalLine) {
    int port = ConfigInfo.nSIPPort;
    while (!VaxSIP.InitializeEx(false, "", port, ConfigInfo.sUserName, ConfigInfo.sAuthLogin,
                                ConfigInfo.sAuthPassword, ConfigInfo.sDisplayName,
                                ConfigInfo.sDomain, ConfigInfo.sSIPProxyDefault, "", true,
                                nTotalLine)) {
        // A taken port is tried again one higher without telling the user.
        const int code = HandleVaxObjectError(true);
        if (code == vax::kLocalPortUnavailable && port < kHighestPort) {
            ++port;
            continue;
        }
        // -1: the handler already dealt with it (a lost call), showing it again would repeat it.
        if (code != -1) HandleVaxObjectError(false);
        return false;
    }
    // Saved back, so the next start begins at the port that worked.
    ConfigInfo.nSIPPort = port;
    // A half-started engine would keep the port and answer the network: take it down again.
    if (!OpenLines(nTotalLine)) {
        VaxSIP.UnInitialize();
        return false;
    }
    if (!VaxSIP.SetUserAgentSIP(kUserAgentText)) {
        HandleVaxObjectError(false);
        VaxSIP.UnInitialize();
        return false;
    }
    return true;
}

bool TVax::OpenLines(int nTotalLine) {
    for (int line = 0; line < nTotalLine; ++line) {
        bool opened = false;
        for (int attempt = 0; attempt < kOpenLineAttempts && !opened; ++attempt) {
            opened =
                VaxSIP.OpenLine(line, false, "", ConfigInfo.nRTPPort + VaxSIPInfo.nTimesOpenLine);
            if (!opened) ++VaxSIPInfo.nTimesOpenLine;
        }
        if (!opened) {
            HandleVaxObjectError(false);
            return false;
        }
    }
    return true;
}

// Deselects everything first, so only the configured slots remain, selected in the order tCodec1
// to tCodec5. A failed codec is reported and the rest are still tried; the result is false if any
// failed.
bool TVax::SetCodecs() {
    VaxSIP.DeselectAllVoiceCodec();
    const TCodecsInfo& codecs = ConfigInfo.MyCodecsInfo;
    bool all = true;
    for (TCodecs_OPT codec :
         {codecs.tCodec1, codecs.tCodec2, codecs.tCodec3, codecs.tCodec4, codecs.tCodec5}) {
        if (codec == CODEC_NULL) continue;
        if (!VaxSIP.SelectVoiceCodec(static_cast<int>(codec))) {
            HandleVaxObjectError(false);
            all = false;
        }
    }
    return all;
}

// The control's results are not checked, so this always returns true.
bool TVax::SetAudioProcessing() {
    if (ConfigInfo.bEnableEchoNoiseCancellation)
        VaxSIP.EnableEchoNoiseCancellation();
    else
        VaxSIP.DisableEchoNoiseCancellation();
    if (ConfigInfo.bEnableAGC)
        VaxSIP.EnableAGC(kAGCLevel);
    else
        VaxSIP.DisableAGC();
    if (ConfigInfo.bEnableMicBoost)
        VaxSIP.EnableMicBoost();
    else
        VaxSIP.DisableMicBoost();
    return true;
}

bool TVax::SetQoS() {
    // The settings count QOS_NONE first; the control's priorities start at QOS_LOWEST.
    if (ConfigInfo.tCallQOS == QOS_NONE)
        VaxSIP.DeactivateQosSIP();
    else
        VaxSIP.ActivateQosSIP(ConfigInfo.tCallQOS - 1);
    // Each open line gets the same media priority.
    for (int line = 0; line < VaxSIPInfo.nTotalLine; ++line) {
        if (ConfigInfo.tMediaQOS == QOS_NONE)
            VaxSIP.DeactivateQosRTP(line);
        else
            VaxSIP.ActivateQosRTP(line, ConfigInfo.tMediaQOS - 1);
    }
    return true;
}

// DTMF_NONE turns all three forcing options off; each other mode turns on only its own option.
bool TVax::SetDTMFMode() {
    for (int line = 0; line < VaxSIPInfo.nTotalLine; ++line) {
        switch (ConfigInfo.tDTMF) {
            case DTMF_NONE:
                VaxSIP.DisableForceInbandDTMF(line);
                VaxSIP.DisableForceRfc2833DTMF(line);
                VaxSIP.DisableForceInfoDTMF(line);
                break;
            case DTMF_INBAND:
                VaxSIP.EnableForceInbandDTMF(line);
                break;
            case DTMF_OUTBAND:
                VaxSIP.EnableForceRfc2833DTMF(line);
                break;
            case DTMF_SIPINFO:
                VaxSIP.EnableForceInfoDTMF(line);
                break;
        }
    }
    // Set once for all lines, after the per-line loop.
    VaxSIP.SetDTMFVolume(ConfigInfo.nDTMFVol);
    return true;
}

// A refused request still returns true; only an exception gives false.
bool TVax::RegisterToProxy() {
    try {
        if (!ConfigInfo.bRegisterToProxy) return true;
        // The outcome arrives as events; a refused request is shown and the state waits.
        if (!VaxSIP.RegisterToProxy(ConfigInfo.nRegisterToProxyTime)) HandleVaxObjectError(false);
        return true;
    } catch (...) {
        return false;
    }
}

// While running, there is a single attempt. When closing, the call is made first and retried while
// it fails, so there are up to 11 calls with 10 waits of about 100 ms.
bool TVax::UnRegisterToProxy() {
    try {
        if (!ConfigInfo.bRegisterToProxy) return true;
        if (AppInfo.bIsRunning) {
            VaxSIP.UnRegisterToProxy();
            return true;
        }
        // Closing: give the control a few chances so the proxy forgets us before we go.
        for (int retry = 0; !VaxSIP.UnRegisterToProxy() && retry < kUnRegisterRetries; ++retry)
            WaitProcessingMessages(1);
        return true;
    } catch (...) {
        return false;
    }
}

bool TVax::DisableSIP() {
    try {
        // A call recorded when the engine stops (the close, a restart) keeps its recording.
        if (VaxSIPInfo.bInRec && VaxSIP.IsRecording(0)) StopCallRecording(0);
        for (int line = 0; line < VaxSIPInfo.nTotalLine; ++line) {
            VaxSIP.Disconnect(line);
            VaxSIP.CloseLine(line);
        }
        const bool closing = !AppInfo.bIsRunning;
        if (closing) WaitProcessingMessages(kWaitsBeforeUnRegister);
        UnRegisterToProxy();
        if (closing) WaitProcessingMessages(kWaitsAfterUnRegister);
        VaxSIP.UnInitialize();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace qel
