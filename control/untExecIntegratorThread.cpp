/*
 * Runs one screen-pop action on a detached thread: it writes a text file, starts a program with
 * the text as its only argument, or opens an address with xdg-open. An exception from the action
 * is reported through the UI-thread poster, and the worker thread blocks until that box has been
 * shown and closed.
 */
#include "control/untExecIntegratorThread.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "core/ansi_codepage.h"
#include "core/message_boxes.h"
#include "core/thread_priority.h"
#include "core/whole_file_io.h"

namespace qel {
namespace {

// These match the nMethod values listed in the header.
constexpr int kMethodTXT = 0, kMethodEXE = 1, kMethodURL = 2;

}  // namespace

void TExecIntegratorThread::Start(TExecIntegratorThread thread, TUiPost post) {
    // The action and the poster are moved into the thread, which is detached, so nothing joins it.
    std::thread([thread = std::move(thread), post = std::move(post)] {
        LowestThreadPriority();
        try {
            thread.Execute();
        } catch (...) {
            // The promise is held by a shared pointer because std::function needs a copyable
            // callable and a promise cannot be copied.
            auto shown = std::make_shared<std::promise<void>>();
            std::future<void> closed = shown->get_future();
            post([text = thread.sThreadMsgLog, shown = std::move(shown)] {
                ShowAppMessage(MSG_BOXERROR, text);
                shown->set_value();
            });
            // If the poster drops the work unrun, destroying the promise marks it broken, and this
            // wait still returns.
            closed.wait();
        }
    }).detach();
}

void TExecIntegratorThread::Execute() const {
    switch (nMethod) {
        case kMethodTXT:
            WriteTextFile();
            break;
        case kMethodEXE:
            QProcess::startDetached(QString::fromStdString(sTarget),
                                    {QString::fromStdString(sText)});
            break;
        case kMethodURL:
            // The desktop's handler for the address, started without a shell.
            QProcess::startDetached(QStringLiteral("xdg-open"),
                                    {QString::fromStdString(sTarget + sText)});
            break;
        default:
            break;
    }
}

void TExecIntegratorThread::WriteTextFile() const {
    const std::filesystem::path target(sTarget);
    // Missing folders on the way to the file are created first.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    // The text is converted to the ANSI code page, ends with CRLF, and replaces the whole file
    // with mode 0644.
    ReplaceWholeFile(target, Utf8ToAnsi(sText) + "\r\n", 0644);
}

}  // namespace qel
