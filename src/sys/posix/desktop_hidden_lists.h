#pragma once
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sys/attributes.h"
#include "sys/file_system.h"
#include "sys/posix/hidden_list.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/volume_words.h"

namespace sys::posix {

// Keeps each item's name in its folder's `.hidden` file in step with the
// item's word: listed when the word has HIDDEN, not listed otherwise. The
// word is the record; this list only follows it, so a list that cannot be
// read or written is left as it is, silently, until the next pass. The file
// is replaced atomically, keeps its read and write permissions, is deleted
// once no line is left, and is itself SYSTEM and HIDDEN on the volume, so
// that Windows, Samba's clients and Wine do not show it either.
//
// A single command edits the list at once. Within a batch (a pass, an
// undo) the names are only noted, each thread in a buffer of its own, and
// each folder's list is read once and rewritten at most once when the batch
// ends. Safe to use from several threads.
class DesktopHiddenLists {
public:
    DesktopHiddenLists(VolumeWords& words, PosixCalls& calls);
    ~DesktopHiddenLists();
    DesktopHiddenLists(const DesktopHiddenLists&) = delete;
    DesktopHiddenLists& operator=(const DesktopHiddenLists&) = delete;

    // After a word was written, or read by a pass and left as it was.
    void afterWord(const std::string& itemPath, AttributeWord word);
    // After a pass's first read of an item found this word: within a batch
    // any other call for the item decides over it, whenever it comes.
    void afterRead(const std::string& itemPath, AttributeWord word);
    // After a pass found the item gone from a folder that is there: its name
    // leaves the list, as the pass drops its line.
    void afterGone(const std::string& itemPath) { keepInStep(itemPath, false, false); }

    // The calls from now until the returned object goes form one batch; a
    // batch started while one runs adds to it.
    std::unique_ptr<Batch> startBatch();

    // A name's state as a word asks it, in some folder; `read` when only a
    // pass's first read asks it (afterRead).
    struct Noted {
        std::string_view name;
        bool listed;
        bool read = false;
    };

private:
    class Gathering;
    class Started;

    void keepInStep(const std::string& itemPath, bool listed, bool read);
    // Reads the list afresh and rewrites it where the names are not as asked,
    // holding the folder's lock.
    void edit(const std::string& folder, const std::vector<Noted>& names, std::mutex& folderLock);
    bool replace(const std::string& folder, const std::string& text, const struct stat* old);
    void writeOut(Gathering& gathering);
    // One lock per folder, by its identity, so that two spellings of it, or
    // a single command beside a batch's end, never edit two copies of one list.
    std::mutex& lockOf(const std::string& folder);
    std::mutex& lockOfIdentity(dev_t device, ino_t inode);

    VolumeWords& words_;
    PosixCalls& calls_;
    std::atomic<Gathering*> gathering_ = nullptr;
    std::mutex startLock_;
    std::array<std::mutex, 64> folderLocks_;
};

}  // namespace sys::posix
