#include "sys/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "sys/error_text.h"
#include "sys/path.h"
#include "sys/system_error.h"
#include "sys/unicode.h"
#include "sys/win32/error_reason.h"
#include "sys/win32/file_handle.h"
#include "sys/win32/long_path.h"
#include "sys/win32/mounted_folder.h"
#include "sys/win32/opened_item.h"
#include "sys/win32/own_folder.h"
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
    // The system's random numbers (rand_s, under libstdc++ for Windows).
    static std::random_device random;
    static std::mutex drawing;
    unsigned int halves[2];
    {
        const std::lock_guard<std::mutex> hold(drawing);
        halves[0] = random();
        halves[1] = random();
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08x%08x", halves[0], halves[1]);
    return path + u".~" + sys::utf8ToUtf16(digits) + u".tmp";
}

bool allOf(std::u16string_view text, bool (*accepts)(char16_t)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accepts);
}
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f'); }

// Temporary files of replacements this process has under way: never taken
// for leftovers by a replacement on another thread.
std::mutex inFlightLock;
std::set<std::wstring>& inFlight() {
    static std::set<std::wstring> names;
    return names;
}

// Whether a name is one of temporaryNameFor's, or of the "<pid>-<counter>"
// names that earlier versions used: "<file>.~<16 hex digits>.tmp".
bool isLeftTemporary(std::u16string_view candidate) {
    const std::u16string_view prefix = u".~";
    const std::u16string_view suffix = u".tmp";
    if (candidate.size() <= suffix.size() || candidate.substr(candidate.size() - suffix.size()) != suffix) return false;
    const std::size_t start = candidate.rfind(prefix);
    if (start == std::u16string_view::npos || start == 0) return false;
    const std::u16string_view middle =
        candidate.substr(start + prefix.size(), candidate.size() - start - prefix.size() - suffix.size());
    if (middle.size() == 16 && allOf(middle, isHexDigit)) return true;
    const std::size_t dash = middle.find(u'-');
    return dash != std::u16string_view::npos && allOf(middle.substr(0, dash), isDigit) &&
           allOf(middle.substr(dash + 1), isDigit);
}

