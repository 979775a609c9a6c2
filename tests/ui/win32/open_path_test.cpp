// What the desktop's "open" starts: a program opened from the list starts in
// its own folder, not in the folder the test (or Deduvuvu) was started from.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"
#include "sys/system_error.h"
#include "sys/unicode.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

namespace fs = std::filesystem;

// The probe is built beside this test program.
fs::path probeProgram() {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, length)).parent_path() / L"deduvuvu-cwd-probe.exe";
}

std::wstring readWide(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

TEST(OpenPath, AProgramStartsInItsOwnFolderNotInOurs) {
    support::TempFolder work;
    const fs::path ownFolder = work.path() / L"Скрипты";
    const fs::path elsewhere = work.path() / L"started-here";
    fs::create_directories(ownFolder);
    fs::create_directories(elsewhere);
    fs::copy_file(probeProgram(), ownFolder / L"probe.exe");
    const fs::path marker = work.path() / L"cwd.txt";
    ASSERT_TRUE(::SetEnvironmentVariableW(L"DEDUVUVU_CWD_MARKER", marker.c_str()));

    // Our own current folder is elsewhere, as Deduvuvu's is its start folder.
    const fs::path previous = fs::current_path();
    fs::current_path(elsewhere);
    ui::win32::Win32Desktop desktop;
    desktop.openPath((ownFolder / L"probe.exe").u16string(), u"");
    fs::current_path(previous);

    ASSERT_TRUE(testing_win32::pumpUntil([&] { return fs::exists(marker); }, "the probe to report its folder"));
    EXPECT_EQ(fs::path(readWide(marker)), ownFolder);
}

// The shell cleans a path up before it opens it ("a." would open "a", "CON"
// the console): such an item is not opened at all, and the error says which.
TEST(OpenPath, WhatTheShellWouldNameOtherwiseIsRefusedAloud) {
    support::TempFolder work;
    ui::win32::Win32Desktop desktop;
    for (const std::u16string name : {u"a.", u"b ", u"CON", u"nul.txt"}) {
        const std::u16string path = work.path().u16string() + u"\\" + name;
        try {
            desktop.openPath(path, u"");
            ADD_FAILURE() << "opened without a word";
        } catch (const sys::SystemError& refused) {
            const std::string text = refused.what();
            EXPECT_NE(text.find(sys::utf16ToUtf8(path)), std::string::npos) << text;
        }
    }
}

}  // namespace
