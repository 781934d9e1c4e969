#include "internal/codec_selection.h"

#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {

std::optional<Codec> CodecByNumber(int codecNo) {
    switch (codecNo) {
        case 0:
            return Codec{0, 3, "GSM", 8000};
        case 1:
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

bool UserAgentCore::DeselectAllCodecs() {
    codecs_.clear();
    return true;
}

bool UserAgentCore::SelectCodec(int codecNo) {
    const std::optional<Codec> codec = CodecByNumber(codecNo);
    if (!codec) return Fail(vax::kInvalidValue);
    // iLBC has no encoder in the audio engine: refused like any codec it cannot carry.
    if (!media().SupportsEncoding(codec->encoding)) return Fail(vax::kCodecNotSupported);
    for (const Codec& selected : codecs_)
        if (selected.codecNo == codecNo) return true;
    codecs_.push_back(*codec);
    return true;
}

}  // namespace qel::useragent
