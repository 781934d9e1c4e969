// Tests of the program on a real X server: each run starts its own Xvfb before the
// application object connects to it, and stops it by its PID at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/fixtures/xvfb.h"
#include "ui/qel_application.h"

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
    qel::test::Xvfb xvfb;
    if (listing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        if (!xvfb.Start()) {
            std::fprintf(stderr, "Xvfb did not start:\n%s\n", xvfb.Log().c_str());
            return 1;
        }
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int rc = 0;
    {
        qel::QelApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    return rc;
}
