//  open_failure_web.cpp
//  The browser's C++ library's words for a file stream that cannot open its
//  file, without a stream: one would bring libc++'s locales onto the page,
//  some 35 KB gzipped, and its failure alone strerror and printf, 5 KB.
//  libc++ raises the failure from ios_base::clear with its iostream_category's
//  words; the page's tests compare this with a failed stream of that library.
#include "shader/open_failure.h"

std::string openFailureText() {
    return "ios_base::clear: unspecified iostream_category error";
}
