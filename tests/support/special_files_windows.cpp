//  special_files_windows.cpp
//  Windows has neither FIFOs in the file system nor devices under a file name.
#include "support/special_files.h"

std::vector<SpecialFile> specialFiles() {
    return {};
}