// A replacement that was killed before its move leaves its temporary file;
// the next replacement in the same folder removes it, whichever file it was
// to replace. Only one program works in a data folder at a time. Best effort.
void removeLeftTemporaries(const std::u16string& path) {
    const std::size_t cut = path.find_last_of(u'\\');
    const std::u16string folder = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(systemPath(folder + u"*.~*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::u16string> left;
    do {
        const std::u16string candidate = fromWide(found.cFileName, std::char_traits<wchar_t>::length(found.cFileName));
        if (isLeftTemporary(candidate)) left.push_back(folder + candidate);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    const std::lock_guard<std::mutex> hold(inFlightLock);
    for (const std::u16string& item : left) {
        const std::wstring system = systemPath(item);
        if (!inFlight().contains(system)) ::DeleteFileW(system.c_str());
    }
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

// Lets go of the lock when the handle closes. The file is open without
// FILE_SHARE_DELETE, so while it is held no one can delete, rename or replace
// it, nor rename the folder that holds it: the path always names it. Only
// the volume can leave (a stick pulled out, a share that stops answering):
// then the handle no longer reaches the file.
class LockedFile : public FileLock {
public:
    explicit LockedFile(UniqueFileHandle file) : file_(std::move(file)) {}

    LockCheck stillHeld() override {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!::GetFileInformationByHandle(file_.get(), &information))
            return LockCheck::folderLost(errorReason(::GetLastError()));
        return LockCheck::held();
    }

private:
    UniqueFileHandle file_;
};

// Whether the volume that holds the path is mounted read-only (a CD, a
// write-protected card).
bool onReadOnlyVolume(const std::wstring& path) {
    std::vector<wchar_t> volume(path.size() + 2);
    if (!::GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
    DWORD flags = 0;
    if (!::GetVolumeInformationW(volume.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
    return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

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
    TemporaryFile(std::wstring path, UniqueFileHandle file) : path_(std::move(path)), file_(std::move(file)) {
        const std::lock_guard<std::mutex> hold(inFlightLock);
        inFlight().insert(path_);
    }
    ~TemporaryFile() {
        close();  // a file still open for writing, unshared, cannot be deleted
        if (!kept_) ::DeleteFileW(path_.c_str());
        const std::lock_guard<std::mutex> hold(inFlightLock);
        inFlight().erase(path_);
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

// Only these two say the name is not there; a drive that is not ready, a
// share that cannot be reached or a refused access leave it open.
bool isNotFoundError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A data file just opened as itself, judged: refused with a reason (a link,
// whose target whoever made it chose: on Windows the handle is the link,
// under Wine already its target; or no file on a disk, as a device name
// opens as a device), or the file, which a filter may serve.
struct OpenedDataFile {
    DWORD error = 0;
    const char* refusal = nullptr;
    bool servedByAFilter = false;
};

OpenedDataFile judgeOpenedDataFile(HANDLE file, const std::wstring& systemPath) {
    if (::GetFileType(file) != FILE_TYPE_DISK) return {0, kNotARegularFileReason};
    const OpenedItem kind = describeOpened(file);
    if (kind.error) return {kind.error};
    if (kind.isLink() || reachedThroughALink(file, systemPath)) return {0, kLinkRefusedReason};
    return {0, nullptr, kind.isServedByAFilter()};
}

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kOpenAsItself = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

struct OpenedLockFile {
    UniqueFileHandle file;
    DWORD error = 0;           // of the first open that failed
    bool nameRefused = false;  // something there can be neither opened nor made
};

// The lock file opened as itself, for reading and writing where the medium
// allows, else for reading. A missing one is made only if new: where a
// plain open would follow a link planted at the name and make its target
// (as Wine does), this refuses the name. No FILE_SHARE_DELETE: a lock file
// that could be deleted while held would let a second program make a new
// one and lock that.
OpenedLockFile openLockFile(const std::wstring& path) {
    constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
    OpenedLockFile opened;
    for (int round = 0; round < 2; ++round) {
        opened.file.reset(
            ::CreateFileW(path.c_str(), kReadWrite, kShareReadWrite, nullptr, OPEN_EXISTING, kOpenAsItself, nullptr));
        if (opened.file) return opened;
        opened.error = ::GetLastError();
        // A medium we may only read still takes a lock on a file that is there.
        if (opened.error == ERROR_ACCESS_DENIED || opened.error == ERROR_WRITE_PROTECT) {
            opened.file.reset(::CreateFileW(path.c_str(), GENERIC_READ, kShareReadWrite, nullptr, OPEN_EXISTING,
                                            kOpenAsItself, nullptr));
            return opened;
        }
        if (opened.error != ERROR_FILE_NOT_FOUND) return opened;
        opened.file.reset(
            ::CreateFileW(path.c_str(), kReadWrite, kShareReadWrite, nullptr, CREATE_NEW, kOpenAsItself, nullptr));
        if (opened.file) return opened;
        opened.error = ::GetLastError();
        // Another program may have made it meanwhile: open it again.
        if (opened.error != ERROR_FILE_EXISTS && opened.error != ERROR_ALREADY_EXISTS) return opened;
    }
    opened.nameRefused = true;
    return opened;
}

}  // namespace

// The word by name, with no handle of the item's own: under Wine every open
// and close is a round trip to the one server process of the session, which
// answers one at a time, while this read stays in the program. A link or
// junction at the item is read as itself, as the word that
// SetFileAttributesW writes is its own. The identity takes a handle
// (identityOf); the creation time stands in for it meanwhile.
ItemStatus Win32FileSystem::status(std::u16string_view path) {
    // Reused by each thread: a pass's reads from many threads at once meet
    // on no heap lock.
    thread_local std::wstring native;
    systemPathInto(path, native);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (::GetFileAttributesExW(native.c_str(), GetFileExInfoStandard, &data)) {
        ItemStatus item = ItemStatus::present(data.dwFileAttributes);
        item.fingerprint =
            (std::uint64_t{data.ftCreationTime.dwHighDateTime} << 32) | data.ftCreationTime.dwLowDateTime;
        return item;
    }
    const DWORD error = ::GetLastError();
    if (isNotFoundError(error)) return ItemStatus::notFound();
    return ItemStatus::cannotTell(errorReason(error));
}

// The volume's serial number and the file index, which tell two spellings of
// one item (a short name, a mapped drive beside its share, a link to its
// folder) as one. Only the attributes are asked for, and a link or junction
// at the item is opened as itself.
ItemIdentity Win32FileSystem::identityOf(std::u16string_view path) {
    const UniqueFileHandle item(::CreateFileW(
        systemPath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!item || !::GetFileInformationByHandle(item.get(), &information)) return {};
    return {information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow, true};
}

Outcome Win32FileSystem::setAttributes(std::u16string_view path, AttributeWord word) {
    if (::SetFileAttributesW(systemPath(path).c_str(), word)) return {true, {}};
    return {false, errorReason(::GetLastError())};
}

// The attribute word is Windows' only record of what is hidden: a batch has nothing to gather.
std::unique_ptr<Batch> Win32FileSystem::startBatch() { return std::make_unique<Batch>(); }

// NTFS logs an attribute change in its journal, which is written in order:
// the write-through replace of a data file that follows brings it along.
// No single item's attributes can be flushed on their own.
Outcome Win32FileSystem::makeWordsLast(const std::vector<std::u16string>&) { return {true, {}}; }

// The attribute word is Windows' only record of what is hidden.
void Win32FileSystem::noteAttributes(std::u16string_view, AttributeWord) {}
void Win32FileSystem::noteRead(std::u16string_view, AttributeWord) {}
void Win32FileSystem::noteGone(std::u16string_view) {}

bool Win32FileSystem::volumeAway(std::u16string_view folder) { return onMountedFolderAway(systemPath(folder)); }

void Win32FileSystem::createDirectory(const std::u16string& path) {
    const std::wstring system = systemPath(path);
    DWORD error = createPrivateFolder(system);
    // A volume without permissions (FAT) takes the folder as any other.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        error = ::CreateDirectoryW(system.c_str(), nullptr) ? 0 : ::GetLastError();
    if (error) throwFileError(FileOperation::CreateFolder, path, error);
}

std::unique_ptr<OwnFolder> Win32FileSystem::openOwnFolder(const std::u16string& path) {
    return sys::win32::openOwnFolder(path, routes_);
}

// A link at the name is removed itself, never what it names.
Outcome Win32FileSystem::deleteFile(const std::u16string& path) {
    if (::DeleteFileW(systemPath(routes_->route(path)).c_str())) return {true, {}};
    return {false, errorReason(::GetLastError())};
}

std::optional<std::string> Win32FileSystem::readFile(const std::u16string& path, std::size_t maxBytes) {
    const std::wstring system = systemPath(routes_->route(path));
    constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
    UniqueFileHandle file(::CreateFileW(system.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        kFlags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) throwFileError(FileOperation::OpenFile, path, ::GetLastError());
    const OpenedDataFile judged = judgeOpenedDataFile(file.get(), system);
    if (judged.error) throwFileError(FileOperation::OpenFile, path, judged.error);
    if (judged.refusal) throw SystemError(fileErrorText(FileOperation::OpenFile, path, judged.refusal));
    // A file that a filter serves (a sync client's placeholder, a
    // deduplicated file) gives its content only when opened through it: the
    // same file, opened again so.
    if (judged.servedByAFilter) {
        UniqueFileHandle served(
            ::CreateFileW(system.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, kFlags, nullptr));
        if (!served) throwFileError(FileOperation::OpenFile, path, ::GetLastError());
        if (!sameItem(file.get(), served.get()))
            throw SystemError(fileErrorText(FileOperation::OpenFile, path, kLinkRefusedReason));
        file = std::move(served);
    }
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

// The move replaces a link at the name itself, never what it names.
void Win32FileSystem::replaceFile(const std::u16string& path, const std::string& bytes) {
    const std::u16string routed = routes_->route(path);
    std::optional<TemporaryFile> created;
    if (const DWORD error = TemporaryFile::createBeside(routed, created))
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
    if (const DWORD error = moveIntoPlace(temporary.path(), systemPath(routed), moveRetryPause_))
        throwFileError(FileOperation::CreateFile, path, error);
    temporary.keep();
    removeLeftTemporaries(routed);
}

LockAttempt Win32FileSystem::lockFile(const std::u16string& path) {
    const std::wstring system = systemPath(routes_->route(path));
    OpenedLockFile opened = openLockFile(system);
    if (opened.nameRefused) return {nullptr, false, kLinkRefusedReason};
    if (!opened.file) {
        // Nothing can be written on a read-only medium, so no other program
        // can lose anything to this one there.
        LockAttempt failed{nullptr, false, errorReason(opened.error)};
        failed.noLocks = opened.error == ERROR_WRITE_PROTECT || onReadOnlyVolume(system);
        return failed;
    }
    UniqueFileHandle file = std::move(opened.file);
    const OpenedDataFile judged = judgeOpenedDataFile(file.get(), system);
    if (judged.error) return {nullptr, false, errorReason(judged.error)};
    if (judged.refusal) return {nullptr, false, judged.refusal};
    OVERLAPPED at{};
    if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_LOCK_VIOLATION) return {nullptr, true, {}};
        LockAttempt failed{nullptr, false, errorReason(error)};
        failed.noLocks = error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION;
        return failed;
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
