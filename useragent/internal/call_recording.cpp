// Call recording: both directions mixed into one WAV, written to a private temporary file while
// the call runs and moved to the asked name on save. A recording that stops growing (a full disk)
// is stopped with what it holds, never left to claim audio it lost.

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "internal/user_agent_core.h"
#include "media/wav_file.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

constexpr int kBothDirections = 2;
constexpr int kWavHeaderBytes = 44;
constexpr uint64_t kGrowthCheckMs = 1000;
// A single slow write is no stall: only this long without a byte added is.
constexpr std::chrono::seconds kStallLimit{3};

void RemoveFile(std::string& path) {
    if (!path.empty()) QFile::remove(QString::fromStdString(path));
    path.clear();
}

void OnGrowthCheck(void* arg) { static_cast<UserAgentCore*>(arg)->CheckRecordingGrows(); }

}  // namespace

void UserAgentCore::DiscardRecordings() {
    recording_.active = false;
    RemoveFile(recording_.tempFile);
    RemoveFile(recording_.finished);
}

bool UserAgentCore::ResetRecording(int line) {
    if (!ValidLine(line)) return false;
    if (recording_.active && call_ && call_->audio) call_->audio->StopRecording();
    DiscardRecordings();
    return true;
}

bool UserAgentCore::StartRecording(int line, int recordVoice) {
    if (!ValidLine(line)) return false;
    // Every mode records both directions mixed; the other modes are accepted for callers
    // that ask for them, the file is the same.
    if (recordVoice < 0 || recordVoice > kBothDirections) return Fail(vax::kInvalidValue);
    if (recording_.active) return true;
    RemoveFile(recording_.tempFile);
    recording_.tempFile = media::NewTempWav("call");
    if (recording_.tempFile.empty()) return Fail(vax::kRecordingInitFailed);
    recording_.active = true;
    // Armed before the call has audio: the recorder starts with the audio.
    if (call_ && call_->audio) {
        if (!call_->audio->StartRecording(recording_.tempFile)) {
            recording_.active = false;
            return Fail(vax::kRecordingInitFailed);
        }
        WatchRecording();
    }
    return true;
}

void UserAgentCore::ApplyRecordingToNewAudio() {
    if (!recording_.active) return;
    call_->audio->StartRecording(recording_.tempFile);
    WatchRecording();
}

void UserAgentCore::WatchRecording() {
    recording_.size = -1;
    recording_.grown = std::chrono::steady_clock::now();
    call_->recordingCheck.Start(kGrowthCheckMs, OnGrowthCheck, this);
}

void UserAgentCore::CheckRecordingGrows() {
    if (!recording_.active || !call_ || !call_->audio) return;
    const long long size = QFileInfo(QString::fromStdString(recording_.tempFile)).size();
    const auto now = std::chrono::steady_clock::now();
    if (size != recording_.size) {
        recording_.size = size;
        recording_.grown = now;
    } else if (now - recording_.grown >= kStallLimit) {
        const int line = call_->line;
        EndRecording();
        events.Post([line](IVaxSIPEvents& e) { e.OnRecordingStopped(line); });
        return;
    }
    call_->recordingCheck.Start(kGrowthCheckMs, OnGrowthCheck, this);
}

bool UserAgentCore::IsRecording(int line) {
    if (!ValidLine(line)) return false;
    return recording_.active;
}

// Stops the recorder, which sets the header to what the file holds, and keeps the file to save.
void UserAgentCore::EndRecording() {
    if (call_ && call_->audio) call_->audio->StopRecording();
    if (call_) call_->recordingCheck.Cancel();
    recording_.active = false;
    RemoveFile(recording_.finished);
    recording_.finished = recording_.tempFile;
    recording_.tempFile.clear();
}

bool UserAgentCore::StopRecording(int line) {
    if (!ValidLine(line)) return false;
    if (recording_.active) EndRecording();
    return true;
}

bool UserAgentCore::SaveRecording(int line, const std::string& fileName) {
    if (!ValidLine(line)) return false;
    if (fileName.empty()) return Fail(vax::kWaveFileOpenFailed);
    if (recording_.finished.empty()) return Fail(vax::kRecordingInitFailed);
    const QString source = QString::fromStdString(recording_.finished);
    const QString target = QString::fromStdString(fileName);
    // A call that never carried audio still leaves a playable (empty) file.
    if (QFileInfo(source).size() < kWavHeaderBytes &&
        !media::WriteWav(recording_.finished, {}, 8000))
        return Fail(vax::kWaveFileOpenFailed);
    // Moved where it can be (this needs no free space), copied elsewhere. On failure the
    // recording stays here for another try.
    QFile::remove(target);
    std::error_code ec;
    std::filesystem::rename(recording_.finished, fileName, ec);
    if (ec && !QFile::copy(source, target)) return Fail(vax::kWaveFileOpenFailed);
    RemoveFile(recording_.finished);
    return true;
}

}  // namespace qel::useragent
