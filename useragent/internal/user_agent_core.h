#pragma once
// The control's state and its work, run only while the SIP loop is held (internal/sip_loop.h).
// Each file of the room implements one concern of this class. Libre types appear only as
// opaque pointers here.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/codec_selection.h"
#include "internal/event_sink.h"
#include "internal/libre_handle.h"
#include "media/media_session.h"

struct sip;
struct sip_msg;
struct sip_lsnr;
struct sip_auth;
struct sipsess_sock;
struct sipsess;
struct sip_request;
struct sdp_session;
struct sdp_media;
struct tmr;
struct dnsc;
struct mbuf;

namespace qel::useragent {

class Registration;
class TcpGuard;

enum class DtmfMode { Default, Inband, Rfc2833, Info };

// How long a connected call may go without a packet from the far end.
constexpr std::chrono::seconds kFarEndSilenceLimit{30};

struct Account {
    std::string userName, login, password, displayName, realm, proxy, outboundProxy;
};

struct LineState {
    bool open = false;
    int rtpPort = 0;
    std::string rtpIp;
    bool ownIp = false;  // bound where the caller said; otherwise it follows our SIP address
    int rtpDscp = -1;
    DtmfMode dtmfMode = DtmfMode::Default;
};

// Its members go in reverse order: the audio, then the session (which sends the BYE or CANCEL
// a live session still needs), then what the session used.
struct Call {
    LibreHandle<sdp_session> sdp;
    sdp_media* media = nullptr;         // belongs to sdp
    LibreHandle<const sip_msg> invite;  // an incoming call's INVITE until it is answered
    LibreHandle<sipsess> session;
    std::string callId;
    int line = 0;  // the line whose RTP port the call uses
    bool incoming = false;
    bool answered = false;     // we sent 200 to an incoming call
    bool established = false;  // the dialog is confirmed
    bool answering = false;    // the last offer was the far end's: our answer picks the codec
    bool closing = false;      // we ended it ourselves: no disconnect event
    int captureDevice = -1, playbackDevice = -1;
    std::string audioTarget;  // where the running audio goes: address, port and payload type
    std::unique_ptr<media::MediaSession> audio;
    LibreTimer ringLimit;       // an unanswered incoming call's end
    LibreTimer ackLimit;        // an answered incoming call's wait for the ACK
    LibreTimer mediaCheck;      // media_watch.cpp
    LibreTimer recordingCheck;  // call_recording.cpp
    LibreTimer transferReport;  // an accepted REFER's wait for a final NOTIFY
    uint64_t packetsSeen = 0;
    std::chrono::steady_clock::time_point lastPacket;
};

// libre's objects for one Initialize. They go in reverse order of declaration, which is the
// order libre needs: requests and sessions before the sockets, the transports before the resolver.
struct LibreStack {
    LibreHandle<dnsc> dns;
    LibreHandle<struct sip> sip;
    LibreHandle<sip_lsnr> requestListener;
    LibreHandle<sipsess_sock> sessionSocket;
    LibreTimer keepAlive;
    LibreHandle<sip_auth> referAuth;
    LibreHandle<struct sip_request> refer;
    std::unique_ptr<Registration> registration;
    std::unique_ptr<TcpGuard> tcpGuard;
    ~LibreStack();
};

struct Recording {
    bool active = false;                          // between StartRecording and StopRecording
    std::string tempFile;                         // what the recorder writes
    std::string finished;                         // the last stopped recording, ready to be saved
    long long size = -1;                          // of tempFile at the last check
    std::chrono::steady_clock::time_point grown;  // when it last grew
};

class UserAgentCore {
  public:
    UserAgentCore(EventSink& events, media::MediaEngine& media);
    ~UserAgentCore();
    UserAgentCore(const UserAgentCore&) = delete;
    UserAgentCore& operator=(const UserAgentCore&) = delete;

    int lastError = 0;
    bool Fail(int error) {
        lastError = error;
        return false;
    }

    // sip_stack.cpp
    bool Initialize(bool bindToListenIp, const std::string& listenIp, int listenPort,
                    const Account& account, int totalLines);
    bool UnInitialize();
    bool SetUserAgent(const std::string& text);
    bool EnableKeepAlive(int seconds);
    bool initialized() const { return stack_ != nullptr; }

    // sip_registration.cpp
    bool Register(int expires);
    bool UnRegister();

    // sip_call.cpp
    bool OpenLine(int line, bool bindToRtpIp, const std::string& rtpIp, int rtpPort);
    bool CloseLine(int line);
    bool Connect(int line, const std::string& toUri, int captureDevice, int playbackDevice);
    bool AcceptCall(int line, const std::string& callId, int captureDevice, int playbackDevice);
    bool RejectCall(const std::string& callId);
    bool Disconnect(int line);
    bool IsLineBusy(int line);
    bool Hold(int line, bool hold);
    bool Transfer(int line, const std::string& target);
    void SetDoNotDisturb(bool on) { doNotDisturb_ = on; }

    // codec_selection.cpp keeps the list; call_media.cpp turns it into SDP and audio.
    bool DeselectAllCodecs();
    bool SelectCodec(int codecNo);

    // audio_settings.cpp
    void SetProcessing(const media::AudioProcessing& processing) { processing_ = processing; }
    const media::AudioProcessing& processing() const { return processing_; }
    bool MuteMic(bool mute);
    bool MuteSpeaker(bool mute);
    bool SetMicVolume(int volume);
    bool SetSpeakerVolume(int volume);
    int CaptureDeviceCount() const;
    int PlaybackDeviceCount() const;
    std::string CaptureDeviceName(int index) const;
    std::string PlaybackDeviceName(int index) const;

    // qos.cpp
    bool SetSipQos(std::optional<int> priority);
    bool SetRtpQos(int line, std::optional<int> priority);

