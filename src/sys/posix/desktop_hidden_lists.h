#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>

#include "sys/attributes.h"
#include "sys/posix/hidden_list.h"
#include "sys/posix/idle_expiry.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/short_lock.h"
#include "sys/posix/volume_words.h"

namespace sys::posix {

// Keeps each item's name in its folder's `.hidden` file in step with the
// item's word: listed when the word has HIDDEN, not listed otherwise. The
// word is the record; this list only follows it, so a list that cannot be
// read or written is left as it is, silently, until the next pass. The file
// is replaced atomically, keeps its permissions, is deleted once no line is
// left, and is itself SYSTEM and HIDDEN on the volume, so that Windows,
// Samba's clients and Wine do not show it either. Safe to use from several
// threads.
class DesktopHiddenLists {
public:
    DesktopHiddenLists(VolumeWords& words, PosixCalls& calls);

    // After a word was written: the list is edited as it is on disk now.
    void afterWrite(const std::string& itemPath, AttributeWord word);
    // After a pass read a word and left it: the list as read once in this
    // pass is trusted, so a folder of a thousand items costs one read.
    void afterRead(const std::string& itemPath, AttributeWord word);
    // After a pass found the item gone from a folder that is there: its name
    // leaves the list, as the pass drops its line.
    void afterGone(const std::string& itemPath) { keepInStep(itemPath, false, true); }

private:
    struct FolderList {
        ShortLock lock;
        std::uint64_t pass = 0;  // the pass whose reading `known` belongs to
        bool known = false;      // names read by that pass, kept up to date by its writes
        bool usable = false;     // a list we may edit: readable, a regular file, not refused this pass
        HiddenNames names;
        // Threads that hold it (see LastFolder): taken under the owner's
        // lock, given back without it. A list held is never dropped.
        std::atomic<std::size_t> users = 0;
    };
    struct LastFolder;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    void keepInStep(const std::string& itemPath, bool listed, bool trustPassCopy);
    struct FolderInPass {
        FolderList& list;
        std::uint64_t pass;
    };
    struct FolderIdentity {
        dev_t device;
        ino_t inode;
        friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
    };
    struct IdentityHash {
        std::size_t operator()(const FolderIdentity& folder) const {
            return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(folder.inode) * 1099511628211ull ^
                                              static_cast<std::uint64_t>(folder.device));
        }
    };

    // One list for every spelling of a folder (`a/./b`, `a/c/../b`, a link
    // to it): two lists of one file, each edited under its own lock, would
    // lose each other's names. The list stays held by the calling thread
    // until that thread asks for another folder.
    FolderInPass listOf(std::string_view folder);
    static LastFolder& lastFolder();
    bool edit(const std::string& folder, FolderList& list, std::string_view name, bool listed);
    bool replace(const std::string& folder, const std::string& text, const struct stat* old);

    VolumeWords& words_;
    PosixCalls& calls_;
    const std::uint64_t id_;
    IdleExpiry cacheExpiry_;
    std::atomic<std::uint64_t> pass_ = 0;  // changed under lock_
    ShortLock lock_;
    std::unordered_map<std::string, std::shared_ptr<FolderList>, Hash, std::equal_to<>> folders_;
    std::unordered_map<FolderIdentity, std::shared_ptr<FolderList>, IdentityHash> foldersByIdentity_;
};

}  // namespace sys::posix
