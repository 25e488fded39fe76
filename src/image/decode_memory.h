//  decode_memory.h
//  The image decoder's allocator: cleared memory, and no more of it than allowed.
#pragma once

#include <cstddef>

// Until the next call the decoder may hold at most this many bytes more than
// it holds at this one (so memory it never gave back cannot eat into a later
// image's share); an allocation beyond that fails, and the decoder gives the
// image up.
void limitDecodeMemory(std::size_t bytes);

void* decodeAllocate(std::size_t size);
void* decodeReallocate(void* block, std::size_t size);
void decodeRelease(void* block);
