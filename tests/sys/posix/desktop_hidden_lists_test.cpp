// The Linux desktop's `.hidden` lists, kept in step by the file system.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "fake_posix_calls.h"
#include "sys/posix/posix_file_system.h"
#include "sys/unicode.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Polls until the condition holds, for at most 20 s.
bool waitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether a thread of this process is asleep in the kernel (waiting on a
// lock, say), as /proc tells: the state follows the name in parentheses.
bool asleep(pid_t thread) {
    if (thread == 0) return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

class DesktopHiddenListsTest : public testing::Test {
protected:
    DesktopHiddenListsTest() { calls.extendedAttributes = support::ExtendedAttributes::Here; }
    std::string native(const std::string& name) const { return (folder.path() / name).string(); }
    std::u16string at(const std::string& name) const { return sys::utf8ToUtf16(native(name)); }
    void makeFile(const std::string& name) const { std::ofstream{native(name)}; }
    void makeFolder(const std::string& name) const { fs::create_directories(native(name)); }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(native(name), std::ios::binary) << content;
    }
    std::optional<std::string> list(const std::string& folderName = "") const {
        const fs::path path = folder.path() / folderName / ".hidden";
        if (!fs::exists(fs::symlink_status(path))) return std::nullopt;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string dosAttrib(const std::string& name) {
        return calls.storedAttribute(native(name), "user.DOSATTRIB").value_or("<none>");
    }
    // A word stored the way another program would, with no list kept.
    void storeWord(const std::string& name, const std::string& text) {
        calls.storeAttribute(native(name), "user.DOSATTRIB", text);
    }
    std::set<std::string> namesIn(const std::string& name = "") const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path() / name))
            names.insert(entry.path().filename().string());
        return names;
    }

    support::TempFolder folder;
    support::FakePosixCalls calls;
    sys::posix::PosixFileSystem files{calls};
};

TEST_F(DesktopHiddenListsTest, EveryWordWrittenIsFollowedByTheList) {
    makeFolder("Папка");
    makeFile("file.txt");
    makeFile("other");

    ASSERT_TRUE(files.setAttributes(at("Папка"), 0x06));
    EXPECT_EQ(list(), "Папка\n");
    ASSERT_TRUE(files.setAttributes(at("file.txt"), 0x06));
    EXPECT_EQ(list(), "Папка\nfile.txt\n");
    // A word with HIDDEN among other bits is hidden on the desktop too.
    ASSERT_TRUE(files.setAttributes(at("other"), 0x22));
    EXPECT_EQ(list(), "Папка\nfile.txt\nother\n");
    // Written again as it is: nothing changes.
    ASSERT_TRUE(files.setAttributes(at("file.txt"), 0x06));
    EXPECT_EQ(list(), "Папка\nfile.txt\nother\n");

    ASSERT_TRUE(files.setAttributes(at("file.txt"), 0x20));
    EXPECT_EQ(list(), "Папка\nother\n");
    ASSERT_TRUE(files.setAttributes(at("Папка"), 0x20));
    ASSERT_TRUE(files.setAttributes(at("other"), 0x01));
    // Emptied, the list goes, and no temporary file is left behind.
    EXPECT_EQ(list(), std::nullopt);
    EXPECT_EQ(namesIn(), (std::set<std::string>{"Папка", "file.txt", "other"}));
}

