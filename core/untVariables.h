#pragma once
// The program's shared records and enumerations. One instance of each record
// lives for the whole process and belongs to the UI thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// ---- settings enumerations (stored in Config.ht by their display names) ----

enum TCodecs_OPT : std::uint8_t {
    CODEC_GSM610,
    CODEC_ILBC,
    CODEC_G711ALAW,
    CODEC_G711ULAW,
    CODEC_G729,
    CODEC_NULL,
};

enum TQOS_OPT : std::uint8_t {
    QOS_NONE,
    QOS_LOWEST,
    QOS_LOWER,
    QOS_LOW,
    QOS_HIGH,
    QOS_HIGHER,
    QOS_HIGHEST,
};

enum TDTMF_OPT : std::uint8_t {
    DTMF_NONE,
    DTMF_INBAND,
    DTMF_OUTBAND,
    DTMF_SIPINFO,
};

// The value names written to the settings file; the same in every language.
inline constexpr std::array<const char*, 6> kCodecNames = {"GSM 6.10",   "iLBC", "G711 A-LAW",
                                                           "G711 U-LAW", "G729", ""};
inline constexpr std::array<const char*, 4> kDTMFNames = {
    "Force None", "Force Inband (Voice Based)", "Force Outband (RFC2833)", "Force SIP Info"};
inline constexpr std::array<const char*, 7> kQOSNames = {"None", "Lowest", "Lower",  "Low",
                                                         "High", "Higher", "Highest"};
inline constexpr std::array<const char*, 3> kIntegratorMethodNames = {"TXT", "EXE", "URL"};

// ---- settings records ----

struct TCodecsInfo {
    TCodecs_OPT tCodec1 = CODEC_NULL;
    TCodecs_OPT tCodec2 = CODEC_NULL;
    TCodecs_OPT tCodec3 = CODEC_NULL;
    TCodecs_OPT tCodec4 = CODEC_NULL;
    TCodecs_OPT tCodec5 = CODEC_NULL;
};

struct TConfigInfo {
    int nLogVerbose = 0;
    std::string sSkinName;
    std::string sLanguage;
    int nSIPExpire = 0;
    bool bBindToListenIP = false;
    std::string sUserName;
    std::string sDisplayName;
    std::string sAuthLogin;
    std::string sAuthPassword;
    std::string sDomain;
    std::string sSIPProxy1;
    std::string sSIPProxyAlias1;
    std::string sSIPProxy2;
    std::string sSIPProxyAlias2;
    std::string sSIPProxyDefault;  // the proxy in use; chosen at start-up, never saved
    bool bAlternativeProxy = false;
    bool bRegisterToProxy = false;
    TCodecsInfo MyCodecsInfo;
    std::string sAudioDeviceIn;
    std::string sAudioDeviceOut;
    std::string sAudioDeviceRing;
    int nRegisterToProxyTime = 0;
    bool bEnableKeepAlive = false;
    int nKeepAliveTime = 0;
    bool bAvoidInvalidRequest = false;
    bool bEnableEchoNoiseCancellation = false;
    bool bEnableAGC = false;
    bool bEnableMicBoost = false;
    int nSIPPort = 0;
    int nRTPPort = 0;
    TQOS_OPT tCallQOS = QOS_NONE;
    TQOS_OPT tMediaQOS = QOS_NONE;
    TDTMF_OPT tDTMF = DTMF_NONE;
    int nDTMFVol = 0;
    bool bEnableTelURLRequest = false;
    std::string sTelURLDialPrefix;
    std::string sRingFileNameIn;
    std::string sRingFileNameOut;
    std::string sDTMFFileName;
    std::string sBeepFileName;
};

struct TConfigIntegratorInfo {
    bool bEnabled = false;
    int nMethod = 0;  // 0 TXT, 1 EXE, 2 URL
    std::string sTarget;
    std::string sSeparator1;
    std::string sSeparator2;
};

struct TConfigCustomButtonsInfo {
    bool bAutoAnswerOn = false;
    bool bDNDOff = false;
    bool bBlockOutgoingCalls = false;
};

struct TConfigFeaturesInfo {
    TConfigIntegratorInfo MyConfigIntegratorInfo;
    TConfigCustomButtonsInfo MyConfigCustomButtonsInfo;
};

// ---- the line and its call ----

