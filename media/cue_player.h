#pragma once
// The cue player on mediastreamer2: a WAV file player feeding a volume stage and the
// chosen playback card, one file at a time. Its end is reported on the UI thread.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "media/ICuePlayer.h"

namespace qel {

class CuePlayer : public QObject, public ICuePlayer {
    Q_OBJECT
  public:
    // Create it on the UI thread: the end of a playback is delivered to that thread.
    CuePlayer();
    ~CuePlayer() override;
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    // `device` indexes the engine's playback list; -1 or an index outside it is the
    // default card. Refused while a playback runs, and for a missing or unreadable file.
    bool Play(const std::string& path, int device) override;
    bool IsActive() const override;
    void SetVolume(int percent) override;
    void SetFinishedHandler(std::function<void()> onFinished) override;

  private:
    struct Impl;
    // Runs on the UI thread once the file player reported its end.
    void Finish(unsigned generation);

    std::unique_ptr<Impl> impl_;
};

}  // namespace qel
