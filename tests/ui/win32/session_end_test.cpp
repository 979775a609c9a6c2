// The end of the desktop session reaches the real main window as Windows
// sends it, WM_QUERYENDSESSION and WM_ENDSESSION, never WM_CLOSE: the close's
// save runs, a failed save holds nothing up, and the program ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "list/entry_line.h"
#include "support/fault_injecting_file_system.h"
#include "support/file_system_at.h"
#include "storage/list_file_format.h"
#include "storage/list_text.h"
#include "storage/recovery_record.h"
#include "support/headless_program.h"
#include "support/held_file_system.h"
#include "sys/cp1251.h"
#include "support/temp_folder.h"
#include "sys/win32/bcrypt_crypto.h"
#include "targets/target_attributes.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

// Boxes would wait for a click no one gives: they are only counted.
class CountingDesktop : public ui::win32::Win32Desktop {
public:
    void showMessage(const std::u16string& text) override { messages.push_back(text); }
    void showError(const std::u16string& text) override { errors.push_back(text); }
    std::vector<std::u16string> messages;
    std::vector<std::u16string> errors;
};

class SessionEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = desktop.createWindow(form);
        window->setEndsProgram(true);
        window->show();
        form.endPrompt();
        form.passwordField.userEdited(u"secret");
        form.logIn();
        ASSERT_FALSE(form.locked());
        ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(folder.u16(u"photos").c_str()), nullptr);
        form.dropItems({folder.u16(u"photos")});
        form.hideSelected();
        ASSERT_TRUE(form.state().listModified);
    }
    void TearDown() override {
        // The window's end posted the quit message: it is not for the next test.
        MSG quit;
        while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }

    std::u16string listFile() const { return folder.u16(u"Vevuzo rovi/Vevuzo rovi KZ.ini"); }

    support::TempFolder folder;
    support::FileSystemAt disk{folder.u16()};
    support::FaultInjectingFileSystem files{disk};
    sys::win32::BCryptCrypto crypto;
    CountingDesktop desktop;
    const app::Settings settings = support::quickSettings();
    app::MainWindow form{app::Services{files, crypto, desktop, settings}};
    std::unique_ptr<ui::win32::FormWindow> window;
};

