#include "support/fault_injecting_file_system.h"

#include "sys/error_text.h"
#include "sys/path.h"
#include "sys/system_error.h"

namespace support {
namespace {

const char* const kAccessDenied = "Отказано в доступе.";
const char* const kNoSpace = "Нет места на устройстве.";
const char* const kInputOutput = "Ошибка ввода-вывода.";

}  // namespace

// Names match exactly, so "Write" is refused. On an unknown name operation keeps the value it had,
// and the caller must test the result before using it.
bool parseFaultOperation(std::string_view name, FaultOperation& operation) {
    if (name == "setattr")
        operation = FaultOperation::SetAttributes;
    else if (name == "mkdir")
        operation = FaultOperation::CreateFolder;
    else if (name == "create")
        operation = FaultOperation::CreateFile;
    else if (name == "delete")
        operation = FaultOperation::Delete;
    else if (name == "write")
        operation = FaultOperation::Write;
    else if (name == "read")
        operation = FaultOperation::Read;
    else if (name == "stat")
        operation = FaultOperation::Stat;
    else if (name == "rename")
        operation = FaultOperation::Rename;
    else
        return false;
    return true;
}

// Arming the same pair twice leaves one entry in the set, so a single heal clears it.
void FaultInjectingFileSystem::fail(FaultOperation operation, std::u16string path) {
    const std::lock_guard<std::mutex> hold(faultsLock_);
    faults_.emplace(operation, std::move(path));
}

void FaultInjectingFileSystem::heal(FaultOperation operation, const std::u16string& path) {
    const std::lock_guard<std::mutex> hold(faultsLock_);
    faults_.erase({operation, path});
}

void FaultInjectingFileSystem::takeVolumeAway(std::u16string mountPoint) {
    const std::lock_guard<std::mutex> hold(faultsLock_);
    awayMountPoints_.insert(std::move(mountPoint));
}

void FaultInjectingFileSystem::bringVolumeBack(const std::u16string& mountPoint) {
    const std::lock_guard<std::mutex> hold(faultsLock_);
    awayMountPoints_.erase(mountPoint);
}

bool FaultInjectingFileSystem::volumeAway(std::u16string_view folder) {
    {
        const std::lock_guard<std::mutex> hold(faultsLock_);
        for (const std::u16string& point : awayMountPoints_)
            if (folder == point || (folder.starts_with(point) && folder.size() > point.size() &&
                                    folder[point.size()] == sys::kPathSeparator))
                return true;
    }
    return ForwardingFileSystem::volumeAway(folder);
}

// The lock covers the lookup alone and is free again before the call is forwarded, so a slow inner
// call does not hold up fail or heal. Paths are compared character by character: another spelling
// of the same file does not match.
bool FaultInjectingFileSystem::armed(FaultOperation operation, const std::u16string& path) const {
    const std::lock_guard<std::mutex> hold(faultsLock_);
    return faults_.contains({operation, path});
}

sys::ItemStatus FaultInjectingFileSystem::status(std::u16string_view path) {
    if (armed(FaultOperation::Stat, std::u16string(path))) return sys::ItemStatus::cannotTell(kInputOutput);
    return ForwardingFileSystem::status(path);
}

sys::Outcome FaultInjectingFileSystem::setAttributes(std::u16string_view path, sys::AttributeWord word) {
    if (armed(FaultOperation::SetAttributes, std::u16string(path))) return {false, kAccessDenied};
    return ForwardingFileSystem::setAttributes(path, word);
}

void FaultInjectingFileSystem::createDirectory(const std::u16string& path) {
    if (armed(FaultOperation::CreateFolder, path))
        throw sys::SystemError(sys::fileErrorText(sys::FileOperation::CreateFolder, path, kAccessDenied));
    ForwardingFileSystem::createDirectory(path);
}

sys::Outcome FaultInjectingFileSystem::deleteFile(const std::u16string& path) {
    if (armed(FaultOperation::Delete, path)) return {false, kAccessDenied};
    return ForwardingFileSystem::deleteFile(path);
}

std::optional<std::string> FaultInjectingFileSystem::readFile(const std::u16string& path, std::size_t maxBytes) {
    if (armed(FaultOperation::Read, path))
        throw sys::SystemError(sys::fileErrorText(sys::FileOperation::ReadFile, path, kInputOutput));
    return ForwardingFileSystem::readFile(path, maxBytes);
}

void FaultInjectingFileSystem::replaceFile(const std::u16string& path, const std::string& bytes) {
    // The checks run in the order a replace would meet the faults. With Write and Rename both
    // armed on one path, the caller sees kNoSpace until Write is healed, and then kInputOutput.
    if (armed(FaultOperation::CreateFile, path))
        throw sys::SystemError(sys::fileErrorText(sys::FileOperation::CreateFile, path, kAccessDenied));
    if (armed(FaultOperation::Write, path))
        throw sys::SystemError(sys::fileErrorText(sys::FileOperation::WriteFile, path, kNoSpace));
    // Everything before the rename leaves no trace once the temporary file is
    // gone again, so failing here is what a failed rename shows.
    if (armed(FaultOperation::Rename, path))
        throw sys::SystemError(sys::fileErrorText(sys::FileOperation::WriteFile, path, kInputOutput));
    ForwardingFileSystem::replaceFile(path, bytes);
}

}  // namespace support
