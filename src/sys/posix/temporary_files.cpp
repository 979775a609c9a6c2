#include "sys/posix/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>

namespace sys::posix {
namespace {

constexpr std::string_view kMark = ".deduvuvu-";
constexpr std::size_t kUniqueChars = 6;
constexpr std::string_view kEarlierListStem = ".hidden.";

// Held while a temporary file is made and locked, and while a leftover is
// tested and removed: a thread of this process never removes a file that
// another thread has made but not yet locked. Another process can meet that
// gap of two calls; it then loses only that one replace, which it reports.
std::mutex& makingLock() {
    static std::mutex lock;
    return lock;
}

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isUniqueChars(std::string_view text) {
    if (text.size() != kUniqueChars) return false;
    for (const char c : text)
        if (!isLetterOrDigit(c)) return false;
    return true;
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string uniqueChars() {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string chars(kUniqueChars, ' ');
    for (char& c : chars) c = kAlphabet[pick(engine)];
    return chars;
}

// "." + a name + ".deduvuvu-" + six letters or digits.
bool isOurs(std::string_view candidate) {
    const std::size_t stem = 1 + kMark.size() + kUniqueChars;
    if (candidate.size() <= stem || candidate.front() != '.') return false;
    const std::string_view tail = candidate.substr(candidate.size() - kMark.size() - kUniqueChars);
    return tail.starts_with(kMark) && isUniqueChars(tail.substr(kMark.size()));
}

// An earlier version's: "." + name + "." + six letters or digits.
bool isEarlierOf(std::string_view candidate, std::string_view name) {
    if (candidate.size() != name.size() + 2 + kUniqueChars || candidate.front() != '.') return false;
    return candidate.substr(1, name.size()) == name && candidate[name.size() + 1] == '.' &&
           isUniqueChars(candidate.substr(name.size() + 2));
}

// An earlier version's temporary `.hidden` list: ".hidden." + pid + "." + counter.
bool isEarlierList(std::string_view candidate) {
    if (!candidate.starts_with(kEarlierListStem)) return false;
    const std::string_view numbers = candidate.substr(kEarlierListStem.size());
    const std::size_t dot = numbers.find('.');
    return dot != std::string_view::npos && isDigits(numbers.substr(0, dot)) && isDigits(numbers.substr(dot + 1));
}

bool isLeftTemporary(std::string_view candidate, std::string_view targetName) {
    return isOurs(candidate) || isEarlierOf(candidate, targetName) || isEarlierList(candidate);
}

// A regular file that no living maker holds: the maker of one of ours holds
// its lock until it is renamed or removed, and the system lets go of it when
// the maker is killed.
void removeIfLeft(int folder, const char* name) {
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) return;
    const std::lock_guard<std::mutex> hold(makingLock());
    const UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) return;
    if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) return;  // replaced meanwhile
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    ::unlinkat(folder, name, 0);
}

struct CloseListing {
    void operator()(DIR* listing) const { ::closedir(listing); }
};

}  // namespace

TemporaryFile::TemporaryFile(PosixCalls& calls, int folder, std::string_view targetName, mode_t mode)
    : folder_(folder) {
    const std::string stem = "." + std::string(targetName) + std::string(kMark);
    const std::lock_guard<std::mutex> hold(makingLock());
    int opened = -EEXIST;
    for (int attempt = 0; attempt < 100 && opened == -EEXIST; ++attempt) {
        name_ = stem + uniqueChars();
        // Never a file that is there already; the umask applies as to any new file.
        opened = calls.openIn(folder, name_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (opened < 0) {
        creationError_ = -opened;
        kept_ = true;  // nothing of ours to remove
        return;
    }
    fd_ = UniqueFd(opened);
    // Where the volume keeps no locks, the file goes unlocked: a cleaning
    // replace then cannot take it either, as it cannot lock it.
    lock_ = UniqueFd(::dup(fd_.get()));
    if (lock_.valid()) ::flock(lock_.get(), LOCK_EX | LOCK_NB);
}

TemporaryFile::~TemporaryFile() {
    if (kept_) return;
    fd_ = UniqueFd();
    ::unlinkat(folder_, name_.c_str(), 0);
}

void removeLeftTemporaries(int folder, std::string_view targetName) {
    // A listing of its own, as closing it closes the descriptor it reads.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    const std::unique_ptr<DIR, CloseListing> listing(::fdopendir(listed));
    if (!listing) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        if (isLeftTemporary(entry->d_name, targetName)) removeIfLeft(folder, entry->d_name);
    }
}

}  // namespace sys::posix
