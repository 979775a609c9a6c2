// The program's message boxes and error reports as the system draws them: a
// report that names a long path stays inside the screen's work area, and the
// whole text is still in it.
#include "ui/win32/message_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sys/win32/wide.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

// What a message box of this thread showed: its outer width, the work area
// of its monitor, and its text.
struct SeenBox {
    int width = 0;
    int workAreaWidth = 0;
    std::u16string text;
};

// Reads the first message box this thread opens, from a timer that runs in
// the box's own modal loop, and closes it with OK.
class BoxReader {
public:
    BoxReader() {
        seen_ = {};
        found_ = false;
        timer_ = ::SetTimer(nullptr, 0, 50, tick);
    }
    ~BoxReader() { ::KillTimer(nullptr, timer_); }
    BoxReader(const BoxReader&) = delete;
    BoxReader& operator=(const BoxReader&) = delete;

    bool found() const { return found_; }
    const SeenBox& seen() const { return seen_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        const HWND box = testing_win32::visibleDialogOfThisThread();
        if (!box || found_) return;
        found_ = true;
        RECT frame{};
        ::GetWindowRect(box, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
        seen_.width = frame.right - frame.left;
        seen_.workAreaWidth = monitor.rcWork.right - monitor.rcWork.left;
        // The message is the box's static control with the id 0xFFFF.
        std::wstring text(32768, L'\0');
        text.resize(static_cast<std::size_t>(::GetDlgItemTextW(box, 0xFFFF, text.data(), 32768)));
        seen_.text = sys::win32::fromWide(text);
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

    static inline SeenBox seen_;
    static inline bool found_ = false;
    UINT_PTR timer_ = 0;
};

// The characters of a text, less the spaces and line breaks a wrap may take.
std::u16string printable(std::u16string text) {
    std::erase_if(text, [](char16_t unit) { return unit == u' ' || unit == u'\n' || unit == u'\r'; });
    return text;
}

std::u16string longPath() {
    std::u16string path = u"C:\\Users\\Пётр";
    for (int i = 0; i < 30; ++i)
        path += u"\\ОченьДлинноеИмяПапки" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    return path + u"\\ФайлСДлиннымИменем.txt";
}

struct BoxCase {
    const char* name;
    bool error;
    std::u16string text;

    friend void PrintTo(const BoxCase& value, std::ostream* out) { *out << value.name; }
};

class MessageBoxOnScreen : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxOnScreen, FitsTheWorkAreaAndShowsTheWholeText) {
    const BoxCase& c = GetParam();
    ui::win32::Win32Desktop desktop;
    BoxReader reader;
    if (c.error)
        desktop.showError(c.text);
    else
        desktop.showMessage(c.text);
    ASSERT_TRUE(reader.found());
    const SeenBox& seen = reader.seen();
    EXPECT_GT(seen.workAreaWidth, 0);
    EXPECT_LE(seen.width, seen.workAreaWidth);
    EXPECT_EQ(printable(seen.text), printable(c.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, MessageBoxOnScreen,
                         ::testing::Values(BoxCase{"a short message", false, u"Не правильно ввели пароль"},
                                           BoxCase{"an error report naming a long path", true,
                                                   u"Не удалось скрыть \"" + longPath() + u"\": Отказано в доступе."},
                                           BoxCase{"a path with no separator to break at", true,
                                                   u"Не удалось открыть \"" + std::u16string(400, u'я') + u"\"."},
                                           BoxCase{"a long sentence", false,
                                                   u"Путь содержит символы, которые нельзя сохранить в списке. " +
                                                       longPath()}));

// Reads the first question box this thread opens, as BoxReader does, and
// answers it with the button given, or with Enter (0).
class QuestionReader {
public:
    explicit QuestionReader(int answer) {
        answer_ = answer;
        found_ = false;
        timer_ = ::SetTimer(nullptr, 0, 50, tick);
    }
    ~QuestionReader() { ::KillTimer(nullptr, timer_); }
    QuestionReader(const QuestionReader&) = delete;
    QuestionReader& operator=(const QuestionReader&) = delete;

    static inline bool found_ = false;
    static inline bool yesAndNo_ = false;
    static inline int defaultId_ = 0;
    static inline std::u16string text_;

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        const HWND box = testing_win32::visibleDialogOfThisThread();
        if (!box || found_) return;
        found_ = true;
        yesAndNo_ = ::GetDlgItem(box, IDYES) && ::GetDlgItem(box, IDNO) && !::GetDlgItem(box, IDOK) &&
                    !::GetDlgItem(box, IDCANCEL);
        // The default is the push button drawn as such, which also has the
        // focus: Enter presses it.
        defaultId_ = 0;
        for (const int id : {IDYES, IDNO}) {
            const HWND button = ::GetDlgItem(box, id);
            const LONG style = ::GetWindowLongW(button, GWL_STYLE);
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && ::GetFocus() == button) defaultId_ = id;
        }
        std::wstring text(32768, L'\0');
        text.resize(static_cast<std::size_t>(::GetDlgItemTextW(box, 0xFFFF, text.data(), 32768)));
        text_ = sys::win32::fromWide(text);
        if (answer_) {
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer_, BN_CLICKED), 0);
            return;
        }
        // Enter, as the keyboard gives it to the button with the focus.
        ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessageW(::GetFocus(), WM_KEYUP, VK_RETURN, 0xC0000001);
    }

    static inline int answer_ = 0;
    UINT_PTR timer_ = 0;
};

// The question whether to close without saving: Yes and No, No the default,
// what Enter answers; true only for Yes.
TEST(QuestionBox, OffersYesAndNoWithNoTheDefault) {
    ui::win32::Win32Desktop desktop;
    const std::u16string question = u"Закрыть программу без сохранения?";
    for (const int answer : {0, IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        const QuestionReader reader(answer);
        const bool yes = desktop.askYesNo(question);
        ASSERT_TRUE(QuestionReader::found_);
        EXPECT_TRUE(QuestionReader::yesAndNo_);
        EXPECT_EQ(QuestionReader::defaultId_, IDNO);
        EXPECT_EQ(printable(QuestionReader::text_), printable(question));
        EXPECT_EQ(yes, answer == IDYES);
    }
}

}  // namespace
