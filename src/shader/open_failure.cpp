//  open_failure.cpp
//  The failure of a file stream that cannot open its file, raised and caught.
#include "shader/open_failure.h"

#include <fstream>
#include <ios>

// A failed open sets the fail state, which raises what is caught here.
std::string openFailureText() {
    std::ifstream stream;
    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    try {
        stream.setstate(std::ios_base::failbit);
    } catch (const std::ios_base::failure& failure) {
        return failure.what();
    }
    return "";
}
