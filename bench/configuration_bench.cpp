// Configuration window benchmark, with the whole program, the real SIP control and the test
// PBX on loopback:
//  - the configuration button's path to the window shown and painted (the engine's device
//    lists included), against a bare dialog of the same size shown and painted the same way;
//  - Save with another account to that account registered, against the engine restarted on
//    the same account without the window.
// Usage: configuration_bench [--short]
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "control/untValidate.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "core/untVariables.h"
#include "platform/folders.h"
#include "program/program_entry.h"
#include "tests/fixtures/free_port.h"
#include "tests/fixtures/null_audio.h"
#include "tests/fixtures/pbx.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using namespace qel;
using Clock = std::chrono::steady_clock;

// Returns fractional milliseconds on the steady clock, so sub-millisecond differences survive into
// the medians.
double MsSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Sorts a copy, so the caller's figures keep their run order; for an even count it picks the upper
// middle value, e.g. {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives 3; an empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Calls `onPaint` once, at the first paint of a window named `name` after Arm().
class PaintWatch : public QObject {
  public:
    // Replaces any callback still pending, so only the latest Arm can fire.
    void Arm(const QString& name, std::function<void(QWidget*)> onPaint) {
        name_ = name;
        onPaint_ = std::move(onPaint);
    }

  protected:
    // Installed on the application, it sees every object's events; the callback is moved out and
    // cleared before it is scheduled, so later paints of the same window don't fire it again. It
    // runs from a zero-delay timer, after the paint has finished, and is dropped if the window is
    // destroyed first. Returning false lets the paint proceed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && onPaint_ && watched->objectName() == name_) {
            auto callback = std::move(onPaint_);
            onPaint_ = nullptr;
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, window, [callback, window] { callback(window); });
        }
        return false;
    }

  private:
    QString name_;
    std::function<void(QWidget*)> onPaint_;
};

// Matches on the end of the object name and skips hidden buttons; gives null when none matches.
QAbstractButton* VisibleButton(QWidget* window, const char* suffix) {
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->objectName().endsWith(QLatin1String(suffix)) && button->isVisible())
            return button;
    return nullptr;
}

// An empty string when the label is missing, so a wait on a status text then just times out.
std::string Status(QWidget* main) {
    auto* label = main->findChild<QLabel*>("lblStatus");
    return label ? label->text().toStdString() : "";
}

// Each list gets one entry per run; -1 marks a step that never painted or never registered.
struct Figures {
    std::vector<double> openMs, bareOpenMs, saveMs, restartMs;
    bool ok = true;
};

// The configuration button's path until the window is painted; the window is then cancelled.
double OpenConfiguration(PaintWatch& watch) {
    // The lambda reads start by reference, and start is set before the window is requested; ms
    // stays -1 unless the paint callback ran before VerifySIPConf returned.
    Clock::time_point start;
    double ms = -1;
    watch.Arm("frmConfiguration", [&](QWidget* window) {
        ms = MsSince(start);
        VisibleButton(window, "Cancel")->click();
    });
    start = Clock::now();
    Validate->VerifySIPConf(false);
    return ms;
}

double OpenBareDialog(PaintWatch& watch, QSize size) {
    // The dialog takes the configuration window's size, so the comparison isolates that window's
    // own construction and content; exec runs its own loop until the callback rejects it.
    QDialog dialog;
    dialog.setObjectName("bareDialog");
    dialog.resize(size);
    Clock::time_point start;
    double ms = -1;
    watch.Arm("bareDialog", [&](QWidget*) {
        ms = MsSince(start);
        dialog.reject();
    });
    start = Clock::now();
    dialog.exec();
    return ms;
}

// Saves `user` as the account; the time from the press of Save to that user registered.
double SaveAccount(PaintWatch& watch, QWidget* main, const std::string& user) {
    // Set inside the callback, just before Save, so filling in the fields is not counted.
    Clock::time_point start;
    watch.Arm("frmConfiguration", [&](QWidget* window) {
        // selectAll before keyClicks makes the typed text replace the field's current contents
        // instead of appending to them.
        for (const auto& [name, text] :
             {std::pair{"txtUserName", user}, std::pair{"txtAuthLogin", user},
              std::pair{"txtAuthPassword", "pw" + user}}) {
            auto* edit = window->findChild<QLineEdit*>(name);
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(text));
        }
        // The default device name is none of the sound server's.
        for (const char* list : {"lstAudioIn", "lstAudioOut", "lstAudioRing"})
            window->findChild<QListWidget*>(list)->setCurrentRow(0);
        start = Clock::now();
        VisibleButton(window, "Save")->click();
    });
    Validate->VerifySIPConf(false);
    const std::string registered = user + " - Disponível";
    // Waits up to 10 s for the status to name the new user as available; -1 on timeout.
    if (!test::WaitUntil([&] { return Status(main) == registered; }, 10000)) return -1;
    return MsSince(start);
}

// Restarts on whatever account the last Save left in place; the expected text is built from
// ConfigInfo after EnableSIP.
double RestartEngine(QWidget* main) {
    const Clock::time_point start = Clock::now();
    Validate->EnableSIP();
    const std::string registered = ConfigInfo.sUserName + " - Disponível";
    // The status passes through "Registrando" first.
    if (!test::WaitUntil([&] { return Status(main) == registered; }, 10000)) return -1;
    return MsSince(start);
}

