// The hourglass while the password is hashed, and the default cursor after,
// also when hashing fails; the key that ran a failed login.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "access_control/password_file.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "sys/system_error.h"
#include "sys/system_ports.h"
#include "support/temp_folder.h"
#include "ui/headless/headless_desktop.h"
#include "ui/headless/headless_window.h"
#include "ui/keys.h"

namespace {

// Notes the cursor each time a key is derived; can be told to fail.
class CursorWatchingCrypto : public sys::SystemCrypto {
public:
    // Keeps only a reference, so the desktop must outlive this object.
    explicit CursorWatchingCrypto(ui::Desktop& desktop) : desktop_(desktop) {}
    std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char> password,
                                            std::span<const unsigned char> salt, unsigned iterations,
                                            std::size_t keyLength) override {
        // Noted before the failure check, so a derivation that throws still leaves its cursor on
        // record.
        cursorsSeen.push_back(desktop_.cursor());
        if (fail) throw sys::SystemError("Ключ не получен");
        // Otherwise the real derivation runs, so a stored password can be checked again later.
        return sys::SystemCrypto::pbkdf2Sha256(password, salt, iterations, keyLength);
    }
    std::vector<ui::Cursor> cursorsSeen;
    bool fail = false;

private:
    ui::Desktop& desktop_;
};

// Members are built in declaration order and destroyed in reverse: crypto needs the desktop, and
// the program needs files, crypto and desktop, so reordering them would hand out references to
// objects not yet built.
struct LoginFixture : ::testing::Test {
    support::TempFolder folder;
    support::FileSystemAt files{folder.u16()};
    ui::headless::HeadlessDesktop desktop;
    CursorWatchingCrypto crypto{desktop};
    support::HeadlessProgram program{files, crypto, desktop};
    app::MainWindow& form = program.create();
    ui::headless::HeadlessWindow& window = program.window();

    // Sets the whole entry in one edit, then clicks the button, so no key handling is involved.
    // The field refuses edits while it shows its read-only prompt, which is why each test waits
    // first.
    void confirm(const std::u16string& entry) {
        form.passwordField.userEdited(entry);
        form.loginButton.click();
    }
    bool passwordFileExists() { return std::filesystem::exists(folder.path() / "Vevuzo rovi" / "Password KZ.ini"); }
};

TEST_F(LoginFixture, HashesUnderTheHourglassThenRestoresTheCursor) {
    window.show();
    window.wait(3000);
    confirm(u"abc");
    // Comparing the whole vector also pins the count: exactly one derivation for a first login.
    EXPECT_EQ(crypto.cursorsSeen, std::vector<ui::Cursor>{ui::Cursor::Hourglass});
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
    EXPECT_FALSE(form.locked());
    // With no file beforehand, "abc" is accepted as the new password and stored.
    EXPECT_TRUE(passwordFileExists());
}

TEST_F(LoginFixture, ChecksAnExistingFileUnderTheHourglass) {
    std::filesystem::create_directory(folder.path() / "Vevuzo rovi");
    files.replaceFile(folder.u16(u"Vevuzo rovi/Password KZ.ini"),
                      access_control::makePasswordFile(u"abc", crypto, 1000));
    // Building the file above went through the same crypto and may have noted a cursor of its own;
    // only the login's derivation should count below.
    crypto.cursorsSeen.clear();
    window.show();
    window.wait(3000);
    // Differs from the stored "abc" in the last letter only, so the file is valid and the
    // comparison is what fails.
    confirm(u"abd");
    EXPECT_EQ(crypto.cursorsSeen, std::vector<ui::Cursor>{ui::Cursor::Hourglass});
    // The message comes after the hourglass has gone.
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
    EXPECT_EQ(desktop.cursorHistory().back(), ui::Cursor::Default);
    // Fatal on mismatch, because front() on an empty list is undefined.
    ASSERT_EQ(desktop.events().size(), 1u);
    EXPECT_EQ(desktop.events().front().text, u"Не правильно ввели пароль");
    EXPECT_TRUE(form.locked());
}

TEST_F(LoginFixture, FailedHashingRestoresTheCursorAndStaysLocked) {
    window.show();
    window.wait(3000);
    // Set just before the login, so nothing earlier can hit the failure.
    crypto.fail = true;
    confirm(u"abc");
    ASSERT_FALSE(crypto.cursorsSeen.empty());
    // Only the first cursor is checked; the number of attempts is left open.
    EXPECT_EQ(crypto.cursorsSeen.front(), ui::Cursor::Hourglass);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
    ASSERT_EQ(desktop.events().size(), 1u);
    EXPECT_EQ(desktop.events().front().kind, ui::headless::HeadlessDesktop::EventKind::Error);
    EXPECT_TRUE(form.locked());
    // A failed derivation must not leave a password file behind.
    EXPECT_FALSE(passwordFileExists());
}

// Enter belongs to the window even when the login it runs fails: the error
// report is all the user gets, and the field never sees the key.
TEST_F(LoginFixture, EnterStaysConsumedWhenTheLoginFails) {
    window.show();
    window.wait(3000);
    window.type(u"abc");
    crypto.fail = true;
    // The key comes with its character, so if it leaked through to the field the text would no
    // longer equal "abc".
    window.keyDown(ui::vk::kReturn, u'\r');
    ASSERT_EQ(desktop.events().size(), 1u);
    EXPECT_EQ(desktop.events().front().kind, ui::headless::HeadlessDesktop::EventKind::Error);
    EXPECT_EQ(form.passwordField.text(), u"abc");
    EXPECT_TRUE(form.locked());
}

}  // namespace
