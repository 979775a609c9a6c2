#pragma once
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../fake_posix_calls.h"
#include "sys/unicode.h"
#include "support/temp_folder.h"

namespace support {

// A folder of the test's on a volume that the fake calls play (set calls
// up before the first read or write).
class PlayedVolume {
public:
    std::string native(const std::string& name) const { return (folder.path() / name).string(); }
    std::u16string at(const std::string& name) const { return sys::utf8ToUtf16(native(name)); }
    void makeFile(const std::string& name) const { std::ofstream{native(name)}; }
    void makeFolder(const std::string& name) const { std::filesystem::create_directory(native(name)); }
    void make(const std::string& name, bool asFolder) const { asFolder ? makeFolder(name) : makeFile(name); }
    // The item itself, a link not followed.
    struct stat statOf(const std::string& name) const {
        struct stat info {};
        EXPECT_EQ(::lstat(native(name).c_str(), &info), 0) << name;
        return info;
    }

    TempFolder folder;
    FakePosixCalls calls;
};

}  // namespace support
