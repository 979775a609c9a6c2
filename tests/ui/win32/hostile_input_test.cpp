// Input the main window must not act on: a menu command posted to it while
// its menus are disabled, and keys that waited in the queue while the login
// was busy; and dialogs that must not move the current directory.
#include "app/main_window.h"

#include <windows.h>

#include <dlgs.h>
#include <objbase.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "sys/win32/bcrypt_crypto.h"
#include "sys/win32/wide.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

using testing_win32::pumpPending;

// The command id of the menu item with this caption, searched through the submenus.
UINT commandIdOf(HMENU menu, const std::u16string& caption) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU submenu = ::GetSubMenu(menu, i)) {
            if (UINT id = commandIdOf(submenu, caption)) return id;
            continue;
        }
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        if (caption == reinterpret_cast<const char16_t*>(text)) return ::GetMenuItemID(menu, i);
    }
    return 0;
}

class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = desktop.createWindow(form);
        window->show();
        pumpPending();
    }

    HWND hwnd() const { return window->hwnd(); }
    HWND of(const ui::Control& control) const { return window->controlWindow(control); }

    void writeList(const std::vector<std::u16string>& lines) {
        std::filesystem::create_directories(folder.path() / "Vevuzo rovi");
        std::ofstream(folder.path() / "Vevuzo rovi" / "Vevuzo rovi KZ.ini", std::ios::binary)
            << storage::encodeListFile(100, lines).bytes;
    }
    std::u16string makeFolder(const std::u16string& name) {
        std::filesystem::create_directories(support::fsPath(folder.u16(name)));
        return folder.u16(name);
    }

    support::TempFolder folder;
    support::FileSystemAt files{folder.u16()};
    sys::win32::BCryptCrypto crypto;
    ui::win32::Win32Desktop desktop;
    const app::Settings settings = support::quickSettings();  // the services hold it by reference
    app::MainWindow form{app::Services{files, crypto, desktop, settings}};
    std::unique_ptr<ui::win32::FormWindow> window;
};

// "Удалить всё" posted by another program to the locked window: nothing runs.
// The same message once the menu is enabled does run, so it is the lock that
// stops it and not the way it came.
TEST_F(HostileInputTest, MenuCommandPostedToTheLockedWindowRunsNothing) {
    const UINT deleteAll = commandIdOf(::GetMenu(hwnd()), form.deleteAllItem.caption());
    const UINT changePassword = commandIdOf(::GetMenu(hwnd()), form.changePasswordItem.caption());
    ASSERT_NE(deleteAll, 0u);
    ASSERT_NE(changePassword, 0u);
    form.entryList.append(u"line");
    ::PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(deleteAll, 0), 0);
    ::PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(changePassword, 0), 0);
    pumpPending();
    EXPECT_EQ(form.entryList.count(), 1);
    EXPECT_FALSE(form.state().listModified);
    EXPECT_FALSE(form.state().passwordChangePending);

    form.listMenu.setEnabled(true);
    ::PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(deleteAll, 0), 0);
    pumpPending();
    EXPECT_EQ(form.entryList.count(), 0);
    EXPECT_TRUE(form.state().listModified);
}

// A Delete that waited in the queue while the login worked would delete the
// first line of the list it loads; it goes with the login's end instead.
TEST_F(HostileInputTest, KeysQueuedDuringTheLoginAreDropped) {
    writeList({makeFolder(u"a") + list::TagFolderShown, makeFolder(u"b") + list::TagFolderShown});
    form.promptTimer.fire();
    form.passwordField.userEdited(u"secret");
    // Queued now, handled only when the loop next runs: after the login, as
    // keys typed during it would be.
    ::PostMessageW(of(form.passwordField), WM_KEYDOWN, VK_DELETE, 0);
    ::PostMessageW(of(form.passwordField), WM_KEYUP, VK_DELETE, 0xC0000001);
    form.loginButton.click();
    ASSERT_FALSE(form.locked());
    pumpPending(&desktop);
    // (A failure ends the test here: a second Delete would find no line
    // selected and wait on its message box.)
    ASSERT_EQ(form.entryList.count(), 2);
    ASSERT_FALSE(form.state().listModified);

    // Once the login is done, the same key deletes the selected line.
    ::PostMessageW(of(form.entryList), WM_KEYDOWN, VK_DELETE, 0);
    pumpPending(&desktop);
    EXPECT_EQ(form.entryList.count(), 1);
}

// Answers the dialog that the code under test opens on this thread, one step
// a tick, from a timer that runs inside the dialog's own modal loop. A dialog
// still open some seconds after the last step is cancelled, so that a wrong
// answer fails the test instead of hanging it.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::vector<std::function<void(HWND)>> steps) {
        steps_ = std::move(steps);
        next_ = 0;
        ticks_ = 0;
        timer_ = ::SetTimer(nullptr, 0, 200, tick);
    }
    ~DialogAnswerer() { ::KillTimer(nullptr, timer_); }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        const HWND dialog = testing_win32::visibleDialogOfThisThread();
        if (!dialog) return;
        if (next_ < steps_.size()) {
            steps_[next_++](dialog);
            return;
        }
        if (++ticks_ > 25) ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

    static inline std::vector<std::function<void(HWND)>> steps_;
    static inline std::size_t next_ = 0;
    static inline int ticks_ = 0;
    UINT_PTR timer_ = 0;
};

void pressOk(HWND dialog) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

std::u16string currentDirectory() {
    wchar_t buffer[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, buffer);
    return reinterpret_cast<const char16_t*>(buffer);
}

// The current directory names the folder the data lives in: a file chosen
// elsewhere, and a folder browsed to elsewhere, leave it where it was.
TEST_F(HostileInputTest, DialogsLeaveTheCurrentDirectoryAlone) {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::u16string started = currentDirectory();
    const std::u16string elsewhere = makeFolder(u"elsewhere");
    std::ofstream(support::fsPath(elsewhere) / "a.txt") << "a";
    const std::u16string file = elsewhere + u"\\a.txt";

    // Typed into the file name box: a combo box in the Explorer-style dialog,
    // an edit in the older one. A folder's path and OK go into that folder.
    const auto typeAndOk = [](const std::u16string& text) {
        return [text](HWND dialog) {
            ::SetDlgItemTextW(dialog, cmb13, sys::win32::wide(text));
            ::SetDlgItemTextW(dialog, edt1, sys::win32::wide(text));
            pressOk(dialog);
        };
    };
    {
        const DialogAnswerer answer({typeAndOk(elsewhere), typeAndOk(u"a.txt")});
        const std::optional<std::vector<std::u16string>> chosen = desktop.chooseFiles();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, std::vector<std::u16string>{file});
    }
    EXPECT_EQ(currentDirectory(), started);

    {
        const DialogAnswerer answer({[&](HWND dialog) {
            ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(sys::win32::wide(elsewhere)));
            pressOk(dialog);
        }});
        const std::optional<std::u16string> chosen = desktop.browseForFolder(u"Выберите папку");
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, elsewhere);
    }
    EXPECT_EQ(currentDirectory(), started);
    if (SUCCEEDED(com)) ::CoUninitialize();
}

}  // namespace
