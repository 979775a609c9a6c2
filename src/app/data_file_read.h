#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "sys/file_system.h"

namespace app {

// A data file of ours read whole: nothing when it is not there. One that is
// there but cannot be read (or is over maxBytes) throws SystemError naming it,
// and is never taken for an empty one: the next save would write over it.
std::optional<std::string> readDataFile(sys::FileSystem& files, const std::u16string& path, std::size_t maxBytes);

}  // namespace app
