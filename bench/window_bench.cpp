// Main-window benchmark: the time from a key press to the digit painted in the number
// box, and the idle cost of the shown window with both timers running: CPU share and
// which controls repaint (only the clock and the duration should).
#include <time.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "control/untValidate.h"
#include "core/untVariables.h"
#include "platform/folders.h"
#include "tests/support/process_figures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "ui/untPrincipal.h"

namespace {

using qel::test::CpuSeconds;

// Counts paint events per control, and the largest area one of them painted.
class PaintCounter : public QObject {
  public:
    // Keyed by object name, so all unnamed controls share one empty-name entry.
    std::map<QString, int> paints;
    std::map<QString, int> largestArea;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            int area = 0;
            // The region's rectangles do not overlap, so their sum is the painted pixel count: for
            // example, 10×20 plus 5×5 gives 225.
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += r.width() * r.height();
            ++paints[watched->objectName()];
            int& largest = largestArea[watched->objectName()];
            largest = std::max(largest, area);
        }
        // Returning false lets the paint go on, so counting does not change what is drawn.
        return false;
    }
};

double KeyToPaintMs(qel::TfrmPrincipal& window, PaintCounter& counter, QLineEdit* edit, char key) {
    // The condition never holds, so this simply waits the full 30 ms.
    qel::test::WaitUntil([] { return false; }, 30);  // let earlier paints settle
    const int before = counter.paints[edit->objectName()];
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(edit, key);
    // Spins until the edit's paint count rises. A digit that is never painted shows up as about
    // 1000 ms.
    while (counter.paints[edit->objectName()] == before && clock.elapsed() < 1000)
        QCoreApplication::processEvents();
    (void)window;
    // Nanoseconds give sub-millisecond resolution.
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Short mode cuts the key presses from 40 to 10 and the idle time from 10 s to 3 s.
    const bool shortRun = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    QApplication app(argc, argv);
    qel::test::TempDir home;
    qel::ResetAllRecords();
    qel::AppInfo.bIsRunning = true;
    qel::AppInfo.sAppFilePath = qel::ExecutableFolder();
    qel::AppInfo.sUserHomePath = home.str();
    qel::ForceDirectories(home.str() + "Lib/");
    // A settings file holding only an empty [APP] section.
    qel::test::WriteFile(home.path() / "Lib/Config.ht", "[APP]\r\n");
    qel::TValidateServices devices;
    // One fixed microphone and one fixed speaker, so the window needs no sound server.
    devices.listSoundDevices = [] { return qel::SoundDeviceLists{{"Mic"}, {"Speaker"}}; };
    auto validate = std::make_unique<qel::TValidate>(devices);
    // The global pointer is cleared below before the controller is destroyed, so nothing is left
    // pointing at a freed object.
    qel::Validate = validate.get();

    PaintCounter counter;
    double keyMs = 0, worstKeyMs = 0;
    double cpuShare = 0;
    int idleSeconds = shortRun ? 3 : 10;
    std::map<QString, int> idlePaints, idleAreas;
    {
        qel::TfrmPrincipal window;
        window.show();
        // The pad acts once the line is up.
        qel::VaxSIPInfo.tSIPState = qel::STATE_ONLINE;
        validate->SetState(false, 0);
        auto* edit = window.findChild<QComboBox*>(QStringLiteral("cboNumber"))->lineEdit();
        // Renamed so the edit's paints get their own entry in the counter instead of falling under
        // the empty name.
        edit->setObjectName(QStringLiteral("cboNumberEdit"));
        edit->setFocus();
        // Only widgets that exist at this point are watched.
        for (QWidget* w : window.findChildren<QWidget*>()) w->installEventFilter(&counter);
        qel::test::WaitUntil([] { return false; }, 200);

        std::vector<double> samples;
        const int presses = shortRun ? 10 : 40;
        for (int i = 0; i < presses; ++i)
            samples.push_back(KeyToPaintMs(window, counter, edit, char('0' + i % 10)));
        std::sort(samples.begin(), samples.end());
        // Upper-middle median: with 40 samples this is index 20 of the sorted list.
        keyMs = samples[samples.size() / 2];
        worstKeyMs = samples.back();

        // A call in progress, so both the clock and the duration change every second.
        qel::VaxSIPInfo.tSIPState = qel::STATE_INCALL;
        validate->SetState(false, 0);
        qel::test::WaitUntil([] { return false; }, 300);
        // The counts are cleared after 300 ms, so paints from the switch to the in-call layout are
        // not counted as idle.
        counter.paints.clear();
        counter.largestArea.clear();
        const double cpuStart = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        qel::test::WaitUntil([] { return false; }, idleSeconds * 1000);
        // CPU time over wall time: for example, 0.05 s of CPU in 10 s gives 0.5 % of one core.
        cpuShare = (CpuSeconds() - cpuStart) / (wall.nsecsElapsed() / 1e9) * 100.0;
        idlePaints = counter.paints;
        idleAreas = counter.largestArea;
        qel::WindowComponentInfo.bCanClose = false;
    }
    qel::Validate = nullptr;
    validate.reset();

    std::printf("key press to digit painted: %.2f ms median, %.2f ms worst (target < 16 ms)\n",
                keyMs, worstKeyMs);
    std::printf("idle with both timers, in a call: %.2f %% of one core over %d s\n", cpuShare,
                idleSeconds);
    std::printf("paints while idle over %d s (count, largest area in px):\n", idleSeconds);
    for (const auto& [name, count] : idlePaints)
        std::printf("  %-14s %3d  %6d\n", name.isEmpty() ? "(unnamed)" : qPrintable(name), count,
                    idleAreas[name]);
    return 0;
}
