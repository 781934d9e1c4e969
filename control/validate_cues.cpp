/*
 * Plays short audio cues, the ring in and out, DTMF and the beep, from the program's Lib folder
 * through an attached cue player, and passes the ring volume and the mute toggle on to that
 * player. AppInfo.bAudioControlRunning, guarded by AudioControlLock, marks a cue in progress:
 * PlayCue sets it, clears it again when nothing started, and the player's finished handler clears
 * it through CueFinished. Without an attached player, every cue request returns true and nothing
 * sounds.
 */
#include <exception>

#include "control/untValidate.h"
#include "core/untVariables.h"
#include "platform/folders.h"

namespace qel {

void TValidate::AttachCuePlayer(ICuePlayer* player) {
    cuePlayer_ = player;
    // The handler captures this, so the player must not fire it after this object is gone.
    if (cuePlayer_) cuePlayer_->SetFinishedHandler([this] { CueFinished(); });
}

bool TValidate::PlayCue(const std::string& fileName, int nDevice) {
    {
        // One cue at a time: a cue asked for while another plays is dropped.
        std::lock_guard<std::mutex> lock(AudioControlLock);
        // A dropped request still returns true.
        if (AppInfo.bAudioControlRunning) return true;
        AppInfo.bAudioControlRunning = true;
    }
    bool started = false;
    bool ok = true;
    try {
        const std::string path = AppInfo.sAppFilePath + "Lib/" + fileName;
        // A missing file or an already active player starts nothing; the mark is then cleared and
        // true is returned.
        if (cuePlayer_ && FileExists(path) && !cuePlayer_->IsActive())
            started = cuePlayer_->Play(path, nDevice);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!started) {
        // The mark stands only while a cue really plays.
        std::lock_guard<std::mutex> lock(AudioControlLock);
        AppInfo.bAudioControlRunning = false;
    }
    return ok;
}

bool TValidate::PlayAudioRingIn(int nDevice) {
    return PlayCue(ConfigInfo.sRingFileNameIn, nDevice);
}

bool TValidate::PlayAudioRingOut(int nDevice) {
    return PlayCue(ConfigInfo.sRingFileNameOut, nDevice);
}

bool TValidate::PlayAudioDTMF(int nDevice) { return PlayCue(ConfigInfo.sDTMFFileName, nDevice); }

bool TValidate::PlayAudioBeep(int nDevice) { return PlayCue(ConfigInfo.sBeepFileName, nDevice); }

// A cue that plays always plays to its end, also after the call was answered or ended.
bool TValidate::StopAudioRing() { return true; }

void TValidate::CueFinished() {
    std::lock_guard<std::mutex> lock(AudioControlLock);
    AppInfo.bAudioControlRunning = false;
}

bool TValidate::SetRingMode(bool bRinging) {
    try {
        if (view_) view_->SetRingingLayout(bRinging);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TValidate::SetRingVol(int nVolume) {
    try {
        // The setting is scaled by 10, so 5 becomes 50; the stored value is what SetRingMute and
        // ApplyRingVolume restore.
        VaxSIPInfo.nRingVol = nVolume * 10;
        if (cuePlayer_) cuePlayer_->SetVolume(nVolume * 10);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TValidate::SetRingMute() {
    try {
        // Each call flips mute: volume 0 on the first call, the stored nRingVol on the next.
        if (VaxSIPInfo.bInRingMute) {
            if (cuePlayer_) cuePlayer_->SetVolume(VaxSIPInfo.nRingVol);
            VaxSIPInfo.bInRingMute = false;
        } else {
            if (cuePlayer_) cuePlayer_->SetVolume(0);
            VaxSIPInfo.bInRingMute = true;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TValidate::ApplyRingVolume() {
    try {
        if (cuePlayer_) cuePlayer_->SetVolume(VaxSIPInfo.nRingVol);
    } catch (const std::exception&) {
    }
}

}  // namespace qel