TEST_F(DesktopHiddenListsTest, TheListIsItselfSystemAndHiddenAndKeepsItsPermissions) {
    makeFile("file.txt");
    write(".hidden", "notes\r\n");
    ASSERT_EQ(::chmod(native(".hidden").c_str(), 0640), 0);
    ASSERT_TRUE(files.setAttributes(at("file.txt"), 0x06));
    EXPECT_EQ(list(), "notes\r\nfile.txt\n");
    EXPECT_EQ(dosAttrib(".hidden"), "0x6");
    struct stat info {};
    ASSERT_EQ(::stat(native(".hidden").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Shown again, the other lines stay exactly as they were.
    ASSERT_TRUE(files.setAttributes(at("file.txt"), 0x20));
    EXPECT_EQ(list(), "notes\r\n");
}

// A rewrite of a list killed before its rename leaves its temporary file, in
// this version's scheme or an earlier one's; the next rewrite in the folder
// clears them away, and what only resembles them stays.
TEST_F(DesktopHiddenListsTest, RewritingAListRemovesTemporariesThatKilledRewritesLeft) {
    makeFile("file.txt");
    const std::set<std::string> left = {"..hidden.deduvuvu-k1LLed", ".hidden.4242.17", ".notes.deduvuvu-00000z"};
    const std::set<std::string> resembling = {".hidden.bak", ".hidden.4242", "..hidden.deduvuvu-short"};
    for (const std::string& name : left) write(name, "half a list\n");
    for (const std::string& name : resembling) write(name, "mine\n");

    ASSERT_TRUE(files.setAttributes(at("file.txt"), 0x06));

    EXPECT_EQ(list(), "file.txt\n");
    std::set<std::string> expected = resembling;
    expected.insert({"file.txt", ".hidden"});
    EXPECT_EQ(namesIn(), expected);
}

TEST_F(DesktopHiddenListsTest, AListThatIsNotOursToRewriteIsLeftAndTheWordStillWritten) {
    makeFolder("linked/inside");
    makeFolder("not a file/.hidden");
    makeFile("linked/inside/file");
    makeFile("not a file/file");
    write("elsewhere", "kept\n");
    fs::create_symlink(native("elsewhere"), native("linked/inside/.hidden"));

    EXPECT_TRUE(files.setAttributes(at("linked/inside/file"), 0x06));
    EXPECT_EQ(dosAttrib("linked/inside/file"), "0x6");
    EXPECT_TRUE(fs::is_symlink(native("linked/inside/.hidden")));
    EXPECT_EQ(list("linked/inside"), "kept\n");

    EXPECT_TRUE(files.setAttributes(at("not a file/file"), 0x06));
    EXPECT_EQ(dosAttrib("not a file/file"), "0x6");
    EXPECT_TRUE(fs::is_directory(native("not a file/.hidden")));
}

TEST_F(DesktopHiddenListsTest, APassBringsTheListInStepWithTheWordItRead) {
    makeFolder("group");
    for (const char* name : {"group/hidden", "group/shown", "group/listed but shown"}) makeFile(name);
    storeWord("group/hidden", "0x6");
    write("group/.hidden", "listed but shown\nsomeone else's\n");

    files.noteAttributes(at("group/hidden"), files.attributes(at("group/hidden")));
    files.noteAttributes(at("group/shown"), files.attributes(at("group/shown")));
    files.noteAttributes(at("group/listed but shown"), files.attributes(at("group/listed but shown")));
    EXPECT_EQ(list("group"), "someone else's\nhidden\n");
    // Nothing is read or written for a path that names nothing.
    files.noteAttributes(at("group/missing"), sys::kInvalidAttributes);
    EXPECT_EQ(list("group"), "someone else's\nhidden\n");
}

// The machine's calls, counting the renames onto each folder's list.
class ListRenameCounter : public support::FakePosixCalls {
public:
    int renameItem(int folder, const std::string& from, const std::string& to) override {
        if (to == ".hidden") ++renames;
        return FakePosixCalls::renameItem(folder, from, to);
    }
    std::atomic<int> renames{0};
};

// Within a batch (a pass, an undo) each folder's list is read and rewritten
// once, at its end, with every name noted meanwhile from any spelling of the
// folder; what was changed by hand meanwhile stays.
TEST_F(DesktopHiddenListsTest, ABatchRewritesEachFolderListOnceAtItsEnd) {
    ListRenameCounter counter;
    counter.extendedAttributes = support::ExtendedAttributes::Here;
    sys::posix::PosixFileSystem batched(counter);
    makeFolder("group");
    for (const char* name : {"a", "b", "c", "d", "e"}) makeFile(std::string("group/") + name);
    counter.storeAttribute(native("group/d"), "user.DOSATTRIB", "0x6");
    write("group/.hidden", "e\n");
    {
        const std::unique_ptr<sys::Batch> batch = batched.startBatch();
        const std::unique_ptr<sys::Batch> inner = batched.startBatch();
        for (const char* name : {"group/a", "group/./b", "group/../group/c"})
            ASSERT_TRUE(batched.setAttributes(at(name), 0x06));
        batched.noteAttributes(at("group/d"), batched.attributes(at("group/d")));
        ASSERT_TRUE(batched.setAttributes(at("group/e"), 0x20));
        EXPECT_EQ(list("group"), "e\n");
        EXPECT_EQ(counter.renames, 0);
        write("group/.hidden", "e\nby hand\n");
    }
    EXPECT_EQ(list("group"), "by hand\na\nb\nc\nd\n");
    EXPECT_EQ(counter.renames, 1);

    // Outside a batch a word is followed at once.
    ASSERT_TRUE(batched.setAttributes(at("group/a"), 0x20));
    EXPECT_EQ(list("group"), "by hand\nb\nc\nd\n");
}

// A pass notes its first reads side by side, then writes and notes in
// order on other threads: within the batch whatever else comes for an item
// decides over a first read, though the thread that read it noted first of
// all and the one that wrote noted before it read; a first read alone
// decides, even over a list that said otherwise.
TEST_F(DesktopHiddenListsTest, APassesFirstReadsGiveWayToWhatElseTheBatchNotes) {
    makeFolder("group");
    for (const char* name : {"shown by the pass", "hidden by the pass", "left hidden", "left shown", "gone", "other"})
        makeFile(std::string("group/") + name);
    for (const char* name : {"shown by the pass", "left hidden", "gone"})
        storeWord(std::string("group/") + name, "0x6");
    write("group/.hidden", "left shown\ngone\n");
    {
        const std::unique_ptr<sys::Batch> batch = files.startBatch();
        // The acting thread's notes come first in the batch...
        std::mutex lock;
        std::condition_variable changed;
        int step = 0;
        const auto waitForStep = [&](int wanted) {
            std::unique_lock<std::mutex> hold(lock);
            ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(20), [&] { return step == wanted; }));
        };
        const auto nextStep = [&] {
            const std::lock_guard<std::mutex> hold(lock);
            ++step;
            changed.notify_all();
        };
        std::thread acting([&] {
            files.noteAttributes(at("group/other"), files.attributes(at("group/other")));
            nextStep();
            waitForStep(2);
            ASSERT_TRUE(files.setAttributes(at("group/shown by the pass"), 0x20));
            ASSERT_TRUE(files.setAttributes(at("group/hidden by the pass"), 0x06));
            files.noteGone(at("group/gone"));
        });
        waitForStep(1);
        // ...then the reads, on another thread, and after them the writes.
        std::thread([&] {
            for (const char* name : {"shown by the pass", "hidden by the pass", "left hidden", "left shown", "gone"})
                EXPECT_TRUE(files.statusNoted(at(std::string("group/") + name)).isPresent()) << name;
        }).join();
        nextStep();
        acting.join();
        EXPECT_EQ(list("group"), "left shown\ngone\n");
    }
    EXPECT_EQ(list("group"), "hidden by the pass\nleft hidden\n");
}

