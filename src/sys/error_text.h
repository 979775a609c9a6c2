#pragma once
#include <string>

// Texts of the standard error report, in Russian: what failed, on which path,
// and the system's reason.
namespace sys {

enum class FileOperation {
    CreateFolder,
    CreateFile,
    OpenFolder,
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
// Why a data folder or a listed item is not used: whoever can write a folder
// the user works in must not lead the program into his folder or through his link.
inline constexpr const char* kFolderOfAnotherUserReason = "Папка принадлежит другому пользователю.";
inline constexpr const char* kLinkOfAnotherUserReason = "Это ссылка другого пользователя.";
inline constexpr const char* kLinkRefusedReason = "Это ссылка, а не обычный файл.";
inline constexpr const char* kNotAFolderReason = "Это не папка.";

// For example: Не удалось создать файл "/x/Vevuzo rovi/Password KZ.ini".\nНет места на устройстве.
std::string fileErrorText(FileOperation operation, const std::u16string& path, const std::string& reasonUtf8);

}  // namespace sys
