#pragma once
#include "sys/file_system.h"

namespace sys::win32 {

// The file system through the wide Win32 API. Paths of any length work: long
// ones take the "\\?\" form on their way to the system. Failures that are
// reported throw SystemError with the Russian reason of the Win32 error code.
class Win32FileSystem : public FileSystem {
public:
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

}  // namespace sys::win32
