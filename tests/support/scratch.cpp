//  scratch.cpp
#include "support/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

// Captures standard output by pointing descriptor 1 at a temporary file while an action runs, and
// gives a test a working directory that is deleted with its fixture. Both change the whole
// process, so output from other threads is captured too.
void flushStdout() {
    std::cout.flush();
    std::fflush(stdout);
}

// Puts file descriptor 1 back however the action ends.
class StdoutRedirection {
public:
    explicit StdoutRedirection(int target) : saved_(dup(STDOUT_FILENO)) {
        if (saved_ < 0 || dup2(target, STDOUT_FILENO) < 0) {
            throw std::runtime_error("cannot redirect standard output");
        }
    }
    ~StdoutRedirection() {
        // Text still buffered belongs to the action and must reach the target before descriptor 1
        // switches back.
        flushStdout();
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    StdoutRedirection(const StdoutRedirection&) = delete;
    StdoutRedirection& operator=(const StdoutRedirection&) = delete;

private:
    int saved_;
};

// mkdtemp is POSIX only. The process id keeps parallel tests apart; a
// directory left by an earlier process of the same id moves on to the next number.
std::string makeTemporaryDirectory() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    const std::string prefix = "pelvarin-test-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = base / (prefix + std::to_string(attempt));
        // False means the directory already exists, so the next number is tried; other failures
        // throw at once.
        if (std::filesystem::create_directory(path)) {
            return path.string();
        }
    }
    throw std::runtime_error("cannot make a scratch directory");
}

}  // namespace

std::string captureStdout(const std::function<void()>& action) {
    // Text buffered before the call would otherwise end up in the captured string.
    flushStdout();
    std::FILE* sink = std::tmpfile();
    if (sink == nullptr) {
        throw std::runtime_error("cannot make a file for standard output");
    }
    {
        const StdoutRedirection redirection(fileno(sink));
        action();
    }
    std::string captured;
    // Descriptor 1 shared this file's offset, which the writes have moved to the end.
    std::rewind(sink);
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, sink)) > 0) {
        captured.append(buffer, count);
    }
    std::fclose(sink);
    return captured;
}

ScratchDirectory::ScratchDirectory() : path_(makeTemporaryDirectory()) {
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The working directory moves out before the removal, and errors go to a code because a
    // throwing destructor would end the process.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// Missing parent folders are made first, so "a/b.txt" works in an empty directory; binary mode
// keeps the bytes exact.
void ScratchDirectory::writeFile(const std::string& relativePath, const std::string& bytes) const {
    const std::filesystem::path target = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
