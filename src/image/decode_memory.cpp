//  decode_memory.cpp
//  The image decoder's allocator: cleared memory, and no more of it than allowed.
#include "image/decode_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Every block starts with its size, so that freeing it gives its bytes back;
// the prefix keeps the alignment malloc gives.
constexpr std::size_t prefix = alignof(std::max_align_t);
static_assert(prefix >= sizeof(std::size_t), "the prefix holds a size");

std::size_t memoryLimit = SIZE_MAX;
std::size_t memoryHeld = 0;

bool withinLimit(std::size_t more) {
    return more <= memoryLimit && memoryHeld <= memoryLimit - more;
}

std::size_t& sizeOf(void* base) {
    return *static_cast<std::size_t*>(base);
}

}  // namespace

void limitDecodeMemory(std::size_t bytes) {
    memoryLimit = bytes > SIZE_MAX - memoryHeld ? SIZE_MAX : memoryHeld + bytes;
}

// Cleared, because a corrupt file can make the decoder read what it never
// wrote (a Huffman table the file never defined); it then reads zeros.
void* decodeAllocate(std::size_t size) {
    if (size > SIZE_MAX - prefix || !withinLimit(size)) {
        return nullptr;
    }
    void* base = std::calloc(1, prefix + size);
    if (base == nullptr) {
        return nullptr;
    }
    sizeOf(base) = size;
    memoryHeld += size;
    return static_cast<unsigned char*>(base) + prefix;
}

void* decodeReallocate(void* block, std::size_t size) {
    if (block == nullptr) {
        return decodeAllocate(size);
    }
    void* base = static_cast<unsigned char*>(block) - prefix;
    const std::size_t old = sizeOf(base);
    if (size > SIZE_MAX - prefix || (size > old && !withinLimit(size - old))) {
        return nullptr;
    }
    void* moved = std::realloc(base, prefix + size);
    if (moved == nullptr) {
        return nullptr;
    }
    unsigned char* bytes = static_cast<unsigned char*>(moved) + prefix;
    if (size > old) {
        std::memset(bytes + old, 0, size - old);
    }
    memoryHeld = memoryHeld - old + size;
    sizeOf(moved) = size;
    return bytes;
}

void decodeRelease(void* block) {
    if (block == nullptr) {
        return;
    }
    void* base = static_cast<unsigned char*>(block) - prefix;
    memoryHeld -= sizeOf(base);
    std::free(base);
}
