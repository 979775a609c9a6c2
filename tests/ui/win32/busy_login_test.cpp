// The main window while a login waits for a slow volume: the system never
// takes it for hung, it keeps painting, keys, clicks and a drop sent
// meanwhile do nothing, and a close sent meanwhile closes it once the login
// is done, with the usual save.
#include "app/main_window.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "storage/list_text.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/held_file_system.h"
#include "support/temp_folder.h"
#include "support/trivial_crypto.h"
#include "sys/cp1251.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

using namespace std::chrono_literals;
using testing_win32::pumpPending;

// A drop as the shell hands it over: a DROPFILES block of wide names.
HDROP makeDrop(const std::wstring& name) {
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(header + 1, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Closes every dialog box of the thread (a message box that input which got
// through would bring up) and counts them.
BOOL CALLBACK closeDialog(HWND window, LPARAM count) {
    if (testing_win32::isVisibleDialog(window)) {
        ++*reinterpret_cast<std::atomic<int>*>(count);
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void click(HWND window, int x, int y) {
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

class BusyLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.path() / "targets" / "kept");
        std::filesystem::create_directories(folder.path() / "elsewhere");
        std::filesystem::create_directories(folder.path() / "Vevuzo rovi");
        std::ofstream(listPath(), std::ios::binary) << storage::encodeListFile(300, {kept, gone}).bytes;
        window = desktop.createWindow(form);
        window->show();
        pumpPending();
    }

    std::filesystem::path listPath() const { return folder.path() / "Vevuzo rovi" / "Vevuzo rovi KZ.ini"; }
    std::vector<std::u16string> savedLines() const {
        std::ifstream in(listPath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::optional<storage::ListFileContent> content = storage::decodeListFile(bytes);
        return content ? storage::splitListText(sys::cp1251::decode(content->text)) : std::vector<std::u16string>{};
    }

    support::TempFolder folder;
    const std::u16string kept = folder.u16(u"targets/kept") + list::TagFolderShown;
    const std::u16string gone =
        folder.u16(u"targets/gone") + list::TagFolderShown;  // its folder is there: the login drops it
    support::FileSystemAt disk{folder.u16()};
    support::HeldFileSystem files{disk, folder.u16(u"targets")};
    support::TrivialCrypto crypto;
    ui::win32::Win32Desktop desktop;
    const app::Settings settings = support::quickSettings();  // the services hold it by reference
    app::MainWindow form{app::Services{files, crypto, desktop, settings}};
    std::unique_ptr<ui::win32::FormWindow> window;
};

TEST_F(BusyLoginTest, WindowLivesOnWhileTheLoginWaitsAndActsOnNoInput) {
    HWND main = window->hwnd();
    HWND list = window->controlWindow(form.entryList);
    HWND deleteButton = window->controlWindow(form.deleteButton);
    std::atomic<int> paints{0};
    form.promptTimer.fire();
    form.passwordField.userEdited(u"secret");

    std::atomic<bool> held{false}, answered{false}, hung{true}, repainted{false}, closeHandled{false},
        openWhileHeld{false};
    std::atomic<bool> windowGone{false};
    std::atomic<int> dialogs{0};
    const UINT closeSent = WM_APP + 0x51;  // posted after the close: once it is handled, so is the close
    window->setMessageHook([&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_PAINT) ++paints;
        if (message == closeSent) closeHandled = true;
        return false;
    });
    const DWORD windowThread = ::GetCurrentThreadId();
    const std::wstring elsewhere = folder.path().wstring() + L"\\elsewhere";
    using testing_win32::waitUntil;
    std::thread user([&] {
        held = files.waitUntilHolding(20s);
        if (held) {
            const auto heldSince = std::chrono::steady_clock::now();
            // The window's thread answers what is sent to it while the login waits.
            DWORD_PTR result = 0;
            answered = ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result) != 0;
            // The system takes a window that handled no message for 5 s for
            // hung: the login is held past that before the system is asked.
            std::this_thread::sleep_until(heldSince + 5500ms);
            hung = ::IsHungAppWindow(main) != FALSE;
            const int paintsBefore = paints;
            ::InvalidateRect(main, nullptr, TRUE);
            repainted = waitUntil([&] { return paints > paintsBefore; });
            // Pick the first line and delete it, press the delete button,
            // drop a folder, close the window.
            click(list, 10, 5);
            ::PostMessageW(list, WM_KEYDOWN, VK_DELETE, 1);
            ::PostMessageW(list, WM_KEYUP, VK_DELETE, 0xC0000001);
            click(deleteButton, 5, 5);
            ::PostMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(elsewhere)), 0);
            ::PostMessageW(main, WM_CLOSE, 0, 0);
            ::PostMessageW(main, closeSent, 0, 0);
            if (waitUntil([&] { return closeHandled.load(); }))
                openWhileHeld = ::IsWindow(main) && ::IsWindowVisible(main);
        }
        files.letGo();
        // A message box that input which got through brought up would hold
        // the window's thread: closed and counted until the window is gone.
        while (!windowGone) {
            ::EnumThreadWindows(windowThread, closeDialog, reinterpret_cast<LPARAM>(&dialogs));
            std::this_thread::sleep_for(10ms);
        }
    });
    form.loginButton.click();
    const ::testing::AssertionResult closed =
        testing_win32::pumpUntil([&] { return !::IsWindow(main); }, "the window closed after the login", &desktop);
    windowGone = true;
    user.join();

    ASSERT_TRUE(held);
    EXPECT_TRUE(answered) << "the window's thread did not answer while the login waited";
    EXPECT_FALSE(hung);
    EXPECT_TRUE(repainted);
    EXPECT_TRUE(closeHandled) << "the close sent during the login was never handled";
    EXPECT_TRUE(openWhileHeld) << "the window closed in the middle of the login";
    EXPECT_TRUE(closed);
    EXPECT_FALSE(hung);
    EXPECT_TRUE(repainted);
    EXPECT_TRUE(openWhileHeld) << "the window closed in the middle of the login";
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(form.locked());
    EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{kept});
    // The close came once the login was done, with the save it makes.
    EXPECT_FALSE(::IsWindow(main));
    EXPECT_FALSE(form.state().listModified);
    EXPECT_EQ(savedLines(), std::vector<std::u16string>{kept});
}

// A drop still waiting in the queue when a busy period ends was aimed at a
// window that has changed since: it goes with the period's end, unplayed.
TEST_F(BusyLoginTest, DropQueuedDuringABusyPeriodGoesWithItsEnd) {
    files.letGo();
    form.promptTimer.fire();
    form.passwordField.userEdited(u"secret");
    form.loginButton.click();
    ASSERT_FALSE(form.locked());
    pumpPending(&desktop);
    ASSERT_EQ(form.entryList.lines(), std::vector<std::u16string>{kept});

    const std::wstring elsewhere = folder.path().wstring() + L"\\elsewhere";
    ::PostMessageW(window->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(elsewhere)), 0);
    {
        const ui::BusyPeriod busy(form);  // work on this thread: the queue waits
    }
    pumpPending(&desktop);
    EXPECT_EQ(form.entryList.count(), 1);

    // The same drop after the period adds its folder.
    ::PostMessageW(window->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(elsewhere)), 0);
    pumpPending(&desktop);
    EXPECT_EQ(form.entryList.count(), 2);
}

}  // namespace
