// The password leaves no copy in memory the program gives back: every block
// freed while a password is typed, pasted, checked, stored or cleared is
// looked at just before it goes, and none may still hold the password.
//
// This executable replaces the global operator new and delete to do that
// looking, so it holds these tests alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "access_control/password_file.h"
#include "access_control/scrambler.h"
#include "support/headless_program.h"
#include "support/memory_file_system.h"
#include "sys/path.h"
#include "sys/system_ports.h"
#include "ui/keys.h"

namespace {

// What to look for in freed blocks, kept in fixed storage: the looking runs
// inside operator delete and must not allocate.
struct FreedBlockWatch {
    static constexpr std::size_t kMaxPatterns = 4;
    static constexpr std::size_t kMaxPatternBytes = 64;
    unsigned char patterns[kMaxPatterns][kMaxPatternBytes] = {};
    std::size_t sizes[kMaxPatterns] = {};
    std::size_t count = 0;
    bool armed = false;
    std::size_t blocksWithPassword = 0;
};

FreedBlockWatch watch;

constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                : sizeof(std::size_t);

void inspectFreedBlock(const unsigned char* block, std::size_t size) {
    for (std::size_t p = 0; p < watch.count; ++p) {
        const unsigned char* pattern = watch.patterns[p];
        if (std::search(block, block + size, pattern, pattern + watch.sizes[p]) != block + size) {
            ++watch.blocksWithPassword;
            return;
        }
    }
}

// Every block carries its size in front of it, so that a freed block can be
// read whole before it goes back to the system.
void* allocateBlock(std::size_t size) {
    auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!base) throw std::bad_alloc();
    std::memcpy(base, &size, sizeof size);
    return base + kHeader;
}

void releaseBlock(void* pointer) noexcept {
    if (!pointer) return;
    unsigned char* base = static_cast<unsigned char*>(pointer) - kHeader;
    if (watch.armed) {
        std::size_t size = 0;
        std::memcpy(&size, base, sizeof size);
        inspectFreedBlock(static_cast<unsigned char*>(pointer), size);
    }
    std::free(base);
}

}  // namespace