TEST_F(SessionEndTest, TheQueryRunsTheSaveAndTheEndEndsTheProgram) {
    const HWND hwnd = window->hwnd();
    EXPECT_EQ(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_FALSE(form.state().listModified);
    EXPECT_TRUE(disk.fileExists(listFile()));
    EXPECT_TRUE(::IsWindow(hwnd));

    ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(::IsWindow(hwnd));
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_TRUE(desktop.errors.empty());
}

TEST_F(SessionEndTest, AFailedSaveHoldsNothingUpAndShowsNothing) {
    const HWND hwnd = window->hwnd();
    files.fail(support::FaultOperation::CreateFile, listFile());
    EXPECT_EQ(::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
    ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(desktop.errors.empty());
    EXPECT_FALSE(disk.fileExists(listFile()));
    // The hide is on record for the next login.
    EXPECT_TRUE(disk.fileExists(folder.u16(u"Vevuzo rovi/Recovery KZ.ini")));
}

// The end alone, with no query before it (a program may miss the query), saves too.
TEST_F(SessionEndTest, TheEndWithoutAQuerySavesToo) {
    const HWND hwnd = window->hwnd();
    ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(disk.fileExists(listFile()));
}

// The login's pass waits on a share that never answers, with a hide on
// record back on the list and not saved, when the session ends: the end
// saves it and abandons the stuck worker a few seconds later, with the
// process, instead of waiting for it for ever.
TEST(SessionEndWithAStuckWorker, TheEndSavesAndAbandonsTheWorker) {
    support::TempFolder folder;
    support::FileSystemAt disk{folder.u16()};
    support::HeldFileSystem held{disk, folder.u16(u"share")};
    sys::win32::BCryptCrypto crypto;
    CountingDesktop desktop;
    const app::Settings settings = support::quickSettings();
    app::MainWindow form{app::Services{held, crypto, desktop, settings}};
    const std::unique_ptr<ui::win32::FormWindow> window = desktop.createWindow(form);
    window->setEndsProgram(true);
    window->show();
    const HWND hwnd = window->hwnd();

    disk.createDirectory(folder.u16(u"photos"));
    disk.createDirectory(folder.u16(u"share"));
    disk.createDirectory(folder.u16(u"share/item"));
    ASSERT_TRUE(disk.setAttributes(folder.u16(u"photos"), 0x06));
    disk.createDirectory(folder.u16(u"Vevuzo rovi"));
    const std::u16string stuckLine = folder.u16(u"share/item") + list::TagFolderShown;
    const std::u16string recoveredLine = folder.u16(u"photos") + list::TagFolderHidden;
    disk.replaceFile(folder.u16(u"Vevuzo rovi/Vevuzo rovi KZ.ini"), storage::encodeListFile(300, {stuckLine}).bytes);
    disk.replaceFile(folder.u16(u"Vevuzo rovi/Recovery KZ.ini"), storage::encodeRecoveryRecord({recoveredLine}));

    bool abandoned = false;
    desktop.setWorkAbandonment([&] {
        abandoned = true;
        held.letGo();  // a stand-in for the process's end, which takes the worker with it
    });
    std::thread session([&] {
        if (held.waitUntilHolding(std::chrono::seconds(20)))
            ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    });
    form.endPrompt();
    form.passwordField.userEdited(u"secret");
    form.logIn();
    session.join();

    EXPECT_TRUE(abandoned);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(desktop.errors.empty());
    const std::optional<std::string> saved = disk.readFile(folder.u16(u"Vevuzo rovi/Vevuzo rovi KZ.ini"), 4096);
    ASSERT_TRUE(saved);
    const std::optional<storage::ListFileContent> content = storage::decodeListFile(*saved);
    ASSERT_TRUE(content);
    EXPECT_EQ(storage::splitListText(sys::cp1251::decode(content->text)),
              (std::vector<std::u16string>{stuckLine, recoveredLine}));
    EXPECT_FALSE(disk.fileExists(folder.u16(u"Vevuzo rovi/Recovery KZ.ini")));
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

// Undo waits on a slow read, in the middle of bringing the list's items back
// to what the list file says, when the session ends. The save waits for undo
// (and is left out while the work holds the data folder: the list file still
// names what undo hides again). A save beside the work wrote the list without
// the item's line, then undo hid the item: hidden, on no list, on no record.
struct UndoSessionEndCase {
    const char* name;
    bool query;          // WM_QUERYENDSESSION first, undo let go after it; else the end alone
    bool letGoAtTheEnd;  // the end alone: undo let go as WM_ENDSESSION arrives, else stuck past the grace
    friend void PrintTo(const UndoSessionEndCase& c, std::ostream* out) { *out << c.name; }
};

class SessionEndWhileUndoWaits : public ::testing::TestWithParam<UndoSessionEndCase> {};

TEST_P(SessionEndWhileUndoWaits, NoSaveRunsBesideTheWorkAndTheHiddenItemStaysListed) {
    const UndoSessionEndCase& c = GetParam();
    support::TempFolder folder;
    support::FileSystemAt disk{folder.u16()};
    support::HeldFileSystem held{disk, folder.u16(u"slow")};
    sys::win32::BCryptCrypto crypto;
    CountingDesktop desktop;
    const app::Settings settings = support::quickSettings();
    app::MainWindow form{app::Services{held, crypto, desktop, settings}};
    const std::unique_ptr<ui::win32::FormWindow> window = desktop.createWindow(form);
    window->setEndsProgram(true);
    window->show();
    const HWND hwnd = window->hwnd();

    disk.createDirectory(folder.u16(u"slow"));
    const std::u16string item = folder.u16(u"slow/item");
    disk.createDirectory(item);
    ASSERT_TRUE(disk.setAttributes(item, 0x06));
    disk.createDirectory(folder.u16(u"Vevuzo rovi"));
    const std::u16string listFile = folder.u16(u"Vevuzo rovi/Vevuzo rovi KZ.ini");
    const std::u16string hiddenLine = item + list::TagFolderHidden;
    disk.replaceFile(listFile, storage::encodeListFile(300, {hiddenLine}).bytes);
    held.letGo();  // the login's pass reads at full speed
    form.endPrompt();
    form.passwordField.userEdited(u"secret");
    form.logIn();
    ASSERT_FALSE(form.locked());
    // Shown, and its line deleted: undo is to hide it again.
    form.entryList.select(0);
    form.showSelected();
    form.deleteSelected();
    ASSERT_FALSE(targets::isHiddenWord(disk.attributes(item)));
    // What the list file holds now; nothing once a save deleted it.
    const auto listNow = [&]() -> std::optional<std::string> {
        if (!disk.fileExists(listFile)) return std::nullopt;
        return disk.readFile(listFile, 4096);
    };
    const std::optional<std::string> listBefore = listNow();

    bool abandoned = false;
    desktop.setWorkAbandonment([&] {
        abandoned = true;
        held.letGo();  // a stand-in for the process's end, which takes the worker with it
    });
    bool openWhileHeld = false;
    bool listWhileHeld = false;
    window->setMessageHook([&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_ENDSESSION && !c.query) {
            openWhileHeld = ::IsWindow(hwnd);
            listWhileHeld = listNow() == listBefore;
            if (c.letGoAtTheEnd) held.letGo();
        }
        return false;
    });
    held.holdAgain();
    std::atomic<bool> sessionOver = false;
    std::thread session([&] {
        if (held.waitUntilHolding(std::chrono::seconds(20))) {
            if (c.query) {
                ::SendMessageW(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                openWhileHeld = ::IsWindow(hwnd);
                listWhileHeld = listNow() == listBefore;
                held.letGo();
            }
            ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        }
        sessionOver = true;
    });
    form.undoButton.click();
    ASSERT_TRUE(testing_win32::pumpUntil([&] { return sessionOver.load() && !::IsWindow(hwnd); },
                                         "the session over and the window gone", nullptr, std::chrono::seconds(20)));
    session.join();

    EXPECT_TRUE(openWhileHeld) << "the window went while undo was at work";
    EXPECT_TRUE(listWhileHeld) << "the list file was written while undo was at work";
    EXPECT_EQ(abandoned, !c.query && !c.letGoAtTheEnd);
    EXPECT_TRUE(targets::isHiddenWord(disk.attributes(item)));
    const std::optional<std::string> saved = listNow();
    ASSERT_TRUE(saved) << "a hidden item is on no list";
    const std::optional<storage::ListFileContent> content = storage::decodeListFile(*saved);
    ASSERT_TRUE(content);
    EXPECT_EQ(storage::splitListText(sys::cp1251::decode(content->text)), std::vector<std::u16string>{hiddenLine});
    EXPECT_TRUE(desktop.errors.empty());
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEndWhileUndoWaits,
                         ::testing::Values(UndoSessionEndCase{"QueryThenTheEndOnceUndoIsLetGo", true, false},
                                           UndoSessionEndCase{"TheEndAloneWhileUndoWaits", false, true},
                                           UndoSessionEndCase{"TheEndAloneWithUndoStuckPastTheGrace", false, false}),
                         [](const ::testing::TestParamInfo<UndoSessionEndCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
