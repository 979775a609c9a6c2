#include "sys/posix/stores/fat_byte_store.h"

#include <fcntl.h>

#include <cerrno>

#include "sys/posix/unique_fd.h"

namespace sys::posix {
namespace {

// FAT keeps eight bits; the volume label and directory bits are its own.
constexpr std::uint32_t kFatByte = 0xFF;

// Opened only to ask for the attributes: no blocking, no controlling terminal.
UniqueFd openForAttributes(const std::string& path, Links links) {
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
}

class FatByteStore final : public AttributeStore {
public:
    constexpr FatByteStore() : AttributeStore("FAT byte", DirectoryBit::VolumesOwn) {}

    bool keepsWordsOf(const VolumeToPlace& volume) const override {
        return volume.fileSystemType == kFatFileSystemType;
    }

    // The volume always keeps its byte: a read that fails is a disk that does not answer.
    StoredWord read(PosixCalls& calls, const std::string& path, Links links) const override {
        const UniqueFd fd = openForAttributes(path, links);
        if (!fd.valid()) return {std::nullopt, errno};
        std::uint32_t attributes = 0;
        if (const int error = calls.getFatAttributes(fd.get(), attributes)) return {std::nullopt, error};
        return {attributes & kFatByte, 0};
    }

protected:
    int writeStored(PosixCalls& calls, const std::string& path, AttributeWord word, Links links) const override {
        const UniqueFd fd = openForAttributes(path, links);
        if (!fd.valid()) return errno;
        return calls.setFatAttributes(fd.get(), word & kFatByte);
    }

    int writeStoredOpen(PosixCalls& calls, int fd, AttributeWord word) const override {
        return calls.setFatAttributes(fd, word & kFatByte);
    }
};

}  // namespace

const AttributeStore& fatByteStore() {
    static constexpr FatByteStore store;
    return store;
}

}  // namespace sys::posix
