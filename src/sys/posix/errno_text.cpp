/*
 * Turns an errno value into one Russian sentence for error messages. A fixed table supplies the
 * wording for known codes, and any other value falls back to a sentence carrying its number, so
 * the result is never empty. Nothing here reads the global errno or keeps state.
 */
#include "sys/posix/errno_text.h"

#include <cerrno>

namespace sys::posix {
namespace {

// Returns a string literal, which lives as long as the program, or null when the code has no
// entry; the caller must test for null before building a string. Two labels with equal values do
// not compile, so ENOTSUP cannot get its own case on Linux.
const char* knownReason(int error) {
    switch (error) {
        case ENOENT: return "Нет такого файла или папки.";
        case EACCES: return "Отказано в доступе.";
        case EPERM: return "Операция не позволена.";
        case ENOSPC: return "Нет места на устройстве.";
        case EDQUOT: return "Превышена дисковая квота.";
        case EROFS: return "Файловая система доступна только для чтения.";
        case EEXIST: return "Файл или папка с таким именем уже существует.";
        case ENOTDIR: return "Часть пути не является папкой.";
        case EISDIR: return "Это папка, а не файл.";
        case EIO: return "Ошибка ввода-вывода.";
        case EFBIG: return "Файл слишком велик.";
        case ENAMETOOLONG: return "Слишком длинное имя файла.";
        case ELOOP: return "Слишком много уровней символьных ссылок.";
        case EMFILE: return "Процесс открыл слишком много файлов.";
        case ENFILE: return "В системе открыто слишком много файлов.";
        case ENOMEM: return "Недостаточно памяти.";
        case EBUSY: return "Устройство или ресурс заняты.";
        case EXDEV: return "Перемещение между разными устройствами невозможно.";
        case EOPNOTSUPP: return "Операция не поддерживается.";
        case ETXTBSY: return "Исполняемый файл занят.";
        case ENOTEMPTY: return "Папка не пуста.";
        case EINVAL: return "Недопустимый аргумент.";
        case EAGAIN: return "Ресурс временно недоступен.";
        case EINTR: return "Системный вызов прерван.";
        case ENODEV: return "Нет такого устройства.";
        case ENXIO: return "Нет такого устройства или адреса.";
        case ESTALE: return "Устаревший дескриптор файла.";
        case EBADF: return "Неверный дескриптор файла.";
        case EMLINK: return "Слишком много ссылок.";
        case ENODATA: return "Нет данных.";
        default: return nullptr;
    }
}

}  // namespace

std::string errnoText(int error) {
    // ENOTSUP equals EOPNOTSUPP on Linux; elsewhere it may not.
    if (error == ENOTSUP) error = EOPNOTSUPP;
    // The lookup comes after the ENOTSUP mapping, since the table knows only EOPNOTSUPP.
    if (const char* reason = knownReason(error)) return reason;
    // Zero and negative values land here too: 0 gives "Системная ошибка 0."
    return "Системная ошибка " + std::to_string(error) + ".";
}

}  // namespace sys::posix
