#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace sys::win32 {

// One WriteFile call: writes from data, at most size bytes, stores how many it
// wrote, and answers 0 or the call's error code.
using ChunkWriter = std::function<unsigned long(const char* data, unsigned long size, unsigned long& written)>;

// The largest amount handed to one call.
inline constexpr std::size_t kWriteChunkBytes = std::size_t{1} << 26;

// Writes all bytes in chunks. A call that writes fewer bytes than it was given
// has met a full disk: the loop stops there with ERROR_HANDLE_DISK_FULL rather
// than pretend the file is whole. Answers 0 when every byte was written.
unsigned long writeAll(std::string_view bytes, const ChunkWriter& writeChunk,
                       std::size_t chunkBytes = kWriteChunkBytes);

}  // namespace sys::win32
