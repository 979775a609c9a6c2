// The login and undo (the recovery record's share included) wait for the
// disk and the key derivation off the window's thread, which stays free to
// paint; the window changes on its own thread, once they are done.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "app/data_paths.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "support/headless_program.h"
#include "support/memory_file_system.h"
#include "support/trivial_crypto.h"

namespace {

using support::nativePath;

// Notes the thread of every call that waits for the disk.
class ThreadNotingDisk : public support::MemoryFileSystem {
public:
    sys::ItemStatus status(std::u16string_view path) override {
        note("status " + std::string(path.begin(), path.end()));
        return MemoryFileSystem::status(path);
    }
    sys::Outcome setAttributes(std::u16string_view path, sys::AttributeWord word) override {
        note("setattr");
        return MemoryFileSystem::setAttributes(path, word);
    }
    sys::Outcome deleteFile(const std::u16string& path) override {
        note("delete");
        return MemoryFileSystem::deleteFile(path);
    }
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override {
        note("read");
        return MemoryFileSystem::readFile(path, maxBytes);
    }
    void replaceFile(const std::u16string& path, const std::string& bytes) override {
        note("replace");
        MemoryFileSystem::replaceFile(path, bytes);
    }
    sys::LockAttempt lockFile(const std::u16string& path) override {
        note("lock");
        return MemoryFileSystem::lockFile(path);
    }

    // The calls made on this thread since the last look.
    std::vector<std::string> takeCallsOn(std::thread::id thread) {
        const std::lock_guard<std::mutex> hold(lock_);
        std::vector<std::string> on;
        for (const auto& [id, call] : calls_)
            if (id == thread) on.push_back(call);
        const std::size_t all = calls_.size();
        calls_.clear();
        if (all == 0) on.push_back("<no call at all>");
        return on;
    }

private:
    void note(std::string call) {
        const std::lock_guard<std::mutex> hold(lock_);
        calls_.emplace_back(std::this_thread::get_id(), std::move(call));
    }

    std::mutex lock_;
    std::vector<std::pair<std::thread::id, std::string>> calls_;
};

class ThreadNotingCrypto : public support::TrivialCrypto {
public:
    std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char> password,
                                            std::span<const unsigned char> salt, unsigned iterations,
                                            std::size_t keyLength) override {
        threads.push_back(std::this_thread::get_id());
        return TrivialCrypto::pbkdf2Sha256(password, salt, iterations, keyLength);
    }
    std::vector<std::thread::id> threads;
};

TEST(LoginOffTheWindowsThread, DiskAndKeyDerivationAreWaitedForOffItAndTheWindowChangesOnIt) {
    ThreadNotingDisk disk;
    const std::u16string workDir = disk.currentDirectory();
    const std::u16string kept = nativePath(u"/data/kept");
    const std::u16string gone = nativePath(u"/data/gone");
    disk.addFolder(kept, 0x10);
    disk.addFile(app::dataFilePath(workDir, app::kListFileName), sys::kAttributeArchive,
                 storage::encodeListFile(100, {kept + list::TagFolderHidden, gone + list::TagFolderShown}).bytes);
    ThreadNotingCrypto crypto;
    support::HeadlessProgram program(disk, crypto);
    program.start();
    const std::thread::id windowThread = std::this_thread::get_id();
    disk.takeCallsOn(windowThread);

    program.logIn(u"secret");
    EXPECT_EQ(disk.takeCallsOn(windowThread), std::vector<std::string>{});
    ASSERT_EQ(crypto.threads.size(), 1u);
    EXPECT_NE(crypto.threads.front(), windowThread);
    // Done by the time the Enter's handling returns.
    EXPECT_FALSE(program.form().locked());
    EXPECT_EQ(program.form().entryList.lines(), std::vector<std::u16string>{kept + list::TagFolderHidden});
    EXPECT_EQ(disk.attributes(kept), 0x16u);
    disk.takeCallsOn(windowThread);  // the test's own look

    // Undo's two passes (hidden targets shown, then brought to their records) alike.
    program.form().undoChanges();
    EXPECT_EQ(disk.takeCallsOn(windowThread), std::vector<std::string>{});
    EXPECT_EQ(program.form().entryList.lines(), std::vector<std::u16string>{kept + list::TagFolderHidden});
}

// Undo's work on the recovery record too: the recorded targets read, this
// run's hides shown, the record rewritten, all while the window paints.
TEST(UndoOffTheWindowsThread, TheRecordsReadsShowsAndRewriteAreWaitedForOffIt) {
    ThreadNotingDisk disk;
    const std::u16string workDir = disk.currentDirectory();
    const std::u16string kept = nativePath(u"/data/kept");
    const std::u16string earlier = nativePath(u"/data/earlier");
    const std::u16string added = nativePath(u"/data/added");
    disk.addFolder(kept, 0x10);
    disk.addFolder(earlier, 0x16);
    disk.addFolder(added, 0x10);
    const std::u16string recordFile = app::dataFilePath(workDir, app::kRecoveryFileName);
    disk.addFile(app::dataFilePath(workDir, app::kListFileName), sys::kAttributeArchive,
                 storage::encodeListFile(100, {kept + list::TagFolderShown}).bytes);
    // A hide an earlier run left on record: the login lists it again.
    disk.addFile(recordFile, sys::kAttributeArchive, storage::encodeRecoveryRecord({earlier + list::TagFolderHidden}));
    ThreadNotingCrypto crypto;
    support::HeadlessProgram program(disk, crypto);
    program.start();
    program.logIn(u"secret");
    ASSERT_EQ(program.form().entryList.lines(),
              (std::vector<std::u16string>{kept + list::TagFolderShown, earlier + list::TagFolderHidden}));
    program.form().addFolder(added);
    program.form().hideSelected();
    ASSERT_EQ(disk.attributes(added), 0x16u);
    const std::thread::id windowThread = std::this_thread::get_id();
    disk.takeCallsOn(windowThread);

    program.form().undoChanges();
    EXPECT_EQ(disk.takeCallsOn(windowThread), std::vector<std::string>{});
    EXPECT_EQ(disk.attributes(added), 0x30u);    // this run's hide, taken back
    EXPECT_EQ(disk.attributes(earlier), 0x16u);  // an earlier run's, listed again
    EXPECT_EQ(program.form().entryList.lines(),
              (std::vector<std::u16string>{kept + list::TagFolderShown, earlier + list::TagFolderHidden}));
    EXPECT_EQ(storage::decodeRecoveryRecord(*disk.readFile(recordFile, 1 << 20)),
              std::vector<std::u16string>{earlier + list::TagFolderHidden});
}

}  // namespace