TEST_F(DesktopHiddenListsTest, ItemsOfOneFolderHiddenFromSeveralThreadsAreAllListed) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::set<std::string> hidden;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i) {
            const std::string name = "item " + std::to_string(t) + "-" + std::to_string(i);
            makeFile(name);
            if (i % 3 != 0) hidden.insert(name);
        }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const std::u16string path = at("item " + std::to_string(t) + "-" + std::to_string(i));
                // Half the hidden items written, half only looked at by a pass.
                if (i % 3 == 0)
                    files.noteAttributes(path, files.attributes(path));
                else if (i % 2 == 0)
                    files.setAttributes(path, 0x06);
                else {
                    files.setAttributes(path, 0x06);
                    files.noteAttributes(path, files.attributes(path));
                }
            }
        });
    for (std::thread& thread : threads) thread.join();

    std::set<std::string> listed;
    std::istringstream lines(list().value_or(""));
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(listed.insert(line).second) << "twice: " << line;
    EXPECT_EQ(listed, hidden);
}

// A FAT volume on which one thread is held inside its rewrite of a folder's
// list: hiding its temporary list waits until released. Nothing else is
// locked by the file system at that point but that folder's list.
class HoldingCalls : public support::FakePosixCalls {
public:
    explicit HoldingCalls(fs::path folder) : folder_(std::move(folder)) {
        fileSystemTypeAnswer = sys::posix::kFatFileSystemType;
    }

    int setFatAttributes(int fd, std::uint32_t attributes) override {
        if (std::this_thread::get_id() != heldThread.load()) ++othersWrote;
        if (std::this_thread::get_id() == heldThread.load() && rewriting()) {
            std::unique_lock<std::mutex> hold(lock_);
            held_ = true;
            changed_.notify_all();
            changed_.wait(hold, [&] { return released_; });
        }
        return FakePosixCalls::setFatAttributes(fd, attributes);
    }
    void waitUntilHeld() {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return held_; });
    }
    void release() {
        const std::lock_guard<std::mutex> hold(lock_);
        released_ = true;
        changed_.notify_all();
    }

    std::atomic<std::thread::id> heldThread;
    std::atomic<int> othersWrote{0};  // words written by threads not held

private:
    bool rewriting() const {
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with("..hidden.deduvuvu-")) return true;
        return false;
    }

    fs::path folder_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// A pause between two calls starts a new pass, which trusts no copy of the
// lists read before. A thread still rewriting a list across such a pause
// must not meet a second copy of that list edited beside it, or one of the
// two names is lost.
TEST(DesktopHiddenListsAcrossAPause, AListBeingRewrittenIsNotEditedTwiceAtOnce) {
    support::TempFolder folder;
    HoldingCalls calls(folder.path());
    sys::posix::PosixFileSystem files(calls);
    std::ofstream{folder.path() / "a"};
    std::ofstream{folder.path() / "b"};

    std::thread first([&] {
        calls.heldThread.store(std::this_thread::get_id());
        files.setAttributes(sys::utf8ToUtf16((folder.path() / "a").string()), 0x06);
    });
    calls.waitUntilHeld();
    calls.letTimePass(std::chrono::seconds(5));
    std::atomic<pid_t> secondThread{0};
    std::atomic<bool> secondDone{false};
    std::thread second([&] {
        secondThread = ::gettid();
        files.setAttributes(sys::utf8ToUtf16((folder.path() / "b").string()), 0x06);
        secondDone = true;
    });
    // Once the second call has written its item's word, it goes on to the
    // list: it must wait there for the first rewrite. It is then asleep; a
    // call that edits a second copy instead runs to its end.
    EXPECT_TRUE(waitFor([&] { return secondDone || (calls.othersWrote > 0 && asleep(secondThread)); }))
        << "the second call neither waited nor finished";
    EXPECT_FALSE(secondDone) << "the second call edited the list while the first was rewriting it";
    calls.release();
    first.join();
    second.join();

    std::ifstream in(folder.path() / ".hidden", std::ios::binary);
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);) listed.insert(line);
    EXPECT_EQ(listed, (std::set<std::string>{"a", "b"}));
}

}  // namespace
