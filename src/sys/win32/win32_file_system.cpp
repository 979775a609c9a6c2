#include "sys/win32/win32_file_system.h"

#define _CRT_RAND_S  // rand_s: the system's random numbers, for names nobody can foresee
#include <stdlib.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "sys/error_text.h"
#include "sys/path.h"
#include "sys/system_error.h"
#include "sys/unicode.h"
#include "sys/win32/error_reason.h"
#include "sys/win32/file_handle.h"
#include "sys/win32/long_path.h"
#include "sys/win32/private_folder.h"
#include "sys/win32/wide.h"
#include "sys/win32/write_loop.h"

namespace sys::win32 {
namespace {

[[noreturn]] void throwFileError(FileOperation operation, const std::u16string& path, DWORD code) {
    throw SystemError(fileErrorText(operation, path, errorReason(code)));
}

// A name beside the target that nobody can foresee: the target's name, ".~",
// 16 random hexadecimal digits, ".tmp". A name someone prepared (a link to
// elsewhere) is never written through: the file is created only if new.
std::u16string temporaryNameFor(const std::u16string& path) {
    unsigned int halves[2] = {0, 0};
    for (unsigned int& half : halves)
        if (::rand_s(&half) != 0) half = static_cast<unsigned int>(::GetTickCount64() ^ ::GetCurrentProcessId());
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08x%08x", halves[0], halves[1]);
    return path + u".~" + sys::utf8ToUtf16(digits) + u".tmp";
}

bool allOf(std::u16string_view text, bool (*accepts)(char16_t)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accepts);
}
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f'); }

// Whether a name in the target's folder is one of temporaryNameFor's, or of
// the "<pid>-<counter>" names that earlier versions used.
bool isTemporaryOf(std::u16string_view candidate, std::u16string_view name) {
    const std::u16string_view prefix = u".~";
    const std::u16string_view suffix = u".tmp";
    if (candidate.size() <= name.size() + prefix.size() + suffix.size()) return false;
    if (candidate.substr(0, name.size()) != name || candidate.substr(name.size(), prefix.size()) != prefix)
        return false;
    if (candidate.substr(candidate.size() - suffix.size()) != suffix) return false;
    const std::u16string_view middle =
        candidate.substr(name.size() + prefix.size(), candidate.size() - name.size() - prefix.size() - suffix.size());
    if (middle.size() == 16 && allOf(middle, isHexDigit)) return true;
    const std::size_t dash = middle.find(u'-');
    return dash != std::u16string_view::npos && allOf(middle.substr(0, dash), isDigit) &&
           allOf(middle.substr(dash + 1), isDigit);
}

// A replacement that was killed before its move leaves its temporary file;
// the next replacement of the same file removes it. Best effort.
void removeLeftTemporaries(const std::u16string& path) {
    const std::size_t cut = path.find_last_of(u'\\');
    const std::u16string folder = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
    const std::u16string name = path.substr(cut == std::u16string::npos ? 0 : cut + 1);
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(systemPath(path + u".~*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::u16string> left;
    do {
        const std::u16string candidate = fromWide(found.cFileName, std::char_traits<wchar_t>::length(found.cFileName));
        if (isTemporaryOf(candidate, name)) left.push_back(folder + candidate);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::u16string& item : left) ::DeleteFileW(systemPath(item).c_str());
}

// Moves the finished temporary file over the target. Another program that has
// the target open for a moment makes the move fail with a sharing violation
// or access denied: it is tried again for about a second before that counts.
DWORD moveIntoPlace(const std::wstring& from, const std::wstring& to, const Win32FileSystem::MoveRetryPause& pause) {
    constexpr int kTries = 20;
    constexpr DWORD kPauseMs = 50;
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == kTries) return error;
        if (pause)
            pause(attempt);
        else
            ::Sleep(kPauseMs);
    }
}

// Lets go of the lock when the handle closes.
class LockedFile : public FileLock {
public:
    explicit LockedFile(UniqueFileHandle file) : file_(std::move(file)) {}

private:
    UniqueFileHandle file_;
};

// A temporary file this program created, open for writing; deleted unless the
// replacement went through.
class TemporaryFile {
public:
    // Creates it beside the target under a fresh name, trying another name
    // when one is taken; an error code when it cannot.
    static DWORD createBeside(const std::u16string& path, std::optional<TemporaryFile>& created) {
        constexpr int kNames = 16;
        DWORD error = ERROR_FILE_EXISTS;
        for (int attempt = 0; attempt < kNames && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
             ++attempt) {
            std::wstring name = systemPath(temporaryNameFor(path));
            UniqueFileHandle file(
                ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file) {
                created.emplace(std::move(name), std::move(file));
                return 0;
            }
            error = ::GetLastError();
        }
        return error;
    }
    TemporaryFile(std::wstring path, UniqueFileHandle file) : path_(std::move(path)), file_(std::move(file)) {}
    ~TemporaryFile() {
        close();  // a file still open for writing, unshared, cannot be deleted
        if (!kept_) ::DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }
    HANDLE handle() const { return file_.get(); }
    void close() { file_ = UniqueFileHandle(); }
    void keep() { kept_ = true; }

private:
    std::wstring path_;
    UniqueFileHandle file_;
    bool kept_ = false;
};

// Asks with a growing buffer until the answer fits; fill returns the length
// written, or the size needed (or the buffer's size) when it did not fit.
template <class Fill>
std::wstring askGrowing(Fill fill, DWORD first) {
    std::wstring buffer(first, L'\0');
    for (;;) {
        DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(std::max<std::size_t>(length + 1, buffer.size() * 2));
    }
}

}  // namespace

