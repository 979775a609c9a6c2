/*
 * Checks the path's status before reading, so a missing file returns empty while an unclear status
 * or oversized file throws.
 */
#include "app/data_file_read.h"

#include "sys/error_text.h"
#include "sys/system_error.h"

namespace app {

std::optional<std::string> readDataFile(sys::FileSystem& files, const std::u16string& path, std::size_t maxBytes) {
    const sys::ItemStatus item = files.status(path);
    if (item.isNotFound()) return std::nullopt;
    if (item.isCannotTell()) throw sys::SystemError(sys::fileErrorText(sys::FileOperation::Inspect, path, item.reason));
    std::optional<std::string> bytes = files.readFile(path, maxBytes);
    // Passed on, this empty optional would tell the caller the file is absent.
    if (!bytes) throw sys::SystemError(sys::fileErrorText(sys::FileOperation::ReadFile, path, sys::kFileTooLargeReason));
    return bytes;
}

}  // namespace app
