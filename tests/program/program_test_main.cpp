// The program's own application class runs these tests, so that what reaches
// its event loop is handled as in the real program.
#include <gtest/gtest.h>

#include "ui/qel_application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qel::QelApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
