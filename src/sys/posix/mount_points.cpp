#include "sys/posix/mount_points.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "sys/bounded_workers.h"
#include "sys/posix/mount_tables.h"

namespace sys::posix {
namespace {

// Far beyond the tables of any machine; a longer one is read that far.
constexpr std::size_t kLargestTable = 4 * 1024 * 1024;

constexpr const char* kFstab = "/etc/fstab";
constexpr const char* kMountInfo = "/proc/self/mountinfo";
// The administrator's units and the ones systemd makes at boot (from
// /etc/fstab among others) or at run time.
constexpr const char* kUnitFolders[] = {
    "/etc/systemd/system",    "/run/systemd/system",          "/run/systemd/transient",
    "/run/systemd/generator", "/run/systemd/generator.early", "/run/systemd/generator.late",
};
// Where a unit linked to /dev/null masks whatever else names it.
constexpr const char* kMaskingFolders[] = {"/etc/systemd/system", "/run/systemd/system"};

bool isMask(const FolderEntry& entry) { return entry.linkTarget && *entry.linkTarget == "/dev/null"; }

bool endsWith(const std::string& name, std::string_view end) { return std::string_view(name).ends_with(end); }

// The folder as the kernel names the mount on it: links resolved where
// they can be, else the path as written, with single separators and none
// at its end.
std::string canonicalFolder(const std::string& folder) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    if (resolved) return resolved.get();
    std::string path;
    for (const char c : folder)
        if (c != '/' || path.empty() || path.back() != '/') path += c;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string folderAbove(const std::string& folder) {
    const std::size_t cut = folder.find_last_of('/');
    return cut == 0 || cut == std::string::npos ? "/" : folder.substr(0, cut);
}

std::optional<std::set<std::string>> mountedIn(PosixCalls& calls) {
    const std::optional<std::string> text = calls.readSystemFile(kMountInfo, kLargestTable);
    if (!text) return std::nullopt;
    std::set<std::string> mounted;
    for (std::string& point : mountedPoints(*text)) mounted.insert(std::move(point));
    return mounted;
}

}  // namespace

// The kernel's table as a batch's start asked for it, read on another thread.
class MountPoints::Reading {
public:
    void finish(Mounted table) {
        const std::lock_guard<std::mutex> hold(lock_);
        table_ = std::move(table);
        done_ = true;
        read_.notify_all();
    }
    Mounted take() {
        std::unique_lock<std::mutex> hold(lock_);
        read_.wait(hold, [&] { return done_; });
        return std::move(table_);
    }

private:
    std::mutex lock_;
    std::condition_variable read_;
    bool done_ = false;
    Mounted table_;
};

void MountPoints::beginBatch() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (batches_++ > 0) return;
    batchSnapshot_ = {};
    // Some 30 µs of the kernel's that a pass would wait for before its
    // first read: read beside its reads instead.
    reading_ = std::make_shared<Reading>();
    if (!sys::processPool().runAside([reading = reading_, &calls = calls_] { reading->finish(mountedIn(calls)); }))
        reading_->finish(mountedIn(calls_));
}

void MountPoints::endBatch() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (--batches_ > 0) return;
    takeBatchTable();
    batchSnapshot_ = {};
}

void MountPoints::takeBatchTable() {
    if (!reading_) return;
    batchSnapshot_.mounted = reading_->take();
    reading_.reset();
    if (batchSnapshot_.mounted) seen_.insert(batchSnapshot_.mounted->begin(), batchSnapshot_.mounted->end());
}

bool MountPoints::volumeAway(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return false;
    const std::string start = canonicalFolder(folder);
    const std::lock_guard<std::mutex> hold(lock_);
    Snapshot outside;
    Snapshot& snapshot = batches_ > 0 ? batchSnapshot_ : outside;
    if (batches_ == 0)
        snapshot.mounted = readMounted();
    else
        takeBatchTable();
    if (!snapshot.named) snapshot.named = readNamed();
    for (std::string point = start; point != "/"; point = folderAbove(point)) {
        const bool mountPoint = snapshot.named->contains(point) || seen_.contains(point);
        if (mountPoint && !mountedNow(snapshot, point)) return true;
    }
    return false;
}

MountPoints::Mounted MountPoints::readMounted() {
    Mounted mounted = mountedIn(calls_);
    if (mounted) seen_.insert(mounted->begin(), mounted->end());
    return mounted;
}

std::set<std::string> MountPoints::readNamed() {
    std::set<std::string> named;
    if (const std::optional<std::string> fstab = calls_.readSystemFile(kFstab, kLargestTable))
        for (std::string& point : fstabMountPoints(*fstab)) named.insert(std::move(point));

    std::set<std::string> masked;
    for (const char* folder : kMaskingFolders)
        if (const auto entries = calls_.listFolder(folder))
            for (const FolderEntry& entry : *entries)
                if (isMask(entry)) masked.insert(entry.name);
    const auto addUnit = [&](const FolderEntry& entry) {
        if (isMask(entry) || masked.contains(entry.name)) return;
        if (std::optional<std::string> point = unitMountPoint(entry.name)) named.insert(std::move(*point));
    };
    for (const char* folder : kUnitFolders) {
        const auto entries = calls_.listFolder(folder);
        if (!entries) continue;
        for (const FolderEntry& entry : *entries) {
            addUnit(entry);
            // A unit a target wants or requires is enabled, wherever its file lies.
            if (entry.linkTarget || !(endsWith(entry.name, ".wants") || endsWith(entry.name, ".requires"))) continue;
            if (const auto wanted = calls_.listFolder(std::string(folder) + "/" + entry.name))
                for (const FolderEntry& unit : *wanted) addUnit(unit);
        }
    }
    return named;
}

bool MountPoints::mountedNow(const Snapshot& snapshot, const std::string& point) const {
    if (snapshot.mounted) return snapshot.mounted->contains(point);
    // Without the kernel's table: a folder on another device than the one above it.
    struct stat folder {};
    struct stat above {};
    if (::stat(point.c_str(), &folder) != 0 || ::stat(folderAbove(point).c_str(), &above) != 0) return true;
    return folder.st_dev != above.st_dev;
}

}  // namespace sys::posix
