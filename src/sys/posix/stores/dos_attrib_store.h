#pragma once
#include "sys/posix/stores/attribute_store.h"

namespace sys::posix {

// The extended attribute `user.DOSATTRIB` that Samba and Wine read, in the
// forms of dos_attrib.h, with the directory bit as NTFS shows it: the store
// of every volume that keeps no word of its own (ext4, XFS, Btrfs, tmpfs,
// shares).
const AttributeStore& dosAttribStore();

}  // namespace sys::posix
