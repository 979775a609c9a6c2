#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access_control/password_file.h"
#include "app/single_thread_check.h"
#include "list/entry_line.h"
#include "sys/crypto.h"
#include "sys/file_system.h"
#include "targets/reconcile.h"
#include "targets/recorded_hide.h"

namespace app {

// The data folder, "Vevuzo rovi" in the directory the program started in, and
// the files of ours in it: the password, the list, the recovery record of
// hides not yet saved, and the lock that keeps a second program out. It
// reaches the disk and the crypto port only, never a window, so a window may
// run its calls off its own thread; one call at a time, which debug builds
// check (SingleThreadCheck).
class DataFolder {
public:
    // workDir: the directory the program started in.
    DataFolder(sys::FileSystem& files, sys::Crypto& crypto, std::u16string workDir);

    const std::u16string& passwordFilePath() const { return passwordFile_; }
    const std::u16string& listFilePath() const { return listFile_; }
    const std::u16string& recoveryFilePath() const { return recoveryFile_; }

    // What a login found.
    struct Login {
        access_control::PasswordVerdict verdict = access_control::PasswordVerdict::Wrong;
        // Another program works in the folder: the password was not looked at.
        bool heldElsewhere = false;
        // Read once the password is accepted. No list bytes: there is no list file.
        std::optional<std::string> listBytes;
        std::vector<std::u16string> recorded;                  // the recovery record's lines
        std::vector<targets::RecordedTarget> recordedTargets;  // each recorded line's target as it reads now
        // The list file or the record is there but cannot be read whole: the
        // window must stay locked, or its next save would write over it.
        std::exception_ptr unreadable;
    };
    // Makes the folder if need be (SYSTEM + HIDDEN), takes its lock, and
    // stores the entry as the password when there is no password file, else
    // checks it; a legacy file it opens is rewritten as a hash. With
    // newPassword (a change of password is pending) the entry replaces the
    // password file, whatever it holds. Once the entry is accepted, both
    // files are read whole. Throws SystemError when the folder or the
    // password file can be neither made nor told apart, when the new
    // password cannot be stored, and when the lock can be neither taken nor
    // done without (Login::heldElsewhere aside).
    Login logIn(std::u16string_view entry, const access_control::KeyDigits& keyDigits, unsigned iterations,
                bool newPassword = false);

    // After "damaged": the next entry becomes the password, once the file is
    // gone. Throws SystemError naming the reason when it cannot be deleted.
    void deleteDamagedPassword();

    // The list file's bytes, or none when there is no list file. Throws
    // SystemError when there is one that cannot be read whole: any read
    // error, no regular file, or more than the size bound.
    std::optional<std::string> readList();
    // Writes the list behind its width and forgets the recorded hides, which
    // the list now holds. Returns the lines the file now holds, as a load
    // would read them: the lines themselves, sharing their text, unless some
    // character had no byte of its own or a line held a break or a NUL.
    // Throws SystemError with the old file whole.
    sys::LineStore saveList(std::int32_t width, const sys::LineStore& lines);
    // An empty list is kept as no file: the list file is deleted, and the
    // recorded hides forgotten. Throws SystemError when it is there and
    // cannot be deleted, or cannot be told; then nothing is forgotten.
    void saveEmptyList();
    // Whether saveEmptyList has nothing to do: no list file since the login
    // or the last save of an empty list, and no hide to forget. Asks nothing
    // of the disk, which may have gone.
    bool emptyListSaved() const;