    // dtmf.cpp
    bool SetDtmfMode(int line, DtmfMode mode, bool enable);
    bool SetDtmfVolume(int volume);
    bool SendDigit(int line, const std::string& digit);

    // recording.cpp
    bool ResetRecording(int line);
    bool StartRecording(int line, int recordVoice);
    bool IsRecording(int line);
    bool StopRecording(int line);
    bool SaveRecording(int line, const std::string& fileName);
    void DiscardRecordings();  // the temporary files go with the control
    void CheckRecordingGrows();

    // Used across the files above.
    EventSink& events;
    media::MediaEngine& media() { return media_; }
    Call* call() { return call_.get(); }
    const Account& account() const { return account_; }
    sip* stack() { return stack_ ? stack_->sip.get() : nullptr; }
    const std::string& userAgent() const { return userAgent_; }
    std::string RegistrarUri() const;
    std::string LocalIp() const { return localIp_; }
    int LocalSipPort() const { return localPort_; }
    // Our address as the proxy reaches it: the one it saw (NAT), else the local one.
    std::string ContactUri() const;
    std::string AdvertisedIp() const { return publicIp_.empty() ? localIp_ : publicIp_; }
    // What a call's Contact is made of: our user, or the whole URI once the proxy saw another
    // address than ours.
    std::string SessionContact() const {
        return publicIp_.empty() ? account_.userName : ContactUri();
    }
    // The proxy's address as libre resolved it for a request.
    void NoteProxyAddress(const std::string& ip, int port);
    // Moves the SIP transports to the address the route to the proxy now leaves from; true when
    // they moved.
    bool FollowRouteToProxy();
    // Takes the received/rport of a REGISTER answer's Via; true when the address changed.
    bool LearnPublicAddress(const sip_msg* msg);
    std::string UserAgentHeader() const;  // "User-Agent: ...\r\n" or empty
    std::string ServerHeader() const;     // "Server: ...\r\n" or empty
    std::string FromUri() const;
    std::string RouteUri() const;
    // ";transport=tcp" when the proxy was written with it: every request goes over TCP.
    std::string TransportParam() const { return tcp_ ? ";transport=tcp" : ""; }

    // Callbacks from libre (sip_call.cpp, sip_notify_listener.cpp, call_media.cpp).
    void OnIncomingInvite(const sip_msg* msg);
    void OnCallClosed(int err, const sip_msg* msg);
    void OnCallProgress(const sip_msg* msg);
    void OnCallEstablished(const sip_msg* msg);
    int OnCallAnswer(const sip_msg* msg);
    int OnCallOffer(std::string* answerSdp, const sip_msg* msg);
    void OnCallInfo(const sip_msg* msg);
    bool OnRequest(const sip_msg* msg);
    void OnReferResponse(int err, const sip_msg* msg);
    void OnTransferReportMissing();
    void OnRingingExpired();
    void OnAckMissing();
    void CheckFarEndAlive();  // media_watch.cpp
    // libre's digest-credential callback for every request we send; `core` is the UserAgentCore.
    static int OnCredentials(char** user, char** password, const char* realm, void* core);

  private:
    bool LineExists(int line) const { return line >= 0 && line < static_cast<int>(lines_.size()); }
    bool ValidLine(int line);
    Call* CallOn(int line) { return call_ && call_->line == line ? call_.get() : nullptr; }
    bool DevicesExist(int captureDevice, int playbackDevice);
    void EndCall();
    bool RefuseIncoming(int code, const char* reason, int error = 0);
    void EndIncoming(int code, const char* reason);
    bool StartAudio();
    void WatchFarEnd();
    std::optional<PayloadFormat> VoiceFormat() const;
    // Starts the audio, or restarts it when the far end's address, port or codec changed.
    void FollowRemoteMedia();
    std::string AudioTarget() const;
    void ApplyDirection();
    bool BuildLocalSdp();
    const CodecList& OfferedCodecs() const;
    int DecodeOffer(mbuf* body);
    void ApplyRecordingToNewAudio();
    void WatchRecording();
    void EndRecording();
    int SendRefer();
    // A NOTIFY of the running transfer, by its sipfrag status (0: none).
    void OnTransferReport(int status, const std::string& reason);
    void EndTransfer(int status, const std::string& reason);  // status 0: the transfer was taken
    void SendKeepAlive();
    void ReplaceTcpGuard();
    void MarkSipSockets();  // with the signalling's DSCP, when one is set

    media::MediaEngine& media_;
    std::string referTarget_;
    int referAuthRounds_ = 0;
    std::string transferCallId_;  // empty: no transfer waits for its outcome
    int transferLine_ = 0;
    bool referAccepted_ = false;  // 2xx to the REFER
    bool referReported_ = false;  // a NOTIFY said the transfer succeeded
    int keepAliveSeconds_ = 0;

    Account account_;
    std::string localIp_;
    int localPort_ = 0;
    std::string userAgent_;
    std::string proxyIp_;
    int proxyPort_ = 0;
    bool tcp_ = false;
    bool listenIpFixed_ = false;  // bound where the caller said, not where the route leaves
    std::string publicIp_;        // empty: the proxy sees our local address
    int publicPort_ = 0;
    std::vector<LineState> lines_;
    // The call goes before the stack it runs on.
    std::unique_ptr<LibreStack> stack_;
    std::unique_ptr<Call> call_;
    bool doNotDisturb_ = false;
    CodecList codecs_;
    media::AudioProcessing processing_;
    int sipDscp_ = -1;
    float dtmfAmplitude_ = 0.2f;
    float micGain_ = 1.0f, speakerGain_ = 1.0f;
    bool micMuted_ = false, speakerMuted_ = false;
    Recording recording_;
};

}  // namespace qel::useragent
