// Keys, drops and modal forms: input that reaches a form through the
// desktop's message loop.
#include "ui/win32/form_window.h"

#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/keys.h"
#include "ui/win32/win32_desktop.h"
#include "ui/win32/window_text.h"
#include "win32_test_support.h"

namespace {

using testing_win32::bringToFront;
using testing_win32::pumpPending;
using testing_win32::pumpUntil;
using testing_win32::TestForm;

// Records the keys the form is offered and the errors it reports. Keys reach it either by a direct
// call to routeKey or through the message queue, where the helpers are given the desktop so that
// it sees the messages first.
class FormWindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = desktop.createWindow(form);
        form.onShortCut = [this](int key, bool& handled) {
            keys.push_back(key);
            // Takes X and the space and lets other keys pass; the tests rely on this split. Letter
            // key codes equal the capital letters.
            handled = key == 'X' || key == ui::vk::kSpace;
        };
        // Collects the texts of failures so that a test can compare them.
        form.setErrorReporter([this](const std::u16string& text) { errors.push_back(text); });
    }

    HWND hwnd() const { return window->hwnd(); }
    HWND of(const ui::Control& control) const { return window->controlWindow(control); }

    ui::win32::Win32Desktop desktop;
    TestForm form;
    std::unique_ptr<ui::win32::FormWindow> window;
    std::vector<int> keys;
    std::vector<std::u16string> errors;
};

// Builds just the fields a routing decision needs and leaves the rest zero. The message goes
// straight to routeKey, so no focus or visible window is required.
MSG keyMessage(HWND target, UINT message, WPARAM key) {
    MSG msg{};
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = key;
    return msg;
}

// The return value tells whether the form took the key: true for X, false for the rest. The
// targets are a nested field, the list and the window itself, and WM_SYSKEYDOWN stands for keys
// pressed with Alt.
TEST_F(FormWindowInputTest, EveryKeyDownGoesToTheFormFirst) {
    EXPECT_TRUE(desktop.routeKey(keyMessage(of(*form.edit), WM_KEYDOWN, 'X')));
    EXPECT_FALSE(desktop.routeKey(keyMessage(of(*form.edit), WM_KEYDOWN, 'A')));
    EXPECT_FALSE(desktop.routeKey(keyMessage(of(*form.list), WM_SYSKEYDOWN, VK_F5)));
    EXPECT_FALSE(desktop.routeKey(keyMessage(hwnd(), WM_KEYDOWN, VK_RETURN)));
    EXPECT_EQ(keys, (std::vector<int>{'X', 'A', VK_F5, VK_RETURN}));
}

TEST_F(FormWindowInputTest, OnlyKeyDownsAreRouted) {
    EXPECT_FALSE(desktop.routeKey(keyMessage(of(*form.edit), WM_CHAR, 'x')));
    EXPECT_FALSE(desktop.routeKey(keyMessage(of(*form.edit), WM_KEYUP, 'X')));
    EXPECT_TRUE(keys.empty());
}

// Fills lParam as the keyboard would, with repeat count 1 in the low bits and the scan code from
// bit 16. Translating the key into a character uses that scan code.
void postKeyDown(HWND target, WPARAM key) {
    const UINT scanCode = ::MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    ::PostMessageW(target, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scanCode << 16)));
}

TEST_F(FormWindowInputTest, ConsumedKeysNeverReachTheFocusedControl) {
    // A read-only field would ignore the typed characters, and the test could not tell taken keys
    // from ignored ones.
    form.edit->setReadOnly(false);
    window->show();
    ASSERT_TRUE(bringToFront(hwnd(), &desktop));
    ::SetFocus(of(*form.edit));
    // Posted, so one pass over the queue handles them and the characters
    // they make.
    for (WPARAM key : {WPARAM('A'), WPARAM(VK_SPACE), WPARAM('X'), WPARAM('B')}) postKeyDown(of(*form.edit), key);
    // A key the form takes must not be translated either, or its character would still arrive: a
    // and b come through, while the space and x must not.
    pumpPending(&desktop);
    EXPECT_EQ(form.edit->text(), u"ab") << "the space and X were taken by the form";
}

// The handler marks the key as handled and then throws. The mark has to survive the exception, the
// text has to reach the error reporter, and the loop has to go on so that B is still typed.
TEST_F(FormWindowInputTest, KeyWhoseCommandFailedIsStillConsumed) {
    form.onShortCut = [](int key, bool& handled) {
        if (key != 'X') return;
        handled = true;
        throw std::runtime_error("Не удалось создать файл");
    };
    form.edit->setReadOnly(false);
    window->show();
    ASSERT_TRUE(bringToFront(hwnd(), &desktop));
    ::SetFocus(of(*form.edit));
    for (WPARAM key : {WPARAM('A'), WPARAM('X'), WPARAM('B')}) postKeyDown(of(*form.edit), key);
    pumpPending(&desktop);
    EXPECT_EQ(form.edit->text(), u"ab");
    // The exception carries narrow text and the reporter receives UTF-16, so the Cyrillic letters
    // also check the conversion.
    EXPECT_EQ(errors, std::vector<std::u16string>{u"Не удалось создать файл"});
}

