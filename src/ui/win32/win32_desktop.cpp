#include "ui/win32/win32_desktop.h"

#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "sys/error_text.h"
#include "sys/system_error.h"
#include "sys/win32/long_path.h"
#include "sys/win32/system_library.h"
#include "sys/win32/unique_handle.h"
#include "sys/win32/wide.h"
#include "ui/form.h"
#include "ui/win32/file_dialog_answer.h"
#include "ui/win32/message_box.h"
#include "ui/work_thread.h"

namespace ui::win32 {
namespace {

constexpr const wchar_t* kMessageCaption = L"Deduvuvu";
constexpr const char* kShellCannotName =
    "Оболочка Windows не открывает элементы с таким именем: с точкой или пробелом в конце имени, с именем "
    "устройства (CON, NUL, COM1...) или с путём длиннее 260 знаков.";

struct ItemIdListTraits {
    using Handle = PIDLIST_ABSOLUTE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::CoTaskMemFree(handle); }
};
using UniqueItemIdList = sys::win32::UniqueHandle<ItemIdListTraits>;

// The folder an opened item starts in: a folder itself, a file's holding
// folder. None (the system's choice) when it cannot be a current folder, which
// Windows keeps under MAX_PATH.
std::u16string workingFolderFor(const std::u16string& path) {
    const DWORD attributes = ::GetFileAttributesW(sys::win32::systemPath(path).c_str());
    std::u16string folder = path;
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const std::size_t separator = path.find_last_of(u"\\/");
        if (separator == std::u16string::npos) return {};
        // "C:\x" is held by "C:\", whose separator stays.
        folder = path.substr(0, separator == 2 && path[1] == u':' ? separator + 1 : separator);
    }
    return folder.size() < MAX_PATH - 1 ? folder : std::u16string{};
}

// The file dialog's DLL, loaded from the system folder when first needed and
// never imported: what it pulls in at load (a printer DLL, and the version DLL
// after it) would otherwise be looked for beside the program before any of its
// code runs.
struct CommonDialogFunctions {
    sys::win32::SystemLibrary library{L"comdlg32.dll"};
    decltype(&::GetOpenFileNameW) getOpenFileName = nullptr;
    decltype(&::CommDlgExtendedError) extendedError = nullptr;
    bool complete = false;

    CommonDialogFunctions() {
        complete =
            library.bind(getOpenFileName, "GetOpenFileNameW") && library.bind(extendedError, "CommDlgExtendedError");
    }
};

const CommonDialogFunctions& commonDialogFunctions() {
    static const CommonDialogFunctions functions;
    return functions;
}

// Enough for thousands of chosen files with long names.
constexpr DWORD kFileDialogBufferUnits = 1u << 20;

// The owner stays disabled while a modal form runs, whichever way it ends.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner) : owner_(owner) {
        if (owner_) ::EnableWindow(owner_, FALSE);
    }
    ~DisabledOwner() {
        if (owner_ && ::IsWindow(owner_)) ::EnableWindow(owner_, TRUE);
    }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

private:
    HWND owner_;
};

struct EventTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::CloseHandle(handle); }
};
using UniqueEvent = sys::win32::UniqueHandle<EventTraits>;

// What the user does with keys and mouse buttons, and a click on a menu bar,
// which would open a menu: none of it is for a window that is busy. Mouse
// moves stay, for the cursor, and so do clicks on the frame, which move,
// size and close the window.
bool isUserInput(const MSG& message) {
    const UINT id = message.message;
    if (id >= WM_KEYFIRST && id <= WM_KEYLAST) return true;
    if (id >= WM_LBUTTONDOWN && id <= WM_MOUSELAST) return true;
    if ((id == WM_NCLBUTTONDOWN || id == WM_NCLBUTTONDBLCLK) && message.wParam == HTMENU) return true;
    return false;
}

}  // namespace

