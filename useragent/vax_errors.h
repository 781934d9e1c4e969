#pragma once
// The error numbers GetVaxObjectError reports after a refused operation. The wrapper turns each
// number into one catalogue message, so the numbers are fixed; gaps are numbers this control never
// reports.

namespace qel::vax {

enum Error : int {
    kNoError = 0,
    kNotConnected = 10,          // InitializeEx has not run (or UnInitialize ran)
    kLocalPortUnavailable = 11,  // the SIP port (UDP or TCP) is taken or cannot be bound
    kInputDeviceFailed = 14,     // the capture card cannot be opened or is in use
    kOutputDeviceFailed = 15,    // the playback card cannot be opened or is in use
    kRecordingInitFailed = 20,   // no call audio to record, or the recorder refused
    kWaveFileOpenFailed = 21,    // the recording cannot be saved to the asked file
    kInvalidUri = 22,            // a SIP address or user name that does not parse
    kCodecNotSupported = 23,     // a codec number the audio engine cannot encode
    kSdpFailed = 24,             // the session description could not be built or read
    kConnectFailed = 25,         // the INVITE could not be built or sent
    kRegisterFailed = 26,        // the REGISTER could not be built or sent
    kUnRegisterFailed = 27,      // the un-REGISTER could not be built or sent
    kDisconnectFailed = 28,      // the BYE / CANCEL could not be built or sent
    kInvalidLine = 29,           // a line number outside 0..TotalLine-1
    kLineBusy = 30,              // the line already carries a call
    kLineNotOpen = 31,           // OpenLine has not run for the line
    kCallGone = 32,           // the call no longer exists (the caller gave up, the far end hung up)
    kInvalidValue = 33,       // an argument outside its range
    kNotInVoiceSession = 34,  // the line has no established call
};

}  // namespace qel::vax
