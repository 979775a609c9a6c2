#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/attributes.h"

namespace sys {

// What a status read tells of a path. "Not found" is only what the system
// answers for a name that is not there; any other failure (access denied, an
// I/O error, a share that cannot be reached) leaves it open whether the item
// exists, and the program must not act as if it were gone.
enum class Presence { Present, NotFound, CannotTell };

// Which item a path reached, as the system numbers it: the device and inode
// on Linux, the volume's serial number and the file index on Windows. Two
// paths with one known identity name one item, however they are spelled
// (`.` and `..`, links, short names); an unknown identity tells nothing.
struct ItemIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool known = false;

    friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;
};

struct ItemStatus {
    Presence presence = Presence::NotFound;
    AttributeWord word = kInvalidAttributes;  // when present; the directory bit tells a folder
    std::string reason;                       // when it cannot tell: the system's reason, UTF-8
    ItemIdentity identity;                    // when present, where the platform tells it with the word
    // When present without its identity: a number that every spelling of the
    // item reads alike as long as the item is left as it is (on Windows its
    // creation time), or 0 when the platform tells none. Two reads whose words
    // or fingerprints differ are of two items.
    std::uint64_t fingerprint = 0;

    static ItemStatus present(AttributeWord word, ItemIdentity identity = {}) {
        return {Presence::Present, word, {}, identity, 0};
    }
    static ItemStatus notFound() { return {}; }
    static ItemStatus cannotTell(std::string reason) {
        return {Presence::CannotTell, kInvalidAttributes, std::move(reason), {}, 0};
    }

    bool isPresent() const { return presence == Presence::Present; }
    bool isNotFound() const { return presence == Presence::NotFound; }
    bool isCannotTell() const { return presence == Presence::CannotTell; }
    bool isFolder() const { return isPresent() && (word & kAttributeDirectory) != 0; }
    bool isFile() const { return isPresent() && (word & kAttributeDirectory) == 0; }
};

// The answer of an operation whose failure a caller may ignore or report.
struct Outcome {
    bool done = false;
    std::string reason;  // when not done: the system's reason, UTF-8

    explicit operator bool() const { return done; }
};

// What the holder of a lock finds when it asks whether the lock still keeps
// others out.
struct LockCheck {
    enum class State {
        Held,
        // The lock file was deleted or replaced behind its holder's back:
        // another program may have taken a new one.
        Replaced,
        // The folder that holds the lock file is gone from its path or cannot
        // be reached (a disk pulled out, a share that no longer answers).
        FolderLost,
    };
    State state = State::Held;
    std::string reason;  // FolderLost: the system's reason, UTF-8

    static LockCheck held() { return {}; }
    static LockCheck replaced() { return {State::Replaced, {}}; }
    static LockCheck folderLost(std::string reason) { return {State::FolderLost, std::move(reason)}; }
    explicit operator bool() const { return state == State::Held; }
};

// An exclusive lock on a file, held until this object goes; the system lets
// go of it when the process ends in any way.
class FileLock {
public:
    virtual ~FileLock() = default;
    // Whether the lock still keeps others out: a lock file deleted or
    // replaced behind its holder's back may let another program take a new
    // one, and a folder gone from its path leaves nothing to guard. Asked
    // before each write the lock guards.
    virtual LockCheck stillHeld() = 0;
};

struct LockAttempt {
    std::unique_ptr<FileLock> lock;  // set when the lock was taken
    bool heldElsewhere = false;      // another open handle holds it: another program
    std::string reason;              // neither: why the lock could not be taken
    // With no lock and no holder elsewhere: the file system keeps no locks,
    // or the medium is read-only and holds no lock file. The caller goes on
    // without a lock; any other failure is an error to report.
    bool noLocks = false;
};