enum TVaxSIPState_OPT : std::uint8_t {
    STATE_NONE,
    STATE_ONLINE,
    STATE_OFFLINE,
    STATE_REGISTERING,
    STATE_INCALL,
    STATE_DIALING,
    STATE_DIAL_BUSY,
    STATE_DIAL_NOANSWER,
    STATE_DIAL_ERROR,
    STATE_RINGING,
};

enum TCallDirection_OPT : std::uint8_t { CALL_NONE, CALL_OUTGOING, CALL_INCOMING };

enum TTransferState_OPT : std::uint8_t { TRANSFER_NONE, TRANSFER_WAITINGDIGITS };

struct TIncomingCallInfo {
    std::string sCallId;
    std::string sDisplayName;
    std::string sFromURI;
    std::string sToURI;
    int nRingCount = 0;
};

struct TOutgoingCallInfo {
    bool bPlayCalling = false;
    int nCallingCount = 0;
};

struct TVaxSIPInfo {
    TVaxSIPState_OPT tSIPState = STATE_NONE;
    bool bInHangupProcess = false;  // only under HangupLock
    int nTotalLine = 0;
    int nTimesOpenLine = 0;
    int nErrorCount = 0;
    bool bHasMissedCall = false;
    TCallDirection_OPT tCallDirection = CALL_NONE;
    std::string sNumber;
    TIncomingCallInfo MyIncomingCallInfo;
    TOutgoingCallInfo MyOutgoingCallInfo;
    double tCallStartTime = 0;  // days, as the clock keeps date-times
    int64_t nCallStartMs = 0;   // MonotonicMs() at the same moment: the duration counts from it
    std::string sRecFileName;
    bool bInAutoAnswer = false;
    bool bInDND = false;
    bool bInHold = false;
    bool bInMicMute = false;
    bool bInSpkMute = false;
    bool bInRingMute = false;
    bool bInRec = false;
    int nAudioDeviceIn = -1;
    int nAudioDeviceOut = -1;
    int nAudioDeviceRing = -1;
    int nSpkVol = 0;
    int nMicVol = 0;
    int nRingVol = 0;
    TTransferState_OPT tTransferState = TRANSFER_NONE;
};

// Clears the call and the toggles after a clean start-up; devices and volumes stay.
void ResetVaxSIPInfo(TVaxSIPInfo& info);

// Kinds of the tray balloons.
enum TTrayMessages_OPT : int { MSG_TRAYINFO, MSG_TRAYWARNING, MSG_TRAYERROR };

// ---- application ----

struct TAppInfo {
    std::string sAppFilePath;   // executable folder, ending in '/'
    std::string sUserHomePath;  // per-user data folder, ending in '/'
    bool bIsRunning = false;
    bool bForceAppTerminate = false;
    int nTimesToClose = 0;
    bool bUsingMainProxy = true;
    bool bAudioControlRunning = false;  // only under AudioControlLock
    int nCountSIPMsgNotify = 0;
    int nExitCode = 0;  // the process's exit status: non-zero when the start was refused
};

struct TComposedMessage {
    int nMsgPos = 0;
    std::vector<std::string> sMsgs = std::vector<std::string>(100);
};

inline constexpr int kLastCallsCount = 10;

// A window's drag by its handles: where it started and whether it is under way.
struct TPoint {
    int x = 0;
    int y = 0;
};

struct TWindowPanelComponentInfo {
    TPoint pntPainelPrincipalInitPos;  // the window's left, top at the press
    TPoint pntPainelMouseDownSpot;     // the press, in the pressed control's coordinates
    bool bPainelPrincipalCapturing = false;
    int nPosForm = 0;  // left + top committed at the press and at the release
};

struct TWindowComponentInfo {
    TWindowPanelComponentInfo MyWindowPrincipalComponentInfo;
    TWindowPanelComponentInfo MyWindowConfigurationComponentInfo;
    bool bCanClose = false;
    bool bIsFocusedcboNumber = false;
    std::string sDigits;
    std::array<std::string, kLastCallsCount> vLastCalls;
    bool bDialPadBlocked = false;
};

// The one instance of each record.
extern TConfigInfo ConfigInfo;
extern TConfigFeaturesInfo ConfigFeaturesInfo;
extern TVaxSIPInfo VaxSIPInfo;
extern TAppInfo AppInfo;
extern TComposedMessage ComposedMessage;
extern TWindowComponentInfo WindowComponentInfo;

// Puts every record back to its program-entry value (used between test cases).
void ResetAllRecords();

}  // namespace qel
