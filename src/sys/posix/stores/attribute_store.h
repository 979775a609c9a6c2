#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "sys/attributes.h"
#include "sys/posix/posix_calls.h"

namespace sys::posix {

// What a store holds for an item: the word as stored (the directory bit not
// yet fixed), none (no word stored, or a volume that keeps none), or the
// errno of a read that failed otherwise (an I/O error, a timeout, access
// denied), after which the item's state cannot be told.
struct StoredWord {
    std::optional<AttributeWord> word;
    int error = 0;
};

// A volume that is to be given its store, by an item on it.
struct VolumeToPlace {
    PosixCalls& calls;
    std::optional<std::int64_t> fileSystemType;  // statfs's f_type; nothing when it cannot be told
    const std::string& path;                     // the item
    Links links;                                 // whether a link at the item's name is followed
};

// One place where volumes keep the attribute word: a unit of its own under
// stores/, and a row in the table of attribute_store_table.cpp. A store keeps
// no state: its one object serves every volume and thread. With
// Links::Refuse a link at the path's last name is not followed: a read or a
// write fails there instead.
class AttributeStore {
public:
    // Whether the volume keeps the directory bit itself (the store is given
    // the word without it), or the store holds it as written, and is given
    // the word with the bit set exactly for folders.
    enum class DirectoryBit { VolumesOwn, Stored };

    constexpr AttributeStore(const char* name, DirectoryBit directoryBit) : name_(name), directoryBit_(directoryBit) {}
    AttributeStore(const AttributeStore&) = delete;
    AttributeStore& operator=(const AttributeStore&) = delete;

    // For tests and reports.
    const char* name() const { return name_; }

    // Whether the volume keeps its words here. Asked in the table's order,
    // once per volume and pass.
    virtual bool keepsWordsOf(const VolumeToPlace& volume) const = 0;
    virtual StoredWord read(PosixCalls& calls, const std::string& path, Links links) const = 0;

    // Replaces the whole word of a folder or a file: 0, or the errno of the
    // volume's refusal.
    int write(PosixCalls& calls, const std::string& path, bool directory, AttributeWord word, Links links) const {
        return writeStored(calls, path, storedForm(word, directory), links);
    }
    // The same on an item the caller holds open.
    int writeOpen(PosixCalls& calls, int fd, bool directory, AttributeWord word) const {
        return writeStoredOpen(calls, fd, storedForm(word, directory));
    }

protected:
    ~AttributeStore() = default;

    // The writes, given the word in the store's form (its directory bit as
    // DirectoryBit says).
    virtual int writeStored(PosixCalls& calls, const std::string& path, AttributeWord word, Links links) const = 0;
    virtual int writeStoredOpen(PosixCalls& calls, int fd, AttributeWord word) const = 0;

private:
    AttributeWord storedForm(AttributeWord word, bool directory) const {
        if (directoryBit_ == DirectoryBit::VolumesOwn || !directory) return word & ~kAttributeDirectory;
        return word | kAttributeDirectory;
    }

    const char* name_;
    DirectoryBit directoryBit_;
};

// A failed read that says only that no word is there: no such attribute, or
// a volume that keeps no extended attributes at all. Any other failure (an
// I/O error, a share that timed out, access denied) leaves the word unknown.
bool meansNoWord(int error);

}  // namespace sys::posix
