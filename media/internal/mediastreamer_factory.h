#pragma once
// The process's one mediastreamer2 factory. Each factory registers every filter and keeps its
// own sound-card list, so the control, the cue player and the device check share this one.
// Internal to media/: includes mediastreamer2.

#include <mediastreamer2/msfactory.h>

namespace qel::media {

// Created with the VoIP filters (and oRTP started) on first use, from any thread; destroyed
// when the process ends.
MSFactory* SharedFactory();

}  // namespace qel::media
