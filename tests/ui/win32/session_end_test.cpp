// The end of the desktop session reaches the real main window as Windows
// sends it, WM_QUERYENDSESSION and WM_ENDSESSION, never WM_CLOSE: the close's
// save runs, a failed save holds nothing up, and the program ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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

}  // namespace
