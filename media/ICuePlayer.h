#pragma once
// The player of the phone's own short sounds (ring, ringback, key click, beep): one
// file at a time, in the background, on a chosen output device.

#include <functional>
#include <string>

namespace qel {

class ICuePlayer {
  public:
    virtual ~ICuePlayer() = default;

    // Starts playing the WAV file on output device `device` (-1: the system default)
    // and returns at once; false when nothing could be started.
    virtual bool Play(const std::string& path, int device) = 0;
    // True from a successful Play until its end has been reported.
    virtual bool IsActive() const = 0;
    // Both channels, in percent 0..100; applies to the playback running now and later ones.
    virtual void SetVolume(int percent) = 0;
    // Called on the UI thread when a playback ends (also when it was cut short).
    virtual void SetFinishedHandler(std::function<void()> onFinished) = 0;
};

}  // namespace qel
