#include "sys/posix/desktop_hidden_lists.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "sys/bounded_workers.h"
#include "sys/posix/file_io.h"
#include "sys/posix/instance_id.h"

namespace sys::posix {
namespace {

constexpr const char* kListName = ".hidden";
// Far beyond any list a person keeps; a bigger file is not ours to rewrite.
constexpr std::size_t kLargestList = 4 * 1024 * 1024;
constexpr AttributeWord kSystemHidden = kAttributeSystem | kAttributeHidden;
// Read and write bits only.
constexpr mode_t kListPermissions = 0666;
// Folders whose lists a batch's end writes at once: lists on a slow share
// are written side by side, as a pass reads.
constexpr std::size_t kListsInFlight = 32;

std::string listPath(const std::string& folder) { return pathIn(folder, kListName); }

// The list as it is on disk: empty when there is none; nothing when it is no
// regular file of ours to rewrite (a link, a fifo, too big, unreadable).
struct ListOnDisk {
    std::string text;
    std::optional<struct stat> info;  // set when the file exists
};

std::optional<ListOnDisk> readList(const std::string& folder) {
    WholeFile file = readWholeFile(listPath(folder), kLargestList, Links::Refuse);
    if (file.result == WholeFile::Result::Read) return ListOnDisk{std::move(file.bytes), file.info};
    if (file.result == WholeFile::Result::CannotOpen && file.error == ENOENT) return ListOnDisk{};
    return std::nullopt;
}

// The latest word noted of each name decides, a pass's first read only
// where nothing else was noted of it; names stay in the order they were
// first noted, in which new ones go at the end of the list. A pass notes
// each name of a folder about once: an open-addressing table of places, not
// a node per name.
std::vector<DesktopHiddenLists::Noted> latestOfEachName(const std::vector<DesktopHiddenLists::Noted>& names) {
    std::vector<DesktopHiddenLists::Noted> latest;
    latest.reserve(names.size());
    std::size_t slots = 16;
    while (slots < 2 * names.size()) slots *= 2;
    std::vector<std::uint32_t> places(slots, 0);  // a place in `latest`, plus one
    for (const DesktopHiddenLists::Noted& noted : names) {
        for (std::size_t slot = std::hash<std::string_view>{}(noted.name) & (slots - 1);;
             slot = (slot + 1) & (slots - 1)) {
            if (places[slot] == 0) {
                latest.push_back(noted);
                places[slot] = static_cast<std::uint32_t>(latest.size());
                break;
            }
            DesktopHiddenLists::Noted& known = latest[places[slot] - 1];
            if (known.name == noted.name) {
                if (!noted.read || known.read) known = noted;
                break;
            }
        }
    }
    return latest;
}

struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> identityOf(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
    return FolderIdentity{info.st_dev, info.st_ino};
}

}  // namespace

// What one batch noted, in a buffer for each thread that noted anything, so
// that the threads of a pass meet no lock per item.
class DesktopHiddenLists::Gathering {
public:
    // A pass notes a name for nearly every line: the names go into one
    // growing text per thread, not a string each.
    struct Buffer {
        struct Note {
            bool listed;
            bool read;
            std::size_t nameStart;
            std::size_t nameSize;
        };
        std::vector<std::string> folders;
        std::vector<std::size_t> folderStarts;  // each folder's first note: its notes follow one another
        std::string names;
        std::vector<Note> notes;

        Noted noted(const Note& note) const {
            return {std::string_view(names).substr(note.nameStart, note.nameSize), note.listed, note.read};
        }
    };

    void note(std::string_view folder, std::string_view name, bool listed, bool read) {
        Buffer& buffer = bufferOfThisThread();
        if (buffer.folders.empty() || buffer.folders.back() != folder) {
            buffer.folders.emplace_back(folder);
            buffer.folderStarts.push_back(buffer.notes.size());
        }
        buffer.notes.push_back({listed, read, buffer.names.size(), name.size()});
        buffer.names.append(name);
    }
    std::vector<std::unique_ptr<Buffer>>& buffers() { return buffers_; }

private:
    struct ThisThread {
        std::uint64_t gathering = 0;
        Buffer* buffer = nullptr;
    };

