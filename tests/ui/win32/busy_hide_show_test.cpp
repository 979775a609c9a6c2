// The main window while a hide or a show waits for a slow volume: its thread
// answers and paints, and a Delete pressed meanwhile is thrown away.
#include "app/main_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/held_file_system.h"
#include "support/temp_folder.h"
#include "support/trivial_crypto.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

using namespace std::chrono_literals;
using testing_win32::pumpPending;
using testing_win32::waitUntil;

class BusyHideShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.path() / "targets" / "kept");
        std::filesystem::create_directories(folder.path() / "Vevuzo rovi");
        std::ofstream(folder.path() / "Vevuzo rovi" / "Vevuzo rovi KZ.ini", std::ios::binary)
            << storage::encodeListFile(300, {lineOf(false)}).bytes;
        window = desktop.createWindow(form);
        window->show();
        pumpPending();
    }

    std::u16string lineOf(bool hidden) const { return list::buildEntryLine(path, list::EntryKind::Folder, hidden); }

    support::TempFolder folder;
    const std::u16string path = folder.u16(u"targets/kept");
    support::FileSystemAt disk{folder.u16()};
    support::HeldFileSystem files{disk, folder.u16(u"targets")};
    support::TrivialCrypto crypto;
    ui::win32::Win32Desktop desktop;
    const app::Settings settings = support::quickSettings();  // the services hold it by reference
    app::MainWindow form{app::Services{files, crypto, desktop, settings}};
    std::unique_ptr<ui::win32::FormWindow> window;
};

TEST_F(BusyHideShowTest, WindowLivesOnWhileHideAndShowWaitAndDropsADeletePressedMeanwhile) {
    files.letGo();  // the login's pass reads the volume at its usual pace
    form.promptTimer.fire();
    form.passwordField.userEdited(u"secret");
    form.loginButton.click();
    ASSERT_FALSE(form.locked());
    pumpPending(&desktop);
    ASSERT_EQ(form.entryList.selectedIndex(), 0);

    HWND main = window->hwnd();
    HWND list = window->controlWindow(form.entryList);
    std::atomic<int> paints{0};
    window->setMessageHook([&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_PAINT) ++paints;
        return false;
    });
    const struct {
        ui::Panel& button;
        bool hidden;
    } commands[] = {{form.hideButton, true}, {form.showButton, false}};
    for (const auto& command : commands) {
        files.holdAgain();
        std::atomic<bool> held{false}, answered{false}, repainted{false};
        std::thread user([&] {
            held = files.waitUntilHolding(20s);
            if (held) {
                DWORD_PTR result = 0;
                answered = ::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
                const int paintsBefore = paints;
                ::InvalidateRect(main, nullptr, TRUE);
                repainted = waitUntil([&] { return paints > paintsBefore; });
                // Aimed at the line the command is about to change.
                ::PostMessageW(list, WM_KEYDOWN, VK_DELETE, 1);
                ::PostMessageW(list, WM_KEYUP, VK_DELETE, 0xC0000001);
            }
            files.letGo();
        });
        command.button.click();
        user.join();
        pumpPending(&desktop);

        ASSERT_TRUE(held);
        EXPECT_TRUE(answered) << "the window's thread did not answer while the command waited";
        EXPECT_TRUE(repainted);
        EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{lineOf(command.hidden)});
    }
}

}  // namespace
