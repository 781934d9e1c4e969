#include "program/program_entry.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "control/notify_commands.h"
#include "control/ui_thread_post.h"
#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/notify_fifo.h"
#include "core/notify_worker.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/untVax.h"
#include "media/cue_player.h"
#include "platform/folders.h"
#include "platform/handoff_socket_path.h"
#include "platform/priority.h"
#include "platform/single_copy_lock.h"
#include "platform/termination_signals.h"
#include "program/command_line.h"
#include "ui/handoff_receiver.h"
#include "ui/handoff_sender.h"
#include "ui/message_boxes_qt.h"
#include "ui/qel_application.h"
#include "ui/untConfiguration.h"
#include "ui/untPrincipal.h"
#include "ui/untSlideForm.h"
#include "useragent/TVaxSIPUserAgent.h"

namespace qel {

namespace {

class ShownWatcher : public QObject {
  public:
    ShownWatcher(QWidget* window, std::function<void(QWidget*)> onShown)
        : window_(window), onShown_(std::move(onShown)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && onShown_) {
            auto callback = std::move(onShown_);
            onShown_ = nullptr;
            QTimer::singleShot(0, window_, [callback, w = window_] { callback(w); });
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void(QWidget*)> onShown_;
};

void InitAppInfo() {
    AppInfo.bIsRunning = true;
    AppInfo.bForceAppTerminate = false;
    AppInfo.sAppFilePath = ExecutableFolder();
    AppInfo.sUserHomePath = UserDataFolder();
    AppInfo.bUsingMainProxy = true;
    AppInfo.bAudioControlRunning = false;
    AppInfo.nCountSIPMsgNotify = 0;
    AppInfo.nExitCode = 0;
}

// Attaches the engine, starts it when the account is complete, starts the NOTIFY worker,
// runs the message loop, and takes it all down again.
void RunWithEngine(TfrmPrincipal& principal, TfrmConfiguration& configuration, TValidate& validate,
                   IVaxSIPUserAgent& VaxSIP, TVax& vax, TUiThreadPost& post) {
    validate.AttachEngine(&vax);
    configuration.AttachEngine(&vax);
    if (!AppInfo.bForceAppTerminate) {
        principal.show();
        validate.VerifySIPConf(true);
    }
    ResetSIPMsgNotifyFifo();
    TNotifyCommands commands(validate);
    TExecGetSIPMsgNOTIFYThread worker(commands, post.AsFunction());
    worker.Start();

    QApplication::exec();

    // Commands still on their way are dropped, so the worker's command threads end.
    post.Close();
    worker.Stop();
    // Nothing reaches the wrapper once it is gone.
    configuration.AttachEngine(nullptr);
    validate.AttachEngine(nullptr);
    VaxSIP.SetEventListener(nullptr);
}

// A copy runs already: the arguments are handed to it. True when this copy starts anyway
// (the running copy did not take them).
bool HandOffToRunningCopy(const std::vector<std::string>& arguments) {
    THandOffSender sender(HandOffSocketPath(), arguments);
    if (sender.MayStartNewCopy()) return true;
    // Started plainly: the user is told the phone runs already.
    if (arguments.empty()) ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M0002));
    return false;
}

}  // namespace

int RunQelPhone(int argc, char** argv, const ProgramHooks& hooks) {
    LanguageIndex = 0;
    // Taken before the application object removes the options it knows.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (const auto code = HandleInformationOption(arguments, std::cout)) return *code;
    // Before Qt starts its threads, so that they run at the raised priority too.
    RaiseProcessPriority();
    // In-process tests and benchmarks bring their own application object.
    std::unique_ptr<QelApplication> ownApp;
    if (!QCoreApplication::instance()) ownApp = std::make_unique<QelApplication>(argc, argv);
    QtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    struct Uninstall {
        ~Uninstall() { SetMessageBoxes(nullptr); }
    } uninstall;

    SingleCopyLock lock;
    const bool firstCopy = lock.Acquire();
    // A plain second start is refused (0002): scripts see the failure; arguments handed to the
    // running copy are done with.
    if (!firstCopy && !HandOffToRunningCopy(arguments)) return arguments.empty() ? 1 : 0;

    QApplication::setApplicationDisplayName(QString::fromStdString(Tr(TMsg::Title)));
    InitAppInfo();

    auto validate = std::make_unique<TValidate>();
    Validate = validate.get();
    // Work of other threads reaches the UI thread through it: the NOTIFY commands and the
    // integrator's failure box.
    TUiThreadPost post;
    validate->uiPost = post.AsFunction();
    validate->integrator = [v = validate.get()](const std::string& text) {
        return v->Integrator(text);
    };

    // The window's cue player, there before the window so that its first look sets the ring
    // volume on it.
    CuePlayer cuePlayer;
    validate->AttachCuePlayer(&cuePlayer);
    {
        TfrmPrincipal principal;
        TfrmSlideFormLeft slideForm;
        ShownWatcher watcher(&principal, hooks.mainWindowShown);
        principal.installEventFilter(&watcher);
        // Ended from outside: the same close as when the desktop session ends.
        TerminationSignals endedFromOutside([&principal] { principal.ExecQueryEndSession(); });
        TfrmConfiguration configuration;
        validate->showConfiguration = [&configuration] { return configuration.ShowModal(); };

        // The SIP control and its wrapper; without them the program cannot run at all.
        std::unique_ptr<IVaxSIPUserAgent> VaxSIP;
        std::unique_ptr<TVax> vax;
        try {
            VaxSIP = hooks.createSIPControl ? hooks.createSIPControl()
                                            : std::make_unique<TVaxSIPUserAgent>();
            vax = std::make_unique<TVax>(*VaxSIP, *validate, validate->HangupLock);
            VaxSIP->SetEventListener(vax.get());
        } catch (...) {
            vax.reset();
            VaxSIP.reset();
            ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M0010));
            AppInfo.bForceAppTerminate = true;
            AppInfo.nExitCode = 1;
        }
        // Later starts hand their arguments to this copy (only the lock holder listens).
        THandOffReceiver receiver(
            [&validate](const std::string& argument) { validate->HandleDialArgument(argument); });
        if (firstCopy) receiver.Listen(HandOffSocketPath());
        if (vax) RunWithEngine(principal, configuration, *validate, *VaxSIP, *vax, post);
        validate->showConfiguration = nullptr;
    }

    validate->AttachCuePlayer(nullptr);
    Validate = nullptr;
    validate.reset();
    return AppInfo.nExitCode;
}

}  // namespace qel
