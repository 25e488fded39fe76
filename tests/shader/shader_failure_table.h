//  shader_failure_table.h
//  The table of files ShaderProgram is given and what it must print, shared
//  by the cases every platform has and those only Linux has.
#pragma once

#include <string>
#include <vector>

// Missing: not written at all. Directory: a directory under the file's name.
// Link: a symbolic link to the text. Made: made in place by `make`.
struct File {
    enum { Missing, Directory, Link, Made, Text } kind;
    std::string text;
    void (*make)(const std::string& path) = nullptr;
};
File text(const std::string& bytes);
File linkTo(const std::string& target);

struct FailureCase {
    std::string label;
    File vertex;
    File fragment;
    std::string fileFailure;  // printed after the file message's lead; none if empty
    std::vector<bool> fails;  // VERTEX, FRAGMENT, PROGRAM, as this driver decides
    bool longLinkLog = false;
};

extern const std::string validVertex;
extern const std::string validFragment;

// Puts each case's files in place, builds the program and compares the
// printed text with what the driver says of the same sources.
void expectFailureMessages(const std::vector<FailureCase>& cases);
