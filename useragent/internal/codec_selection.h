#pragma once
// The voice codecs a call offers, in order of preference, keyed by the control's codec numbers.

#include <optional>
#include <string>
#include <vector>

namespace qel::useragent {

struct Codec {
    int codecNo;           // 0 GSM 6.10, 1 iLBC, 2 G.711 A-law, 3 G.711 u-law, 4 G.729
    int payloadType;       // static RTP payload type
    std::string encoding;  // SDP encoding name
    int clockRate;
};

// The codec a number stands for; nullopt for a number outside 0..4.
std::optional<Codec> CodecByNumber(int codecNo);

// An RTP payload format by name and clock rate.
struct Encoding {
    std::string name;
    int clockRate;
};

// The RFC 3551 assignment of a static audio payload type (0..18), which a far end may offer
// without an rtpmap line; nullopt for any other number.
std::optional<Encoding> StaticEncoding(int payloadType);

// A format the far end offered, as the audio engine needs it.
struct PayloadFormat {
    int payloadType;
    Encoding encoding;
};

// The RTP payload type telephone-event (RFC 2833) is offered with.
constexpr int kTelephoneEventPt = 101;

using CodecList = std::vector<Codec>;

}  // namespace qel::useragent
