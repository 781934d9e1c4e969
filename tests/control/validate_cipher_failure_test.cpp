// A process whose crypto library offers no algorithms cannot set up the settings
// cipher: start-up reports 0013 alone and ends. Its own test program, because the
// crypto library reads its configuration once per process.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "control/untValidate.h"
#include "core/message_boxes.h"
#include "core/untTranslate.h"
#include "core/untVariables.h"
#include "platform/folders.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/message_boxes_qt.h"

namespace qel {
namespace {

// Runs before main(), before anything touches the crypto library.
const bool kNoCryptoProviders = [] {
    static char path[] = "/tmp/qel-nullprov-XXXXXX";
    const int fd = mkstemp(path);
    const std::string conf =
        "openssl_conf = openssl_init\n[openssl_init]\nproviders = provider_sect\n"
        "[provider_sect]\nnull = null_sect\n[null_sect]\nactivate = 1\n";
    const bool written = fd >= 0 && write(fd, conf.data(), conf.size()) == ssize_t(conf.size());
    if (fd >= 0) close(fd);
    setenv("OPENSSL_CONF", path, 1);
    return written;
}();

TEST(ValidateCipherFailure, ReportsOnly0013AndTerminates) {
    ASSERT_TRUE(kNoCryptoProviders);
    test::TempDir home;
    ResetAllRecords();
    AppInfo.sUserHomePath = home.str();
    AppInfo.sAppFilePath = ExecutableFolder();
    QtMessageBoxes boxes;
    SetMessageBoxes(&boxes);
    test::ModalDriver driver;

    TValidateServices noDevices;
    noDevices.listSoundDevices = [] { return SoundDeviceLists{}; };
    TValidate validate(noDevices);

    SetMessageBoxes(nullptr);
    unlink(getenv("OPENSSL_CONF"));
    ASSERT_EQ(driver.BoxTexts().size(), 1u);
    EXPECT_EQ(driver.BoxTexts()[0],
              test::AsShown(TrIn(TMsg::ErrorsHead, 0) + TrIn(TMsg::M0013, 0) + "\r\n"));
    EXPECT_TRUE(AppInfo.bForceAppTerminate);
    // The checks after the cipher never ran: no settings folder was made.
    EXPECT_FALSE(DirectoryExists(home.str() + "Lib"));
}

}  // namespace
}  // namespace qel
