/*
 * Builds one table of persisted settings, each row tying an INI section and key to a default text,
 * a pointer to the global field it fills, a trim flag and the save that writes it. The table is
 * built once on first use, and every operation walks it in row order. LoadIniConfig reads each key
 * and converts its text into the field with ApplySettingText. The two saves turn fields back into
 * text with SettingText and write only the rows of their saver.
 */
#include "core/settings.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "core/text_trim.h"
#include "core/untTranslate.h"

namespace qel {

namespace {

// Short aliases keep each row on one line: S rows are written by SaveIniConfigValues, X rows by
// SaveGeneralIniValues, and N rows are only read.
constexpr auto S = TSettingSaver::kConfig;
constexpr auto X = TSettingSaver::kClose;
constexpr auto N = TSettingSaver::kNever;

// Row order is both the load order and the save order. FindSettingKey returns the first matching
// row, so each section and key pair should appear once.
std::vector<TSettingKey> BuildTable() {
    // Device names default to the pt-BR catalogue text: the language is chosen after the load.
    const char* device = TrIn(TMsg::CfgDefaultDevice, 0).c_str();
    // Rows store addresses of fields inside these global records. Loading writes straight into
    // them and saving reads their current values.
    TConfigInfo& c = ConfigInfo;
    TConfigIntegratorInfo& integ = ConfigFeaturesInfo.MyConfigIntegratorInfo;
    TConfigCustomButtonsInfo& buttons = ConfigFeaturesInfo.MyConfigCustomButtonsInfo;
    // Boolean defaults use the stored form, "-1" for true and "0" for false, matching what
    // SettingText writes back.
    std::vector<TSettingKey> t = {
        {"LOG", "VERBOSE", "1", &c.nLogVerbose, false, N},
        {"PANEL", "SKIN", "SkinQel", &c.sSkinName, false, N},
        {"PANEL", "LANGUAGE", "BR", &c.sLanguage, false, N},
        {"SIP", "SIPExpire", "3600", &c.nSIPExpire, false, S},
        {"SIP", "BindToListenIP", "0", &c.bBindToListenIP, false, S},
        {"SIP", "SIPName", "", &c.sUserName, false, S},
        {"SIP", "SIPDisplayName", "", &c.sDisplayName, false, S},
        {"SIP", "SIPAuthLogin", "", &c.sAuthLogin, false, S},
        {"SIP", "SIPAuthPassword", "", &c.sAuthPassword, false, S},
        {"SIP", "SIPDomain", "", &c.sDomain, false, S},
        {"SIP", "SIPProxy", "", &c.sSIPProxy1, false, S},
        {"SIP", "SIPProxyAlias", "", &c.sSIPProxyAlias1, false, S},
        {"SIP", "SIPProxy2", "", &c.sSIPProxy2, false, S},
        {"SIP", "SIPProxyAlias2", "", &c.sSIPProxyAlias2, false, S},
        {"SIP", "AlternativeProxy", "0", &c.bAlternativeProxy, false, S},
        {"SIP", "RegisterToProxy", "-1", &c.bRegisterToProxy, false, S},
        {"CODECS", "CODEC_1", "", &c.MyCodecsInfo.tCodec1, true, S},
        {"CODECS", "CODEC_2", "", &c.MyCodecsInfo.tCodec2, true, S},
        {"CODECS", "CODEC_3", "", &c.MyCodecsInfo.tCodec3, true, S},
        {"CODECS", "CODEC_4", "", &c.MyCodecsInfo.tCodec4, true, S},
        {"CODECS", "CODEC_5", "", &c.MyCodecsInfo.tCodec5, true, S},
        {"AUDIO", "DeviceIn", device, &c.sAudioDeviceIn, false, S},
        {"AUDIO", "DeviceOut", device, &c.sAudioDeviceOut, false, S},
        {"AUDIO", "DeviceRing", device, &c.sAudioDeviceRing, false, S},
        {"ADVANCED", "RegisterToProxyTime", "1800", &c.nRegisterToProxyTime, false, S},
        {"ADVANCED", "EnableKeepAlive", "-1", &c.bEnableKeepAlive, false, S},
        {"ADVANCED", "KeepAliveTime", "10", &c.nKeepAliveTime, false, S},
        {"ADVANCED", "AvoidInvalidRequest", "-1", &c.bAvoidInvalidRequest, false, S},
        {"ADVANCED", "EnableEchoNoiseCancellation", "0", &c.bEnableEchoNoiseCancellation, false, S},
        {"ADVANCED", "EnableAGC", "0", &c.bEnableAGC, false, S},
        {"ADVANCED", "EnableMicBoost", "0", &c.bEnableMicBoost, false, S},
        {"NETWORK", "SIPPort", "5060", &c.nSIPPort, false, S},
        {"NETWORK", "RTPPort", "10000", &c.nRTPPort, false, S},
        {"NETWORK", "CallQOS", "None", &c.tCallQOS, true, S},
        {"NETWORK", "MediaQOS", "None", &c.tMediaQOS, true, S},
        {"DTMF", "MODE", "Force SIP Info", &c.tDTMF, true, S},
        {"DTMF", "Volume", "50", &c.nDTMFVol, false, S},
        {"URLREQUEST", "Enabled", "-1", &c.bEnableTelURLRequest, false, S},
        {"URLREQUEST", "DialPrefix", "", &c.sTelURLDialPrefix, false, S},
        {"APP", "MIC_VOL", "5", &VaxSIPInfo.nMicVol, false, X},
        {"APP", "SPK_VOL", "5", &VaxSIPInfo.nSpkVol, false, X},
    };
    static constexpr const char* kCallKeys[kLastCallsCount] = {
        "CALL_0", "CALL_1", "CALL_2", "CALL_3", "CALL_4",
        "CALL_5", "CALL_6", "CALL_7", "CALL_8", "CALL_9"};
    // Last-calls rows are trimmed on read and written only by the close save.
    for (int i = 0; i < kLastCallsCount; ++i)
        t.push_back({"LASTCALLS", kCallKeys[i], "", &WindowComponentInfo.vLastCalls[i], true, X});
    const std::vector<TSettingKey> rest = {
        {"OTHER_OPTIONS", "RING_IN_FILENAME", "RingIn.wav", &c.sRingFileNameIn, true, N},
        {"OTHER_OPTIONS", "RING_OUT_FILENAME", "RingOut.wav", &c.sRingFileNameOut, true, N},
        {"OTHER_OPTIONS", "DTMF_FILENAME", "DTMF.wav", &c.sDTMFFileName, true, N},
        {"OTHER_OPTIONS", "BEEP_FILENAME", "Beep.wav", &c.sBeepFileName, true, N},
        {"INTEGRATOR", "Enabled", "0", &integ.bEnabled, false, S},
        {"INTEGRATOR", "Method", "2", &integ.nMethod, false, S},
        {"INTEGRATOR", "Target", "", &integ.sTarget, true, S},
        {"INTEGRATOR", "Separator1", "#", &integ.sSeparator1, true, S},
        {"INTEGRATOR", "Separator2", ":", &integ.sSeparator2, true, S},
        {"CUSTOMBUTTONS", "AutoAnswerOn", "0", &buttons.bAutoAnswerOn, false, S},
        {"CUSTOMBUTTONS", "DNDOff", "0", &buttons.bDNDOff, false, S},
        {"CUSTOMBUTTONS", "BlockOutgoingCalls", "0", &buttons.bBlockOutgoingCalls, false, S},
    };
    // These rows go after the last-calls rows, so these sections are read last.
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

// Ignores case for ASCII letters only: "sip" matches "SIP", while every other byte must be equal.
bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Optional sign and decimal digits, nothing else.
bool IsDecimalNumber(std::string_view s) {
    // A lone sign leaves the view empty, so "-" and "+" are rejected below like the empty text; "
    // 5" fails on the blank.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

int ToInteger(std::string_view text) {
    const std::optional<int> value = ParseDecimalInteger(text);
    if (!value)
        throw std::runtime_error("'" + std::string(text) + "' is not a valid integer value");
    return *value;
}

// True or False is accepted in any case; otherwise a signed decimal is true when any digit is
// non-zero. "-1" and "2" give true, "0" and "+00" give false, and "yes" throws. No number is
// parsed, so any digit count works.
bool ToBoolean(std::string_view text) {
    if (SameName(text, "True")) return true;
    if (SameName(text, "False")) return false;
    if (!IsDecimalNumber(text))
        throw std::runtime_error("'" + std::string(text) + "' is not a valid boolean value");
    return text.find_first_of("123456789") != std::string_view::npos;
}

// Index of the name that equals the text exactly; -1 when none does.
int FindName(std::span<const char* const> names, std::string_view text) {
    // Unlike SameName this is case-sensitive, so "none" does not match "None".
    for (size_t i = 0; i < names.size(); ++i)
        if (text == names[i]) return static_cast<int>(i);
    return -1;
}

// Throws for any index at or past Size; a negative enumerator value becomes a huge size_t and is
// refused the same way.
template <size_t Size>
std::string NameOf(const std::array<const char*, Size>& names, size_t index) {
    if (index >= Size) throw std::runtime_error("setting holds an unknown enumeration value");
    return names[index];
}

// kNever rows match neither save, so they are never written.
void WriteRows(TSettingSaver saver) {
    for (const TSettingKey& row : SettingKeys())
        if (row.tSaver == saver) WriteConfigValue(row.sSection, row.sKey, SettingText(row));
}

}  // namespace

// IsDecimalNumber rules out blanks, the empty text and a lone sign, which also makes front()
// valid. The plus is stripped because std::from_chars accepts a leading minus but not a plus. With
// a 32-bit int, "2147483647" parses and "2147483648" gives nullopt through ec.
std::optional<int> ParseDecimalInteger(std::string_view text) {
    if (!IsDecimalNumber(text)) return std::nullopt;
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::span<const TSettingKey> SettingKeys() {
    // Function-local static, initialised once on first call with thread-safe initialisation; the
    // span stays valid for the rest of the program.
    static const std::vector<TSettingKey> table = BuildTable();
    return table;
}

// Linear search with both names matched case-insensitively: ("network", "sipport") finds the
// SIPPort row, while ("sip", "sipport") finds nothing.
const TSettingKey* FindSettingKey(std::string_view section, std::string_view key) {
    for (const TSettingKey& row : SettingKeys())
        if (SameName(row.sSection, section) && SameName(row.sKey, key)) return &row;
    return nullptr;
}

// One overload per variant alternative: 5060 gives "5060", a bool gives "-1" or "0", and an
// enumeration out of its name array's range throws.
std::string SettingText(const TSettingKey& row) {
    struct Visitor {
        std::string operator()(const int* v) const { return std::to_string(*v); }
        std::string operator()(const bool* v) const { return *v ? "-1" : "0"; }
        std::string operator()(const std::string* v) const { return *v; }
        std::string operator()(const TCodecs_OPT* v) const { return NameOf(kCodecNames, *v); }
        std::string operator()(const TQOS_OPT* v) const { return NameOf(kQOSNames, *v); }
        std::string operator()(const TDTMF_OPT* v) const { return NameOf(kDTMFNames, *v); }
    };
    return std::visit(Visitor{}, row.field);
}

void ApplySettingText(const TSettingKey& row, std::string_view read) {
    // Only bTrim rows are trimmed, so an Integer read as "5060 " keeps its blank and throws.
    const std::string text = row.bTrim ? TrimControlsAndBlanks(read) : std::string(read);
    struct Visitor {
        const std::string& text;
        void operator()(int* v) const { *v = ToInteger(text); }
        void operator()(bool* v) const { *v = ToBoolean(text); }
        void operator()(std::string* v) const { *v = text; }
        // Only names before the CODEC_NULL index are searched, and text matching none of them sets
        // the slot to CODEC_NULL.
        void operator()(TCodecs_OPT* v) const {
            // The empty name of "no codec" is not a name to match.
            const int i = FindName(std::span(kCodecNames).first(CODEC_NULL), text);
            *v = i < 0 ? CODEC_NULL : static_cast<TCodecs_OPT>(i);
        }
        // An unknown name keeps the field's current value.
        void operator()(TQOS_OPT* v) const {
            if (const int i = FindName(kQOSNames, text); i >= 0) *v = static_cast<TQOS_OPT>(i);
        }
        void operator()(TDTMF_OPT* v) const {
            if (const int i = FindName(kDTMFNames, text); i >= 0) *v = static_cast<TDTMF_OPT>(i);
        }
    };
    std::visit(Visitor{text}, row.field);
}

// Only std::runtime_error is wrapped; the result is true whenever nothing escapes.
bool LoadIniConfig() {
    for (const TSettingKey& row : SettingKeys()) {
        try {
            // The row's default is the text used when the key is absent.
            ApplySettingText(row, ReadConfigValue(row.sSection, row.sKey, row.sDefault));
        } catch (const std::runtime_error& e) {
            // The administrator must learn which value to mend.
            throw std::runtime_error("[" + std::string(row.sSection) + "] " +
                                     std::string(row.sKey) + ": " + e.what());
        }
    }
    return true;
}

void SaveIniConfigValues() { WriteRows(TSettingSaver::kConfig); }

// Rows marked kClose: the two volumes and the last-calls slots.
void SaveGeneralIniValues() { WriteRows(TSettingSaver::kClose); }

}  // namespace qel
