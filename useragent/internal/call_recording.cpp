// Call recording: both directions mixed into one WAV, written to a private temporary file while
// the call runs and copied to the asked name on save.

#include <QFile>
#include <QFileInfo>

#include "internal/user_agent_core.h"
#include "media/wav_file.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

constexpr int kBothDirections = 2;
constexpr int kWavHeaderBytes = 44;

void RemoveFile(std::string& path) {
    if (!path.empty()) QFile::remove(QString::fromStdString(path));
    path.clear();
}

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
    if (call_ && call_->audio && !call_->audio->StartRecording(recording_.tempFile)) {
        recording_.active = false;
        return Fail(vax::kRecordingInitFailed);
    }
    return true;
}

void UserAgentCore::ApplyRecordingToNewAudio() {
    if (recording_.active) call_->audio->StartRecording(recording_.tempFile);
}

bool UserAgentCore::IsRecording(int line) {
    if (!ValidLine(line)) return false;
    return recording_.active;
}

bool UserAgentCore::StopRecording(int line) {
    if (!ValidLine(line)) return false;
    if (!recording_.active) return true;
    if (call_ && call_->audio) call_->audio->StopRecording();
    recording_.active = false;
    RemoveFile(recording_.finished);
    recording_.finished = recording_.tempFile;
    recording_.tempFile.clear();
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
    QFile::remove(target);
    if (!QFile::copy(source, target)) return Fail(vax::kWaveFileOpenFailed);
    RemoveFile(recording_.finished);
    return true;
}

}  // namespace qel::useragent