void Win32Desktop::runOffWindowThread(Form& form, const std::function<void()>& work) {
    const UniqueEvent done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done) {
        work();  // no event to wait on: the work runs here, as it always could
        return;
    }
    WorkThread thread(work, [event = done.get()] { ::SetEvent(event); });
    WorkInFlight inFlight{form, thread};
    WorkInFlight* const outer = std::exchange(inFlight_, &inFlight);
    std::optional<int> quitCode;
    for (HANDLE event = done.get(); !thread.done();) {
        DWORD timeout = INFINITE;
        if (sessionEnded_ && !inFlight.abandoned) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(graceEnds_ - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                abandonWorkInFlight();
                continue;
            }
            timeout = static_cast<DWORD>(left.count());
        }
        const DWORD woke = ::MsgWaitForMultipleObjectsEx(1, &event, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0) break;
        if (woke == WAIT_TIMEOUT) continue;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitCode = static_cast<int>(message.wParam);  // for the loop further out, once done
                continue;
            }
            if (isUserInput(message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    inFlight_ = outer;
    if (quitCode) ::PostQuitMessage(*quitCode);
    thread.finish();
}

void Win32Desktop::sessionEnded() {
    if (sessionEnded_) return;
    sessionEnded_ = true;
    graceEnds_ = std::chrono::steady_clock::now() + kSessionEndGrace;
}

void Win32Desktop::waitForWorkInFlight() {
    if (!inFlight_ || inFlight_->abandoned) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(graceEnds_ - std::chrono::steady_clock::now());
    if (!inFlight_->thread.waitFor(std::max(left, std::chrono::milliseconds(0)))) abandonWorkInFlight();
}

void Win32Desktop::abandonWorkInFlight() {
    inFlight_->abandoned = true;
    // The form saves what it can beside the stuck work; then a call that
    // never comes back must not keep the process alive.
    inFlight_->form.endSession();
    abandonWork_();
}

void Win32Desktop::showMessage(const std::u16string& text) {
    if (sessionEnded_) return;
    showMessageBox(activeFormWindow(), text, kMessageCaption, MB_OK);
}

void Win32Desktop::showError(const std::u16string& text) {
    if (sessionEnded_) return;
    showMessageBox(activeFormWindow(), text, kMessageCaption, MB_OK | MB_ICONERROR);
}

bool Win32Desktop::askYesNo(const std::u16string& text) {
    if (sessionEnded_) return false;
    return showMessageBox(activeFormWindow(), text, kMessageCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
}

std::optional<std::u16string> Win32Desktop::browseForFolder(const std::u16string& title) {
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = mainWindow();
    browse.pszDisplayName = displayName;
    browse.lpszTitle = sys::win32::wide(title);
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;  // 0x241
    UniqueItemIdList chosen(::SHBrowseForFolderW(&browse));
    if (!chosen) return std::nullopt;
    // The long form of SHGetPathFromIDListW: a folder path may pass MAX_PATH.
    std::wstring path(32768, L'\0');
    if (!::SHGetPathFromIDListEx(chosen.get(), path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT))
        return std::nullopt;
    path.resize(path.find(L'\0'));
    return sys::win32::fromWide(path);
}

std::optional<std::vector<std::u16string>> Win32Desktop::chooseFiles() {
    std::wstring buffer(kFileDialogBufferUnits, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = mainWindow();
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = kFileDialogBufferUnits;
    // OFN_NOCHANGEDIR: browsing must not move the current directory, the
    // folder the program was started in.
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    const CommonDialogFunctions& commonDialogs = commonDialogFunctions();
    if (!commonDialogs.complete)
        throw sys::SystemError("Не удалось открыть окно выбора файлов: нет системной библиотеки comdlg32.dll.");
    if (commonDialogs.getOpenFileName(&dialog))
        return chosenPaths(std::u16string_view(reinterpret_cast<const char16_t*>(buffer.data()), buffer.size()));
    if (commonDialogs.extendedError() == FNERR_BUFFERTOOSMALL)
        throw sys::SystemError("Выбрано слишком много файлов за один раз.");
    return std::nullopt;
}

// With the main window as owner the shell itself says when no program can
// open the path: the program adds no report of its own.
void Win32Desktop::openPath(const std::u16string& path, const std::u16string&) {
    // The shell cleans a path up before it opens it: "a." would open "a".
    // Better no opening than the wrong item.
    if (!sys::win32::shellNamesExactly(path))
        throw sys::SystemError(sys::fileErrorText(sys::FileOperation::OpenFile, path, kShellCannotName));
    // A program or script opened from the list starts in its own folder, as
    // from Explorer, not in the folder Deduvuvu was started from: one that
    // calls a helper by a relative name must find its own.
    const std::u16string folder = workingFolderFor(path);
    ::ShellExecuteW(mainWindow(), L"open", sys::win32::wide(path), L"",
                    folder.empty() ? nullptr : sys::win32::wide(folder), SW_SHOW);
}

void Win32Desktop::openUrl(const std::u16string& url) {
    ::ShellExecuteW(mainWindow(), L"open", sys::win32::wide(url), L"", nullptr, SW_SHOW);
}

void Win32Desktop::setCursor(Cursor cursor) {
    cursor_ = cursor;
    // Shared system cursors: never destroyed. The window under the mouse
    // picks its own cursor again at the next move.
    ::SetCursor(::LoadCursorW(nullptr, cursor == Cursor::Hourglass ? IDC_WAIT : IDC_ARROW));
}

void Win32Desktop::showModal(Form& form) {
    HWND owner = activeFormWindow();
    const std::unique_ptr<FormWindow> window = createWindow(form, owner);
    DisabledOwner disabled(owner);
    window->show();
    while (window->alive()) {
        if (std::optional<int> exitCode = pumpOne()) {
            ::PostQuitMessage(*exitCode);  // the program ends: leave that to the loop further out
            return;
        }
    }
}

void Win32Desktop::close(Form& form) {
    if (FormWindow* window = windowFor(form)) {
        window->closeLater();
        return;
    }
    form.requestClose();
}

void Win32Desktop::activate(Form& form) {
    FormWindow* window = windowFor(form);
    if (!window || !window->alive()) return;
    ::SetForegroundWindow(window->hwnd());
    ::SetFocus(window->hwnd());
}

void Win32Desktop::setDropAcceptance(Form& form, bool accept) {
    if (FormWindow* window = windowFor(form)) window->setDropAcceptance(accept);
}

std::unique_ptr<FormWindow> Win32Desktop::createWindow(Form& form, HWND owner) {
    auto window = std::make_unique<FormWindow>(form, static_cast<WindowHost&>(*this), owner);
    windows_.push_back(window.get());
    return window;
}

void Win32Desktop::detach(FormWindow& window) { std::erase(windows_, &window); }

FormWindow* Win32Desktop::windowFor(const Form& form) const {
    for (FormWindow* window : windows_)
        if (&window->form() == &form) return window;
    return nullptr;
}

HWND Win32Desktop::mainWindow() const {
    for (FormWindow* window : windows_)
        if (window->alive()) return window->hwnd();
    return nullptr;
}

HWND Win32Desktop::activeFormWindow() const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if ((*it)->alive() && ::IsWindowEnabled((*it)->hwnd())) return (*it)->hwnd();
    return mainWindow();
}

FormWindow* Win32Desktop::formWindowOf(HWND window) const {
    HWND root = ::GetAncestor(window, GA_ROOT);
    for (FormWindow* formWindow : windows_)
        if (formWindow->alive() && formWindow->hwnd() == root) return formWindow;
    return nullptr;
}

bool Win32Desktop::preTranslate(const MSG& message) { return routeKey(message) || moveFocusByTab(message); }

bool Win32Desktop::routeKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    FormWindow* window = formWindowOf(message.hwnd);
    return window && window->form().keyDown(static_cast<int>(message.wParam));
}

// Ctrl+Tab and Alt+Tab are not the window's to take.
bool Win32Desktop::moveFocusByTab(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return false;
    FormWindow* window = formWindowOf(message.hwnd);
    if (!window) return false;
    window->moveFocusByTab(::GetKeyState(VK_SHIFT) < 0);
    return true;
}

std::optional<int> Win32Desktop::pumpOne() {
    MSG message;
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got < 0) return 1;
    if (preTranslate(message)) return std::nullopt;  // the form took the key: no control sees it
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    return std::nullopt;
}

int Win32Desktop::runMessageLoop() {
    for (;;)
        if (std::optional<int> exitCode = pumpOne()) return *exitCode;
}

}  // namespace ui::win32
