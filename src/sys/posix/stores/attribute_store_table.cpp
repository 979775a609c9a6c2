#include "sys/posix/stores/attribute_store_table.h"

#include "sys/posix/stores/dos_attrib_store.h"
#include "sys/posix/stores/fat_byte_store.h"
#include "sys/posix/stores/ntfs_word_store.h"

namespace sys::posix {

std::span<const AttributeStore* const> attributeStores() {
    // A store told by asking the item comes after those told by the type, so
    // that no volume is asked what it cannot keep. The last takes every volume.
    static const AttributeStore* const stores[] = {
        &fatByteStore(),    // vfat, by the file system's type
        &ntfsWordStore(),   // ntfs-3g (FUSE) and ntfs3, by the item answering for NTFS's word
        &dosAttribStore(),  // everything else
    };
    return stores;
}

const AttributeStore& chooseAttributeStore(PosixCalls& calls, const std::string& path, Links links) {
    const VolumeToPlace volume{calls, calls.fileSystemType(path), path, links};
    const std::span<const AttributeStore* const> stores = attributeStores();
    for (const AttributeStore* store : stores)
        if (store->keepsWordsOf(volume)) return *store;
    return *stores.back();
}

}  // namespace sys::posix
