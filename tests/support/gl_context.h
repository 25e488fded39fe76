//  gl_context.h
//  The shared test context and small helpers for tests that talk to a real driver.
#pragma once

#include <functional>
#include <string>

struct GLFWwindow;

bool createTestContext();
void destroyTestContext();
GLFWwindow* testWindow();

// Everything written to standard output (C stdio and iostreams alike) while
// the action runs, read back from the real file descriptor 1.
std::string captureStdout(const std::function<void()>& action);

// Drains the driver's error flag, so one test's GL error cannot leak into the next.
unsigned drainGlErrors();

// A fresh temporary directory made the working directory for the fixture's
// life, so relative paths resolve into it as they do for the program.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const {
        return path_;
    }
    void writeFile(const std::string& relativePath, const std::string& bytes) const;

private:
    std::string path_;
    std::string previous_;
};
