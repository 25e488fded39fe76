//  gl_test_main.cpp
//  Entry point of every test binary that needs OpenGL: one hidden 800 x 600
//  window with a real 3.3 core context, current for all tests, exactly as
//  the program creates it. Needs an X11 or Wayland display (the test command
//  gives one).
#include <cstdio>

#include <gtest/gtest.h>

#include "support/gl_context.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no driver.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const StartUpFailure failure = createTestContext();
    if (failure != StartUpFailure::none) {
        std::fprintf(stderr, "%s\n", describeStartUpFailure(failure));
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    destroyTestContext();
    return result;
}
