#pragma once
// A cue player that plays nothing: it records every Play (path and device) and the
// volume, stays active until the test calls Finish(), which reports the end like the
// real player does.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "media/ICuePlayer.h"

namespace qel::test {

struct CuePlay {
    std::string path;
    int device;
};

class FakeCuePlayer : public ICuePlayer {
  public:
    bool Play(const std::string& path, int device) override {
        plays.push_back({path, device});
        if (failPlay) return false;
        active = true;
        return true;
    }
    bool IsActive() const override { return active; }
    void SetVolume(int percent) override {
        volume = percent;
        volumeHistory.push_back(percent);
    }
    void SetFinishedHandler(std::function<void()> onFinished) override {
        finished = std::move(onFinished);
    }

    // Ends the current playback and reports it, as the end of the file would.
    void Finish() {
        active = false;
        if (finished) finished();
    }

    std::vector<CuePlay> plays;
    int volume = -1;
    std::vector<int> volumeHistory;
    bool active = false;
    bool failPlay = false;
    std::function<void()> finished;
};

}  // namespace qel::test
