#pragma once
#include <string>

#include "sys/file_system.h"

namespace support {

// Passes every call on to another file system. A test's disk derives from it
// and overrides only what it changes: a slow or failing volume, a recorder.
// As every operation of the port is pure virtual, a new one cannot be left
// out here, and once here it reaches every such disk.
class ForwardingFileSystem : public sys::FileSystem {
public:
    explicit ForwardingFileSystem(sys::FileSystem& inner) : inner_(inner) {}

    sys::ItemStatus status(std::u16string_view path) override { return inner_.status(path); }
    sys::ItemIdentity identityOf(std::u16string_view path) override { return inner_.identityOf(path); }
    sys::Outcome setAttributes(std::u16string_view path, sys::AttributeWord word) override {
        return inner_.setAttributes(path, word);
    }
    std::unique_ptr<sys::Batch> startBatch() override { return inner_.startBatch(); }
    sys::Outcome makeWordsLast(const std::vector<std::u16string>& paths) override {
        return inner_.makeWordsLast(paths);
    }
    void noteAttributes(std::u16string_view path, sys::AttributeWord word) override {
        inner_.noteAttributes(path, word);
    }
    void noteRead(std::u16string_view path, sys::AttributeWord word) override { inner_.noteRead(path, word); }
    void noteGone(std::u16string_view path) override { inner_.noteGone(path); }
    bool volumeAway(std::u16string_view folder) override { return inner_.volumeAway(folder); }
    void createDirectory(const std::u16string& path) override { inner_.createDirectory(path); }
    std::unique_ptr<sys::OwnFolder> openOwnFolder(const std::u16string& path) override {
        return inner_.openOwnFolder(path);
    }
    sys::Outcome deleteFile(const std::u16string& path) override { return inner_.deleteFile(path); }
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override {
        return inner_.readFile(path, maxBytes);
    }
    void replaceFile(const std::u16string& path, const std::string& bytes) override { inner_.replaceFile(path, bytes); }
    sys::LockAttempt lockFile(const std::u16string& path) override { return inner_.lockFile(path); }
    std::u16string currentDirectory() override { return inner_.currentDirectory(); }
    std::u16string executablePath() override { return inner_.executablePath(); }

protected:
    sys::FileSystem& inner() const { return inner_; }

private:
    sys::FileSystem& inner_;
};

}  // namespace support
