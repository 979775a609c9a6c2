#pragma once
#include <string>

// Texts of the standard error report, in Russian: what failed, on which path,
// and the system's reason.
namespace sys {

enum class FileOperation {
    CreateFolder,
    CreateFile,
    OpenFile,
    ReadFile,
    WriteFile,
    DeleteFile,
    Inspect,  // a status read that could not tell whether the item is there
};

// Reasons that are no system error code of their own.
inline constexpr const char* kNotARegularFileReason = "Это не обычный файл.";
inline constexpr const char* kFileTooLargeReason = "Файл слишком велик.";
inline constexpr const char* kLockFileReplacedReason = "Файл блокировки удалён или заменён другой программой.";

// For example: Не удалось создать файл "/x/Vevuzo rovi/Password KZ.ini".\nНет места на устройстве.
std::string fileErrorText(FileOperation operation, const std::u16string& path, const std::string& reasonUtf8);

}  // namespace sys