    Buffer& bufferOfThisThread() {
        thread_local ThisThread current;
        if (current.gathering != id_) {
            const std::lock_guard<std::mutex> hold(lock_);
            buffers_.push_back(std::make_unique<Buffer>());
            current = {id_, buffers_.back().get()};
        }
        return *current.buffer;
    }

    const std::uint64_t id_ = newInstanceId();
    std::mutex lock_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
};

// The batch as its starter holds it: the outermost one writes the lists out.
class DesktopHiddenLists::Started : public Batch {
public:
    Started(DesktopHiddenLists& lists, std::unique_ptr<Gathering> gathering)
        : lists_(lists), gathering_(std::move(gathering)) {}
    ~Started() override {
        if (!gathering_) return;
        lists_.gathering_.store(nullptr, std::memory_order_release);
        lists_.writeOut(*gathering_);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

private:
    DesktopHiddenLists& lists_;
    std::unique_ptr<Gathering> gathering_;  // none for a batch inside another
};

DesktopHiddenLists::DesktopHiddenLists(VolumeWords& words, PosixCalls& calls) : words_(words), calls_(calls) {}

DesktopHiddenLists::~DesktopHiddenLists() = default;

void DesktopHiddenLists::afterWord(const std::string& itemPath, AttributeWord word) {
    if (word != kInvalidAttributes) keepInStep(itemPath, (word & kAttributeHidden) != 0, false);
}

void DesktopHiddenLists::afterRead(const std::string& itemPath, AttributeWord word) {
    if (word != kInvalidAttributes) keepInStep(itemPath, (word & kAttributeHidden) != 0, true);
}

std::unique_ptr<Batch> DesktopHiddenLists::startBatch() {
    const std::lock_guard<std::mutex> hold(startLock_);
    if (gathering_.load(std::memory_order_acquire)) return std::make_unique<Started>(*this, nullptr);
    auto gathering = std::make_unique<Gathering>();
    gathering_.store(gathering.get(), std::memory_order_release);
    return std::make_unique<Started>(*this, std::move(gathering));
}

void DesktopHiddenLists::keepInStep(const std::string& itemPath, bool listed, bool read) {
    const FolderAndNameView item = splitPathView(itemPath);
    if (!fitsHiddenList(item.name)) return;
    if (Gathering* gathering = gathering_.load(std::memory_order_acquire)) {
        gathering->note(item.folder, item.name, listed, read);
        return;
    }
    const std::string folder(item.folder);
    edit(folder, {Noted{item.name, listed}}, lockOf(folder));
}

// Every spelling of one folder (`a/./b`, a link to it) is one list, edited
// once with all the names noted for it, each thread's in the order it noted
// them (one item's lines are one thread's, and its first reads, noted on
// other threads, give way to the rest); the folders side by side.
void DesktopHiddenLists::writeOut(Gathering& gathering) {
    std::unordered_map<std::string_view, std::optional<FolderIdentity>> identities;
    for (const auto& buffer : gathering.buffers())
        for (const std::string& folder : buffer->folders) identities.try_emplace(folder);
    std::vector<std::pair<const std::string_view, std::optional<FolderIdentity>>*> spellings;
    spellings.reserve(identities.size());
    for (auto& spelling : identities) spellings.push_back(&spelling);
    sys::runBounded(spellings.size(), kListsInFlight,
                    [&](std::size_t i) { spellings[i]->second = identityOf(std::string(spellings[i]->first)); });

    // A folder that cannot be looked at has no list to edit. Each folder's
    // notes are the runs of them its buffers hold, in order; its edit, side
    // by side with the others, takes them from there.
    struct Run {
        const Gathering::Buffer* buffer;
        std::size_t begin;
        std::size_t end;
    };
    struct FolderNotes {
        std::string_view spelling;
        std::vector<Run> runs;
        std::size_t count = 0;
    };
    std::map<FolderIdentity, FolderNotes> byFolder;
    for (const auto& buffer : gathering.buffers())
        for (std::size_t folder = 0; folder < buffer->folders.size(); ++folder) {
            const std::optional<FolderIdentity>& identity = identities[buffer->folders[folder]];
            if (!identity) continue;
            FolderNotes& notes = byFolder[*identity];
            if (notes.spelling.empty()) notes.spelling = buffer->folders[folder];
            const std::size_t begin = buffer->folderStarts[folder];
            const std::size_t end =
                folder + 1 < buffer->folders.size() ? buffer->folderStarts[folder + 1] : buffer->notes.size();
            notes.runs.push_back({buffer.get(), begin, end});
            notes.count += end - begin;
        }
    std::vector<const std::pair<const FolderIdentity, FolderNotes>*> folders;
    folders.reserve(byFolder.size());
    for (const auto& folder : byFolder) folders.push_back(&folder);
    sys::runBounded(folders.size(), kListsInFlight, [&](std::size_t f) {
        const auto& [identity, notes] = *folders[f];
        std::vector<Noted> names;
        names.reserve(notes.count);
        for (const Run& run : notes.runs)
            for (std::size_t note = run.begin; note < run.end; ++note)
                names.push_back(run.buffer->noted(run.buffer->notes[note]));
        // Its identity was read a moment ago: the folder is not looked at again for its lock.
        edit(std::string(notes.spelling), names, lockOfIdentity(identity.device, identity.inode));
    });
}

std::mutex& DesktopHiddenLists::lockOf(const std::string& folder) {
    const std::optional<FolderIdentity> identity = identityOf(folder);
    if (identity) return lockOfIdentity(identity->device, identity->inode);
    return folderLocks_[std::hash<std::string>{}(folder) % folderLocks_.size()];
}

std::mutex& DesktopHiddenLists::lockOfIdentity(dev_t device, ino_t inode) {
    const std::size_t hash = std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(inode) * 1099511628211ull ^
                                                        static_cast<std::uint64_t>(device));
    return folderLocks_[hash % folderLocks_.size()];
}

void DesktopHiddenLists::edit(const std::string& folder, const std::vector<Noted>& names, std::mutex& folderLock) {
    const std::lock_guard<std::mutex> hold(folderLock);
    const std::optional<ListOnDisk> onDisk = readList(folder);
    if (!onDisk) return;
    const std::vector<Noted> wanted = latestOfEachName(names);
    const HiddenNames known(onDisk->text);
    std::optional<std::string> text;
    for (const Noted& noted : wanted) {
        if (known.inStep(noted.name, noted.listed)) continue;
        if (std::optional<std::string> edited = editHiddenList(text ? *text : onDisk->text, noted.name, noted.listed))
            text = std::move(edited);
    }
    if (!text) return;
    if (text->empty())
        ::unlink(listPath(folder).c_str());
    else
        replace(folder, *text, onDisk->info ? &*onDisk->info : nullptr);
}

// Writes the new list beside the old one, hides it, flushes it and renames
// it into place: readers see the old list or the new one, never a part.
bool DesktopHiddenLists::replace(const std::string& folder, const std::string& text, const struct stat* old) {
    struct stat info {};
    bool hideable = false;
    ReplaceSteps steps;
    // A new list is readable as any new file is: the process's umask applies.
    steps.mode = kListPermissions;
    steps.beforeRename = [&](int fd) {
        if (old) {
            // Readable and writable by whoever could before, and by nobody
            // more: the old file may be anyone's, planted with any mode, and
            // a list is never a program, nor set-ID, nor sticky.
            if (::fchmod(fd, old->st_mode & kListPermissions) != 0) return errno;
            if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                // Not ours to give away: the list stays ours, readable as before.
            }
        }
        // On a volume that Windows, Samba or Wine read, the list is theirs to
        // hide too; where the volume refuses, the list still serves the desktop.
        // Written on the open file: no name of it is trusted.
        hideable = ::fstat(fd, &info) == 0;
        if (hideable) words_.writeOpen(fd, listPath(folder), info, kSystemHidden);
        return 0;
    };
    // NTFS marks a renamed file ARCHIVE, as Windows does: hidden once more,
    // on the file still held open.
    steps.afterRename = [&](int fd) {
        if (hideable) words_.writeOpen(fd, listPath(folder), info, kSystemHidden);
    };
    // The word is the record: a list whose rename a crash undoes is mended
    // by the next pass, so it costs no flush of the folder.
    steps.flushFolder = false;
    return static_cast<bool>(replaceAtomically(calls_, listPath(folder), text, steps));
}

}  // namespace sys::posix
