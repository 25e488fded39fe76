//  open_failure.h
//  The stream library's own words for a file stream that cannot open its file.
#pragma once

#include <string>

// What the platform's C++ library raises when a file stream fails to open,
// the text the unreadable-shader message is fixed to.
std::string openFailureText();
