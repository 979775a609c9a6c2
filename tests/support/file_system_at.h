#pragma once
#include <string>
#include <utility>

#include "sys/system_ports.h"

namespace support {

// The real file system, as if the program had been started in workDir, and,
// when one is given, from the program file at programPath.
class FileSystemAt : public sys::SystemFileSystem {
public:
    explicit FileSystemAt(std::u16string workDir, std::u16string programPath = {})
        : workDir_(std::move(workDir)), programPath_(std::move(programPath)) {}
#ifndef _WIN32
    // With other calls under the file system: faults inside a replace, power cuts.
    FileSystemAt(std::u16string workDir, sys::posix::PosixCalls& calls)
        : sys::SystemFileSystem(calls), workDir_(std::move(workDir)) {}
#endif

    std::u16string currentDirectory() override { return workDir_; }
    std::u16string executablePath() override {
        return programPath_.empty() ? sys::SystemFileSystem::executablePath() : programPath_;
    }

private:
    std::u16string workDir_;
    std::u16string programPath_;
};

}  // namespace support