    // The list on the disk holds what the record was kept for: the record is
    // emptied of the hides since the save (the saves above do this).
    void forgetSavedHides();
    // Writes down a hide of the target before it happens. Throws SystemError
    // naming the record file when it cannot, and then the hide must not happen.
    void recordHide(const std::u16string& path, list::EntryKind kind);
    // At login, with what logIn read and the lines loaded: the lines of
    // recorded targets that still read hidden and that no line names. They
    // stay on record until the list is saved.
    std::vector<std::u16string> recoverHides(const std::vector<std::u16string>& recorded,
                                             const std::vector<targets::RecordedTarget>& recordedTargets,
                                             const sys::LineStore& lines);
    // What undo did on the disk.
    struct Undone {
        // For each restored line: kept, or gone with its target (as the pass decides).
        std::vector<targets::LineOutcome> outcomes;
        // Lines of earlier runs' hides given back, as the login gives them.
        std::vector<std::u16string> relisted;
    };
    // Undo's disk side, with the lines restored from the snapshot. Each
    // restored line's target is brought to the state the line records, and
    // shown where the line will not keep it hidden (one pass: one read of
    // each target, a write only where it changes). A hide of this run since
    // the load or the save that no restored line names and that still reads
    // hidden is shown, as it is undone too. A hide left by an earlier run is
    // never shown: when it reads hidden and no restored line names it, its
    // line is given back, as the login gives it. Restored lines that record
    // hidden and that the list file does not hold (an empty list was saved
    // since) are written down before their targets are hidden again; throws
    // SystemError, with nothing changed, when they cannot be. The record
    // lets go of the hides that undo settles only once the shows have been
    // made to last: a power cut then leaves each hidden target on record.
    Undone undo(const sys::LineStore& restored);
    // Whether undo has anything to look at with no restored line: hides
    // on record, or a record file not yet in step with them.
    bool keepsHides() const {
        const SingleThreadCheck::Entry entered(oneThread_);
        return !keptHides_.empty() || !recordInStep_;
    }

private:
    // False when another program holds the lock. Throws SystemError naming
    // the lock file when it cannot be taken for any other reason than a file
    // system that keeps no locks.
    bool takeLock();
    // Before each write into the folder: throws SystemError when the lock no
    // longer keeps others out (its file deleted or replaced meanwhile, where
    // the folder itself cannot be locked), as another program may be at work,
    // and naming the folder with the system's reason when the folder is gone
    // from its path or cannot be reached (its disk pulled out, say).
    void ensureLockHeld();
    void storePassword(std::u16string_view entry, unsigned iterations);
    std::vector<std::u16string> readRecoveryRecord();
    // Whether the list file holds exactly these lines, as the undo snapshot
    // came from it or went to it.
    bool listFileHolds(const sys::LineStore& lines);
    // True when the restored lines' hides are kept on record, as the list
    // file does not hold them.
    bool writeDownRestoredHides(const std::vector<targets::RecordedEntry>& entries, const sys::LineStore& restored);
    void settleKeptHides(const sys::LineStore& restored, bool restoredOnListFile, std::vector<std::u16string>& relisted,
                         std::vector<std::u16string>& shown);
    // Writes the record's lines, or deletes the file when there are none;
    // throws SystemError when the write fails.
    void writeRecoveryRecord();

    sys::FileSystem& files_;
    sys::Crypto& crypto_;
    const std::u16string folder_;
    const std::u16string passwordFile_;
    const std::u16string listFile_;
    const std::u16string recoveryFile_;
    const std::u16string lockFile_;
    // The data folder, held open from the first login to the end of the run;
    // the data files are reached through it.
    std::unique_ptr<sys::OwnFolder> ownFolder_;
    // Held from the first login to the end of the run; none where the file
    // system keeps no locks.
    std::unique_ptr<sys::FileLock> lock_;

    // A line of the recovery record, as this run keeps it.
    struct KeptHide {
        std::u16string line;
        // Made by this run since the load or the last save: undo takes it back.
        bool sinceSave = false;
        // A line of the live list names it, so a save that writes the list
        // settles it. One that no line names (its target could not be told,
        // its volume is away, undo could not show it) outlives saves.
        bool onTheList = false;
    };
    std::vector<KeptHide> keptHides_;
    bool recordInStep_ = false;  // the file holds just these (no file when there are none)
    // Whether the list file holds the undo snapshot: known after a save;
    // nothing when it has to be read to tell.
    std::optional<bool> listFileHoldsSnapshot_;
    // No list file: none at the login, or this run deleted it for an empty
    // list, and no save has written one since.
    bool listFileGone_ = false;
    SingleThreadCheck oneThread_;
    // The storage of the snapshot before the last save's: the next save
    // encodes into it, so that a long list is not encoded into fresh memory
    // each time.
    std::string spareListBytes_;
};

}  // namespace app