// Real keyboard input: Shift+Tab is Tab with the system's Shift held down.
TEST_F(FormWindowInputTest, TabAndShiftTabFollowTheTabOrderOnceTheFormHasSeenThem) {
    form.list->tabOrder = 0;  // before the bar and its field
    form.bar->tabOrder = 1;
    window->show();
    ASSERT_TRUE(bringToFront(hwnd(), &desktop));
    form.setFocus(form.list);
    ASSERT_EQ(::GetFocus(), of(*form.list));

    // Each Tab is waited for until the form has seen it; where the focus
    // goes is then settled, as the key's own handling follows at once.
    auto pressTab = [&](bool shift) {
        // Counts the Tabs seen before the press, so the wait is for one more and an earlier Tab
        // cannot end it.
        const auto seen = std::count(keys.begin(), keys.end(), VK_TAB);
        testing_win32::pressWithTheKeyboard(VK_TAB, shift);
        return pumpUntil([&] { return std::count(keys.begin(), keys.end(), VK_TAB) > seen; },
                         "the Tab reaching the form", &desktop);
    };
    ASSERT_TRUE(pressTab(false));
    pumpPending(&desktop);
    EXPECT_EQ(form.focused(), form.edit);
    EXPECT_EQ(::GetFocus(), of(*form.edit));
    // The form has two tab stops here, the list and the field in the bar, so the second Tab wraps
    // round to the list and Shift+Tab from there wraps back to the field.
    ASSERT_TRUE(pressTab(false));
    pumpPending(&desktop);
    EXPECT_EQ(form.focused(), form.list) << "round again";
    ASSERT_TRUE(pressTab(true));
    pumpPending(&desktop);
    EXPECT_EQ(form.focused(), form.edit);
    EXPECT_EQ(::GetFocus(), of(*form.edit));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), VK_TAB), 3) << "the form saw each Tab once";

    // A Tab the form takes moves nothing.
    form.onShortCut = [this](int key, bool& handled) {
        // The new handler must go on recording keys, because pressTab waits for the count to rise.
        keys.push_back(key);
        handled = key == VK_TAB;
    };
    ASSERT_TRUE(pressTab(false));
    pumpPending(&desktop);
    EXPECT_EQ(form.focused(), form.edit);
}

// A drop as the shell hands it over: a DROPFILES block of wide names.
HDROP makeDrop(const std::vector<std::wstring>& names) {
    // One unit for the NUL that ends the whole list, plus each name with its own NUL: for the
    // single name C:\a that is 1 + 4 + 1 = 6 units.
    std::size_t units = 1;
    for (const std::wstring& name : names) units += name.size() + 1;
    // GHND gives zeroed memory, so the final NUL is already there and the loop below need not
    // write it.
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The names begin at this offset from the start of the block, directly behind the header.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& name : names) {
        std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        text += name.size() + 1;
    }
    ::GlobalUnlock(memory);
    // Nothing here frees the block. It passes to the window that gets WM_DROPFILES, whose handling
    // ends with DragFinish, so a drop may be posted once and not used again.
    return static_cast<HDROP>(memory);
}

TEST_F(FormWindowInputTest, DropDeliversEveryItemAtItsFullLength) {
    std::vector<std::u16string> dropped;
    form.onDropFiles = [&](const ui::DroppedItems& items) { dropped = items.read(); };
    // 3 + 1500 + 9 = 1512 characters, far beyond MAX_PATH (260), so a fixed buffer of that size
    // would cut the name.
    const std::wstring longPath = L"C:\\" + std::wstring(1500, L'п') + L"\\file.txt";
    ::PostMessageW(hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({longPath, L"C:\\второй"})), 0);
    pumpPending();
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0], std::u16string(longPath.begin(), longPath.end()));
    EXPECT_EQ(dropped[1], u"C:\\второй");
}

TEST_F(FormWindowInputTest, DropIsReadOnlyIfTheFormAsks) {
    // Starts as true, so the test fails if the handler never runs.
    bool read = true;
    form.onDropFiles = [&](const ui::DroppedItems& items) { read = items.wasRead(); };
    ::PostMessageW(hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({L"C:\\a"})), 0);
    pumpPending();
    EXPECT_FALSE(read);
}

TEST_F(FormWindowInputTest, ModalFormDisablesItsOwnerUntilItCloses) {
    window->show();
    TestForm dialog;
    bool ownerEnabledMeanwhile = true;
    HWND dialogWindow = nullptr;
    // showModal returns after the dialog has closed, so what happens meanwhile is observed from
    // onShow. The handler also asks for the close; without that the call would wait forever.
    dialog.onShow = [&] {
        ownerEnabledMeanwhile = ::IsWindowEnabled(hwnd()) != FALSE;
        // Fetched while the dialog is open, because windowFor gives null once it has closed.
        dialogWindow = desktop.windowFor(dialog)->hwnd();
        desktop.close(dialog);
    };
    int closes = 0;
    dialog.onClose = [&] { ++closes; };

    desktop.showModal(dialog);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_EQ(::GetWindow(dialogWindow, GW_OWNER), nullptr) << "destroyed";
    EXPECT_FALSE(::IsWindow(dialogWindow));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(::IsWindowEnabled(hwnd()));
    EXPECT_EQ(desktop.windowFor(dialog), nullptr);
}

// Runs two dialogs one after the other and checks that both were owned by the main window and
// destroyed. The two handles are not compared, since Windows may reuse a value after a window is
// gone.
TEST_F(FormWindowInputTest, ModalFormsAreFreshEachTime) {
    window->show();
    std::vector<HWND> seen;
    for (int i = 0; i < 2; ++i) {
        TestForm dialog;
        dialog.onShow = [&] {
            HWND shown = desktop.windowFor(dialog)->hwnd();
            EXPECT_EQ(::GetWindow(shown, GW_OWNER), hwnd());
            seen.push_back(shown);
            desktop.close(dialog);
        };
        desktop.showModal(dialog);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(::IsWindow(seen[0]));
    EXPECT_FALSE(::IsWindow(seen[1]));
}

}  // namespace
