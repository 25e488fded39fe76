//  non_regular_files_linux.cpp
//  A FIFO with no writer, and a link to a device that never ends.
#include "support/non_regular_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

std::vector<NonRegularFile> nonRegularFiles() {
    return {
        {"FIFO with no writer",
         [](const std::string& path) {
             if (mkfifo(path.c_str(), 0600) != 0) {
                 throw std::runtime_error("cannot make a FIFO at " + path);
             }
         }},
        {"link to a device that never ends",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    };
}
