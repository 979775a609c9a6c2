#pragma once
#include "sys/posix/stores/attribute_store.h"

namespace sys::posix {

inline constexpr const char* kNtfsWordName = "system.ntfs_attrib_be";

// NTFS's own word (ntfs-3g, the kernel's ntfs3): `system.ntfs_attrib_be`,
// 4 bytes, big-endian; Windows sees exactly what is written. The volume
// keeps the directory bit. Told by the item answering for that word, as
// ntfs-3g shows as FUSE and its type alone cannot tell.
const AttributeStore& ntfsWordStore();

}  // namespace sys::posix
