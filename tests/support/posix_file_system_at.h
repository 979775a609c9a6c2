#pragma once
#include <string>
#include <utility>

#include "sys/posix/posix_file_system.h"

// The real Linux file system, as if the program had been started in workDir.
class PosixFileSystemAt : public sys::posix::PosixFileSystem {
public:
    explicit PosixFileSystemAt(std::u16string workDir) : workDir_(std::move(workDir)) {}
    std::u16string currentDirectory() override { return workDir_; }

private:
    std::u16string workDir_;
};