void* operator new(std::size_t size) { return allocateBlock(size); }
void* operator new[](std::size_t size) { return allocateBlock(size); }
void operator delete(void* pointer) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer) noexcept { releaseBlock(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { releaseBlock(pointer); }

namespace {

// Long enough to live on the heap, and with no key the window takes while
// locked (Enter, Space). Made before any watch starts, gone after all end.
const std::u16string kPassword = u"Wq7Zk9Lm2Xp4Rt8Vn3Hb";
const std::u16string kWrongPassword = u"Wq7Zk9Lm2Xp4Rt8Vn3Hc";

// Arms the watch for the password's first eight characters as UTF-16 and as
// single bytes (its UTF-8 and Windows-1251 forms, which are the same for it).
class PasswordWatch {
public:
    PasswordWatch() {
        watch.count = 0;
        add(kPassword.data(), 8 * sizeof(char16_t));
        unsigned char narrow[8];
        for (std::size_t i = 0; i < 8; ++i) narrow[i] = static_cast<unsigned char>(kPassword[i]);
        add(narrow, sizeof narrow);
        watch.blocksWithPassword = 0;
        watch.armed = true;
    }
    ~PasswordWatch() { watch.armed = false; }
    PasswordWatch(const PasswordWatch&) = delete;
    PasswordWatch& operator=(const PasswordWatch&) = delete;

    std::size_t blocksWithPassword() const { return watch.blocksWithPassword; }

private:
    static void add(const void* bytes, std::size_t size) {
        std::memcpy(watch.patterns[watch.count], bytes, size);
        watch.sizes[watch.count++] = size;
    }
};

struct PasswordTraces : ::testing::Test {
    support::MemoryFileSystem files;
    sys::SystemCrypto crypto;
    support::HeadlessProgram program{files, crypto};
    std::u16string passwordFile =
        files.currentDirectory() + sys::kPathSeparator + u"Vevuzo rovi" + sys::kPathSeparator + u"Password KZ.ini";

    void SetUp() override { files.addFolder(files.currentDirectory()); }

    // Types the password one key at a time and presses Enter.
    void typeAndConfirm(const std::u16string& password) {
        program.window().type(password);
        program.window().keyDown(ui::vk::kReturn);
    }
};

TEST_F(PasswordTraces, TypingPastingAndClearingTheField) {
    app::MainWindow& form = program.start();
    program.window().wait(3000);
    {
        const PasswordWatch watching;
        program.window().type(kPassword);                          // grows the text a key at a time
        form.passwordField.userEdited(form.passwordField.text());  // the same text again
        form.passwordField.userEdited(kPassword.substr(0, 12));    // shortened
        form.passwordField.userEdited(kPassword);                  // pasted whole
        form.passwordField.setText(u"");
        program.window().type(kPassword);
        program.close();  // the window goes with the password in its field
        EXPECT_EQ(watching.blocksWithPassword(), 0u);
    }
}

TEST_F(PasswordTraces, ReadOnlyFieldRefusesAPasteWithoutKeepingIt) {
    app::MainWindow& form = program.start();  // the prompt shows, read-only
    const PasswordWatch watching;
    std::u16string pasted;
    pasted.reserve(kPassword.size());
    pasted = kPassword;
    form.passwordField.userEdited(std::move(pasted));
    EXPECT_EQ(form.passwordField.text(), u"              Введите пароль");
    EXPECT_EQ(watching.blocksWithPassword(), 0u);
}

TEST_F(PasswordTraces, EachKindOfLoginLeavesNoCopyAndTheUnlockClearsTheField) {
    app::MainWindow& form = program.start();
    program.window().wait(3000);
    {
        const PasswordWatch watching;
        typeAndConfirm(kPassword);  // the first start stores it
        EXPECT_FALSE(form.locked());
        EXPECT_EQ(form.passwordField.text(), u"");
        EXPECT_EQ(watching.blocksWithPassword(), 0u) << "storing a new password";
    }

    program.close();
    app::MainWindow& again = program.start();
    program.window().wait(3000);
    {
        const PasswordWatch watching;
        typeAndConfirm(kWrongPassword);
        ASSERT_EQ(program.desktop().events().size(), 1u);  // "Не правильно ввели пароль"
        program.desktop().events().clear();
        EXPECT_TRUE(again.locked());
        EXPECT_EQ(again.passwordField.text(), kWrongPassword);  // kept for another try
        again.passwordField.setText(u"");
        typeAndConfirm(kPassword);
        EXPECT_FALSE(again.locked());
        EXPECT_EQ(again.passwordField.text(), u"");
        EXPECT_EQ(watching.blocksWithPassword(), 0u) << "checking against the hash line";
    }

    program.close();
    std::string legacy(kPassword.begin(), kPassword.end());
    access_control::scramblePassword(access_control::buildKeyDigits(program.settings().scrambleKey),
                                     reinterpret_cast<unsigned char*>(legacy.data()), legacy.size());
    files.replaceFile(passwordFile, legacy);
    app::MainWindow& legacyLogin = program.start();
    program.window().wait(3000);
    {
        const PasswordWatch watching;
        typeAndConfirm(kPassword);  // accepted, and the file rewritten as a hash line
        EXPECT_FALSE(legacyLogin.locked());
        EXPECT_EQ(legacyLogin.passwordField.text(), u"");
        EXPECT_EQ(watching.blocksWithPassword(), 0u) << "checking a legacy file";
    }
    EXPECT_TRUE(
        files.readFile(passwordFile, access_control::kMaxPasswordFileBytes).value().starts_with("$pbkdf2-sha256$"));
}

}  // namespace
