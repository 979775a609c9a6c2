#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/attributes.h"
#include "sys/file_system.h"
#include "sys/path.h"
#include "sys/system_error.h"

namespace support {

// A test's absolute path, written with forward slashes, in the platform's own
// form: "/data/a" stays as it is on Linux and becomes "C:\data\a" on Windows.
inline std::u16string nativePath(std::u16string_view path) {
    std::u16string native(path);
#ifdef _WIN32
    for (char16_t& c : native)
        if (c == u'/') c = sys::kPathSeparator;
    if (native.starts_with(u"\\")) native.insert(0, u"C:");
#endif
    return native;
}

// An in-memory disk for unit tests. It keeps attribute words the way the real
// layers do (the directory bit forced on for a folder and off for a file), can
// be told to fail an attribute write on a path, and records every write. Safe
// to use from several threads, as the real file systems are.
class MemoryFileSystem : public sys::FileSystem {
public:
    struct Write {
        std::u16string path;
        sys::AttributeWord word;
        friend bool operator==(const Write&, const Write&) = default;
    };

    // Adds a folder, and every missing folder above it.
    void addFolder(const std::u16string& path, sys::AttributeWord word = sys::kAttributeDirectory) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        addParents(path);
        items_[path] = Item{true, word | sys::kAttributeDirectory, {}};
    }
    // Adds a file, and every missing folder above it.
    void addFile(const std::u16string& path, sys::AttributeWord word = sys::kAttributeArchive,
                 std::string content = {}) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        addParents(path);
        items_[path] = Item{false, word & ~sys::kAttributeDirectory, std::move(content)};
    }
    // Removes the item and everything under it.
    void remove(const std::u16string& path) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        const std::u16string prefix = path + sys::kPathSeparator;
        for (auto it = items_.begin(); it != items_.end();) {
            if (it->first == path || it->first.starts_with(prefix))
                it = items_.erase(it);
            else
                ++it;
        }
    }
    // A volume belongs at the folder and is not mounted now: the folder and
    // every folder below it lie on a volume that is away.
    void setVolumeAway(const std::u16string& mountPoint, bool away = true) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (away)
            awayMountPoints_.insert(mountPoint);
        else
            awayMountPoints_.erase(mountPoint);
    }
    void failSetAttributes(const std::u16string& path) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        failingWrites_.insert(path);
    }

    const std::vector<Write>& writes() const { return writes_; }
    void forgetWrites() {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        writes_.clear();
    }
    bool wroteTo(const std::u16string& path) const {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        for (const Write& write : writes_)
            if (write.path == path) return true;
        return false;
    }

    sys::ItemStatus status(std::u16string_view path) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        auto it = items_.find(path);
        return it == items_.end() ? sys::ItemStatus::notFound() : sys::ItemStatus::present(it->second.word);
    }
    // Every path names an item of its own here: no identities to tell.
    sys::ItemIdentity identityOf(std::u16string_view) override { return {}; }
    sys::Outcome setAttributes(std::u16string_view path, sys::AttributeWord word) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        auto it = items_.find(path);
        if (it == items_.end()) return {false, kNotFound};
        if (failingWrites_.contains(path)) return {false, "Отказано в доступе."};
        writes_.push_back({std::u16string(path), word});
        it->second.word = it->second.folder ? (word | sys::kAttributeDirectory) : (word & ~sys::kAttributeDirectory);
        return {true, {}};
    }
    // The word is this disk's only record of what is hidden: nothing to gather.
    std::unique_ptr<sys::Batch> startBatch() override { return std::make_unique<sys::Batch>(); }
    // Every word lasts the moment it is written; the items asked for are
    // remembered, with their words then.
    sys::Outcome makeWordsLast(const std::vector<std::u16string>& paths) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (beforeMakingWordsLast) beforeMakingWordsLast();
        if (refuseToMakeWordsLast) return {false, "Ошибка ввода-вывода."};
        for (const std::u16string& path : paths) madeLast_.push_back({path, attributes(path)});
        return {true, {}};
    }
    // Runs as words are made to last, before anything else.
    std::function<void()> beforeMakingWordsLast;
    bool refuseToMakeWordsLast = false;
    // Each item asked to last, with its word at that moment.
    const std::vector<Write>& madeLast() const { return madeLast_; }
    // The word is this disk's only record of what is hidden.
    void noteAttributes(std::u16string_view, sys::AttributeWord) override {}
    void noteRead(std::u16string_view, sys::AttributeWord) override {}
    void noteGone(std::u16string_view) override {}
    bool volumeAway(std::u16string_view folder) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        for (const std::u16string& point : awayMountPoints_)
            if (folder == point ||
                (folder.starts_with(point) && folder.size() > point.size() &&
                 (point.ends_with(sys::kPathSeparator) || folder[point.size()] == sys::kPathSeparator)))
                return true;
        return false;
    }
    void createDirectory(const std::u16string& path) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!directoryExists(sys::parentFolder(path))) throw sys::SystemError("Не удалось создать папку");
        addFolder(path);
    }
    // Every folder here is the user's own; the ones made private are
    // remembered, for the tests that ask.
    std::unique_ptr<sys::OwnFolder> openOwnFolder(const std::u16string& folder) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!directoryExists(folder)) throw sys::SystemError("Не удалось открыть папку");
        privateFolders_.insert(folder);
        return std::make_unique<sys::OwnFolder>();
    }
    bool isPrivate(const std::u16string& folder) const {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        return privateFolders_.contains(folder);
    }
    sys::Outcome deleteFile(const std::u16string& path) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!fileExists(path)) return {false, kNotFound};
        items_.erase(path);
        return {true, {}};
    }
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!fileExists(path)) throw sys::SystemError("Не удалось открыть файл");
        const std::string& content = items_[path].content;
        if (content.size() > maxBytes) return std::nullopt;
        return content;
    }
    void replaceFile(const std::u16string& path, const std::string& bytes) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!directoryExists(sys::parentFolder(path))) throw sys::SystemError("Не удалось создать файл");
        auto it = items_.find(path);
        const sys::AttributeWord word = it == items_.end() ? sys::kAttributeArchive : it->second.word;
        addFile(path, word, bytes);
    }
    // One lock per path at a time, as one open handle would hold it.
    sys::LockAttempt lockFile(const std::u16string& path) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        if (!directoryExists(sys::parentFolder(path))) return {nullptr, false, kNotFound};
        if (directoryExists(path)) return {nullptr, false, kIsAFolder};
        if (!fileExists(path)) addFile(path);
        if (locked_->contains(path)) return {nullptr, true, {}};
        return {std::make_unique<Lock>(locked_, path), false, {}};
    }
    std::u16string currentDirectory() override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        return currentDirectory_;
    }
    std::u16string executablePath() override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        return executablePath_;
    }

    void setCurrentDirectory(std::u16string path) {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        currentDirectory_ = std::move(path);
    }

