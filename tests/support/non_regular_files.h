//  non_regular_files.h
//  What a data file's name can be instead of a regular file, as far as the
//  platform has such things, for the tables of files the program cannot read.
#pragma once

#include <string>
#include <vector>

struct NonRegularFile {
    const char* label;
    void (*make)(const std::string& path);
};

std::vector<NonRegularFile> nonRegularFiles();
