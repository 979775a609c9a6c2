#pragma once
#include "sys/file_system.h"

namespace sys::posix {

// The file system of a Linux machine. Paths are UTF-8 on disk; the attribute
// word lives in the `user.DOSATTRIB` extended attribute, where Samba and Wine
// find it.
class PosixFileSystem : public sys::FileSystem {
public:
    PosixFileSystem() = default;

    AttributeWord attributes(const std::u16string& path) override;
    bool setAttributes(const std::u16string& path, AttributeWord word) override;

    bool directoryExists(const std::u16string& path) override;
    bool fileExists(const std::u16string& path) override;

    void createDirectory(const std::u16string& path) override;
    bool deleteFile(const std::u16string& path) override;

    std::string readFile(const std::u16string& path) override;
    void replaceFile(const std::u16string& path, const std::string& bytes) override;

    std::u16string currentDirectory() override;
    std::u16string executablePath() override;
};

}  // namespace sys::posix
