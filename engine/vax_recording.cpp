// Call recording: the record switch, where recordings go and how they are named.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/date_time.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/IVaxController.h"
#include "engine/untVax.h"
#include "useragent/IVaxSIPUserAgent.h"

namespace qel {

namespace {

constexpr int kRecordVoice = 2;
constexpr const char* kRecordingsFolder = "Recordings";
// Keeps "OUT-<login>to<number>-ddmmyy-hhnnss.wav" within a file name's 255 bytes.
constexpr std::size_t kMaxNamePartBytes = 100;
constexpr int kRecordingNoticeSeconds = 30;

bool UsableFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Beside the program when it may write there; an installed program's folder is read-only,
// so then the user's own folder.
std::filesystem::path RecordingsFolder() {
    const std::filesystem::path beside =
        std::filesystem::path(AppInfo.sAppFilePath) / kRecordingsFolder;
    if (UsableFolder(beside)) return beside;
    const std::filesystem::path home =
        std::filesystem::path(AppInfo.sUserHomePath) / kRecordingsFolder;
    UsableFolder(home);
    return home;
}

// The number comes from the caller: nothing in it may name another folder or break the name.
std::string SafeNamePart(const std::string& text) {
    std::string safe;
    for (unsigned char c : text) {
        const bool unsafe = c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
        safe += unsafe ? '_' : static_cast<char>(c);
    }
    if (safe.size() > kMaxNamePartBytes) {
        std::size_t cut = kMaxNamePartBytes;
        // Never cut a UTF-8 character in two.
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
        safe.resize(cut);
    }
    return safe;
}

std::string RecordingFileName() {
    const std::string login = SafeNamePart(ConfigInfo.sAuthLogin);
    const std::string number = SafeNamePart(VaxSIPInfo.sNumber);
    const std::string parties = VaxSIPInfo.tCallDirection == CALL_OUTGOING
                                    ? "OUT-" + login + "to" + number
                                    : "IN-" + number + "to" + login;
    return parties + "-" + FormatRecordingStamp(Now()) + ".wav";
}

}  // namespace

bool TVax::SetRec(int nLineNumber) {
    try {
        bool result = true;
        if (VaxSIPInfo.bInRec) {
            if (VaxSIP.IsRecording(nLineNumber)) result = StopCallRecording(nLineNumber);
            if (result) VaxSIPInfo.bInRec = false;
        } else {
            // Outside a call the switch only arms recording for the next one.
            const TVaxSIPState_OPT state = VaxSIPInfo.tSIPState;
            if (state == STATE_INCALL || state == STATE_DIALING)
                result = StartCallRecording(nLineNumber);
            if (result) VaxSIPInfo.bInRec = true;
        }
        return result;
    } catch (...) {
        return false;
    }
}

bool TVax::StartCallRecording(int nLineNumber) {
    if (nLineNumber != 0) return true;
    VaxSIPInfo.sRecFileName = (RecordingsFolder() / RecordingFileName()).string();
    if (!VaxSIP.ResetRecording(nLineNumber)) {
        HandleVaxObjectError(false);
        return false;
    }
    if (!VaxSIP.StartRecording(nLineNumber, kRecordVoice, false)) {
        HandleVaxObjectError(false);
        return false;
    }
    return true;
}

bool TVax::StopCallRecording(int nLineNumber) {
    if (nLineNumber != 0) return true;
    if (!VaxSIP.IsRecording(nLineNumber)) return true;
    if (!VaxSIP.StopRecording(nLineNumber)) {
        HandleVaxObjectError(false);
        return false;
    }
    const std::string saved = SaveCallRecording(nLineNumber, false);
    if (saved == VaxSIPInfo.sRecFileName) return true;
    if (!saved.empty())
        controller_.ShowTrayIconMessage(MSG_TRAYWARNING, Tr(TMsg::RecordingKeptIn) + saved,
                                        kRecordingNoticeSeconds);
    return false;
}

// The control stopped a recording that could no longer be written: what it holds is saved and
// the agent told, in a balloon so no box holds the call.
void TVax::OnRecordingStopped(int LineNo) {
    try {
        if (LineNo != 0) return;
        const std::string saved = SaveCallRecording(LineNo, true);
        const std::string where = saved.empty() ? "" : Tr(TMsg::RecordingKeptIn) + saved;
        controller_.ShowTrayIconMessage(MSG_TRAYERROR, Tr(TMsg::RecordingDiskFull) + where,
                                        kRecordingNoticeSeconds);
    } catch (...) {
    }
}

std::string TVax::SaveCallRecording(int nLineNumber, bool bQuiet) {
    if (VaxSIP.SaveRecordingToWaveFile(nLineNumber, VaxSIPInfo.sRecFileName))
        return VaxSIPInfo.sRecFileName;
    HandleVaxObjectError(bQuiet);
    // The control still holds the recording: it goes to the first folder that takes it, so a
    // read-only folder never costs the call.
    const std::filesystem::path name = std::filesystem::path(VaxSIPInfo.sRecFileName).filename();
    std::error_code ec;
    const std::filesystem::path folders[] = {
        std::filesystem::path(AppInfo.sUserHomePath) / kRecordingsFolder,
        std::filesystem::temp_directory_path(ec)};
    for (const std::filesystem::path& folder : folders) {
        const std::string kept = (folder / name).string();
        if (folder.empty() || kept == VaxSIPInfo.sRecFileName || !UsableFolder(folder)) continue;
        if (VaxSIP.SaveRecordingToWaveFile(nLineNumber, kept)) return kept;
    }
    return {};
}

}  // namespace qel
