/*
 * Carries the attribute word to and from a four-byte extended attribute. One probing read decides
 * whether a volume belongs here; later reads and writes use the same name and size. Packing and
 * unpacking must keep the same byte order.
 */
#include "sys/posix/stores/ntfs_word_store.h"

#include <array>

namespace sys::posix {
namespace {

using WordBytes = std::array<unsigned char, 4>;

// Shifts give the same order on any processor: 0x00002001 becomes 00 00 20 01.
WordBytes bytesOf(AttributeWord word) {
    return {static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
            static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
}

class NtfsWordStore final : public AttributeStore {
public:
    constexpr NtfsWordStore() : AttributeStore("NTFS word", DirectoryBit::VolumesOwn) {}

    bool keepsWordsOf(const VolumeToPlace& volume) const override {
        WordBytes value;
        // Only a full four-byte answer claims the volume; an error, being negative, or a shorter
        // value leaves it to the next store.
        return volume.calls.getExtendedAttribute(volume.path, kNtfsWordName, value.data(), value.size(),
                                                 volume.links) == static_cast<long>(value.size());
    }

    StoredWord read(PosixCalls& calls, const std::string& path, Links links) const override {
        WordBytes value;
        const long size = calls.getExtendedAttribute(path, kNtfsWordName, value.data(), value.size(), links);
        // Failures arrive as negative errno: -ENODATA yields no word and error 0, -EIO yields
        // error EIO.
        if (size < 0) return {std::nullopt, meansNoWord(static_cast<int>(-size)) ? 0 : static_cast<int>(-size)};
        // A shorter value would leave some bytes unset, so it counts as no word.
        if (size != static_cast<long>(value.size())) return {};
        // Widened before shifting, as a bare byte promotes to int, whose sign bit 0x80 << 24 would
        // reach.
        return {(AttributeWord{value[0]} << 24) | (AttributeWord{value[1]} << 16) | (AttributeWord{value[2]} << 8) |
                    value[3],
                0};
    }

protected:
    int writeStored(PosixCalls& calls, const std::string& path, AttributeWord word, Links links) const override {
        const WordBytes value = bytesOf(word);
        return calls.setExtendedAttribute(path, kNtfsWordName, value.data(), value.size(), links);
    }

    int writeStoredOpen(PosixCalls& calls, int fd, AttributeWord word) const override {
        const WordBytes value = bytesOf(word);
        return calls.setOpenExtendedAttribute(fd, kNtfsWordName, value.data(), value.size());
    }
};

}  // namespace

const AttributeStore& ntfsWordStore() {
    static constexpr NtfsWordStore store;
    return store;
}

}  // namespace sys::posix
