//  scratch.h
//  What tests need around the code they drive: a working directory of their
//  own, and the exact text written to standard output.
#pragma once

#include <functional>
#include <string>

// Everything written to standard output (C stdio and iostreams alike) while
// the action runs, read back from the real file descriptor 1.
std::string captureStdout(const std::function<void()>& action);

// A fresh temporary directory made the working directory for the fixture's
// life, so relative paths resolve into it as they do for the program.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    void writeFile(const std::string& relativePath, const std::string& bytes) const;

private:
    std::string path_;
    std::string previous_;
};
