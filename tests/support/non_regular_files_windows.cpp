//  non_regular_files_windows.cpp
//  Windows has neither FIFOs in the file system nor devices under a file name.
#include "support/non_regular_files.h"

std::vector<NonRegularFile> nonRegularFiles() {
    return {};
}
