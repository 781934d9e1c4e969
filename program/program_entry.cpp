#include "program/program_entry.h"

#include <QEvent>
#include <QTimer>
#include <memory>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "engine/TVaxSIPUserAgent.h"
#include "engine/ms_cue_player.h"
#include "engine/untVax.h"
#include "platform/folders.h"
#include "platform/priority.h"
#include "platform/single_copy_lock.h"
#include "ui/message_boxes_qt.h"
#include "ui/qel_application.h"
#include "ui/untConfiguration.h"
#include "ui/untPrincipal.h"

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
}

// Attaches the engine, starts it when the account is complete, runs the message loop,
// and detaches it again.
void RunWithEngine(TfrmPrincipal& principal, TfrmConfiguration& configuration, TValidate& validate,
                   IVaxSIPUserAgent& VaxSIP, TVax& vax) {
    validate.AttachEngine(&vax);
    configuration.AttachEngine(&vax);
    if (!AppInfo.bForceAppTerminate) {
        principal.show();
        validate.VerifySIPConf(true);
    }
    QApplication::exec();

    // Nothing reaches the wrapper once it is gone.
    configuration.AttachEngine(nullptr);
    validate.AttachEngine(nullptr);
    VaxSIP.SetEventListener(nullptr);
}

}  // namespace

int RunQelPhone(int argc, char** argv, const ProgramHooks& hooks) {
    LanguageIndex = 0;
    // In-process tests and benchmarks bring their own application object.
    std::unique_ptr<QelApplication> ownApp;
    if (!QCoreApplication::instance()) ownApp = std::make_unique<QelApplication>(argc, argv);
    QtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    struct Uninstall {
        ~Uninstall() { SetMessageBoxes(nullptr); }
    } uninstall;

    SingleCopyLock lock;
    if (!lock.Acquire()) {
        // Handing the arguments to the running copy is done by that copy's receiver;
        // a plain second start is refused.
        if (argc <= 1) ShowAppMessage(MSG_BOXERROR, Tr(TMsg::M0002));
        return 0;
    }

    QApplication::setApplicationDisplayName(QString::fromStdString(Tr(TMsg::Title)));
    RaiseProcessPriority();
    InitAppInfo();

    auto validate = std::make_unique<TValidate>();
    Validate = validate.get();

    // The window's cue player, there before the window so that its first look sets the ring
    // volume on it.
    MsCuePlayer cuePlayer;
    validate->AttachCuePlayer(&cuePlayer);
    {
        TfrmPrincipal principal;
        ShownWatcher watcher(&principal, hooks.mainWindowShown);
        principal.installEventFilter(&watcher);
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
        }
        if (vax) RunWithEngine(principal, configuration, *validate, *VaxSIP, *vax);
        validate->showConfiguration = nullptr;
    }

    validate->AttachCuePlayer(nullptr);
    Validate = nullptr;
    validate.reset();
    return 0;
}

}  // namespace qel
