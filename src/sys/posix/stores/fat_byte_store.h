#pragma once
#include <cstdint>

#include "sys/posix/stores/attribute_store.h"

namespace sys::posix {

inline constexpr std::int64_t kFatFileSystemType = 0x4d44;  // MSDOS_SUPER_MAGIC, vfat's and msdos's

// FAT's own attribute byte (vfat: sticks, SD cards), through
// FAT_IOCTL_GET_ATTRIBUTES / FAT_IOCTL_SET_ATTRIBUTES; the volume keeps the
// directory bit. Told by the file system's type.
const AttributeStore& fatByteStore();

}  // namespace sys::posix
