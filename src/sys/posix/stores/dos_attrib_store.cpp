#include "sys/posix/stores/dos_attrib_store.h"

#include <cerrno>
#include <utility>

#include "sys/posix/dos_attrib.h"

namespace sys::posix {
namespace {

// Samba's largest record is well under a hundred bytes; anyone may write a
// value up to the system's 64 KiB, and that much is not read for a word.
constexpr std::size_t kLargestDosAttrib = 4096;
constexpr std::size_t kUsualDosAttrib = 256;

// The raw value: nothing when it is absent or longer than any record; the
// errno when it cannot be read.
struct DosAttribValue {
    std::optional<std::string> value;
    int error = 0;
};

DosAttribValue readValue(PosixCalls& calls, const std::string& path, Links links) {
    // First into room for any record Samba or we write: the kernel clears as
    // much as it is offered for every read, and a pass reads one per line.
    char value[kLargestDosAttrib];
    long size = calls.getExtendedAttribute(path, kDosAttribName, value, kUsualDosAttrib, links);
    if (size == -ERANGE) size = calls.getExtendedAttribute(path, kDosAttribName, value, sizeof value, links);
    if (size >= 0) return {std::string(value, static_cast<std::size_t>(size)), 0};
    const int error = static_cast<int>(-size);
    // ERANGE: a value too long to be a record, which is no word.
    if (meansNoWord(error) || error == ERANGE) return {};
    return {std::nullopt, error};
}

// Samba's own record keeps the creation time and more: it is written back
// in its own version rather than replaced by the text form.
std::string valueToWrite(const std::optional<std::string>& stored, AttributeWord word) {
    const std::optional<std::string> record = stored ? rewriteDosAttribRecord(*stored, word) : std::nullopt;
    return record ? *record : encodeDosAttrib(word);
}

class DosAttribStore final : public AttributeStore {
public:
    constexpr DosAttribStore() : AttributeStore("user.DOSATTRIB", DirectoryBit::Stored) {}

    // Last in the table: whatever volume no other store keeps.
    bool keepsWordsOf(const VolumeToPlace&) const override { return true; }

    StoredWord read(PosixCalls& calls, const std::string& path, Links links) const override {
        const DosAttribValue stored = readValue(calls, path, links);
        if (stored.error) return {std::nullopt, stored.error};
        return {stored.value ? decodeDosAttrib(*stored.value) : std::nullopt, 0};
    }

protected:
    int writeStored(PosixCalls& calls, const std::string& path, AttributeWord word, Links links) const override {
        const std::string value = valueToWrite(readValue(calls, path, links).value, word);
        return calls.setExtendedAttribute(path, kDosAttribName, value.data(), value.size(), links);
    }

    int writeStoredOpen(PosixCalls& calls, int fd, AttributeWord word) const override {
        char stored[kLargestDosAttrib];
        const long size = calls.getOpenExtendedAttribute(fd, kDosAttribName, stored, sizeof stored);
        const std::string value = valueToWrite(
            size < 0 ? std::nullopt : std::optional<std::string>(std::in_place, stored, static_cast<std::size_t>(size)),
            word);
        return calls.setOpenExtendedAttribute(fd, kDosAttribName, value.data(), value.size());
    }
};

}  // namespace

const AttributeStore& dosAttribStore() {
    static constexpr DosAttribStore store;
    return store;
}

}  // namespace sys::posix