private:
    static constexpr const char* kNotFound = "Нет такого файла или папки.";
    static constexpr const char* kIsAFolder = "Это папка, а не файл.";

    class Lock : public sys::FileLock {
    public:
        Lock(std::shared_ptr<std::set<std::u16string>> locked, std::u16string path)
            : locked_(std::move(locked)), path_(std::move(path)) {
            locked_->insert(path_);
        }
        ~Lock() override { locked_->erase(path_); }
        // Held by its path, which a deleted file does not free.
        sys::LockCheck stillHeld() override { return sys::LockCheck::held(); }

    private:
        std::shared_ptr<std::set<std::u16string>> locked_;
        std::u16string path_;
    };

    struct Item {
        bool folder = false;
        sys::AttributeWord word = 0;
        std::string content;
    };

    void addParents(const std::u16string& path) {
        // A root is its own parent, so the walk ends there.
        for (std::u16string parent = sys::parentFolder(path); !parent.empty() && !items_.contains(parent);
             parent = sys::parentFolder(parent)) {
            items_[parent] = Item{true, sys::kAttributeDirectory, {}};
        }
    }

    mutable std::recursive_mutex lock_;
    std::map<std::u16string, Item, std::less<>> items_;
    std::set<std::u16string, std::less<>> failingWrites_;
    std::set<std::u16string, std::less<>> awayMountPoints_;
    std::set<std::u16string> privateFolders_;
    std::shared_ptr<std::set<std::u16string>> locked_ = std::make_shared<std::set<std::u16string>>();
    std::vector<Write> writes_;
    std::vector<Write> madeLast_;
    std::u16string currentDirectory_ = nativePath(u"/work");
    std::u16string executablePath_ = nativePath(u"/opt/deduvuvu/deduvuvu");
};

}  // namespace support