// The folder a program keeps its data in, held open and checked to be the
// user's own, for as long as this object lives. Meanwhile the data-file
// operations on a name right inside it (readFile, replaceFile, deleteFile,
// lockFile with the folder's path, as given, and the name) reach it through
// the folder held open, never through its path again: whoever can write the
// folder above cannot swap it for another by renaming or linking, and a link
// at one of those names is refused rather than followed. Must not outlive
// its file system.
class OwnFolder {
public:
    virtual ~OwnFolder() = default;
};

// The calls of a pass or an undo, made as one. A platform that keeps a
// second record of what is hidden (the Linux desktop's `.hidden` lists)
// brings it in step once per folder when the batch goes, not once per item.
class Batch {
public:
    virtual ~Batch() = default;
};

// Every file operation the program performs. Paths are UTF-16, in the
// platform's own form; reasons are the system's own text, in UTF-8, ready to
// be shown. Results follow three conventions:
// - A failure the program reports to the user throws SystemError, whose text
//   says what failed, on which path, and why: createDirectory, readFile,
//   replaceFile, currentDirectory, executablePath.
// - A failure a caller may act on or ignore is an answer, with the reason:
//   Outcome (setAttributes, deleteFile), ItemStatus (status, where "cannot
//   tell" is not "not found"), LockAttempt (lockFile).
// - noteAttributes, noteRead and noteGone cannot fail: they report nothing;
//   nor can volumeAway, which answers false where it cannot tell, nor
//   identityOf, whose failure is an unknown identity.
// Every operation is pure virtual, so that neither a platform nor a wrapper
// can forget one; statusNoted alone is made of two of them, and a platform
// may make it in one step.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The one status read: present with the attribute word (and the item's
    // identity where the platform tells it with the word), not found, or
    // cannot tell. A link at the item, or at the folder that holds it, that
    // another user owns (neither the user nor the system's administrator)
    // is never followed: whoever can write a folder the user works in could
    // otherwise point a listed item at any item of the user's. Such an item
    // cannot be told, and setAttributes refuses it.
    virtual ItemStatus status(std::u16string_view path) = 0;
    // The identity of the item at the path, for a status read that told none:
    // Windows tells it only through a handle of the item's own, which costs
    // several status reads (under Wine some ninety), so a pass asks for it
    // only where two of its lines may name one item and one of them is due a
    // write. Unknown where the
    // item cannot be opened or the platform tells none. A link at the item
    // is taken as itself, as status takes it.
    virtual ItemIdentity identityOf(std::u16string_view path) = 0;
    // Replaces the whole word.
    virtual Outcome setAttributes(std::u16string_view path, AttributeWord word) = 0;
    // Calls from any thread, from now until the returned object goes, are one
    // batch; one started while another runs adds to it.
    virtual std::unique_ptr<Batch> startBatch() = 0;
    // Makes the words last that were written to these items: before a step
    // that relies on them, such as the recovery record letting go of a hide
    // once its item is shown. On Linux each item is flushed (and the folder
    // that holds it, for its `.hidden` list): a file system such as btrfs
    // makes an item's attributes last only with the item's own flush.
    // Windows keeps an attribute change in the volume's own journal.
    // Items that are gone have nothing to keep. Not done, with the reason,
    // when one of them could not be flushed.
    virtual Outcome makeWordsLast(const std::vector<std::u16string>& paths) = 0;
    // The word a pass read for an item and left as it was. A platform that
    // keeps a second record of what is hidden (the Linux desktop's `.hidden`
    // lists) brings it in step here, as setAttributes does for every word it
    // writes; where the word is the only record, there is nothing to do.
    virtual void noteAttributes(std::u16string_view path, AttributeWord word) = 0;
    // The word a pass's first read of the item found, before it acted on any
    // line: as noteAttributes, except that within a batch any noteAttributes,
    // noteGone or setAttributes of the item decides over it, whenever and on
    // whichever thread it comes. A pass notes its reads side by side, then
    // acts in order only on the lines that write or share their item.
    virtual void noteRead(std::u16string_view path, AttributeWord word) = 0;
    // A pass found the item gone while the folder that held it is there: a
    // second record of what is hidden forgets its name, so that a later,
    // unrelated item of that name is not hidden by it.
    virtual void noteGone(std::u16string_view path) = 0;
    // Whether the folder (one that is there) lies where a volume belongs
    // that is not mounted now: it, or a folder above it, is a mount point
    // with nothing mounted on it. An item not found there is away with its
    // volume, not gone, as one in a folder that is missing. On Linux a mount
    // point is a folder that /etc/fstab or a systemd mount or automount unit
    // names, or that a batch of this run saw mounted; the system's tables
    // are read once per batch. On Windows it is a mounted folder (a reparse
    // point naming a volume) whose volume cannot be opened.
    virtual bool volumeAway(std::u16string_view folder) = 0;

    // A pass's first read of a line's target: status, and where the item is
    // present, noteRead of its word. Made of the two calls, so that a wrapper
    // that changes status changes this too; a platform that converts the path
    // for each call does it once.
    virtual ItemStatus statusNoted(std::u16string_view path) {
        ItemStatus item = status(path);
        if (item.isPresent()) noteRead(path, item.word);
        return item;
    }

    // kInvalidAttributes unless the item is present.
    AttributeWord attributes(std::u16string_view path) {
        const ItemStatus item = status(path);
        return item.isPresent() ? item.word : kInvalidAttributes;
    }
    // Hidden and system items count like any other; an item that cannot be
    // told counts as none.
    bool directoryExists(std::u16string_view path) { return status(path).isFolder(); }
    bool fileExists(std::u16string_view path) { return status(path).isFile(); }

    // A new folder, readable and writable by the current user alone (and on
    // Windows by the system and the administrators).
    virtual void createDirectory(const std::u16string& path) = 0;
    // Opens a folder for the program's own data and holds it (see OwnFolder).
    // It must be the user's own: a folder owned by the user (on Windows also
    // one owned by the Administrators group when the user is one of them),
    // or reached through a link that the user owns to such a folder; on a
    // volume that keeps no owners (FAT, exFAT) any folder. It is then put
    // right as a new one is made: only the current user (the system, the
    // administrators) may read or change it and what comes into it. Throws
    // SystemError naming the folder and why, when it is someone else's, no
    // folder, or cannot be made private.
    virtual std::unique_ptr<OwnFolder> openOwnFolder(const std::u16string& path) = 0;
    // On Linux the folder is flushed after it: the deletion lasts a power
    // cut, as a replace does.
    virtual Outcome deleteFile(const std::u16string& path) = 0;

    // The whole content of a regular file, or nothing when it holds more than
    // maxBytes (then it is not read whole): too big is an answer, not a
    // failure. Throws when it cannot be opened or read, or is no regular file
    // (a link, a folder, a FIFO, a device): such a thing is never read or
    // followed, so it can neither hang nor flood the program, nor lead it
    // into another user's file.
    virtual std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) = 0;
    // Replaces the file atomically (temporary file, flush, rename, and on
    // Linux a flush of the folder). Throws when any step or write falls
    // short: the old file left whole, or, when only the final flush of the
    // folder fails, the new one in place but not sure to last a power cut;
    // either way the caller keeps what it had, as for a failed save. Temporary
    // files that interrupted replacements left behind are removed.
    virtual void replaceFile(const std::u16string& path, const std::string& bytes) = 0;

    // Opens the file (creating it when missing) and takes an exclusive lock
    // on it without waiting. Another open handle's lock conflicts, also in
    // the same process. A link or anything but a regular file at the path is
    // refused, never followed.
    virtual LockAttempt lockFile(const std::u16string& path) = 0;

    // Without a trailing separator, except where the path is a root.
    virtual std::u16string currentDirectory() = 0;
    virtual std::u16string executablePath() = 0;
};

}  // namespace sys
