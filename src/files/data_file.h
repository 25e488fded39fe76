//  data_file.h
//  Reads one data file whole, in one open, refusing what is no regular file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class DataFileRead { done, cannotOpen, notRegularFile, tooLarge, readFailed };

// The file is opened once and judged on what was opened, so it cannot be
// swapped between the check and the read. A FIFO (even one with no writer),
// socket, device or directory is refused without a byte read, as is a file
// of more than maxBytes; a read error, a file that shrinks while it is read
// or memory running out is readFailed. On any failure contents is empty.
// Bytes is std::string for a shader's source, which is handed on as text,
// or std::vector<char> for an image, whose container code the
// MemorySanitizer build compiles and instruments with the decoder.
template <typename Bytes>
DataFileRead readDataFile(const char* path, std::size_t maxBytes, Bytes& contents);
