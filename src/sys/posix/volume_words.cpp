#include "sys/posix/volume_words.h"

#include <fcntl.h>
#include <sys/xattr.h>

#include <array>
#include <cerrno>
#include <utility>

#include "sys/posix/dos_attrib.h"
#include "sys/posix/instance_id.h"
#include "sys/posix/unique_fd.h"

namespace sys::posix {
namespace {

// FAT keeps eight bits; the volume label and directory bits are its own.
constexpr std::uint32_t kFatByte = 0xFF;

bool answersNtfsWord(PosixCalls& calls, const std::string& path, Links links) {
    unsigned char value[4];
    return calls.getExtendedAttribute(path, kNtfsWordName, value, sizeof value, links) ==
           static_cast<long>(sizeof value);
}

// A failed read that says only that no word is there: no such attribute, or
// a volume that keeps no extended attributes at all. Any other failure (an
// I/O error, a share that timed out, access denied) leaves the word unknown.
bool meansNoWord(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

// Samba's largest record is well under a hundred bytes; anyone may write a
// value up to the system's 64 KiB, and that much is not read for a word.
constexpr std::size_t kLargestDosAttrib = 4096;

// The raw value of `user.DOSATTRIB`: nothing when it is absent or longer than
// any record; the errno when it cannot be read.
struct DosAttribValue {
    std::optional<std::string> value;
    int error = 0;
};

DosAttribValue readDosAttribValue(PosixCalls& calls, const std::string& path, Links links) {
    char value[kLargestDosAttrib];
    const long size = calls.getExtendedAttribute(path, kDosAttribName, value, sizeof value, links);
    if (size >= 0) return {std::string(value, static_cast<std::size_t>(size)), 0};
    const int error = static_cast<int>(-size);
    // ERANGE: a value too long to be a record, which is no word.
    if (meansNoWord(error) || error == ERANGE) return {};
    return {std::nullopt, error};
}

VolumeWords::WordRead readNtfsWord(PosixCalls& calls, const std::string& path, Links links) {
    unsigned char value[4];
    const long size = calls.getExtendedAttribute(path, kNtfsWordName, value, sizeof value, links);
    if (size < 0) return {std::nullopt, meansNoWord(static_cast<int>(-size)) ? 0 : static_cast<int>(-size)};
    if (size != static_cast<long>(sizeof value)) return {};
    return {
        (AttributeWord{value[0]} << 24) | (AttributeWord{value[1]} << 16) | (AttributeWord{value[2]} << 8) | value[3],
        0};
}

std::array<unsigned char, 4> ntfsWordBytes(AttributeWord word) {
    return {static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
            static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
}

// setxattr, or lsetxattr where a link at the path is not to be followed.
int setAttribute(const std::string& path, const char* name, const void* value, std::size_t size, Links links) {
    const int result = links == Links::Follow ? ::setxattr(path.c_str(), name, value, size, 0)
                                              : ::lsetxattr(path.c_str(), name, value, size, 0);
    return result == 0 ? 0 : errno;
}

int writeNtfsWord(const std::string& path, AttributeWord word, Links links) {
    const std::array<unsigned char, 4> value = ntfsWordBytes(word);
    return setAttribute(path, kNtfsWordName, value.data(), value.size(), links);
}

// Opened only to ask for the attributes: no blocking, no controlling terminal.
UniqueFd openForAttributes(const std::string& path, Links links) {
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
}

// Samba's own record keeps the creation time and more: it is written back
// in its own version rather than replaced by the text form.
std::string dosAttribValue(const std::optional<std::string>& stored, AttributeWord word) {
    const std::optional<std::string> record = stored ? rewriteDosAttribRecord(*stored, word) : std::nullopt;
    return record ? *record : encodeDosAttrib(word);
}

int writeDosAttrib(PosixCalls& calls, const std::string& path, AttributeWord word, Links links) {
    const std::string value = dosAttribValue(readDosAttribValue(calls, path, links).value, word);
    return setAttribute(path, kDosAttribName, value.data(), value.size(), links);
}

int writeDosAttribOpen(int fd, AttributeWord word) {
    char stored[kLargestDosAttrib];
    const ssize_t size = ::fgetxattr(fd, kDosAttribName, stored, sizeof stored);
    const std::string value = dosAttribValue(
        size < 0 ? std::nullopt : std::optional<std::string>(std::in_place, stored, static_cast<std::size_t>(size)),
        word);
    return ::fsetxattr(fd, kDosAttribName, value.data(), value.size(), 0) == 0 ? 0 : errno;
}

}  // namespace

AttributeStore chooseAttributeStore(std::optional<std::int64_t> fileSystemType, bool answersNtfs) {
    if (fileSystemType == kFatFileSystemType) return AttributeStore::FatByte;
    if (answersNtfs) return AttributeStore::NtfsWord;
    return AttributeStore::DosAttrib;
}

VolumeWords::VolumeWords(PosixCalls& calls) : calls_(calls), id_(newInstanceId()) {}

namespace {

// Each thread's last answer: a pass meets one volume line after line, and
// asks no lock for it. It stands while that thread's calls follow one
// another, as the shared cache does.
struct LastVolume {
    std::uint64_t cache = 0;
    dev_t device = 0;
    std::chrono::steady_clock::time_point at{};
    AttributeStore store = AttributeStore::DosAttrib;
};
thread_local LastVolume lastVolume;

}  // namespace

AttributeStore VolumeWords::storeOf(const std::string& path, const struct stat& info, Links links) {
    const std::chrono::steady_clock::time_point now = calls_.now();
    const bool expired = cacheExpiry_.expiredAt(now);
    LastVolume& last = lastVolume;
    if (!expired && last.cache == id_ && last.device == info.st_dev && now >= last.at &&
        now - last.at <= IdleExpiry::kIdleLimit) {
        last.at = now;
        return last.store;
    }
    std::optional<AttributeStore> known;
    {
        const std::lock_guard<ShortLock> hold(lock_);
        if (expired) stores_.clear();
        const auto found = stores_.find(info.st_dev);
        if (found != stores_.end()) known = found->second;
    }
    if (!known) {
        // Asked outside the lock: a slow volume does not hold up the others.
        // Two threads that meet a new volume at once both ask, and agree.
        const std::optional<std::int64_t> type = calls_.fileSystemType(path);
        known = chooseAttributeStore(type, type != kFatFileSystemType && answersNtfsWord(calls_, path, links));
        const std::lock_guard<ShortLock> hold(lock_);
        stores_[info.st_dev] = *known;
    }
    last = {id_, info.st_dev, now, *known};
    return *known;
}

VolumeWords::WordRead VolumeWords::read(const std::string& path, const struct stat& info, Links links) {
    switch (storeOf(path, info, links)) {
        case AttributeStore::NtfsWord: return readNtfsWord(calls_, path, links);
        case AttributeStore::FatByte: {
            // The volume always keeps its byte: a read that fails is a disk that does not answer.
            const UniqueFd fd = openForAttributes(path, links);
            if (!fd.valid()) return {std::nullopt, errno};
            std::uint32_t attributes = 0;
            if (const int error = calls_.getFatAttributes(fd.get(), attributes)) return {std::nullopt, error};
            return {attributes & kFatByte, 0};
        }
        case AttributeStore::DosAttrib: break;
    }
    const DosAttribValue stored = readDosAttribValue(calls_, path, links);
    if (stored.error) return {std::nullopt, stored.error};
    return {stored.value ? decodeDosAttrib(*stored.value) : std::nullopt, 0};
}

int VolumeWords::write(const std::string& path, const struct stat& info, AttributeWord word, Links links) {
    const bool directory = S_ISDIR(info.st_mode);
    switch (storeOf(path, info, links)) {
        case AttributeStore::NtfsWord:
            // The volume keeps the directory bit itself.
            return writeNtfsWord(path, word & ~kAttributeDirectory, links);
        case AttributeStore::FatByte: {
            const UniqueFd fd = openForAttributes(path, links);
            if (!fd.valid()) return errno;
            return calls_.setFatAttributes(fd.get(), word & kFatByte & ~kAttributeDirectory);
        }
        case AttributeStore::DosAttrib: break;
    }
    // Stored with the directory bit as NTFS shows it, which Samba and Wine expect.
    return writeDosAttrib(calls_, path, directory ? (word | kAttributeDirectory) : (word & ~kAttributeDirectory),
                          links);
}

int VolumeWords::writeOpen(int fd, const std::string& path, const struct stat& info, AttributeWord word) {
    const bool directory = S_ISDIR(info.st_mode);
    // The store is asked of the open item's own volume, whatever the name now leads to.
    switch (storeOf(path, info, Links::Refuse)) {
        case AttributeStore::NtfsWord: {
            const std::array<unsigned char, 4> value = ntfsWordBytes(word & ~kAttributeDirectory);
            return ::fsetxattr(fd, kNtfsWordName, value.data(), value.size(), 0) == 0 ? 0 : errno;
        }
        case AttributeStore::FatByte: return calls_.setFatAttributes(fd, word & kFatByte & ~kAttributeDirectory);
        case AttributeStore::DosAttrib: break;
    }
    return writeDosAttribOpen(fd, directory ? (word | kAttributeDirectory) : (word & ~kAttributeDirectory));
}

}  // namespace sys::posix
