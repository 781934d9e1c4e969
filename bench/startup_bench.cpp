// Start-up benchmark: time from process start to the main window shown, and the
// resident memory at that moment, for a start with a complete settings file.
// Each start runs in a fresh process (this program re-executes itself); a bare Qt
// window started the same way is the reference.
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_child.h"
#include "core/config_cipher.h"
#include "core/config_file.h"
#include "platform/folders.h"
#include "program/program_entry.h"
#include "tests/fixtures/null_audio.h"
#include "tests/support/process_figures.h"
#include "tests/support/temp_dir.h"

namespace {

using qel::test::ResidentKb;

// Milliseconds since this process was started by the kernel.
double MsSinceProcessStart() {
    // The kernel's start time and the current time are read here and subtracted, so the figure
    // includes everything before main, such as loading the shared libraries.
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    // The command name in field 2 is in parentheses and may itself hold spaces or ')', so parsing
    // starts after the last ')'; the +2 skips ") " and lands on field 3.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    // Twenty reads, fields 3 through 22, leave the start time as the last word in `field`.
    for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: start time in clock ticks
    // Clock ticks become milliseconds: for example, 12345 ticks at 100 ticks per second give
    // 123450 ms.
    const double startMs = std::stod(field) * 1000.0 / sysconf(_SC_CLK_TCK);
    timespec now{};
    // CLOCK_BOOTTIME is used because the stat start time also counts from boot, so both values
    // share one base.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

// Prints "milliseconds kilobytes" on one line for the parent, then leaves with _Exit so that no
// destructor or teardown runs and adds to the process.
void Report(QWidget*) {
    std::printf("%.1f %ld\n", MsSinceProcessStart(), ResidentKb());
    std::fflush(stdout);
    std::_Exit(0);
}

// The mode "reference" builds a bare window; any other mode starts the program itself.
int RunChild(int argc, char** argv, const std::string& mode) {
    if (mode == "reference") {
        QApplication app(argc, argv);
        QWidget window;
        window.resize(310, 587);
        window.show();
        // A zero timer fires only once the event loop runs, after the show has been processed, so
        // the reference reports at the same kind of moment as the phone.
        QTimer::singleShot(0, [&] { Report(&window); });
        return QApplication::exec();
    }
    // With an argc of 1 the program sees only its own name, not the benchmark's run count. Report
    // is its callback, so the child ends the same way as the reference.
    return qel::RunQelPhone(1, argv, {Report});
}

// Runs one start in a child process and reads back its two figures.
bool Measure(const char* self, const char* mode, double& ms, long& rssKb) {
    const std::string printed = qel::bench::RunBenchChild(self, mode);
    // Both figures must parse. A child that crashed or printed nothing fails the whole benchmark.
    return std::sscanf(printed.c_str(), "%lf %ld", &ms, &rssKb) == 2;
}

// Takes a copy and sorts it. For an even count this is the upper middle: with 10 samples it is
// index 5, the sixth smallest. runs is at least 1, so the vector is never empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // A process with QEL_BENCH_CHILD set is a measured start, and the value is its mode.
    if (const char* mode = std::getenv("QEL_BENCH_CHILD")) return RunChild(argc, argv, mode);
    // Off-screen unless the caller chose a platform. The children inherit this.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A non-number gives 0 from atoi, which is raised to 1. With no argument there are 10 runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    qel::test::TempDir home, runtime;
    qel::test::NullAudio audio;
    // The measured start needs a sound server, so the benchmark stops early and shows the server's
    // log.
    if (!audio.Start()) {
        std::fprintf(stderr, "no sound server: %s\n", audio.Log().c_str());
        return 1;
    }
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // Without XDG_CONFIG_HOME the settings are found under the fresh HOME's .config, where the
    // complete settings file is written below.
    unsetenv("XDG_CONFIG_HOME");
    const std::string lib = home.str() + ".config/Tobrisa/QelPhone/Lib/";
    qel::ForceDirectories(lib);
    // The values pass through the config cipher, so it is set up before the writes and freed after
    // them.
    qel::InitConfigCipher();
    for (const auto& [section, key, value] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"SIP", "SIPName", "1001"},
             {"SIP", "SIPDisplayName", "Agent"},
             {"SIP", "SIPAuthLogin", "1001"},
             {"SIP", "SIPAuthPassword", "pw1001"},
             {"SIP", "SIPDomain", "127.0.0.1"},
             {"SIP", "SIPProxy", "127.0.0.1"},
             {"CODECS", "CODEC_1", "G711 A-LAW"},
             {"APP", "MIC_VOL", "5"},
             {"SIP", "RegisterToProxy", "0"},
             {"LASTCALLS", "CALL_0", "2001"}})
        qel::WriteConfigValueAt(lib + "Config.ht", section, key, value);
    qel::FreeConfigCipher();

    std::vector<double> phoneMs, referenceMs;
    long phoneRss = 0, referenceRss = 0;
    // Phone and reference starts alternate within each run, so slow drift in the machine affects
    // both alike. The memory figures are overwritten each run, so the last run's values are
    // printed, not a median.
    for (int i = 0; i < runs; ++i) {
        double ms = 0;
        if (!Measure(argv[0], "phone", ms, phoneRss)) return 1;
        phoneMs.push_back(ms);
        if (!Measure(argv[0], "reference", ms, referenceRss)) return 1;
        referenceMs.push_back(ms);
    }
    const double phone = Median(phoneMs), reference = Median(referenceMs);
    std::printf("start-up to main window shown: %.0f ms (median of %d; target < 300 ms)\n", phone,
                runs);
    std::printf("resident memory at that point: %.1f MB (target < 40 MB)\n", phoneRss / 1024.0);
    std::printf("bare Qt window, same way:      %.0f ms, %.1f MB\n", reference,
                referenceRss / 1024.0);
    std::printf("ratio to the bare window:      time %.2f, memory %.2f\n", phone / reference,
                double(phoneRss) / referenceRss);
    return 0;
}
