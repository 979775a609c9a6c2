// Drives the Windows program from outside, as a user would: waits for the
// password field, drops a folder on the locked window (ignored), types a
// password with the keyboard, unlocks, drops the folder again, hides it with
// X, asks the list for its accessible object as a screen reader does; drops
// a file and a linked folder, hides and shows them, saves, hides a
// new file and undoes that, asking Wine's own attrib what each one carries;
// opens the help window from the menu twice (closing it with Escape, then
// Alt+F4) and closes everything again. Screenshots and drops are asked of the
// script that runs this (it has the X server's tools) through request files.
//
// deduvuvu-e2e-driver PROGRAM WORKDIR REQUESTDIR
// Prints one line per step and exits 0 only when every step held.
#include <windows.h>
#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/win32/child_output.h"

namespace {

using namespace std::chrono_literals;

const std::wstring kMainCaption = L"Deduvuvu ";
const std::wstring kHelpCaption = L"Deduvuvu - Справка";
const std::wstring kPrompt = L"              Введите пароль";
const std::wstring kPassword = L"пароль42";
const std::wstring kFolderName = L"Тайная папка";

int failures = 0;

void report(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

std::string utf8(const std::wstring& text) {
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// Polls until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

std::wstring textOf(HWND window) {
    wchar_t buffer[4096] = {};
    ::SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// The first child window (at any depth) the test accepts.
HWND findChild(HWND parent, const std::function<bool(HWND)>& matches) {
    struct Search {
        const std::function<bool(HWND)>& matches;
        HWND found = nullptr;
    } search{matches};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM state) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(state);
            if (!s.matches(child)) return TRUE;
            s.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND childOfClass(HWND parent, const wchar_t* className) {
    return findChild(parent, [&](HWND child) {
        wchar_t name[64] = {};
        ::GetClassNameW(child, name, 64);
        return _wcsicmp(name, className) == 0;
    });
}

std::wstring listLine(HWND list, int index) {
    const auto length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return L"";
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void sendKey(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

void pressKey(WORD virtualKey) {
    sendKey(virtualKey, false);
    sendKey(virtualKey, true);
    std::this_thread::sleep_for(60ms);
}

// Types text as the keyboard does for characters of any layout.
void typeText(const std::wstring& text) {
    for (wchar_t c : text) {
        INPUT input[2] = {};
        for (INPUT& i : input) {
            i.type = INPUT_KEYBOARD;
            i.ki.wScan = c;
            i.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        ::SendInput(2, input, sizeof(INPUT));
        std::this_thread::sleep_for(40ms);
    }
}

// Asks the running script to do something only the X server's side can, by a
// request file NAME.KIND that it answers with NAME.done; waits for the answer
// and gives what the script wrote in it, nothing when no answer came.
std::optional<std::string> request(const std::wstring& requestDir, const std::wstring& name, const wchar_t* kind,
                                   const std::string& content) {
    const std::wstring pending = requestDir + L"\\" + name + L".pending";
    const std::wstring done = requestDir + L"\\" + name + L".done";
    if (FILE* file = _wfopen(pending.c_str(), L"wb")) {
        std::fputs(content.c_str(), file);
        std::fclose(file);
    }
    // Renamed once whole: the script never reads half a request.
    ::MoveFileW(pending.c_str(), (requestDir + L"\\" + name + L"." + kind).c_str());
    if (!waitFor([&] { return ::GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30s))
        return std::nullopt;
    std::string answer;
    if (FILE* file = _wfopen(done.c_str(), L"rb")) {
        char chunk[512];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) answer.append(chunk, got);
        std::fclose(file);
    }
    return answer;
}

// Asks for a screenshot of the window.
void screenshot(const std::wstring& requestDir, const std::wstring& name, HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    std::this_thread::sleep_for(300ms);  // let the window finish painting
    char text[64];
    std::snprintf(text, sizeof text, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    report(request(requestDir, name, L"shot", text).has_value(), "screenshot " + utf8(name));
}

// How the window under the point answered a drop.
enum class DropAnswer { Finished, Refused, None };

// Asks for the path to be dropped on the middle of the window, as a Linux
// file manager drops it; Wine hands a drop the window takes over as
// WM_DROPFILES, posted before it tells the file manager it has finished.
DropAnswer dropPath(const std::wstring& requestDir, const std::wstring& name, HWND window, const std::wstring& path) {
    RECT r;
    ::GetWindowRect(window, &r);
    char point[64];
    std::snprintf(point, sizeof point, "%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const std::optional<std::string> answer = request(requestDir, name, L"drop", point + utf8(path) + "\n");
    if (!answer) return DropAnswer::None;
    if (answer->find("target finished the drop") != std::string::npos) return DropAnswer::Finished;
    if (answer->find("target refused the drag") != std::string::npos) return DropAnswer::Refused;
    return DropAnswer::None;
}

// Makes the window the one in front, as a click on it would, and waits until
// the system says it is: typed keys go to it from then on.
bool bringToFront(HWND window) {
    return waitFor([&] {
        if (::GetForegroundWindow() == window) return true;
        ::SetForegroundWindow(window);  // asked again: a starting session may drop the first request
        return false;
    });
}

DWORD attributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

// The window with the keyboard focus in the thread of another process's window.
HWND focusedWindowOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// Finds a child window by its text: a button panel by its caption.
HWND childWithText(HWND parent, const wchar_t* text) {
    return findChild(parent, [&](HWND child) { return textOf(child) == text; });
}

// A click of the primary button at a point on the screen, by real mouse input.
// The point travels with each event: a press that took the cursor's position
// could land where the cursor was a moment ago, since Wine may set the cursor
// back from the X server's pointer before that has caught up with a move.
void clickAt(POINT point) {
    // Absolute input counts 65536 steps across the primary screen; aimed at
    // the middle of the pixel.
    const auto steps = [](LONG pixel, int screen) {
        return static_cast<LONG>((2LL * pixel + 1) * 65536 / (2LL * screen));
    };
    const LONG x = steps(point.x, ::GetSystemMetrics(SM_CXSCREEN));
    const LONG y = steps(point.y, ::GetSystemMetrics(SM_CYSCREEN));
    INPUT input[3] = {};
    const DWORD flags[3] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        input[i].type = INPUT_MOUSE;
        input[i].mi.dx = x;
        input[i].mi.dy = y;
        input[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags[i];
    }
    ::SendInput(3, input, sizeof(INPUT));
}

void clickMiddleOf(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    clickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Selects a line as the user does: a click on it.
POINT clickLine(HWND list, int index) {
    RECT r{};
    ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT onText{r.left + 20, (r.top + r.bottom) / 2};  // the start of the line, whatever its width
    ::ClientToScreen(list, &onText);
    clickAt(onText);
    return onText;
}

// What Wine's own attrib says of the path: its letters, the part of its
// output line before the path (A, S, H, R...). Nothing when it did not run.
std::optional<std::string> attribLetters(const std::wstring& path) {
    const std::optional<support::win32::ChildOutput> attrib =
        support::win32::runToEnd(nullptr, L"attrib.exe \"" + path + L"\"", 10000);
    if (!attrib) return std::nullopt;
    // "A  SH   C:\..." : the letters stand before the drive of the path.
    const std::size_t drive = attrib->output.find(":\\");
    if (drive == std::string::npos || drive == 0) return std::nullopt;
    return attrib->output.substr(0, drive - 1);
}

bool carriesSystemOrHidden(const std::string& letters) { return letters.find_first_of("SH") != std::string::npos; }

std::string hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: deduvuvu-e2e-driver PROGRAM WORKDIR REQUESTDIR\n");
        return 2;
    }
    const std::wstring program = argv[1];
    const std::wstring workDir = argv[2];
    const std::wstring requestDir = argv[3];
    // COM for the accessibility question; the process ends it.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring dataFolder = workDir + L"\\Vevuzo rovi";
    const std::wstring target = workDir + L"\\" + kFolderName;
    ::CreateDirectoryW(workDir.c_str(), nullptr);
    ::CreateDirectoryW(target.c_str(), nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workDir.c_str(),
                          &startup, &process)) {
        report(false, "start the program");
        return 1;
    }
    ::CloseHandle(process.hThread);
    // A program left running would keep the test's output open: it goes
    // whatever way this driver ends.
    struct EndProgram {
        HANDLE process;
        ~EndProgram() {
            if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) ::TerminateProcess(process, 1);
            ::CloseHandle(process);
        }
    } endProgram{process.hProcess};

    HWND main = nullptr;
    report(waitFor([&] { return (main = ::FindWindowW(L"Deduvuvu.Form", kMainCaption.c_str())) != nullptr; }, 60s),
           "the main window opens");
    if (!main) {
        DWORD exitCode = 0;
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        report(false, exitCode == STILL_ACTIVE ? "the program runs without a window"
                                               : "the program ended with " + hex(exitCode) + " before it had a window");
        return 1;
    }
    // The window's controls are made just after the window itself.
    HWND edit = nullptr;
    HWND list = nullptr;
    waitFor([&] { return (edit = childOfClass(main, L"Edit")) && (list = childOfClass(main, L"ListBox")); });
    HWND passwordBar = edit ? ::GetParent(edit) : nullptr;
    report(edit && list && passwordBar, "the password field and the list are there");
    if (!edit || !list) return 1;

    report(waitFor([&] { return textOf(edit) == kPrompt; }), "the password field shows the prompt");
    report(::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0) == 0, "the prompt is plain text");
    report(::GetFileAttributesW(dataFolder.c_str()) == INVALID_FILE_ATTRIBUTES, "nothing is on disk before the login");
    screenshot(requestDir, L"main-locked", main);

    const DropAnswer lockedDrop = dropPath(requestDir, L"drop-while-locked", main, target);
    report(lockedDrop != DropAnswer::None, "a folder is dropped on the locked window, which answers the drop");
    report(::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT, "the program is still running");

    report(waitFor([&] { return ::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0) == L'*'; }),
           "the timer turns the field into a masked password field");
    report(textOf(edit).empty(), "the prompt is gone");

    report(bringToFront(main), "the main window comes to the front");
    report(waitFor([&] { return focusedWindowOf(main) == edit; }), "the password field has the focus");
    typeText(kPassword);
    report(waitFor([&] { return textOf(edit).size() == kPassword.size(); }, 20s),
           "the typed password reaches the field");
    // A drop the window took was posted to it before it told the file
    // manager so; the typed keys came later, and a window handles what is
    // posted to it before keys. So the drop has been handled by now.
    report(::SendMessageW(list, LB_GETCOUNT, 0, 0) == 0, std::string("the locked window ignored the drop it ") +
                                                             (lockedDrop == DropAnswer::Finished ? "took" : "refused"));
    screenshot(requestDir, L"main-password", main);
    pressKey(VK_RETURN);
    report(waitFor([&] { return !::IsWindowVisible(passwordBar); }, 30s), "Enter logs in and unlocks the window");
    report(attributes(dataFolder) == (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN),
           "the data folder exists with SYSTEM and HIDDEN: " + hex(attributes(dataFolder)));
    report(attributes(dataFolder + L"\\Password KZ.ini") != INVALID_FILE_ATTRIBUTES, "the password file exists");

    report(dropPath(requestDir, L"drop", main, target) == DropAnswer::Finished,
           "a folder is dropped on the window, as a file manager drops it");
    report(waitFor([&] { return ::SendMessageW(list, LB_GETCOUNT, 0, 0) == 1; }), "the dropped folder is listed");
    const std::wstring shownLine = listLine(list, 0);
    report(shownLine.rfind(target, 0) == 0 && shownLine.size() == target.size() + 14,
           "the line is the folder's path and its tag: " + utf8(shownLine));
    report(::SendMessageW(list, LB_GETCURSEL, 0, 0) == 0, "the new line is selected");

    report(bringToFront(main), "the main window is in front for X");
    pressKey('X');
    report(waitFor([&] {
               return attributes(target) == (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
           }),
           "X hides the folder: " + hex(attributes(target)));
    report(waitFor([&] { return listLine(list, 0) != shownLine; }), "the line now records the folder as hidden");
    report(listLine(list, 0).rfind(target, 0) == 0, "the line still names the folder");
    screenshot(requestDir, L"main", main);

    // A screen reader's question: the program answers it through the system's
    // accessibility DLL, which it must take from the system folder.
    IAccessible* accessible = nullptr;
    report(SUCCEEDED(::AccessibleObjectFromWindow(list, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&accessible))) &&
               accessible,
           "the list answers a screen reader");
    if (accessible) accessible->Release();

    // A file and a linked folder (made by the script as a link on the Unix
    // side) are hidden and shown again; Wine reads every file with ARCHIVE,
    // so a hidden file reads 0x26, which must count as hidden for show to
    // act. Wine's attrib then shows neither S nor H on either.
    const std::wstring file = workDir + L"\\secret-file.txt";
    const std::wstring linked = workDir + L"\\linked-folder";
    if (FILE* made = _wfopen(file.c_str(), L"wb")) std::fclose(made);
    for (const std::wstring& item : {file, linked}) {
        const int line = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
        report(dropPath(requestDir, L"drop-" + std::to_wstring(line), main, item) == DropAnswer::Finished,
               "dropped: " + utf8(item));
        report(waitFor([&] { return ::SendMessageW(list, LB_GETCOUNT, 0, 0) == line + 1; }), "it is listed");
        report(bringToFront(main), "the main window is in front for X");
        pressKey('X');
        report(waitFor([&] {
                   const std::optional<std::string> letters = attribLetters(item);
                   return letters && carriesSystemOrHidden(*letters);
               }),
               "X hides it: " + hex(attributes(item)));
    }
    for (int line = 1; line <= 2; ++line) {
        const std::wstring& item = line == 1 ? file : linked;
        const POINT clicked = clickLine(list, line);
        const bool selected = waitFor([&] { return ::SendMessageW(list, LB_GETCURSEL, 0, 0) == line; });
        POINT cursor{};
        ::GetCursorPos(&cursor);
        report(selected, "a click selects its line: " + std::to_string(::SendMessageW(list, LB_GETCURSEL, 0, 0)) +
                             " is selected; clicked at " + std::to_string(clicked.x) + "," + std::to_string(clicked.y) +
                             ", the cursor is at " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) +
                             (::WindowFromPoint(clicked) == list ? ", on the list" : ", not on the list"));
        pressKey('Z');
        report(waitFor([&] {
                   const std::optional<std::string> letters = attribLetters(item);
                   return letters && !carriesSystemOrHidden(*letters);
               }),
               "Z shows it, and attrib sees neither S nor H: " + attribLetters(item).value_or("<no answer>") + " " +
                   hex(attributes(item)));
    }
    pressKey(VK_F5);

    // Added and hidden since the save, then undone: the file is shown again.
    const std::wstring added = workDir + L"\\added-file.txt";
    if (FILE* made = _wfopen(added.c_str(), L"wb")) std::fclose(made);
    report(dropPath(requestDir, L"drop-added", main, added) == DropAnswer::Finished, "a new file is dropped");
    report(waitFor([&] { return ::SendMessageW(list, LB_GETCOUNT, 0, 0) == 4; }), "it is listed");
    report(bringToFront(main), "the main window is in front for X");
    pressKey('X');
    report(waitFor([&] {
               const std::optional<std::string> letters = attribLetters(added);
               return letters && carriesSystemOrHidden(*letters);
           }),
           "X hides the new file");
    HWND undoButton = childWithText(main, L"ОТМЕНИТЬ");
    report(undoButton != nullptr, "the undo button is there");
    if (undoButton) clickMiddleOf(undoButton);
    report(waitFor([&] { return ::SendMessageW(list, LB_GETCOUNT, 0, 0) == 3; }), "undo takes the new line back");
    report(waitFor([&] {
               const std::optional<std::string> letters = attribLetters(added);
               return letters && !carriesSystemOrHidden(*letters);
           }),
           "undo shows the new file, and attrib sees neither S nor H: " + attribLetters(added).value_or("<no answer>"));

    // Справка > Справка, by keyboard: F10 opens the menu bar on Файл. The
    // first time Escape closes the help window, the second time Alt+F4.
    for (const bool byEscape : {true, false}) {
        report(bringToFront(main), "the main window is in front for the menu");
        pressKey(VK_F10);
        pressKey(VK_RIGHT);
        pressKey(VK_RIGHT);
        pressKey(VK_DOWN);
        pressKey(VK_RETURN);
        HWND help = nullptr;
        report(waitFor([&] { return (help = ::FindWindowW(L"Deduvuvu.Form", kHelpCaption.c_str())) != nullptr; }),
               "the help window opens from the menu");
        if (!help) break;
        // Found as soon as it is made, a moment before it is shown and its owner disabled.
        report(waitFor([&] { return ::IsWindowVisible(help) && !::IsWindowEnabled(main); }),
               "the main window takes no input while help is open");
        HWND memo = childOfClass(help, L"Edit");
        report(memo && textOf(memo).find(L"Поместите программу в папку") == 0, "the help text is shown");
        report(waitFor([&] { return focusedWindowOf(help) == memo; }), "the help text has the focus");
        if (byEscape) {
            screenshot(requestDir, L"help", help);
            report(bringToFront(help), "the help window is in front for Escape");
            pressKey(VK_ESCAPE);
            report(waitFor([&] { return !::IsWindow(help); }), "Escape closes the help window");
        } else {
            report(bringToFront(help), "the help window is in front for Alt+F4");
            sendKey(VK_MENU, false);
            pressKey(VK_F4);
            sendKey(VK_MENU, true);
            report(waitFor([&] { return !::IsWindow(help); }), "Alt+F4 closes the help window");
        }
        report(waitFor([&] { return ::IsWindowEnabled(main) != FALSE; }), "the main window takes input again");
    }

    ::PostMessageW(main, WM_CLOSE, 0, 0);
    report(::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0, "closing the window ends the program");
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    report(exitCode == 0, "the program exits with 0");
    report(attributes(dataFolder + L"\\Vevuzo rovi KZ.ini") != INVALID_FILE_ATTRIBUTES, "closing saved the list");

    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
