//  stream_failure_text.cpp
//  Prints what this toolchain's C++ library raises for a file stream that
//  cannot open its file, for the page's unreadable-shader message to be
//  compared with.
#include <fstream>
#include <iostream>

int main() {
    std::ifstream file;
    file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    try {
        file.open("no-such-file-anywhere");
    } catch (const std::ifstream::failure& failure) {
        std::cout << failure.what() << "\n";
        return 0;
    }
    return 1;
}
