/*
 * Maps the control's codec numbers 0..4 to a payload type, encoding name and clock rate, and maps
 * static RTP payload types to their encodings. It also keeps the codecs selected on UserAgentCore.
 * SelectCodec appends in call order, so the order of selection is the order of preference.
 * DeselectAllCodecs empties the list.
 */
#include "internal/codec_selection.h"

#include <iterator>

#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {

std::optional<Codec> CodecByNumber(int codecNo) {
    switch (codecNo) {
        case 0:
            return Codec{0, 3, "GSM", 8000};
        case 1:
            // 97 is a dynamic payload type, unlike the static numbers of the other codecs.
            return Codec{1, 97, "iLBC", 8000};
        case 2:
            return Codec{2, 8, "PCMA", 8000};
        case 3:
            return Codec{3, 0, "PCMU", 8000};
        case 4:
            return Codec{4, 18, "G729", 8000};
        default:
            return std::nullopt;
    }
}

std::optional<Encoding> StaticEncoding(int payloadType) {
    // Indexed by payload type; entries with an empty name are unassigned and give nullopt.
    static const Encoding kStatic[] = {
        {"PCMU", 8000}, {"", 0},         {"", 0},         {"GSM", 8000},  {"G723", 8000},
        {"DVI4", 8000}, {"DVI4", 16000}, {"LPC", 8000},   {"PCMA", 8000}, {"G722", 8000},
        {"L16", 44100}, {"L16", 44100},  {"QCELP", 8000}, {"CN", 8000},   {"MPA", 90000},
        {"G728", 8000}, {"DVI4", 11025}, {"DVI4", 22050}, {"G729", 8000},
    };
    // Bounds are checked before indexing: -1 or 19 gives nullopt, while 8 gives PCMA at 8000.
    if (payloadType < 0 || payloadType >= static_cast<int>(std::size(kStatic)) ||
        kStatic[payloadType].name.empty())
        return std::nullopt;
    return kStatic[payloadType];
}

bool UserAgentCore::DeselectAllCodecs() {
    codecs_.clear();
    return true;
}

bool UserAgentCore::SelectCodec(int codecNo) {
    const std::optional<Codec> codec = CodecByNumber(codecNo);
    if (!codec) return Fail(vax::kInvalidValue);
    // iLBC has no encoder in the audio engine: refused like any codec it cannot carry.
    if (!media().SupportsEncoding(codec->encoding)) return Fail(vax::kCodecNotSupported);
    // A codec selected twice keeps its first place, and the call still succeeds.
    for (const Codec& selected : codecs_)
        if (selected.codecNo == codecNo) return true;
    codecs_.push_back(*codec);
    return true;
}

}  // namespace qel::useragent
