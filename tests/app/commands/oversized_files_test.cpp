// Files far over their bounds are never read whole: an 8 GiB password file is
// damaged at once, a list file past 256 MiB keeps the window locked. Both are
// sparse, so they cost no disk; read whole, they would cost the memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "sys/system_ports.h"
#include "ui/headless/headless_desktop.h"

namespace {

namespace fs = std::filesystem;
using ui::headless::HeadlessDesktop;

constexpr std::uintmax_t kEightGiB = std::uintmax_t{8} << 30;

struct OversizedFilesTest : testing::Test {
    support::TempFolder folder;
    support::FileSystemAt files{folder.u16()};
    sys::SystemCrypto crypto;
    support::HeadlessProgram program{files, crypto};
    fs::path data = folder.path() / "Vevuzo rovi";

    void makeSparse(const fs::path& path, std::uintmax_t size) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "$pbkdf2-sha256$";
        fs::resize_file(path, size);
    }
};

TEST_F(OversizedFilesTest, PasswordFileOverFourKibIsDamaged) {
    makeSparse(data / "Password KZ.ini", kEightGiB);
    program.start();
    program.logIn(u"secret");
    auto& events = program.desktop().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().text, u"Файл с паролем испорчен, введите новый пароль");
    EXPECT_FALSE(fs::exists(data / "Password KZ.ini"));
    EXPECT_TRUE(program.form().locked());
}

TEST_F(OversizedFilesTest, ListFileOver256MibKeepsTheWindowLocked) {
    makeSparse(data / "Vevuzo rovi KZ.ini", (std::uintmax_t{256} << 20) + 1);
    program.start();
    program.logIn(u"secret");
    auto& events = program.desktop().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().kind, HeadlessDesktop::EventKind::Error);
    EXPECT_NE(events.front().text.find(u"Файл слишком велик."), std::u16string::npos);
    EXPECT_TRUE(program.form().locked());
    EXPECT_EQ(fs::file_size(data / "Vevuzo rovi KZ.ini"), (std::uintmax_t{256} << 20) + 1);
}

}  // namespace
