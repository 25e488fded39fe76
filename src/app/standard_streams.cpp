//  standard_streams.cpp
//  Closed standard descriptors, gone readers and file-size limits, mended before start-up.
#include "app/standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

void prepareStandardStreams() {
#ifndef _WIN32
    // A closed standard descriptor would go to the next file opened, the X
    // connection among them, and messages would be written into that. open()
    // hands out the lowest free descriptor, which going up from 0 is the
    // closed one; without /dev/null there is nothing better to put there.
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        const bool closed = fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
        if (closed && open("/dev/null", O_RDWR) != descriptor) {
            break;
        }
    }
    // Output to a reader that has gone is lost; the program runs on.
    std::signal(SIGPIPE, SIG_IGN);
    // Under a file-size limit a write past it fails with EFBIG, whether it
    // goes to standard output or to the driver's shader cache, which Mesa
    // writes while the context is made; the program runs on.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