ItemStatus Win32FileSystem::status(const std::u16string& path) {
    const DWORD word = ::GetFileAttributesW(systemPath(path).c_str());
    if (word != INVALID_FILE_ATTRIBUTES) return ItemStatus::present(word);
    // Only these two say the name is not there; a drive that is not ready, a
    // share that cannot be reached or a refused access leave it open.
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ItemStatus::notFound();
    return ItemStatus::cannotTell(errorReason(error));
}

Outcome Win32FileSystem::setAttributes(const std::u16string& path, AttributeWord word) {
    if (::SetFileAttributesW(systemPath(path).c_str(), word)) return {true, {}};
    return {false, errorReason(::GetLastError())};
}

// The attribute word is Windows' only record of what is hidden.
void Win32FileSystem::noteAttributes(const std::u16string&, AttributeWord) {}

void Win32FileSystem::createDirectory(const std::u16string& path) {
    const std::wstring system = systemPath(path);
    DWORD error = createPrivateFolder(system);
    // A volume without permissions (FAT) takes the folder as any other.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        error = ::CreateDirectoryW(system.c_str(), nullptr) ? 0 : ::GetLastError();
    if (error) throwFileError(FileOperation::CreateFolder, path, error);
}

Outcome Win32FileSystem::makePrivate(const std::u16string& folder) {
    if (const DWORD error = makeFolderPrivate(systemPath(folder))) return {false, errorReason(error)};
    return {true, {}};
}

Outcome Win32FileSystem::deleteFile(const std::u16string& path) {
    if (::DeleteFileW(systemPath(path).c_str())) return {true, {}};
    return {false, errorReason(::GetLastError())};
}

std::optional<std::string> Win32FileSystem::readFile(const std::u16string& path, std::size_t maxBytes) {
    UniqueFileHandle file(::CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) throwFileError(FileOperation::OpenFile, path, ::GetLastError());
    // A device name ("CON", "NUL") opens as a device, never as a file on disk.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        throw SystemError(fileErrorText(FileOperation::OpenFile, path, kNotARegularFileReason));
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) throwFileError(FileOperation::ReadFile, path, ::GetLastError());
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) return std::nullopt;

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr))
            throwFileError(FileOperation::ReadFile, path, ::GetLastError());
        if (read == 0) return bytes;
        // It may have grown since it was measured.
        if (read > maxBytes - bytes.size()) return std::nullopt;
        bytes.append(chunk, read);
    }
}

void Win32FileSystem::replaceFile(const std::u16string& path, const std::string& bytes) {
    std::optional<TemporaryFile> created;
    if (const DWORD error = TemporaryFile::createBeside(path, created))
        throwFileError(FileOperation::CreateFile, path, error);
    TemporaryFile& temporary = *created;
    const DWORD writeError =
        writeAll(bytes, [&](const char* data, unsigned long size, unsigned long& written) -> unsigned long {
            DWORD moved = 0;
            if (!::WriteFile(temporary.handle(), data, size, &moved, nullptr)) return ::GetLastError();
            written = moved;
            return 0;
        });
    if (writeError != 0) throwFileError(FileOperation::WriteFile, path, writeError);
    if (!::FlushFileBuffers(temporary.handle())) throwFileError(FileOperation::WriteFile, path, ::GetLastError());
    temporary.close();
    if (const DWORD error = moveIntoPlace(temporary.path(), systemPath(path), moveRetryPause_))
        throwFileError(FileOperation::CreateFile, path, error);
    temporary.keep();
    removeLeftTemporaries(path);
}

LockAttempt Win32FileSystem::lockFile(const std::u16string& path) {
    const std::wstring system = systemPath(path);
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    UniqueFileHandle file(::CreateFileW(system.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // A medium we may only read still takes a lock on a file that is there.
    if (!file && (::GetLastError() == ERROR_ACCESS_DENIED || ::GetLastError() == ERROR_WRITE_PROTECT))
        file.reset(::CreateFileW(system.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (!file) return {nullptr, false, errorReason(::GetLastError())};
    OVERLAPPED at{};
    if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_LOCK_VIOLATION) return {nullptr, true, {}};
        return {nullptr, false, errorReason(error)};
    }
    return {std::make_unique<LockedFile>(std::move(file)), false, {}};
}

std::u16string Win32FileSystem::currentDirectory() {
    std::wstring directory =
        askGrowing([](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); }, MAX_PATH + 1);
    // "C:\" keeps its separator; any other folder is given without one.
    if (directory.size() > 3 && directory.back() == L'\\') directory.pop_back();
    return fromWide(directory);
}

std::u16string Win32FileSystem::executablePath() {
    // GetModuleFileNameW truncates silently and answers the buffer's size when
    // the path does not fit, so the buffer grows until the answer is shorter.
    std::wstring buffer(MAX_PATH + 1, L'\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return fromWide(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace sys::win32
