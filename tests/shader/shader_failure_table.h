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

// Which of the three builds fail, as this driver decides, with a name for
// each combination the cases need; a shader that fails makes the link fail too.
struct Failing {
    bool vertex;
    bool fragment;
    bool program;
};
constexpr Failing nothingFails = {false, false, false};
constexpr Failing everythingFails = {true, true, true};
constexpr Failing vertexAndLinkFail = {true, false, true};
constexpr Failing fragmentAndLinkFail = {false, true, true};
constexpr Failing linkFails = {false, false, true};

// Whether the driver's link log runs past the 1,023 characters printed.
enum class LinkLog { withinLimit, overLimit };

struct FailureCase {
    std::string label;
    File vertex;
    File fragment;
    std::string fileFailure;  // printed after the file message's lead; none if empty
    Failing failing;
    LinkLog linkLog = LinkLog::withinLimit;
};

extern const std::string validVertex;
extern const std::string validFragment;

// Puts each case's files in place, builds the program and compares the
// printed text with what the driver says of the same sources.
void expectFailureMessages(const std::vector<FailureCase>& cases);
