//  driver_test.cpp
//  The GL tests run on the Mesa driver the test command was asked for
//  (PELVARIN_DRIVER, llvmpipe when unset): a driver that failed to load must
//  not leave the suite passing on another.
#include <gtest/gtest.h>

#include <glad/gl.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// Each driver's renderer string starts with its own name; virpipe's is virgl's.
const std::map<std::string, std::string> rendererPrefixes = {
    {"llvmpipe", "llvmpipe"}, {"softpipe", "softpipe"}, {"zink", "zink"}, {"virpipe", "virgl"}};

TEST(Driver, IsTheOneAskedFor) {
    const char* asked = std::getenv("PELVARIN_DRIVER");
    const std::string driver = asked != nullptr ? asked : "llvmpipe";
    ASSERT_EQ(rendererPrefixes.count(driver), 1u) << driver;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(std::string(renderer).rfind(rendererPrefixes.at(driver), 0), 0u) << renderer;
}

}  // namespace
