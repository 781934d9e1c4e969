#pragma once
// One call's audio: an RTP stream between the chosen sound cards and the far end, on
// mediastreamer2. Free of library headers so the SIP side (libre) can use it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qel::media {

struct AudioProcessing {
    bool echoCancel = false;
    bool agc = false;
    bool micBoost = false;
};

struct MediaParams {
    std::string localIp;
    int localPort = 0;
    std::string remoteIp;
    int remotePort = 0;
    int payloadType = 0;
    std::string encoding;  // "PCMU", "PCMA", "GSM", "G729"
    int clockRate = 8000;
    std::vector<std::pair<int, std::string>> receivePayloads;  // other codecs the far end may use
    int telephoneEventPt = -1;  // -1: the far end takes no RFC 2833 events
    int captureDevice = -1;
    int playbackDevice = -1;
    int dscp = -1;  // -1: leave the RTP socket's DSCP alone
    AudioProcessing processing;
};

class MediaEngine;

class MediaSession {
  public:
    ~MediaSession();
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    // Digits arrive on a media thread.
    void SetDtmfHandler(std::function<void(char)> handler);

    bool SendRfc2833(char digit);
    bool SendInband(char digit, float amplitude);
    void SetMicGain(float gain);
    void SetSpeakerGain(float gain);
    void MuteMic(bool mute);
    void MuteSpeaker(bool mute);
    // Hold: without `send` no RTP leaves (RTCP goes on); without `play` nothing is heard.
    void SetDirection(bool send, bool play);
    void SetDscp(int dscp);
    // RTP and RTCP packets received from the far end so far; any thread.
    uint64_t PacketsReceived() const;
    // Sends to a new address from now on (the far end moved its media, same codec); RTCP goes
    // to the next port.
    void SetRemote(const std::string& ip, int port);

    // Both directions mixed into one PCM WAV file.
    bool StartRecording(const std::string& wavPath);
    void StopRecording();

  private:
    friend class MediaEngine;
    struct Impl;
    explicit MediaSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

enum class MediaStartError { None, CaptureDevice, PlaybackDevice, Stream };

class MediaEngine {
  public:
    MediaEngine();
    ~MediaEngine();
    MediaEngine(const MediaEngine&) = delete;
    MediaEngine& operator=(const MediaEngine&) = delete;

    bool SupportsEncoding(const std::string& encoding) const;
    std::unique_ptr<MediaSession> Start(const MediaParams& params, MediaStartError* error);

    int CaptureDeviceCount() const;
    int PlaybackDeviceCount() const;
    std::string CaptureDeviceName(int index) const;
    std::string PlaybackDeviceName(int index) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qel::media
