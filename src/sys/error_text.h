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
};

// For example: Не удалось создать файл "/x/Vevuzo rovi/Password KZ.ini".\nНет места на устройстве.
std::string fileErrorText(FileOperation operation, const std::u16string& path, const std::string& reasonUtf8);

}  // namespace sys
