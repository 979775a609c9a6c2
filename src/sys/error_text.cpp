#include "sys/error_text.h"

#include "sys/unicode.h"

namespace sys {

std::string fileErrorText(FileOperation operation, const std::u16string& path, const std::string& reasonUtf8) {
    const char* what = "";
    switch (operation) {
        case FileOperation::CreateFolder: what = "Не удалось создать папку"; break;
        case FileOperation::CreateFile: what = "Не удалось создать файл"; break;
        case FileOperation::OpenFolder: what = "Не удалось открыть папку"; break;
        case FileOperation::OpenFile: what = "Не удалось открыть файл"; break;
        case FileOperation::ReadFile: what = "Не удалось прочитать файл"; break;
        case FileOperation::WriteFile: what = "Не удалось записать файл"; break;
        case FileOperation::DeleteFile: what = "Не удалось удалить файл"; break;
        case FileOperation::Inspect: what = "Не удалось проверить"; break;
    }
    return std::string(what) + " \"" + utf16ToUtf8(path) + "\".\n" + reasonUtf8;
}

}  // namespace sys
