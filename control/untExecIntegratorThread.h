#pragma once
// The screen-pop action of one answered call, on a thread of its own so that a slow disk
// or program start does not hold up the answer. The caller's text never passes through a
// shell: a program gets it as one argument, an address gets it percent-encoded.

#include <string>

#include "core/notify_worker.h"

namespace qel {

class TExecIntegratorThread {
  public:
    int nMethod = 0;  // 0 TXT, 1 EXE, 2 URL
    std::string sTarget;
    std::string sText;          // prepared for the method by the controller
    std::string sThreadMsgLog;  // shown when the action fails

    // UI thread. Runs Execute on a new thread that frees itself; a failure shows
    // sThreadMsgLog in an error box through `post` and waits until it is closed. Throws
    // when the thread cannot be created.
    static void Start(TExecIntegratorThread thread, TUiPost post);

    // Any thread. Throws when the file cannot be written. A program or an address that does
    // not open shows nothing.
    void Execute() const;

  private:
    void WriteTextFile() const;
};

}  // namespace qel
