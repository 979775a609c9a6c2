/*
 * Feeds a byte view to a caller-supplied writer piece by piece, stopping at the first error or
 * short write.
 */
#include "sys/win32/write_loop.h"

#include <windows.h>

#include <algorithm>

namespace sys::win32 {

unsigned long writeAll(std::string_view bytes, const ChunkWriter& writeChunk, std::size_t chunkBytes) {
    while (!bytes.empty()) {
        // chunkBytes must be above zero, or the view never shrinks.
        const auto size = static_cast<unsigned long>(std::min(bytes.size(), chunkBytes));
        unsigned long written = 0;
        if (unsigned long error = writeChunk(bytes.data(), size, written)) return error;
        if (written < size) return ERROR_HANDLE_DISK_FULL;
        bytes.remove_prefix(size);
    }
    return 0;
}

}  // namespace sys::win32