void Measure(QWidget* main, int runs, Figures& f) {
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    // Every run starts from the account WriteAccount stored, registered.
    if (!test::WaitUntil([&] { return Status(main) == "1001 - Disponível"; }, 10000)) {
        f.ok = false;
        return;
    }
    // The size is taken once, from the first configuration window found among the top-level
    // widgets; while it is still empty, each later run looks again.
    QSize size;
    for (int i = 0; i < runs; ++i) {
        f.openMs.push_back(OpenConfiguration(watch));
        if (size.isEmpty())
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmConfiguration") size = w->size();
        f.bareOpenMs.push_back(OpenBareDialog(watch, size));
    }
    for (int i = 0; i < runs; ++i) {
        // The account alternates so that each Save is a real change: run 0 saves 1002 and run 1
        // saves 1001, and each restart follows on the account just saved.
        f.saveMs.push_back(SaveAccount(watch, main, i % 2 == 0 ? "1002" : "1001"));
        f.restartMs.push_back(RestartEngine(main));
    }
    qApp->removeEventFilter(&watch);
    // Any -1 in any list clears ok, so main prints nothing.
    for (const auto* v : {&f.openMs, &f.bareOpenMs, &f.saveMs, &f.restartMs})
        if (std::find(v->begin(), v->end(), -1.0) != v->end()) f.ok = false;
}

void WriteAccount(const std::string& lib, const test::Pbx& pbx) {
    ForceDirectories(lib);
    // The cipher is set up before the writes and freed after them.
    InitConfigCipher();
    // The proxy is the test PBX as host:port; the SIP port and RTP port pair are free loopback
    // ports picked now.
    const std::string proxy = pbx.Host() + ":" + std::to_string(pbx.Port());
    for (const auto& [section, key, value] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"SIP", "SIPName", "1001"},
             {"SIP", "SIPAuthLogin", "1001"},
             {"SIP", "SIPAuthPassword", "pw1001"},
             {"SIP", "SIPDomain", pbx.Domain()},
             {"SIP", "SIPProxy", proxy},
             {"CODECS", "CODEC_1", "G711 U-LAW"},
             {"ADVANCED", "EnableKeepAlive", "0"},
             {"NETWORK", "SIPPort", std::to_string(test::FreeLoopbackPort())},
             {"NETWORK", "RTPPort", std::to_string(test::FreeLoopbackPortPair())}})
        WriteConfigValueAt(lib + "Config.ht", section, key, value);
    FreeConfigCipher();
}

}  // namespace

int main(int argc, char** argv) {
    // An environment that already names a platform is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bool shortRun = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const int runs = shortRun ? 3 : 15;

    test::TempDir home, runtime;
    test::NullAudio audio;
    if (!audio.Start()) {
        std::fprintf(stderr, "no sound server: %s\n", audio.Log().c_str());
        return 1;
    }
    test::Pbx pbx;
    if (!pbx.Start()) {
        std::fprintf(stderr, "no PBX: %s\n", pbx.Log().c_str());
        return 1;
    }
    // The account file is written below the temporary home, at the path given here.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    WriteAccount(home.str() + ".config/Tobrisa/QelPhone/Lib/", pbx);

    Figures f;
    {
        // The application lives in this scope, so it is torn down before the figures are printed.
        QApplication app(argc, argv);
        char name[] = "qelphone";
        char* phoneArgv[] = {name, nullptr};
        QTimer starter;
        QWidget* main = nullptr;
        // Measures from the main loop itself, once the start-up is over.
        QObject::connect(&starter, &QTimer::timeout, [&] {
            // Loop level 1 is the main loop itself; while start-up runs nested loops, the 20 ms
            // timer keeps firing and returns here.
            if (QThread::currentThread()->loopLevel() != 1) return;
            starter.stop();
            Measure(main, runs, f);
            // Set before close so the main window's close goes through and RunQelPhone returns.
            WindowComponentInfo.bCanClose = true;
            main->close();
        });
        // The callback only records the main window and starts polling; the measuring waits for
        // the main loop.
        RunQelPhone(1, phoneArgv, {[&](QWidget* window) {
                        main = window;
                        starter.start(20);
                    }});
    }
    if (!f.ok) {
        std::fprintf(stderr, "a step did not complete\n");
        return 1;
    }
    const double open = Median(f.openMs), bare = Median(f.bareOpenMs);
    const double save = Median(f.saveMs), restart = Median(f.restartMs);
    // The ratio compares the two medians, e.g. 80 ms against a 20 ms bare dialog prints 4.00.
    std::printf("configuration button to window painted: %.1f ms (median of %d; target < 100 ms)\n",
                open, runs);
    std::printf("bare dialog of that size, same way:     %.1f ms (ratio %.2f)\n", bare,
                open / bare);
    std::printf("Save to the new account registered:     %.1f ms (median of %d)\n", save, runs);
    std::printf("engine restart alone, same account:     %.1f ms (ratio %.2f)\n", restart,
                save / restart);
    return 0;
}
