//  data_file.cpp
//  Reads one data file whole, in one open, refusing what is no regular file.
#include "files/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Non-blocking, so that opening a FIFO with no writer returns at once; no
// terminal opened here may become the controlling one.
#ifdef _WIN32
constexpr int openFlags = O_RDONLY | O_BINARY;
#else
constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif
constexpr std::size_t largestRead = std::size_t{1} << 30;
constexpr std::size_t smallestGrowth = 4096;

// Bytes read, 0 at the end, -1 on an error other than an interruption.
long readSome(int file, char* into, std::size_t count) {
    count = std::min(count, largestRead);
    for (;;) {
        const long got = read(file, into, static_cast<unsigned>(count));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

// Reads to the end, but never more than maxBytes: a file that claims no size
// (as many kernel files do) or grows while it is read is read all the same,
// and a file that shrinks is a failed read.
template <typename Bytes>
DataFileRead readOpened(int file, std::size_t maxBytes, Bytes& contents) {
    struct stat status {};
    if (fstat(file, &status) != 0) {
        return DataFileRead::readFailed;
    }
    if (!S_ISREG(status.st_mode)) {
        return DataFileRead::notRegularFile;
    }
    const std::size_t claimed = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    if (claimed > maxBytes) {
        return DataFileRead::tooLarge;
    }
    // One byte of room beyond what is claimed tells the end from a file that grew.
    contents.resize(claimed + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == contents.size()) {
            if (filled > maxBytes) {
                return DataFileRead::tooLarge;
            }
            contents.resize(std::min(std::max(2 * filled, smallestGrowth), maxBytes + 1));
        }
        const long got = readSome(file, &contents[filled], contents.size() - filled);
        if (got < 0) {
            return DataFileRead::readFailed;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    contents.resize(filled);
    return filled < claimed ? DataFileRead::readFailed : DataFileRead::done;
}

}  // namespace

template <typename Bytes>
DataFileRead readDataFile(const char* path, std::size_t maxBytes, Bytes& contents) {
    contents.clear();
    const int file = open(path, openFlags);
    if (file < 0) {
        // Windows will not open a directory at all, where Linux opens it and fails the check.
        struct stat status {};
        const bool directory = stat(path, &status) == 0 && S_ISDIR(status.st_mode);
        return directory ? DataFileRead::notRegularFile : DataFileRead::cannotOpen;
    }
    DataFileRead result = DataFileRead::readFailed;
    try {
        result = readOpened(file, maxBytes, contents);
    } catch (const std::bad_alloc&) {
        result = DataFileRead::readFailed;
    }
    if (close(file) != 0 && result == DataFileRead::done) {
        result = DataFileRead::readFailed;
    }
    if (result != DataFileRead::done) {
        contents.clear();
        contents.shrink_to_fit();
    }
    return result;
}

template DataFileRead readDataFile(const char* path, std::size_t maxBytes, std::string& contents);
template DataFileRead readDataFile(const char* path, std::size_t maxBytes,
                                   std::vector<char>& contents);
