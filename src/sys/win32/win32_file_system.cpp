#include "sys/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "sys/error_text.h"
#include "sys/path.h"
#include "sys/system_error.h"
#include "sys/unicode.h"
#include "sys/win32/error_reason.h"
#include "sys/win32/file_handle.h"
#include "sys/win32/long_path.h"
#include "sys/win32/wide.h"
#include "sys/win32/write_loop.h"

namespace sys::win32 {
namespace {

[[noreturn]] void throwFileError(FileOperation operation, const std::u16string& path, DWORD code) {
    throw SystemError(fileErrorText(operation, path, errorReason(code)));
}

// A name beside the target that no other run of the program uses at the same time.
std::u16string temporaryNameFor(const std::u16string& path) {
    static std::atomic<unsigned> counter{0};
    return path + u".~" + sys::utf8ToUtf16(std::to_string(::GetCurrentProcessId())) + u"-" +
           sys::utf8ToUtf16(std::to_string(counter++)) + u".tmp";
}

// Deletes the temporary file unless the replacement went through.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!kept_) ::DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::wstring path_;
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

AttributeWord Win32FileSystem::attributes(const std::u16string& path) {
    return ::GetFileAttributesW(systemPath(path).c_str());
}

bool Win32FileSystem::setAttributes(const std::u16string& path, AttributeWord word) {
    return ::SetFileAttributesW(systemPath(path).c_str(), word) != 0;
}

bool Win32FileSystem::directoryExists(const std::u16string& path) {
    const DWORD word = ::GetFileAttributesW(systemPath(path).c_str());
    return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::fileExists(const std::u16string& path) {
    const DWORD word = ::GetFileAttributesW(systemPath(path).c_str());
    return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void Win32FileSystem::createDirectory(const std::u16string& path) {
    if (!::CreateDirectoryW(systemPath(path).c_str(), nullptr))
        throwFileError(FileOperation::CreateFolder, path, ::GetLastError());
}

bool Win32FileSystem::deleteFile(const std::u16string& path) { return ::DeleteFileW(systemPath(path).c_str()) != 0; }

std::string Win32FileSystem::readFile(const std::u16string& path) {
    UniqueFileHandle file(::CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) throwFileError(FileOperation::OpenFile, path, ::GetLastError());

    std::string bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr))
            throwFileError(FileOperation::ReadFile, path, ::GetLastError());
        if (read == 0) return bytes;
        bytes.append(chunk, read);
    }
}

void Win32FileSystem::replaceFile(const std::u16string& path, const std::string& bytes) {
    TemporaryFile temporary(systemPath(temporaryNameFor(path)));
    {
        UniqueFileHandle file(::CreateFileW(temporary.path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) throwFileError(FileOperation::CreateFile, path, ::GetLastError());
        const DWORD error = writeAll(bytes, [&](const char* data, unsigned long size, unsigned long& written) -> unsigned long {
            DWORD moved = 0;
            if (!::WriteFile(file.get(), data, size, &moved, nullptr)) return ::GetLastError();
            written = moved;
            return 0;
        });
        if (error != 0) throwFileError(FileOperation::WriteFile, path, error);
        if (!::FlushFileBuffers(file.get())) throwFileError(FileOperation::WriteFile, path, ::GetLastError());
    }
    if (!::MoveFileExW(temporary.path().c_str(), systemPath(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throwFileError(FileOperation::CreateFile, path, ::GetLastError());
    temporary.keep();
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
